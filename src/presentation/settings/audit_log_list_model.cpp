/*
 * Lists audit events with a subtitle whose relative time is measured against the clock at each
 * read. The text therefore does not move on by itself; it changes only when refreshAllRows makes
 * views read again.
 */
#include "audit_log_list_model.h"

#include "settings_rules.h"
#include "settings_texts.h"

AuditLogListModel::AuditLogListModel(Clock clock, QObject *parent)
    : RecordListModel(SettingsRules::shownAuditLogs, parent)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{}

QVariant AuditLogListModel::data(const QModelIndex &index, int role) const
{
    if (!holds(index))
        return {};
    const AuditLogItem &item = recordIn(index);
    switch (role) {
    case ActionRole:
        return item.action;
    case SubtitleRole:
        return SettingsTexts::auditSubtitle(item, m_clock());
    case DetailsRole:
        return item.details;
    default:
        return {};
    }
}

QHash<int, QByteArray> AuditLogListModel::roleNames() const
{
    return {{ActionRole, "action"}, {SubtitleRole, "subtitle"}, {DetailsRole, "details"}};
}

QString AuditLogListModel::keyOf(const AuditLogItem &item) const
{
    // Joins the millisecond ISO time, the action and the user email (empty when absent) with '|';
    // two events equal in all three share a key.
    return item.createdAt.toString(Qt::ISODateWithMs) + u'|' + item.action + u'|' +
           item.userEmail.value_or(QString());
}
