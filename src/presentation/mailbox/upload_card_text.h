#pragma once

#include "application/upload_progress.h"

#include <QCoreApplication>
#include <QString>

// The upload card's progress line, in the language installed now.
class UploadCardText
{
    Q_DECLARE_TR_FUNCTIONS(UploadCardText)

public:
    // "12.0 MB of 40.0 MB (30%)", the sizes written as every file size is.
    static QString progress(const UploadProgress &progress);
};
