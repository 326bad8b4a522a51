#pragma once

#include "backend_context.h"
#include "domain/mail_message.h"
#include "domain/security_records.h"

#include <QCoro/QCoroQmlTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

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
    // The ReputationInsight of the selected message's sender, or undefined.
    Q_PROPERTY(QVariant reputation READ reputation NOTIFY reputationChanged)

public:
    explicit ReaderBackend(const BackendContext &context, QObject *parent = nullptr);
    static ReaderBackend *create(QQmlEngine *engine, QJSEngine *);

    bool hasMessage() const { return m_message.has_value(); }
    QVariant message() const { return m_message ? QVariant::fromValue(*m_message) : QVariant(); }
    QVariant reputation() const { return m_reputation ? QVariant::fromValue(*m_reputation) : QVariant(); }

    // Moves, the permanent delete, replies, forwards and reports resolve with {ok} or {ok: false, reason}.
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

private:
    void follow();

    MailControllerState &m_controller;
    std::optional<MailMessage> m_message;
    std::optional<ReputationInsight> m_reputation;
};
