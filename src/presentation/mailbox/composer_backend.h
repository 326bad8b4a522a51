#pragma once

#include "backend_context.h"
#include "domain/mail_message.h"
#include "domain/mailto_link.h"
#include "domain/security_records.h"
#include "domain/settings_records.h"

#include <QColor>
#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QJSEngine;
class QQmlEngine;

// What the composer reads and calls. The composer's texts live in its fields; the picked attachments,
// the busy flags and the risk preview live here, for the open dialog only: open() and cancel() empty
// them, and a pick or an analysis that ends after its dialog closed is dropped. A send or a save that
// fails gives the draft back through reopenRequested, attachments included. Drafts asked for from outside
// the app (mailto: addresses) wait here until the mailbox page takes them.
class ComposerBackend : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_UNCREATABLE("Built by AppServices")

    Q_PROPERTY(QStringList recentRecipients READ recentRecipients NOTIFY recentRecipientsChanged)
    Q_PROPERTY(QVariantList storageFiles READ storageFiles NOTIFY storageFilesChanged)
    Q_PROPERTY(QVariantList attachments READ attachments NOTIFY attachmentsChanged)
    Q_PROPERTY(int attachmentCount READ attachmentCount NOTIFY attachmentsChanged)
    Q_PROPERTY(QString oversizedFileName READ oversizedFileName NOTIFY attachmentsChanged)
    // A send or save was refused: with its texts the message is larger than one request may be.
    Q_PROPERTY(bool tooLargeToSend READ tooLargeToSend NOTIFY attachmentsChanged)
    Q_PROPERTY(bool picking READ picking NOTIFY pickingChanged)
    Q_PROPERTY(bool analyzing READ analyzing NOTIFY analysisChanged)
    Q_PROPERTY(bool analysisFailed READ analysisFailed NOTIFY analysisChanged)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY analysisChanged)
    Q_PROPERTY(double previewScamScore READ previewScamScore NOTIFY analysisChanged)
    Q_PROPERTY(double previewSpamScore READ previewSpamScore NOTIFY analysisChanged)
    Q_PROPERTY(double previewTrustScore READ previewTrustScore NOTIFY analysisChanged)
    Q_PROPERTY(QString previewRiskLevel READ previewRiskLevel NOTIFY analysisChanged)
    Q_PROPERTY(QStringList previewLines READ previewLines NOTIFY analysisChanged)
    Q_PROPERTY(QColor previewColor READ previewColor NOTIFY analysisChanged)
    // A requested draft may open now: one is waiting and no send or save is on its way (a failing one
    // reopens its own draft). The page adds the other condition: its composer is closed. The texts are
    // those of the oldest waiting request (empty for none).
    Q_PROPERTY(bool requestWaiting READ requestWaiting NOTIFY requestsChanged)
    Q_PROPERTY(QString requestedTo READ requestedTo NOTIFY requestsChanged)
    Q_PROPERTY(QString requestedSubject READ requestedSubject NOTIFY requestsChanged)
    Q_PROPERTY(QString requestedBody READ requestedBody NOTIFY requestsChanged)

public:
    explicit ComposerBackend(const BackendContext &context, QObject *parent = nullptr);
    static ComposerBackend *create(QQmlEngine *engine, QJSEngine *);

    QStringList recentRecipients() const;
    QVariantList storageFiles() const;
    QVariantList attachments() const;
    int attachmentCount() const { return int(m_attachments.size()); }
    QString oversizedFileName() const { return m_oversizedFileName; }
    bool tooLargeToSend() const { return m_tooLargeToSend; }
    bool picking() const { return m_picking; }
    bool analyzing() const { return m_analyzing; }
    bool analysisFailed() const { return m_analysisFailed; }
    bool hasPreview() const { return m_preview.has_value(); }
    qint64 previewScamScore() const { return m_preview ? m_preview->scamScore : 0; }
    qint64 previewSpamScore() const { return m_preview ? m_preview->spamScore : 0; }
    qint64 previewTrustScore() const { return m_preview ? m_preview->trustScore : 0; }
    QString previewRiskLevel() const { return m_preview ? m_preview->riskLevel : QString(); }
    QStringList previewLines() const;
    QColor previewColor() const;
    bool requestWaiting() const { return !m_requests.isEmpty() && m_finishing == 0; }
    QString requestedTo() const
    {
        return m_requests.isEmpty() ? QString() : m_requests.first().recipientLine();
    }
    QString requestedSubject() const { return m_requests.isEmpty() ? QString() : m_requests.first().subject; }
    QString requestedBody() const { return m_requests.isEmpty() ? QString() : m_requests.first().body; }

    const QList<ComposeAttachment> &pickedAttachments() const { return m_attachments; }
    void setAttachments(QList<ComposeAttachment> attachments);
    Q_INVOKABLE void clearAttachments();

    Q_INVOKABLE bool hasRecipient(const QString &to) const;
    Q_INVOKABLE bool hasBody(const QString &body) const;
    Q_INVOKABLE bool canSend(const QString &to, const QString &body) const;
    Q_INVOKABLE bool canSaveDraft(const QString &subject, const QString &body) const;
    // Whether the message with these texts and the attachments fits the backend's request limit, as
    // the send or save would send it. False also shows the composer's line about it (tooLargeToSend).
    Q_INVOKABLE bool fitsOneMessage(const QString &to, const QString &subject, const QString &body);
    Q_INVOKABLE QStringList suggestions(const QString &typed) const;
    // The body with the storage file's link added; the body unchanged when the file is gone.
    Q_INVOKABLE QString bodyWithSecureLink(const QString &body, const QString &fileId) const;
    Q_INVOKABLE qreal dialogWidth(qreal windowWidth) const;
    Q_INVOKABLE bool stacksActions(qreal windowWidth) const;

    // A fresh, empty dialog.
    Q_INVOKABLE void open();
    // The dialog closed without a draft: what it held is dropped.
    Q_INVOKABLE void cancel();
    Q_INVOKABLE QCoro::QmlTask pickAttachment();
    Q_INVOKABLE void removeAttachment(int row);
    Q_INVOKABLE QCoro::QmlTask analyzeRisk(const QString &to, const QString &subject, const QString &body);
    // Close the dialog with the draft, trimmed, and the attachments held here; `then` receives true when
    // it was sent (saved). On failure reopenRequested gives the draft back.
    Q_INVOKABLE QCoro::QmlTask sendMail(const QString &to, const QString &subject, const QString &body);
    Q_INVOKABLE QCoro::QmlTask saveDraft(const QString &to, const QString &subject, const QString &body);
    // A composer filled from `link`, opened by the mailbox page once the user is signed in and nothing
    // else is being written: requests wait in order until then, so none replaces what the user typed.
    void requestCompose(const MailtoLink &link);
    // The oldest waiting request was opened: the next one comes up. Nothing while none may open.
    Q_INVOKABLE void takeRequest();
    // The analysis alone: `then` receives {ok, value: the preview} or {ok: false, reason}.
    Q_INVOKABLE QCoro::QmlTask analyzeDraft(const QString &to, const QString &subject, const QString &body);

    QCoro::Task<> pick();
    QCoro::Task<> analyze(QString to, QString subject, QString body);
    QCoro::Task<bool> finish(bool send, QString to, QString subject, QString body);

Q_SIGNALS:
    void recentRecipientsChanged();
    void storageFilesChanged();
    void attachmentsChanged();
    void pickingChanged();
    void analysisChanged();
    // A send or save failed: open the composer again with these texts; the attachments are back.
    void reopenRequested(const QString &to, const QString &subject, const QString &body, bool wasSend);
    void requestsChanged();

private:
    void clearDialog();
    // Runs `change` and notifies the request properties when they changed.
    template <typename Change>
    void changeRequests(Change change);

    MailControllerState &m_controller;
    FilePicker &m_filePicker;
    // Increased whenever a dialog opens or closes; work begun for an older dialog is dropped.
    quint64 m_dialog = 0;
    QList<ComposeAttachment> m_attachments;
    QString m_oversizedFileName;
    bool m_tooLargeToSend = false;
    bool m_picking = false;
    bool m_analyzing = false;
    bool m_analysisFailed = false;
    std::optional<ScamAnalysisPreview> m_preview;
    QStringList m_recentRecipients;
    QList<StorageFileItem> m_storageFiles;
    QList<MailtoLink> m_requests;
    // Sends and saves on their way.
    int m_finishing = 0;
};
