#pragma once

#include "domain/settings_records.h"
#include "record_list_model.h"

#include <QtQml/qqmlregistration.h>

// The first five verified companies, each with its place, registration date and state as one line.
class VerifiedCompanyListModel : public RecordListModel<VerifiedCompanyItem>
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role
    {
        IdRole = Qt::UserRole + 1,
        DomainRole,
        SubtitleRole,
        VerifiedRole,
    };

    explicit VerifiedCompanyListModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QString keyOf(const VerifiedCompanyItem &item) const override { return item.id; }
};
