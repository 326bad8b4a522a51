/*
 * Holds a message body as a list model of segments parsed from the normalised text, and keeps, for
 * each message, the set of image URLs the user allowed. show() and setBody() rebuild the rows only
 * when the body text changes. Permission changes emit dataChanged for LoadAllowedRole on the
 * matching image rows instead of resetting the model.
 */
#include "message_body_model.h"

#include "message_body_formatter.h"

void MessageBodyModel::setBody(const QString &body)
{
    // Unchanged text keeps the current segments and emits no signal.
    if (body == m_body)
        return;
    m_body = body;
    beginResetModel();
    m_segments = MessageBodySegment::parse(MessageBodyFormatter::normalize(body));
    endResetModel();
    Q_EMIT bodyChanged();
}

void MessageBodyModel::show(const QString &messageId, const QString &body)
{
    // Another message with an identical body still needs its image rows refreshed, because
    // loadAllowed is looked up by the current message id.
    const bool otherMessage = messageId != m_messageId;
    m_messageId = messageId;
    if (body != m_body)
        setBody(body);
    else if (otherMessage)
        imagePermissionChanged();
}

void MessageBodyModel::allowImage(int row)
{
    if (row < 0 || row >= m_segments.size() || m_segments.at(row).kind != MessageBodySegment::Kind::Image)
        return;
    const QString url = m_segments.at(row).text;
    // operator[] creates an empty set for a message that has no permissions yet.
    QSet<QString> &allowed = m_allowedImages[m_messageId];
    if (allowed.contains(url))
        return;
    allowed.insert(url);
    imagePermissionChanged(url);
}

void MessageBodyModel::forgetAllowedImages()
{
    if (m_allowedImages.isEmpty())
        return;
    m_allowedImages.clear();
    imagePermissionChanged();
}

// An empty url refreshes every image row; otherwise only the rows whose text equals that url are
// refreshed.
void MessageBodyModel::imagePermissionChanged(const QString &url)
{
    for (qsizetype row = 0; row < m_segments.size(); ++row) {
        const MessageBodySegment &segment = m_segments.at(row);
        if (segment.kind != MessageBodySegment::Kind::Image || (!url.isEmpty() && segment.text != url))
            continue;
        const QModelIndex changed = index(int(row));
        Q_EMIT dataChanged(changed, changed, {LoadAllowedRole});
    }
}

int MessageBodyModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_segments.size());
}

QVariant MessageBodyModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MessageBodySegment &segment = m_segments.at(index.row());
    switch (role) {
    case KindRole:
        return int(segment.kind);
    case TextRole:
    case Qt::DisplayRole:
        return segment.text;
    case KeyRole:
        // The prefix keeps a link and an image with the same address apart in their keys.
        if (segment.kind == MessageBodySegment::Kind::Link)
            return QString(QStringLiteral("external-link-") + segment.text);
        if (segment.kind == MessageBodySegment::Kind::Image)
            return QString(QStringLiteral("remote-image-") + segment.text);
        return QString();
    case LoadAllowedRole:
        return segment.kind == MessageBodySegment::Kind::Image &&
               m_allowedImages.value(m_messageId).contains(segment.text);
    default:
        return {};
    }
}

QHash<int, QByteArray> MessageBodyModel::roleNames() const
{
    return {{KindRole, "kind"}, {TextRole, "text"}, {KeyRole, "key"}, {LoadAllowedRole, "loadAllowed"}};
}
