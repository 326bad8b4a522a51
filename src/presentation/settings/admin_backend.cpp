/*
 * Feeds the admin panel state from the controller and routes admin actions to it. Construction
 * applies the current state, then re-applies it on every stateChanged and retranslates on language
 * switches; actions that name a record resolve it from the controller state by id.
 */
#include "admin_backend.h"

#include "app_services.h"
#include "backend_support.h"
#include "language_switcher.h"
#include "qml_singleton.h"

AdminBackend::AdminBackend(const BackendContext &context, QObject *parent)
    : AdminPanelState({}, parent)
    , m_controller(context.controller)
{
    follow();
    connect(&m_controller, &MailControllerState::stateChanged, this, &AdminBackend::follow);
    connect(&context.language, &LanguageSwitcher::languageChanged, this, &AdminBackend::retranslate);
}

AdminBackend *AdminBackend::create(QQmlEngine *engine, QJSEngine *)
{
    return QmlSingleton::instance(engine, &AppServices::admin);
}

void AdminBackend::follow()
{
    apply(m_controller.state());
}

QCoro::QmlTask AdminBackend::filterAuditLogs(const QString &action, const QString &userEmail)
{
    return m_controller.filterAuditLogs(action, userEmail);
}

QCoro::QmlTask AdminBackend::clearAuditLogFilter()
{
    // Calling filterAuditLogs with no arguments clears the filter.
    return m_controller.filterAuditLogs();
}

QCoro::QmlTask AdminBackend::reviewScamReport(const QString &reportId, const QString &decision)
{
    // The report is looked up by id in the controller's current admin state; an unknown id is
    // refused before the controller is called.
    const std::optional<ScamReportEvidence> report =
        BackendSupport::findById(m_controller.state().adminScamReports, reportId);
    if (!report)
        return BackendSupport::refused("reviewScamReport", reportId);
    return m_controller.reviewScamReport(*report, decision);
}
