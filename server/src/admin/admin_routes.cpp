#include "admin/admin_routes.h"

#include "admin/admin_handlers.h"
#include "http/router.h"

namespace roruvidor::server {

void registerAdminRoutes(Router &router, ServerContext &)
{
    router.add({HttpMethod::Get, "/admin/users", Access::Admin, {}, listUsers});
    router.add({HttpMethod::Get, "/admin/audit-logs", Access::Admin, {}, listAuditLogs});
    router.add({HttpMethod::Get, "/admin/reports/scam", Access::Admin, {}, listReportsForReview});
    router.add({HttpMethod::Post, "/admin/reports/scam/{id}/review", Access::Admin, "SCAM_REPORT_REVIEW",
                reviewReport});
    router.add({HttpMethod::Get, "/admin/scams", Access::Admin, {}, scamStatistics});
    router.add({HttpMethod::Get, "/admin/operations", Access::Admin, {}, operationsStatus});
    router.add({HttpMethod::Get, "/admin/dashboard", Access::Admin, {}, dashboard});
}

} // namespace roruvidor::server
