#pragma once

#include "application/generation.h"
#include "domain/mail_enums.h"
#include "domain/mail_message.h"
#include "domain/security_records.h"
#include "message_body_model.h"

#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class LanguageSwitcher;
class MailControllerState;

// One message as a view shows it: its detail, analysis, sender reputation, body rows and the pictures the
// user allowed, with every action on it. The reading pane's document follows the mailbox's selection,
// whose detail the controller loads; any other document (a message window) is named by id, loads its own
// detail with the analysis, fetches it once more while the analysis is pending, and loads the reputation.
// Both take newer copies of their message from the mailbox list when it has them.
//
// QML creates one with `MessageDocument { messageId: ... }`; it joins the engine's object graph when the
// component is complete. Operations a view waits for resolve with true, or with false when they failed:
// the failure is then the controller's error, shown in one place.
class MessageDocument : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    Q_PROPERTY(QString messageId READ messageId WRITE setMessageId NOTIFY messageIdChanged)
    // True for the reading pane's document: its id is the selection's at every publication.
    Q_PROPERTY(bool followsSelection READ followsSelection CONSTANT)
    Q_PROPERTY(bool hasMessage READ hasMessage NOTIFY messageChanged)
    // The MailMessage, or undefined.
    Q_PROPERTY(QVariant message READ message NOTIFY messageChanged)
    // The message is a list row, without its detail and analysis yet.
    Q_PROPERTY(bool detailMissing READ detailMissing NOTIFY messageChanged)
    // The detail of a document named by id could not be fetched.
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadFailedChanged)
    // The message was deleted here, from any view of it.
    Q_PROPERTY(bool deleted READ deleted NOTIFY deletedChanged)
    // The ReputationInsight of the sender, or undefined.
    Q_PROPERTY(QVariant reputation READ reputation NOTIFY reputationChanged)
    // The folder the message is shown in (a Folder value), and the operations its spam and delete controls
    // call (DetailAction values): the toolbar of the full form and the action row of the compact form differ.
    Q_PROPERTY(int folder READ folder NOTIFY folderChanged)
    Q_PROPERTY(int toolbarSpamAction READ toolbarSpamAction NOTIFY folderChanged)
    Q_PROPERTY(int compactSpamAction READ compactSpamAction NOTIFY folderChanged)
    Q_PROPERTY(int toolbarDeleteAction READ toolbarDeleteAction NOTIFY folderChanged)
    // Pictures of a risky message, or in the spam folder, stay blocked even with blocking off.
    Q_PROPERTY(bool imagesHeldBack READ imagesHeldBack NOTIFY imagesHeldBackChanged)
    // The risk badge read out in words, in the current language.
    Q_PROPERTY(QString riskAccessibleText READ riskAccessibleText NOTIFY riskAccessibleTextChanged)
    // The body as rows of text, links and pictures.
    Q_PROPERTY(MessageBodyModel *body READ body CONSTANT)

public:
    // For QML: joins the graph of its engine in componentComplete().
    explicit MessageDocument(QObject *parent = nullptr);
    // For C++: joined at once.
    MessageDocument(MailControllerState &controller, const LanguageSwitcher &language, bool followsSelection,
                    QObject *parent = nullptr);
    ~MessageDocument() override;

    void classBegin() override {}
    void componentComplete() override;

    QString messageId() const { return m_messageId; }
    void setMessageId(const QString &id);
    bool followsSelection() const { return m_followsSelection; }
    bool hasMessage() const { return m_message.has_value(); }
    QVariant message() const { return m_message ? QVariant::fromValue(*m_message) : QVariant(); }
    const std::optional<MailMessage> &record() const { return m_message; }
    bool detailMissing() const { return m_message && !m_message->detailLoaded; }
    bool loadFailed() const { return m_loadFailed; }
    bool deleted() const { return m_deleted; }
    QVariant reputation() const { return m_reputation ? QVariant::fromValue(*m_reputation) : QVariant(); }
    int folder() const { return int(m_folder); }
    int toolbarSpamAction() const;
    int compactSpamAction() const;
    int toolbarDeleteAction() const;
    bool imagesHeldBack() const { return m_imagesHeldBack; }
    QString riskAccessibleText() const { return m_riskAccessibleText; }
    MessageBodyModel *body() { return &m_body; }

    // A view shows the message: its detail is fetched when missing. The selection's stays unread (the
    // user only sees it); a document named by id was opened, so its detail comes with the analysis.
    Q_INVOKABLE void loadShownDetail();

    Q_INVOKABLE QCoro::QmlTask perform(int action);
    Q_INVOKABLE QCoro::QmlTask archive();
    Q_INVOKABLE QCoro::QmlTask markAsSpam();
    Q_INVOKABLE QCoro::QmlTask moveToInbox();
    Q_INVOKABLE QCoro::QmlTask moveToTrash();
    Q_INVOKABLE QCoro::QmlTask deletePermanently();
    Q_INVOKABLE QCoro::QmlTask toggleRead();
    Q_INVOKABLE QCoro::QmlTask reply(const QString &body, bool all);
    Q_INVOKABLE QCoro::QmlTask forward(const QString &note, const QString &recipient);
    Q_INVOKABLE QCoro::QmlTask report(const QString &evidence, const QString &reason);
    // The attachment of this message with this id; refused when it is not there.
    Q_INVOKABLE QCoro::QmlTask downloadAttachment(const QString &attachmentId);

    // The coroutines behind the operations above: true when done, false when it failed and the
    // controller shows why.
    QCoro::Task<bool> move(MailFolder target);
    QCoro::Task<bool> removePermanently();
    QCoro::Task<bool> replyWith(QString body, bool all);
    QCoro::Task<bool> forwardWith(QString note, QString recipient);
    QCoro::Task<bool> reportWith(QString evidence, QString reason);
    QCoro::Task<bool> toggleReadState();

Q_SIGNALS:
    void messageIdChanged();
    void messageChanged();
    void loadFailedChanged();
    void deletedChanged();
    void reputationChanged();
    void folderChanged();
    void imagesHeldBackChanged();
    void riskAccessibleTextChanged();

private:
    void join(MailControllerState &controller, const LanguageSwitcher &language);
    void follow();
    void setMessage(const std::optional<MailMessage> &message);
    void setReputation(const std::optional<ReputationInsight> &reputation);
    void setFolder(MailFolder folder);
    void setLoadFailed(bool failed);
    void updateDerived();
    void updateRiskText();
    void markDeleted(const QString &id);
    bool selectedInMailbox() const;
    // Runs an action and turns its failure into the controller's error.
    QCoro::Task<bool> outcome(QCoro::Task<> action);
    QCoro::Task<> loadOwnDetail(Generation::Ticket load);
    QCoro::Task<> loadOwnReputation(MailMessage message, Generation::Ticket load);

    MailControllerState *m_controller = nullptr;
    const LanguageSwitcher *m_language = nullptr;
    bool m_followsSelection = false;
    QString m_messageId;
    // Ended by every change of id: work begun for an earlier id is dropped.
    Generation m_loads;
    bool m_ownLoadStarted = false;
    bool m_loadFailed = false;
    bool m_deleted = false;
    bool m_blockRemoteImages = true;
    MailFolder m_folder = MailFolder::inbox;
    bool m_imagesHeldBack = false;
    QString m_riskAccessibleText;
    MessageBodyModel m_body;
    std::optional<MailMessage> m_message;
    std::optional<ReputationInsight> m_reputation;
};
