#pragma once

#include "backend_context.h"
#include "domain/mail_enums.h"
#include "domain/mail_message.h"
#include "domain/security_records.h"
#include "message_body_model.h"

#include <QCoro/QCoroQmlTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class AppLinkLauncher;
class QJSEngine;
class QQmlEngine;

// What the reading pane reads: the selected message and its reputation, and every action on the
// selected message. Attachments are named by id.
class ReaderBackend : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_UNCREATABLE("Built by AppServices")

    Q_PROPERTY(bool hasMessage READ hasMessage NOTIFY messageChanged)
    // The selected MailMessage, or undefined.
    Q_PROPERTY(QVariant message READ message NOTIFY messageChanged)
    // The selected message is a list row, without its detail and analysis yet.
    Q_PROPERTY(bool detailMissing READ detailMissing NOTIFY messageChanged)
    // The ReputationInsight of the selected message's sender, or undefined.
    Q_PROPERTY(QVariant reputation READ reputation NOTIFY reputationChanged)
    // The folder being shown (a Folder value), and which operation its spam and delete controls call
    // (DetailAction values): the toolbar of the full form and the action row of the compact form differ.
    Q_PROPERTY(int folder READ folder NOTIFY folderChanged)
    Q_PROPERTY(int toolbarSpamAction READ toolbarSpamAction NOTIFY folderChanged)
    Q_PROPERTY(int compactSpamAction READ compactSpamAction NOTIFY folderChanged)
    Q_PROPERTY(int toolbarDeleteAction READ toolbarDeleteAction NOTIFY folderChanged)
    Q_PROPERTY(bool blockRemoteImages READ blockRemoteImages NOTIFY blockRemoteImagesChanged)
    Q_PROPERTY(bool confirmExternalLinks READ confirmExternalLinks NOTIFY confirmExternalLinksChanged)
    // Pictures of a risky message, or in the spam folder, stay blocked even with blocking off.
    Q_PROPERTY(bool imagesHeldBack READ imagesHeldBack NOTIFY imagesHeldBackChanged)
    // The risk badge read out in words, in the current language.
    Q_PROPERTY(QString riskAccessibleText READ riskAccessibleText NOTIFY riskAccessibleTextChanged)
    // The selected message's body as rows of text, links and pictures.
    Q_PROPERTY(MessageBodyModel *body READ body CONSTANT)

public:
    explicit ReaderBackend(const BackendContext &context, QObject *parent = nullptr);
    static ReaderBackend *create(QQmlEngine *engine, QJSEngine *);

    bool hasMessage() const { return m_message.has_value(); }
    QVariant message() const { return m_message ? QVariant::fromValue(*m_message) : QVariant(); }
    bool detailMissing() const { return m_message && !m_message->detailLoaded; }
    QVariant reputation() const { return m_reputation ? QVariant::fromValue(*m_reputation) : QVariant(); }
    int folder() const { return int(m_folder); }
    int toolbarSpamAction() const;
    int compactSpamAction() const;
    int toolbarDeleteAction() const;
    bool blockRemoteImages() const { return m_blockRemoteImages; }
    bool confirmExternalLinks() const { return m_confirmExternalLinks; }
    bool imagesHeldBack() const { return m_imagesHeldBack; }
    QString riskAccessibleText() const { return m_riskAccessibleText; }
    MessageBodyModel *body() { return &m_body; }

    // The pane shows the selected message without the user having opened it: its detail is fetched, and
    // it stays unread.
    Q_INVOKABLE void loadShownDetail();
    // The operation behind a spam or delete control (a DetailAction value).
    Q_INVOKABLE QCoro::QmlTask perform(int action);
    // Opens an http(s) address of the body in the system browser; an address that does not parse, or
    // of another scheme, is refused and nothing opens. True when it was handed over.
    Q_INVOKABLE bool openLink(const QString &address);

    // Moves, the permanent delete, replies, forwards and reports resolve with true, or with false when they
    // failed: the controller then shows the failure, so a view only reopens what the user typed.
    Q_INVOKABLE QCoro::QmlTask archiveSelected();
    Q_INVOKABLE QCoro::QmlTask markSelectedAsSpam();
    Q_INVOKABLE QCoro::QmlTask moveSelectedToInbox();
    Q_INVOKABLE QCoro::QmlTask deleteSelected();
    Q_INVOKABLE QCoro::QmlTask deleteSelectedPermanently();
    Q_INVOKABLE QCoro::QmlTask toggleSelectedRead();
    Q_INVOKABLE QCoro::QmlTask replySelected(const QString &body);
    Q_INVOKABLE QCoro::QmlTask replyAllSelected(const QString &body);
    Q_INVOKABLE QCoro::QmlTask forwardSelected(const QString &note, const QString &recipient);
    Q_INVOKABLE QCoro::QmlTask reportSelected(const QString &evidence, const QString &reason);
    // The attachment of the selected message with this id; refused when it is not there.
    Q_INVOKABLE QCoro::QmlTask downloadAttachment(const QString &attachmentId);

Q_SIGNALS:
    void messageChanged();
    void reputationChanged();
    void folderChanged();
    void blockRemoteImagesChanged();
    void confirmExternalLinksChanged();
    void imagesHeldBackChanged();
    void riskAccessibleTextChanged();

private:
    void follow();

    void updateRiskText();

    MailControllerState &m_controller;
    AppLinkLauncher &m_links;
    MailFolder m_folder = MailFolder::inbox;
    bool m_blockRemoteImages = true;
    bool m_confirmExternalLinks = true;
    bool m_imagesHeldBack = false;
    QString m_riskAccessibleText;
    MessageBodyModel m_body;
    std::optional<MailMessage> m_message;
    std::optional<ReputationInsight> m_reputation;
};
