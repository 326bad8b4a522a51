#pragma once

#include "application/app_feedback_message.h"

#include <QMetaEnum>
#include <QTest>
#include <optional>

// The kind of a state's error or notice, none when it is not set. Tests compare this with the expected
// kind instead of reading `->kind()` of an optional that may be empty (which reads whatever memory is
// there and can pass by accident):
//
//     QCOMPARE(kindOf(f.state().error), AppFeedbackKind::unableToLoadFolder);
inline std::optional<AppFeedbackKind> kindOf(const std::optional<AppFeedbackMessage> &message)
{
    return message ? std::optional(message->kind()) : std::nullopt;
}

// A failed comparison names both kinds, or "none".
template <>
inline char *QTest::toString(const std::optional<AppFeedbackKind> &kind)
{
    if (!kind)
        return qstrdup("none");
    return qstrdup(QMetaEnum::fromType<AppFeedbackKind>().valueToKey(int(*kind)));
}
