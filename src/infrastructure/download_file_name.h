#pragma once

#include <QString>

// Names under which a fetched file is saved in the download folder.
namespace DownloadFileName {

// The attachment's own name made safe to use as one file name: only its last path part, without
// control characters, characters that are not allowed in file names on common systems, or leading dots
// and spaces (no hidden file, no "." or ".."), at most 200 characters with the suffix kept. Empty
// results become "download".
QString sanitized(const QString &name);

// `name` in `folder`, or "stem (2).suffix", "stem (3).suffix", ... when a file of that name exists.
// The name is reserved by creating it empty and exclusively, so two downloads of the same name that run
// side by side never pick the same file. Empty when no file can be created in the folder.
QString reservePath(const QString &folder, const QString &name);

} // namespace DownloadFileName
