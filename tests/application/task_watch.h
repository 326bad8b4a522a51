#pragma once

#include <QCoro/QCoroTask>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

// How a controller operation ended, watched while the test releases the fake gateway's answers one by
// one: whether it has returned, its value, and the failure it passed on to its caller.
template <typename T>
struct TaskWatch
{
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    bool finished = false;
    std::optional<Value> value;
    std::exception_ptr error;

    // The failure as E, or none when there was none or it was something else.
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

namespace TaskWatchDetail {
template <typename T>
QCoro::Task<> observe(QCoro::Task<T> task, std::shared_ptr<TaskWatch<T>> watch)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            watch->value.emplace();
        } else {
            watch->value.emplace(co_await task);
        }
    } catch (...) {
        watch->error = std::current_exception();
    }
    watch->finished = true;
}
} // namespace TaskWatchDetail

// Runs the operation on; the returned record fills in when it ends.
template <typename T>
std::shared_ptr<TaskWatch<T>> watch(QCoro::Task<T> task)
{
    auto record = std::make_shared<TaskWatch<T>>();
    // The observer finishes on its own once the operation ends; its handle is not needed.
    TaskWatchDetail::observe(std::move(task), record);
    return record;
}
