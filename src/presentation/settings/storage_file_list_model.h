#pragma once

#include "domain/settings_records.h"
#include "record_list_model.h"

#include <QtQml/qqmlregistration.h>

// The first four storage files, each with its size and media type as one line.
class StorageFileListModel : public RecordListModel<StorageFileItem>
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role
    {
        IdRole = Qt::UserRole + 1,
        FileNameRole,
        SubtitleRole,
    };

    explicit StorageFileListModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QString keyOf(const StorageFileItem &file) const override { return file.id; }
};
