#pragma once

#include "application/app_feedback_message.h"

#include <optional>

// Which feedback message the mailbox page shows for a new state. A message counts as new when its serial
// differs from the one in the state before, so every published message is shown exactly once, also when
// its text equals the previous one, and a state that keeps its message shows nothing. When a notice and
// an error arrive together only the error stays visible.
class FeedbackTracker
{
public:
    struct Shown
    {
        AppFeedbackMessage message;
        bool isError = false;
    };

    // What is already in the state when the page starts listening is never shown.
    void start(const std::optional<AppFeedbackMessage> &notice,
               const std::optional<AppFeedbackMessage> &error);
    // The message to show for this state, if any; remembers the state for the next call.
    std::optional<Shown> next(const std::optional<AppFeedbackMessage> &notice,
                              const std::optional<AppFeedbackMessage> &error);

private:
    static std::optional<quint64> serialOf(const std::optional<AppFeedbackMessage> &message);

    std::optional<quint64> m_noticeSerial;
    std::optional<quint64> m_errorSerial;
};
