#pragma once

#include <QtGlobal>
#include <functional>
#include <stdexcept>

// One large-attachment upload as its caller and the gateway share it: the gateway reports how far the
// request body has gone and installs how to stop the request while one is under way; the caller cancels.
// Everything runs on the interface thread.
class UploadTransfer
{
public:
    // Bytes of the request body sent so far and in all; the total is 0 or less while it is unknown.
    using ProgressFunction = std::function<void(qint64 sent, qint64 total)>;
    using AbortFunction = std::function<void()>;

    UploadTransfer() = default;
    UploadTransfer(const UploadTransfer &) = delete;
    UploadTransfer &operator=(const UploadTransfer &) = delete;

    void setProgressHandler(ProgressFunction handler) { m_progress = std::move(handler); }
    void reportProgress(qint64 sent, qint64 total) const;

    // Set by the gateway for the request under way and emptied when it ends. Set after a cancel, it runs
    // at once.
    void setAbort(AbortFunction abort);
    // Stops the upload: the request under way is aborted, and the gateway's call throws UploadCancelled.
    // The abort may finish the upload's caller before this returns: keep the transfer alive over the call.
    void cancel();
    bool cancelled() const { return m_cancelled; }

private:
    ProgressFunction m_progress;
    AbortFunction m_abort;
    bool m_cancelled = false;
};

// What the gateway's upload throws once its UploadTransfer was cancelled.
class UploadCancelled : public std::runtime_error
{
public:
    UploadCancelled()
        : std::runtime_error("the upload was cancelled")
    {}
};
