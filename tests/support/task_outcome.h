#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>

// How a task ended: its value, or the exception it threw. QCoro::waitFor never returns when the task
// throws, so tests run tasks through finishTask instead, or watch them while they release a fake
// gateway's answers one by one.
template <typename T>
struct TaskOutcome
{
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    std::optional<Value> value;
    std::exception_ptr error;
    // False while it runs, or when finishTask's guard time ran out first.
    bool finished = false;

    // The exception as E, or none when the task succeeded or threw something else.
    template <typename E>
    std::optional<E> errorAs() const
    {
        if (!error)
            return std::nullopt;
        try {
            std::rethrow_exception(error);
        } catch (const E &exception) {
            return exception;
        } catch (...) {
            return std::nullopt;
        }
    }
};

namespace TaskOutcomeDetail {
template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome, QPointer<QEventLoop> loop)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            outcome->value.emplace();
        } else {
            outcome->value.emplace(co_await task);
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->finished = true;
    if (loop)
        loop->quit();
}
} // namespace TaskOutcomeDetail

// Runs the event loop until the task ends or the guard time runs out.
template <typename T>
TaskOutcome<T> finishTask(QCoro::Task<T> task, std::chrono::milliseconds guard = std::chrono::seconds(30))
{
    auto outcome = std::make_shared<TaskOutcome<T>>();
    QEventLoop loop;
    const QCoro::Task<> runner =
        TaskOutcomeDetail::capture(std::move(task), outcome, QPointer<QEventLoop>(&loop));
    if (!outcome->finished) {
        QTimer::singleShot(guard, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return *outcome;
}

// Runs the task on without waiting; the returned outcome fills in when it ends.
template <typename T>
std::shared_ptr<TaskOutcome<T>> watch(QCoro::Task<T> task)
{
    auto outcome = std::make_shared<TaskOutcome<T>>();
    // The capture finishes on its own once the task ends; its handle is not needed.
    TaskOutcomeDetail::capture(std::move(task), outcome, QPointer<QEventLoop>());
    return outcome;
}

// The task's value, or its exception rethrown; for tasks that end without outside help.
template <typename T>
T awaitTask(QCoro::Task<T> task, std::chrono::milliseconds guard = std::chrono::seconds(30))
{
    TaskOutcome<T> outcome = finishTask(std::move(task), guard);
    if (!outcome.finished)
        throw std::runtime_error("the task did not finish within its guard time");
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome.value);
}
