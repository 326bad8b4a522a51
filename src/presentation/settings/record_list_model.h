#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <optional>

// The shared part of the settings lists: the first `limit` records of a list, updated in place. A record
// whose key is still in the same row changes that row only; records added at the end or dropped from it
// insert or remove rows; any other change resets the model. Subclasses name the key and the roles.
template <typename Record>
class RecordListModel : public QAbstractListModel
{
public:
    // A negative limit shows every record.
    explicit RecordListModel(qsizetype limit = -1, QObject *parent = nullptr)
        : QAbstractListModel(parent)
        , m_limit(limit)
    {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_records.size());
    }

    const QList<Record> &records() const { return m_records; }

    // The record shown in `row`, or none.
    std::optional<Record> recordAt(int row) const
    {
        if (row < 0 || row >= m_records.size())
            return std::nullopt;
        return m_records.at(row);
    }

    // The shown record whose key is `key`, or none.
    std::optional<Record> recordWithKey(const QString &key) const
    {
        for (const Record &record : m_records) {
            if (keyOf(record) == key)
                return record;
        }
        return std::nullopt;
    }

    void apply(const QList<Record> &all)
    {
        const QList<Record> next = m_limit < 0 ? all : all.first(std::min(m_limit, all.size()));
        const qsizetype common = std::min(m_records.size(), next.size());
        for (qsizetype row = 0; row < common; ++row) {
            if (keyOf(m_records.at(row)) != keyOf(next.at(row))) {
                beginResetModel();
                m_records = next;
                endResetModel();
                return;
            }
        }
        for (qsizetype row = 0; row < common; ++row) {
            if (!(m_records.at(row) == next.at(row))) {
                m_records[row] = next.at(row);
                Q_EMIT dataChanged(index(int(row)), index(int(row)));
            }
        }
        if (next.size() > common) {
            beginInsertRows(QModelIndex(), int(common), int(next.size() - 1));
            m_records.append(next.mid(common));
            endInsertRows();
        } else if (m_records.size() > common) {
            beginRemoveRows(QModelIndex(), int(common), int(m_records.size() - 1));
            m_records.resize(common);
            endRemoveRows();
        }
    }

    // Every row again: for texts that follow the language or the clock, or a flag that all rows read.
    void refreshAllRows()
    {
        if (!m_records.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_records.size() - 1)));
    }

protected:
    virtual QString keyOf(const Record &record) const = 0;

    const Record &recordIn(const QModelIndex &index) const { return m_records.at(index.row()); }
    bool holds(const QModelIndex &index) const
    {
        return index.isValid() && !index.parent().isValid() && index.row() < m_records.size();
    }

private:
    qsizetype m_limit;
    QList<Record> m_records;
};
