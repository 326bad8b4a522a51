#pragma once

#include "message_body_segment.h"

#include <QAbstractListModel>
#include <QHash>
#include <QSet>
#include <QtQml/qqmlregistration.h>

// The rows of a shown body: the body normalised and cut into text, link and image pieces. A view lists
// it lazily, so a body with thousands of pieces builds only the rows on screen. Setting the same body
// again changes nothing; another body replaces the rows.
//
// The pictures the user allowed are kept here per message, not in the rows of the view: a row scrolled
// far enough away is destroyed, and the picture must still be there when it is built again.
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
        KeyRole,
        // A picture the user allowed to load for this message.
        LoadAllowedRole
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    QString body() const { return m_body; }
    void setBody(const QString &body);
    // The body of the message with this id: the pictures allowed for it come back with it.
    void show(const QString &messageId, const QString &body);

    // The picture of `row` may load for the message shown, and every row with the same address with it.
    // Refused (nothing changes) for a row that is no picture.
    Q_INVOKABLE void allowImage(int row);
    // Blocking switched back on: every picture waits for the user again.
    void forgetAllowedImages();

    const QList<MessageBodySegment> &segments() const { return m_segments; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void bodyChanged();

private:
    // Tells the views that the permission of every picture row with `url` (every one when empty) changed.
    void imagePermissionChanged(const QString &url = {});

    QString m_messageId;
    // Per message id: the addresses of the pictures the user allowed.
    QHash<QString, QSet<QString>> m_allowedImages;
    QString m_body;
    QList<MessageBodySegment> m_segments = MessageBodySegment::parse({});
};
