/*
 * A flat list model of MailMessage values that apply() brings up to date with the smallest signals
 * it can find. When the shown rows are a prefix of the new list, it appends and updates rows in
 * place. When the ids both lists share keep their relative order, it removes, inserts and updates
 * rows. Otherwise it resets the model. m_idsRepeat records whether the current rows hold a
 * repeated id, which rules out the prefix path. Lookups by id scan the rows in order, and data()
 * turns each message into display texts through DisplayText, MailListRules and MailRowSentence.
 */
#include "mail_list_model.h"

#include "display_text.h"
#include "mail_list_rules.h"
#include "mail_row_sentence.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

QStringList idsOf(const QList<MailMessage> &messages)
{
    QStringList ids;
    ids.reserve(messages.size());
    for (const MailMessage &message : messages)
        ids.append(message.id);
    return ids;
}

bool hasRepeatedIds(const QStringList &ids, const QSet<QString> &unique)
{
    // The set was built from the same ids, so it is smaller exactly when an id occurs twice; ids
    // a, b, a give a set of two.
    return unique.size() != ids.size();
}

// The ids of `ids` that are also in `other`, in the order of `ids`.
QStringList commonIds(const QStringList &ids, const QSet<QString> &other)
{
    QStringList common;
    for (const QString &id : ids) {
        if (other.contains(id))
            common.append(id);
    }
    return common;
}

} // namespace

void MailListModel::apply(const QList<MailMessage> &next)
{
    // Two empty lists need no signal at all.
    if (m_messages.isEmpty() && next.isEmpty())
        return;
    if (applyKeepingEveryRow(next))
        return;
    const QStringList currentIds = idsOf(m_messages);
    const QStringList nextIds = idsOf(next);
    const QSet<QString> currentSet(currentIds.cbegin(), currentIds.cend());
    const QSet<QString> nextSet(nextIds.cbegin(), nextIds.cend());
    // Rows with repeated ids can't be matched one to one by id, so such a list always resets, and
    // the flag keeps the next apply() off the prefix path.
    m_idsRepeat = hasRepeatedIds(nextIds, nextSet);
    if (hasRepeatedIds(currentIds, currentSet) || m_idsRepeat) {
        reset(next);
        return;
    }
    const QStringList kept = commonIds(currentIds, nextSet);
    const bool bothHoldRows = !m_messages.isEmpty() && !next.isEmpty();
    // Removing and inserting can't move rows, so the ids both lists share must keep their order.
    // For example, a, b, c becoming c, a gives the common ids a, c against c, a, so it resets. It
    // also resets when both lists hold rows but share none.
    if ((bothHoldRows && kept.isEmpty()) || kept != commonIds(nextIds, currentSet)) {
        reset(next);
        return;
    }
    // The order of these three calls matters. After the removals, the remaining rows are exactly
    // the shared ones, in next's order, so insertRowsNewIn can place each new block at its final
    // index. After that every row index matches next, which updateChangedRows relies on.
    removeRowsMissingFrom(next);
    insertRowsNewIn(next);
    updateChangedRows(next);
}

bool MailListModel::applyKeepingEveryRow(const QList<MailMessage> &next)
{
    const qsizetype shown = m_messages.size();
    // The shown ids must be a prefix of next; a shorter next always goes on to the diff in
    // apply().
    if (shown == 0 || next.size() < shown || m_idsRepeat)
        return false;
    for (qsizetype row = 0; row < shown; ++row) {
        if (m_messages.at(row).id != next.at(row).id)
            return false;
    }
    if (next.size() > shown) {
        // A row appended with an id already in the list makes the ids repeat: that is a reset.
        QSet<QString> appended;
        for (qsizetype row = shown; row < next.size(); ++row)
            appended.insert(next.at(row).id);
        // Repeated ids among the appended rows shrink the set, so appending x, x leaves one entry
        // for two rows.
        if (appended.size() != next.size() - shown)
            return false;
        for (const MailMessage &message : std::as_const(m_messages)) {
            if (appended.contains(message.id))
                return false;
        }
        beginInsertRows(QModelIndex(), int(shown), int(next.size()) - 1);
        m_messages.append(next.sliced(shown));
        endInsertRows();
    }
    // The row count now equals next.size(), so every row can be compared with its counterpart in
    // next.
    updateChangedRows(next);
    return true;
}

void MailListModel::reset(const QList<MailMessage> &next)
{
    beginResetModel();
    m_messages = next;
    endResetModel();
}

void MailListModel::removeRowsMissingFrom(const QList<MailMessage> &next)
{
    QSet<QString> nextSet;
    for (const MailMessage &message : next)
        nextSet.insert(message.id);
    // From the end, one block of neighbouring rows at a time, so earlier row numbers stay valid.
    int last = int(m_messages.size()) - 1;
    while (last >= 0) {
        if (nextSet.contains(m_messages.at(last).id)) {
            --last;
            continue;
        }
        // Walks back over the missing neighbours. Rows a, b, c, d, e with b and c missing: d and e
        // are skipped, c is found at 2, first moves to 1, rows 1 to 2 go in one signal, and the
        // walk goes on at 0.
        int first = last;
        while (first > 0 && !nextSet.contains(m_messages.at(first - 1).id))
            --first;
        beginRemoveRows(QModelIndex(), first, last);
        m_messages.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }
}

void MailListModel::insertRowsNewIn(const QList<MailMessage> &next)
{
    QSet<QString> present;
    for (const MailMessage &message : std::as_const(m_messages))
        present.insert(message.id);
    // The rows kept so far are in `next`'s order: each block of new ids goes in at its final position.
    int row = 0;
    while (row < next.size()) {
        if (present.contains(next.at(row).id)) {
            ++row;
            continue;
        }
        int end = row;
        while (end + 1 < next.size() && !present.contains(next.at(end + 1).id))
            ++end;
        beginInsertRows(QModelIndex(), row, end);
        // Placeholders go in with a single insert and are then overwritten. Index i of next is
        // also row i here, because every row before `row` already matches next.
        m_messages.insert(row, end - row + 1, MailMessage());
        for (int i = row; i <= end; ++i)
            m_messages[i] = next.at(i);
        endInsertRows();
        row = end + 1;
    }
}

void MailListModel::updateChangedRows(const QList<MailMessage> &next)
{
    int row = 0;
    while (row < next.size()) {
        // Whole messages are compared, so a change in any field counts; a run of neighbouring
        // changed rows becomes one dataChanged.
        if (m_messages.at(row) == next.at(row)) {
            ++row;
            continue;
        }
        int end = row;
        m_messages[row] = next.at(row);
        while (end + 1 < next.size() && m_messages.at(end + 1) != next.at(end + 1)) {
            ++end;
            m_messages[end] = next.at(end);
        }
        // No roles are named, so views refresh every role of these rows.
        Q_EMIT dataChanged(index(row), index(end));
        row = end + 1;
    }
}

void MailListModel::retranslate()
{
    // Announces only AccessibleTextRole, for all rows; an empty list is skipped because index(-1)
    // would not be valid.
    if (!m_messages.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_messages.size()) - 1), {AccessibleTextRole});
}

std::optional<MailMessage> MailListModel::message(const QString &id) const
{
    const int row = rowOf(id);
    if (row < 0)
        return std::nullopt;
    return m_messages.at(row);
}

int MailListModel::rowOf(const QString &id) const
{
    // A linear scan, in row order.
    for (int row = 0; row < m_messages.size(); ++row) {
        if (m_messages.at(row).id == id)
            return row;
    }
    return -1;
}

QString MailListModel::idAt(int row) const
{
    // An out-of-range row gives an empty id.
    if (row < 0 || row >= m_messages.size())
        return {};
    return m_messages.at(row).id;
}

int MailListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_messages.size());
}

QVariant MailListModel::data(const QModelIndex &index, int role) const
{
    // Refuses invalid indexes and any index with a parent, since the list has one level.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MailMessage &message = m_messages.at(index.row());
    switch (role) {
    case MessageIdRole:
        return message.id;
    // DisplayRole gives the same sender label, so a view that uses no role names shows the sender.
    case Qt::DisplayRole:
    case SenderRole:
        return DisplayText::senderLabel(message.sender, message.senderEmail);
    case SubjectRole:
        return DisplayText::withoutDirectionControls(message.subject);
    case PreviewRole:
        return MailListRules::rowPreview(message.preview);
    case TimeTextRole:
        return MailListRules::mailTime(message.receivedAt);
    case ReadRole:
        return message.read;
    case RiskyRole:
        return MailListRules::isRisky(message);
    case VerificationBadgeRole:
        // The badge goes out as an int.
        return int(MailListRules::verificationBadge(message));
    case HasAttachmentsRole:
        return !message.attachments.isEmpty();
    case AccessibleTextRole:
        return MailRowSentence::text(message);
    default:
        return {};
    }
}

QHash<int, QByteArray> MailListModel::roleNames() const
{
    // The names QML delegates use for the roles; DisplayRole has no name here, so delegates read
    // the label as `sender`.
    return {
        {MessageIdRole, "messageId"},
        {SenderRole, "sender"},
        {SubjectRole, "subject"},
        {PreviewRole, "preview"},
        {TimeTextRole, "timeText"},
        {ReadRole, "read"},
        {RiskyRole, "risky"},
        {VerificationBadgeRole, "verificationBadge"},
        {HasAttachmentsRole, "hasAttachments"},
        {AccessibleTextRole, "accessibleText"},
    };
}
