#pragma once

#include "domain/mail_message.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The visible rows of the mail list. apply() follows each new list without a reset where it can, so a
// view keeps its scrolling position and current row: the same ids → dataChanged for the changed rows;
// ids that keep their relative order (a page appended, a filter changed, a message moved away or
// arrived) → rows removed and inserted; anything else (another folder, a new order, repeated ids) →
// a reset. Display decisions are roles.
class MailListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The mail list belongs to MailboxBackend")

public:
    enum Role
    {
        MessageIdRole = Qt::UserRole + 1,
        SenderRole,
        SubjectRole,
        PreviewRole,
        TimeTextRole,
        ReadRole,
        RiskyRole,
        VerificationBadgeRole,
        HasAttachmentsRole,
        AccessibleTextRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    void apply(const QList<MailMessage> &next);
    // The accessible sentences are built in the language installed now: call after a switch.
    void retranslate();

    const QList<MailMessage> &messages() const { return m_messages; }
    std::optional<MailMessage> message(const QString &id) const;
    // -1 when no row has the id.
    Q_INVOKABLE int rowOf(const QString &id) const;
    Q_INVOKABLE QString idAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    // The two changes that happen most, without building a set of the whole list: the same rows, and
    // rows appended after them (a page). False, changing nothing, for any other change.
    bool applyKeepingEveryRow(const QList<MailMessage> &next);
    void reset(const QList<MailMessage> &next);
    void removeRowsMissingFrom(const QList<MailMessage> &next);
    void insertRowsNewIn(const QList<MailMessage> &next);
    void updateChangedRows(const QList<MailMessage> &next);

    QList<MailMessage> m_messages;
    // Whether an id occurs twice in m_messages: every change of such a list is a reset.
    bool m_idsRepeat = false;
};
