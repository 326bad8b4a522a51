#pragma once

#include "application/file_picker.h"

#include <QObject>
#include <QPointer>

class QQmlEngine;
class QQuickWindow;

// Lets the user pick one file through Qt Quick's file dialog: the platform's native dialog where Qt has
// one, Qt Quick's own inside the window elsewhere. Picks made before the window is set are cancelled.
class QuickFilePicker : public QObject, public FilePicker
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The engine that builds the dialog and the window the dialog belongs to. Not owned.
    void setWindow(QQmlEngine *engine, QQuickWindow *window);

    QCoro::Task<std::optional<QString>> pickFile() override;

private:
    QPointer<QQmlEngine> m_engine;
    QPointer<QQuickWindow> m_window;
};
