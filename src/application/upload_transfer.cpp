#include "upload_transfer.h"

#include <utility>

void UploadTransfer::reportProgress(qint64 sent, qint64 total) const
{
    if (m_progress && !m_cancelled)
        m_progress(sent, total);
}

void UploadTransfer::setAbort(AbortFunction abort)
{
    m_abort = std::move(abort);
    if (m_cancelled && m_abort)
        cancel();
}

void UploadTransfer::cancel()
{
    m_cancelled = true;
    // Taken out first: the abort usually ends the request at once, and its end empties the slot.
    if (const AbortFunction abort = std::exchange(m_abort, {}))
        abort();
}
