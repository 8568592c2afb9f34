#pragma once
// Shared rules for asynchronous steps on the user-interface loop.
#include <QString>
#include <exception>
#include <qcoro/qcorotask.h>

#include "common/logger.h"

namespace tavrik {

// Every protocol pause goes through here. Tests may shorten pauses of later
// screens with setDelayScale; the program never does.
QCoro::Task<> delay(int ms);
void setDelayScale(double scale);
double delayScale();

namespace detail {
template <typename T>
QCoro::Task<> runLogged(QCoro::Task<T> task, QString what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        AppLogger::log(what + ": " + QString::fromUtf8(e.what()));
    } catch (...) {
        AppLogger::log(what + ": unknown error");
    }
}
} // namespace detail

// A task started without waiting: an error it raises is caught and logged
// instead of being lost.
template <typename T>
void startDetached(QCoro::Task<T> &&task, const QString &what)
{
    detail::runLogged<T>(std::move(task), what);
}

} // namespace tavrik
