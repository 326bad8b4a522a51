#pragma once

#include "admin_panel_state.h"
#include "backend_context.h"

#include <QCoro/QCoroQmlTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// What the administration panels read (the properties and lists of AdminPanelState, following every
// publication) and call: the audit-log filter and the review of scam reports, which are named by id.
class AdminBackend : public AdminPanelState
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_UNCREATABLE("Built by AppServices")

public:
    explicit AdminBackend(const BackendContext &context, QObject *parent = nullptr);
    static AdminBackend *create(QQmlEngine *engine, QJSEngine *);

    Q_INVOKABLE QCoro::QmlTask filterAuditLogs(const QString &action, const QString &userEmail);
    // Both filters emptied.
    Q_INVOKABLE QCoro::QmlTask clearAuditLogFilter();
    // `decision` as the backend takes it; the report is one of the review queue.
    Q_INVOKABLE QCoro::QmlTask reviewScamReport(const QString &reportId, const QString &decision);

private:
    void follow();

    MailControllerState &m_controller;
};
