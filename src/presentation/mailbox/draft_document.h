#pragma once

#include "application/generation.h"
#include "domain/mail_message.h"
#include "domain/security_records.h"

#include <QColor>
#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class FilePicker;
class MailControllerState;

// One message being written: its recipient, subject and body, the attachments picked for it, the file
// being picked, the last risk analysis, and its send, save and analyse operations. The in-window
// composer edits the one ComposerBackend holds; a composer window creates its own with
// `DraftDocument {}`, which joins the engine's object graph when the component is complete.
//
// Operations a view waits for resolve with true, or with false when they failed or were refused. A
// failed send or save is the controller's error, shown in one place, and leaves everything here; a
// failed analysis shows as `analysisFailed`. A pick or an analysis that ends after the draft was
// emptied or refilled is dropped.
class DraftDocument : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    // What a send does: a new message, a reply (to its sender or to all) or a forward of the message
    // `sourceMessageId`. A reply goes to the recipients the backend knows: its recipient is shown, not
    // edited; a save keeps every kind as a draft of its own.
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(QString sourceMessageId READ sourceMessageId WRITE setSourceMessageId NOTIFY kindChanged)
    Q_PROPERTY(QString to READ to WRITE setTo NOTIFY toChanged)
    Q_PROPERTY(QString subject READ subject WRITE setSubject NOTIFY subjectChanged)
    Q_PROPERTY(QString body READ body WRITE setBody NOTIFY bodyChanged)
    // The guards of the send and save buttons, and whether closing would lose anything.
    Q_PROPERTY(bool hasRecipient READ hasRecipient NOTIFY toChanged)
    Q_PROPERTY(bool hasBody READ hasBody NOTIFY bodyChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY contentChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY contentChanged)
    Q_PROPERTY(bool hasContent READ hasContent NOTIFY contentChanged)
    // Rows of {fileName, sizeText}.
    Q_PROPERTY(QVariantList attachments READ attachments NOTIFY attachmentsChanged)
    Q_PROPERTY(int attachmentCount READ attachmentCount NOTIFY attachmentsChanged)
    Q_PROPERTY(QString oversizedFileName READ oversizedFileName NOTIFY attachmentsChanged)
    // A send or save was refused: with its texts the message is larger than one request may be.
    Q_PROPERTY(bool tooLargeToSend READ tooLargeToSend NOTIFY attachmentsChanged)
    // A file is being picked and read into the draft.
    Q_PROPERTY(bool picking READ picking NOTIFY pickingChanged)
    // A send or save is on its way.
    Q_PROPERTY(bool finishing READ finishing NOTIFY finishingChanged)
    Q_PROPERTY(bool analyzing READ analyzing NOTIFY analysisChanged)
    Q_PROPERTY(bool analysisFailed READ analysisFailed NOTIFY analysisChanged)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY analysisChanged)
    Q_PROPERTY(double previewScamScore READ previewScamScore NOTIFY analysisChanged)
    Q_PROPERTY(double previewSpamScore READ previewSpamScore NOTIFY analysisChanged)
    Q_PROPERTY(double previewTrustScore READ previewTrustScore NOTIFY analysisChanged)
    Q_PROPERTY(QString previewRiskLevel READ previewRiskLevel NOTIFY analysisChanged)
    Q_PROPERTY(QStringList previewLines READ previewLines NOTIFY analysisChanged)
    Q_PROPERTY(QColor previewColor READ previewColor NOTIFY analysisChanged)

public:
    enum class Kind
    {
        New,
        Reply,
        ReplyAll,
        Forward,
    };
    Q_ENUM(Kind)

    // For QML: joins the graph of its engine in componentComplete().
    explicit DraftDocument(QObject *parent = nullptr);
    // For C++: joined at once.
    DraftDocument(MailControllerState &controller, FilePicker &files, QObject *parent = nullptr);
    ~DraftDocument() override;

    void classBegin() override {}
    void componentComplete() override;

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    QString sourceMessageId() const { return m_sourceMessageId; }
    void setSourceMessageId(const QString &id);
    QString to() const { return m_to; }
    void setTo(const QString &to);
    QString subject() const { return m_subject; }
    void setSubject(const QString &subject);
    QString body() const { return m_body; }
    void setBody(const QString &body);
    bool hasRecipient() const;
    bool hasBody() const;
    bool canSend() const;
    bool canSave() const;
    bool hasContent() const;
    QVariantList attachments() const;
    const QList<ComposeAttachment> &pickedAttachments() const { return m_attachments; }
    int attachmentCount() const { return int(m_attachments.size()); }
    QString oversizedFileName() const { return m_oversizedFileName; }
    bool tooLargeToSend() const { return m_tooLargeToSend; }
    bool picking() const { return m_picking; }
    bool finishing() const { return m_finishing; }
    bool analyzing() const { return m_analyzing; }
    bool analysisFailed() const { return m_analysisFailed; }
    bool hasPreview() const { return m_preview.has_value(); }
    qint64 previewScamScore() const { return m_preview ? m_preview->scamScore : 0; }
    qint64 previewSpamScore() const { return m_preview ? m_preview->spamScore : 0; }
    qint64 previewTrustScore() const { return m_preview ? m_preview->trustScore : 0; }
    QString previewRiskLevel() const { return m_preview ? m_preview->riskLevel : QString(); }
    QStringList previewLines() const;
    QColor previewColor() const;

    // A fresh draft with these texts; nothing of the earlier one stays, and its work still running is
    // dropped. Refused while a send or save is on its way.
    Q_INVOKABLE void fill(const QString &to, const QString &subject, const QString &body);
    Q_INVOKABLE void clear();
    Q_INVOKABLE void removeAttachment(int row);
    // Whether the trimmed texts with the attachments fit the backend's request limit. False also shows
    // the line about it (tooLargeToSend).
    Q_INVOKABLE bool fitsOneMessage();

    Q_INVOKABLE QCoro::QmlTask send();
    Q_INVOKABLE QCoro::QmlTask save();
    Q_INVOKABLE QCoro::QmlTask analyze();
    Q_INVOKABLE QCoro::QmlTask pickAttachment();

    // The coroutines behind the operations above. Sending and saving go out trimmed; the draft is
    // emptied when done and keeps the trimmed texts when not.
    QCoro::Task<bool> sendDraft();
    QCoro::Task<bool> saveAsDraft();
    QCoro::Task<bool> analyzeDraft();
    QCoro::Task<bool> pickAttachmentFile();

Q_SIGNALS:
    void kindChanged();
    void toChanged();
    void subjectChanged();
    void bodyChanged();
    void contentChanged();
    void attachmentsChanged();
    void pickingChanged();
    void finishingChanged();
    void analysisChanged();

private:
    void join(MailControllerState &controller, FilePicker &files);
    QCoro::Task<bool> finish(bool send);
    // Sends a reply or forward; its failure becomes the controller's error.
    QCoro::Task<bool> answer();
    void setPicking(bool picking);
    void setFinishing(bool finishing);
    // A text field changed: its own signal, then contentChanged for the guards that read all of them.
    void setText(QString &member, const QString &value, void (DraftDocument::*changed)());
    void setTooLargeToSend(bool tooLarge);

    MailControllerState *m_controller = nullptr;
    FilePicker *m_files = nullptr;
    // Ended by every fill or clear: work begun for the earlier content is dropped.
    Generation m_fills;
    Kind m_kind = Kind::New;
    QString m_sourceMessageId;
    QString m_to;
    QString m_subject;
    QString m_body;
    QList<ComposeAttachment> m_attachments;
    QString m_oversizedFileName;
    bool m_tooLargeToSend = false;
    bool m_picking = false;
    bool m_finishing = false;
    bool m_analyzing = false;
    bool m_analysisFailed = false;
    std::optional<ScamAnalysisPreview> m_preview;
};
