#pragma once

#include "message_body_segment.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The rows of a shown body: the body normalised and cut into text, link and image pieces. A view lists
// it lazily, so a body with thousands of pieces builds only the rows on screen. Setting the same body
// again changes nothing; another body replaces the rows.
class MessageBodyModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString body READ body WRITE setBody NOTIFY bodyChanged)

public:
    enum Role
    {
        KindRole = Qt::UserRole + 1,
        TextRole,
        // "external-link-<address>" for a link, "remote-image-<address>" for a picture, else empty.
        KeyRole
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    QString body() const { return m_body; }
    void setBody(const QString &body);

    const QList<MessageBodySegment> &segments() const { return m_segments; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void bodyChanged();

private:
    QString m_body;
    QList<MessageBodySegment> m_segments = MessageBodySegment::parse({});
};
