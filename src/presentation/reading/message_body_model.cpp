#include "message_body_model.h"

#include "message_body_formatter.h"

void MessageBodyModel::setBody(const QString &body)
{
    if (body == m_body)
        return;
    m_body = body;
    beginResetModel();
    m_segments = MessageBodySegment::parse(MessageBodyFormatter::normalize(body));
    endResetModel();
    Q_EMIT bodyChanged();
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
        if (segment.kind == MessageBodySegment::Kind::Link)
            return QString(QStringLiteral("external-link-") + segment.text);
        if (segment.kind == MessageBodySegment::Kind::Image)
            return QString(QStringLiteral("remote-image-") + segment.text);
        return QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> MessageBodyModel::roleNames() const
{
    return {{KindRole, "kind"}, {TextRole, "text"}, {KeyRole, "key"}};
}
