#include "upload_card_text.h"

#include "domain/byte_size.h"

QString UploadCardText::progress(const UploadProgress &progress)
{
    //: %1 bytes sent, %2 the file's size (both as "12.0 MB"), %3 the whole percent sent.
    return tr("%1 of %2 (%3%)")
        .arg(formatByteSize(progress.bytesSent), formatByteSize(progress.bytesTotal),
             QString::number(progress.percent()));
}
