#pragma once

#include <QString>
#include <QtGlobal>

// How far the running large-attachment upload is, in bytes of the file.
struct UploadProgress
{
    QString fileName;
    qint64 bytesSent = 0;
    qint64 bytesTotal = 0;

    bool operator==(const UploadProgress &) const = default;

    // The request body carries the file and a little multipart framing; its progress is scaled to the
    // file, so the figures start at 0 and reach the file's size exactly when the body is complete.
    static UploadProgress fromRequestBytes(const QString &fileName, qint64 fileSize, qint64 sent,
                                           qint64 total);

    // Rounded down, so 100 means complete; 0 while the size is unknown or zero.
    int percent() const { return int(fractionIn(100)); }
    // The same in tenths of a percent: the steps the controller publishes.
    int permille() const { return int(fractionIn(1000)); }

private:
    qint64 fractionIn(qint64 parts) const;
};
