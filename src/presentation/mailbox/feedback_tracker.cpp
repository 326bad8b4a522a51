/*
 * Keeps the serials of the notice and error seen in the last state, so next() reports only
 * messages published since then; start() records the current ones without showing anything.
 */
#include "feedback_tracker.h"

void FeedbackTracker::start(const std::optional<AppFeedbackMessage> &notice,
                            const std::optional<AppFeedbackMessage> &error)
{
    m_noticeSerial = serialOf(notice);
    m_errorSerial = serialOf(error);
}

std::optional<FeedbackTracker::Shown> FeedbackTracker::next(const std::optional<AppFeedbackMessage> &notice,
                                                            const std::optional<AppFeedbackMessage> &error)
{
    const bool newNotice = notice && serialOf(notice) != m_noticeSerial;
    const bool newError = error && serialOf(error) != m_errorSerial;
    // Both serials are stored before choosing, so a notice that arrives together with an error is
    // used up as well and is not shown on a later call.
    m_noticeSerial = serialOf(notice);
    m_errorSerial = serialOf(error);
    if (newError)
        return Shown{*error, true};
    if (newNotice)
        return Shown{*notice, false};
    return std::nullopt;
}

std::optional<quint64> FeedbackTracker::serialOf(const std::optional<AppFeedbackMessage> &message)
{
    if (!message)
        return std::nullopt;
    return message->serial();
}
