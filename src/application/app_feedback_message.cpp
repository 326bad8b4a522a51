/*
 * Gives each feedback message a serial from one process-wide counter and hands its text parameters
 * to QML as a variant map.
 */
#include "app_feedback_message.h"

#include <atomic>

namespace {
quint64 nextSerial()
{
    static std::atomic<quint64> counter{0};
    // Relaxed ordering is enough because only the uniqueness of the value matters; adding one
    // makes the first serial 1.
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}
} // namespace

AppFeedbackMessage::AppFeedbackMessage()
    : m_serial(nextSerial())
{}

AppFeedbackMessage::AppFeedbackMessage(AppFeedbackKind kind, Parameters parameters)
    : m_kind(kind)
    , m_parameters(std::move(parameters))
    , m_serial(nextSerial())
{}

QVariantMap AppFeedbackMessage::parametersForQml() const
{
    QVariantMap map;
    // QMap iterates in key order, so the map holds every parameter with its QString value wrapped
    // in a QVariant.
    for (auto it = m_parameters.cbegin(); it != m_parameters.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}
