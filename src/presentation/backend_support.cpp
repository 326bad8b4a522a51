/*
 * Helpers the screen backends use to answer QML calls: a logged refusal that completes at once
 * when a record has vanished, and a wrapper that turns a task's success or exception into a
 * boolean while the controller shows any failure.
 */
#include "backend_support.h"

#include "application/mail_controller_state.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace BackendSupport {

QCoro::Task<> nothing()
{
    co_return;
}

void warnGone(const char *operation, const QString &id)
{
    qCWarning(lcViews, "%s refused: no record with id \"%s\" in the current state", operation,
              qUtf8Printable(id));
}

QCoro::QmlTask refused(const char *operation, const QString &id)
{
    warnGone(operation, id);
    return nothing();
}

QCoro::Task<QVariant> actionOutcome(MailControllerState &controller, QCoro::Task<> task)
{
    std::exception_ptr failure;
    try {
        co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        controller.showActionFailure(failure);
    co_return QVariant(!failure);
}

} // namespace BackendSupport
