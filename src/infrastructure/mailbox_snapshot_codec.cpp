/*
 * Stores a mailbox snapshot as one QDataStream record. The record holds a magic number and a
 * layout version, then the snapshot without message bodies as CBOR converted from its JSON form,
 * then a body count, then each body as UTF-8 bytes in message order. read() checks every stage and
 * returns none on any stream error, header mismatch, CBOR failure, RecordTypeError, count
 * difference or trailing bytes, so a damaged or foreign file reads as no snapshot.
 */
#include "mailbox_snapshot_codec.h"

#include "domain/record_type_error.h"

#include <QCborMap>
#include <QCborValue>
#include <QDataStream>
#include <QIODevice>

namespace MailboxSnapshotCodec {

namespace {

// "RSNP", then the layout's version: a reader refuses anything else rather than guessing.
constexpr quint32 magic = 0x52534e50;
constexpr quint32 layoutVersion = 1;
// A fixed stream version keeps the byte layout the same under any Qt version that reads or writes
// it.
constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_4;

} // namespace

QByteArray pack(const QJsonObject &withoutBodies, const QList<QString> &bodies)
{
    QByteArray stored;
    QDataStream stream(&stored, QIODevice::WriteOnly);
    stream.setVersion(streamVersion);
    stream << magic << layoutVersion << QCborValue::fromJsonValue(withoutBodies).toCbor()
           << quint32(bodies.size());
    for (const QString &body : bodies)
        stream << body.toUtf8();
    return stored;
}

QByteArray write(const MailboxSnapshot &snapshot)
{
    MailboxSnapshot withoutBodies = snapshot;
    QList<QString> bodies;
    bodies.reserve(withoutBodies.messages.size());
    // Bodies are moved out of a copy, so the CBOR part holds empty bodies and the bodies follow in
    // the same order as the messages.
    for (MailMessage &message : withoutBodies.messages)
        bodies.append(std::exchange(message.body, QString()));
    return pack(withoutBodies.toJson(), bodies);
}

std::optional<MailboxSnapshot> read(const QByteArray &stored)
{
    QDataStream stream(stored);
    stream.setVersion(streamVersion);
    quint32 storedMagic = 0;
    quint32 storedVersion = 0;
    QByteArray cbor;
    quint32 bodyCount = 0;
    stream >> storedMagic >> storedVersion;
    if (stream.status() != QDataStream::Ok || storedMagic != magic || storedVersion != layoutVersion)
        return std::nullopt;
    stream >> cbor >> bodyCount;
    if (stream.status() != QDataStream::Ok)
        return std::nullopt;

    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(cbor, &error);
    if (error.error != QCborError::NoError || !value.isMap())
        return std::nullopt;
    std::optional<MailboxSnapshot> snapshot;
    try {
        snapshot = MailboxSnapshot::fromJson(value.toMap().toJsonObject());
    } catch (const RecordTypeError &) {
        return std::nullopt;
    }
    // The count must match the decoded messages. For example, three messages with a stored count
    // of 2 give no snapshot.
    if (bodyCount != quint32(snapshot->messages.size()))
        return std::nullopt;
    for (MailMessage &message : snapshot->messages) {
        QByteArray body;
        stream >> body;
        if (stream.status() != QDataStream::Ok)
            return std::nullopt;
        // Bodies are matched to messages by position, the order write() put them in.
        message.body = QString::fromUtf8(body);
    }
    // Bytes left over after the last body mean the record is not one this layout wrote, so it is
    // refused.
    if (!stream.atEnd())
        return std::nullopt;
    return snapshot;
}

} // namespace MailboxSnapshotCodec
