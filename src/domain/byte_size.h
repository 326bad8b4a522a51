#pragma once

#include <QString>

// A size as people read it wherever a file's size is shown: "1023 B", "1.5 KB", "1024.0 KB", "1.0 MB".
// Binary units, one decimal, a point as the separator in every language; megabytes are the largest unit.
QString formatByteSize(qint64 bytes);
