/*
 * Opens a QML FileDialog over the window given to setWindow and awaits its answer in a coroutine.
 * It returns the chosen local path, or none when the engine or window is missing, the dialog
 * cannot be built, the user cancels or the URL is not a local file. DialogOutcome folds the
 * dialog's two signals into one that qCoro can wait on.
 */
#include "quick_file_picker.h"

#include <QCoroSignal>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QUrl>
#include <memory>

namespace {
// The dialog's accepted() and rejected() as one signal that a coroutine can wait for.
class DialogOutcome : public QObject
{
    Q_OBJECT

public:
    // Read after finished() to tell an accept from a reject.
    bool accepted = false;

public Q_SLOTS:
    void accept() { finish(true); }
    void reject() { finish(false); }

Q_SIGNALS:
    void finished();

private:
    void finish(bool value)
    {
        accepted = value;
        Q_EMIT finished();
    }
};
} // namespace

void QuickFilePicker::setWindow(QQmlEngine *engine, QQuickWindow *window)
{
    m_engine = engine;
    m_window = window;
}

QCoro::Task<std::optional<QString>> QuickFilePicker::pickFile()
{
    // Before setWindow, or once the engine or window has been destroyed, this returns none without
    // opening anything.
    if (m_engine.isNull() || m_window.isNull())
        co_return std::nullopt;

    QQmlComponent component(m_engine.data());
    component.setData(
        QByteArrayLiteral("import QtQuick.Dialogs\nFileDialog { fileMode: FileDialog.OpenFile }\n"), QUrl());
    // unique_ptr deletes the dialog when the coroutine ends, on every return path.
    const std::unique_ptr<QObject> dialog(component.create());
    if (dialog == nullptr)
        co_return std::nullopt;
    dialog->setProperty("parentWindow", QVariant::fromValue<QWindow *>(m_window.data()));

    DialogOutcome outcome;
    // String-based connects are used because the dialog is created from QML source at run time, so
    // its C++ type is not known here.
    QObject::connect(dialog.get(), SIGNAL(accepted()), &outcome, SLOT(accept()));
    QObject::connect(dialog.get(), SIGNAL(rejected()), &outcome, SLOT(reject()));
    QMetaObject::invokeMethod(dialog.get(), "open");
    // Suspends until either signal; outcome and dialog live in the coroutine frame across the
    // wait.
    co_await qCoro(&outcome, &DialogOutcome::finished);

    const QUrl file = dialog->property("selectedFile").toUrl();
    // Even an accepted dialog yields none when the selected URL is not a local file.
    if (!outcome.accepted || !file.isLocalFile())
        co_return std::nullopt;
    co_return file.toLocalFile();
}

#include "quick_file_picker.moc"
