/*
 * Exposes storage file records to QML through three roles; the base RecordListModel keeps at most
 * SettingsRules::shownStorageFiles of them, and the subtitle is rebuilt by SettingsTexts on every
 * read.
 */
#include "storage_file_list_model.h"

#include "settings_rules.h"
#include "settings_texts.h"

StorageFileListModel::StorageFileListModel(QObject *parent)
    : RecordListModel(SettingsRules::shownStorageFiles, parent)
{}

QVariant StorageFileListModel::data(const QModelIndex &index, int role) const
{
    // An index the base model does not hold gives an empty QVariant, as does any unknown role.
    if (!holds(index))
        return {};
    const StorageFileItem &file = recordIn(index);
    switch (role) {
    case IdRole:
        return file.id;
    case FileNameRole:
        return file.fileName;
    case SubtitleRole:
        return SettingsTexts::storageFileSubtitle(file);
    default:
        return {};
    }
}

QHash<int, QByteArray> StorageFileListModel::roleNames() const
{
    return {{IdRole, "itemId"}, {FileNameRole, "fileName"}, {SubtitleRole, "subtitle"}};
}
