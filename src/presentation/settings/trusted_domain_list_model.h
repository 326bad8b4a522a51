/*
 * Declares the trusted domain list model, whose rows and keys come from RecordListModel;
 * QML_ANONYMOUS makes QML reach it only through properties, never by creating it.
 */
#pragma once

#include "domain/settings_records.h"
#include "record_list_model.h"

#include <QtQml/qqmlregistration.h>

// The first five trusted domains.
class TrustedDomainListModel : public RecordListModel<TrustedDomainItem>
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role
    {
        // Starting past Qt::UserRole keeps these roles clear of Qt's built-in ones.
        IdRole = Qt::UserRole + 1,
        DomainRole,
        CompanyNameRole,
    };

    explicit TrustedDomainListModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    // The id is the key the base model uses to tell records apart.
    QString keyOf(const TrustedDomainItem &item) const override { return item.id; }
};
