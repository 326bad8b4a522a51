#pragma once

#include "shared/logging_categories.h"

#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

class MailControllerState;

// What every screen backend needs to forward an operation from QML to the controller.
namespace BackendSupport {

// Sets `member` to `value` and emits `changed` only when they differ, so a publication re-evaluates
// only the bindings whose value changed.
template <typename Owner, typename T>
void assign(Owner *owner, T &member, T value, void (Owner::*changed)())
{
    if (member == value)
        return;
    member = std::move(value);
    Q_EMIT(owner->*changed)();
}

// The record with this id, or none.
template <typename T>
std::optional<T> findById(const QList<T> &records, const QString &id)
{
    for (const T &record : records) {
        if (record.id == id)
            return record;
    }
    return std::nullopt;
}

// A task that does nothing: the answer to a call whose record is gone.
QCoro::Task<> nothing();

// Logs that `operation` was refused because the record `id` is no longer in the state.
void warnGone(const char *operation, const QString &id);

// Logs that `operation` was refused because the record `id` is no longer in the state, and does nothing.
QCoro::QmlTask refused(const char *operation, const QString &id);

// A message action for QML: true when `task` succeeds; false when it fails, whose failure the controller
// then shows as its error (the same feedback wherever the action was started).
QCoro::Task<QVariant> actionOutcome(MailControllerState &controller, QCoro::Task<> task);

} // namespace BackendSupport
