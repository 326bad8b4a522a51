#pragma once

#include "backend_context.h"
#include "domain/mail_message.h"

#include <QCoro/QCoroQmlTask>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// What the composer reads and calls: the recent recipients, the attachments of the draft being written
// (kept here, never handed to QML as records), sending, saving a draft and the risk preview.
class ComposerBackend : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_UNCREATABLE("Built by AppServices")

    Q_PROPERTY(QStringList recentRecipients READ recentRecipients NOTIFY recentRecipientsChanged)
    Q_PROPERTY(int attachmentCount READ attachmentCount NOTIFY attachmentsChanged)

public:
    explicit ComposerBackend(const BackendContext &context, QObject *parent = nullptr);
    static ComposerBackend *create(QQmlEngine *engine, QJSEngine *);

    QStringList recentRecipients() const { return m_recentRecipients; }
    int attachmentCount() const { return int(m_attachments.size()); }
    const QList<ComposeAttachment> &attachments() const { return m_attachments; }

    void setAttachments(QList<ComposeAttachment> attachments);
    Q_INVOKABLE void removeAttachment(int row);
    Q_INVOKABLE void clearAttachments();

    // Send or save what the composer holds, with the attachments held here.
    Q_INVOKABLE QCoro::QmlTask sendMail(const QString &to, const QString &subject, const QString &body);
    Q_INVOKABLE QCoro::QmlTask saveDraft(const QString &to, const QString &subject, const QString &body);
    // `then` receives {ok, value: the preview} or {ok: false, reason}.
    Q_INVOKABLE QCoro::QmlTask analyzeDraft(const QString &to, const QString &subject, const QString &body);

Q_SIGNALS:
    void recentRecipientsChanged();
    void attachmentsChanged();

private:
    void follow();

    MailControllerState &m_controller;
    QStringList m_recentRecipients;
    QList<ComposeAttachment> m_attachments;
};
