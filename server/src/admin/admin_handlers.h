// The handlers behind registerAdminRoutes, one file per concern.
#pragma once

namespace roruvidor::server {

class RequestContext;

// admin_overview.cpp
void listUsers(RequestContext &context);
void dashboard(RequestContext &context);
void scamStatistics(RequestContext &context);
void operationsStatus(RequestContext &context);

// audit_log_query.cpp
void listAuditLogs(RequestContext &context);

// report_review.cpp
void listReportsForReview(RequestContext &context);
void reviewReport(RequestContext &context);

// mail_account_review.cpp
void listMailAccountsForReview(RequestContext &context);
void approveMailAccount(RequestContext &context);
void rejectMailAccount(RequestContext &context);

} // namespace roruvidor::server
