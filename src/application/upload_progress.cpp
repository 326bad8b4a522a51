/*
 * Maps the bytes sent of an upload request body onto the bytes of the file, and turns them into
 * parts of a whole. Both steps go through scale and clamp its result into range, so rounding can
 * never take the figure past the file size or the part count.
 */
#include "upload_progress.h"

#include <QtNumeric>
#include <algorithm>

namespace {
// value × numerator ÷ denominator, rounded down; exact unless the product leaves the 64-bit range.
qint64 scale(qint64 value, qint64 numerator, qint64 denominator)
{
    qint64 product = 0;
    if (!qMulOverflow(value, numerator, &product))
        return product / denominator;
    return qint64(double(value) / double(denominator) * double(numerator));
}
} // namespace

UploadProgress UploadProgress::fromRequestBytes(const QString &fileName, qint64 fileSize, qint64 sent,
                                                qint64 total)
{
    UploadProgress progress{fileName, 0, std::max<qint64>(fileSize, 0)};
    if (total <= 0 || sent <= 0)
        return progress;
    if (sent >= total) {
        progress.bytesSent = progress.bytesTotal;
        return progress;
    }
    // Example: a 1000-byte file in a 1024-byte body with 512 bytes sent gives 512 × 1000 ÷ 1024 =
    // 500.
    progress.bytesSent = std::clamp<qint64>(scale(sent, progress.bytesTotal, total), 0, progress.bytesTotal);
    return progress;
}

qint64 UploadProgress::fractionIn(qint64 parts) const
{
    if (bytesTotal <= 0)
        return 0;
    return std::clamp<qint64>(scale(std::max<qint64>(bytesSent, 0), parts, bytesTotal), 0, parts);
}
