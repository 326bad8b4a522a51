#include "admin_backend.h"

#include "app_services.h"
#include "backend_support.h"
#include "qml_singleton.h"

AdminBackend::AdminBackend(const BackendContext &context, QObject *parent)
    : QObject(parent)
    , m_controller(context.controller)
{
    follow();
    connect(&m_controller, &MailControllerState::stateChanged, this, &AdminBackend::follow);
}

AdminBackend *AdminBackend::create(QQmlEngine *engine, QJSEngine *)
{
    return QmlSingleton::instance(engine, &AppServices::admin);
}

void AdminBackend::follow()
{
    const MailState &state = m_controller.state();
    if (state.auditLogActionFilter == m_actionFilter && state.auditLogUserEmailFilter == m_userEmailFilter)
        return;
    m_actionFilter = state.auditLogActionFilter;
    m_userEmailFilter = state.auditLogUserEmailFilter;
    Q_EMIT auditLogFilterChanged();
}

QCoro::QmlTask AdminBackend::filterAuditLogs(const QString &action, const QString &userEmail)
{
    return m_controller.filterAuditLogs(action, userEmail);
}

QCoro::QmlTask AdminBackend::reviewScamReport(const QString &reportId, const QString &decision)
{
    const std::optional<ScamReportEvidence> report =
        BackendSupport::findById(m_controller.state().adminScamReports, reportId);
    if (!report)
        return BackendSupport::refused("reviewScamReport", reportId);
    return m_controller.reviewScamReport(*report, decision);
}
