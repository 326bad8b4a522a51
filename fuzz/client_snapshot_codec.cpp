// The stored mailbox snapshot. Invariants: any bytes read as a snapshot or as none, never an exception; a
// snapshot read back from what write() made equals the one written; a stored snapshot cut anywhere reads
// as none, never as another snapshot.
#include "domain/mailbox_snapshot.h"
#include "domain/record_type_error.h"
#include "fuzz_check.h"
#include "infrastructure/mailbox_snapshot_codec.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>

namespace {

void writtenReadsBack(const MailboxSnapshot &snapshot, std::size_t cut)
{
    const QByteArray stored = MailboxSnapshotCodec::write(snapshot);
    const std::optional<MailboxSnapshot> read = MailboxSnapshotCodec::read(stored);
    FUZZ_CHECK(read.has_value());
    FUZZ_CHECK(*read == snapshot);
    const qsizetype length = qsizetype(cut % std::size_t(stored.size()));
    FUZZ_CHECK(!MailboxSnapshotCodec::read(stored.left(length)).has_value());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::size_t cut = std::size_t(data[1]) << 8 | data[2];
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data) + 3, qsizetype(size - 3));
    if (data[0] % 2 == 0) {
        // Stored bytes as they may be found on disk.
        const std::optional<MailboxSnapshot> read = MailboxSnapshotCodec::read(bytes);
        if (read)
            writtenReadsBack(*read, cut);
        return 0;
    }
    // A snapshot of any content the records can hold, written and read back.
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return 0;
    try {
        writtenReadsBack(MailboxSnapshot::fromJson(document.object()), cut);
    } catch (const RecordTypeError &) {
        // Not a snapshot: nothing to write.
    }
    return 0;
}
