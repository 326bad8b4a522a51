#pragma once

#include "backend_context.h"

#include <QCoro/QCoroQmlTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// What the administration panels read and call: the audit-log filter and the review of scam reports,
// which are named by id.
class AdminBackend : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_UNCREATABLE("Built by AppServices")

    Q_PROPERTY(QString auditLogActionFilter READ auditLogActionFilter NOTIFY auditLogFilterChanged)
    Q_PROPERTY(QString auditLogUserEmailFilter READ auditLogUserEmailFilter NOTIFY auditLogFilterChanged)

public:
    explicit AdminBackend(const BackendContext &context, QObject *parent = nullptr);
    static AdminBackend *create(QQmlEngine *engine, QJSEngine *);

    QString auditLogActionFilter() const { return m_actionFilter; }
    QString auditLogUserEmailFilter() const { return m_userEmailFilter; }

    Q_INVOKABLE QCoro::QmlTask filterAuditLogs(const QString &action, const QString &userEmail);
    // `decision` as the backend takes it; the report is one of the review queue.
    Q_INVOKABLE QCoro::QmlTask reviewScamReport(const QString &reportId, const QString &decision);

Q_SIGNALS:
    void auditLogFilterChanged();

private:
    void follow();

    MailControllerState &m_controller;
    QString m_actionFilter;
    QString m_userEmailFilter;
};
