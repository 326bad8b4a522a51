#pragma once

#include "domain/admin_records.h"
#include "record_list_model.h"

#include <QDateTime>
#include <QtQml/qqmlregistration.h>
#include <functional>

// The first five audit events, each with who did it and how long ago.
class AuditLogListModel : public RecordListModel<AuditLogItem>
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    using Clock = std::function<QDateTime()>;

    enum Role
    {
        ActionRole = Qt::UserRole + 1,
        SubtitleRole,
        DetailsRole,
    };

    // `clock` gives "now" for the relative times; the local clock when empty.
    explicit AuditLogListModel(Clock clock = {}, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    // Events carry no id: the same event has the same time, action and user.
    QString keyOf(const AuditLogItem &item) const override;

private:
    Clock m_clock;
};
