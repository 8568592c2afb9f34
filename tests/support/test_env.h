#pragma once
#include <QString>
#include <QTemporaryDir>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace testenv {

// The temporary HOME of this test process (its documents folder is HOME/Documents).
QString home();
QString documents();
// The user data folder the program uses under the temporary HOME.
QString dataFolder();
// Path of the simulated device library, empty when it was not built.
QString devsimLibrary();
QString fixtures();

namespace detail {
// QCoro::waitFor alone never returns when the task raises; this passes the
// error on to the test instead.
template <typename T>
QCoro::Task<> settle(QCoro::Task<T> task, std::optional<T> &result, std::exception_ptr &error)
{
    try {
        result.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
}
inline QCoro::Task<> settle(QCoro::Task<> task, std::exception_ptr &error)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
}
} // namespace detail

// Runs a task to completion on the event loop and returns its result (or
// raises its error).
template <typename T>
T run(QCoro::Task<T> &&task)
{
    std::optional<T> result;
    std::exception_ptr error;
    QCoro::waitFor(detail::settle<T>(std::move(task), result, error));
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}
inline void run(QCoro::Task<> &&task)
{
    std::exception_ptr error;
    QCoro::waitFor(detail::settle(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
}

// Processes events for the given time.
void spin(int ms);

// Runs the action once, from the event loop, as soon as the condition holds:
// a device that changes at a given step of an exchange, not at a guessed time.
void whenTrue(std::function<bool()> condition, std::function<void()> action);

} // namespace testenv
