/*
 * Formats a byte count with binary units, e.g. 1536 gives "1.5 KB" and 1048576 gives "1.0 MB"; any
 * value below 1024, including a negative one, is shown in bytes.
 */
#include "byte_size.h"

using namespace Qt::StringLiterals;

QString formatByteSize(qint64 bytes)
{
    constexpr qint64 kibibyte = 1024;
    constexpr qint64 mebibyte = 1024 * 1024;
    if (bytes < kibibyte)
        return QString::number(bytes) + u" B"_s;
    if (bytes < mebibyte)
        return QString::number(double(bytes) / kibibyte, 'f', 1) + u" KB"_s;
    return QString::number(double(bytes) / mebibyte, 'f', 1) + u" MB"_s;
}
