#include "device/status_clears.h"

#include <algorithm>

StatusClears::StatusClears(std::function<void()> clear, QObject *parent) : QObject(parent), clear_(std::move(clear))
{
    clock_.start();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { fire(); });
}

void StatusClears::add(int ms)
{
    const qint64 at = clock_.elapsed() + std::max(0, ms);
    const bool sooner = due_.empty() || at < due_.front();
    // Messages of one length come in order: the new time goes at the end,
    // and one clear serves all the messages of a millisecond.
    const auto place = std::upper_bound(due_.begin(), due_.end(), at);
    if (place == due_.begin() || *(place - 1) != at)
        due_.insert(place, at);
    if (sooner)
        arm();
}

void StatusClears::arm()
{
    if (due_.empty())
        return;
    timer_.start(int(std::max<qint64>(0, due_.front() - clock_.elapsed())));
}

void StatusClears::fire()
{
    // Every clear fallen due by now is one clear of the line.
    const auto past = std::upper_bound(due_.begin(), due_.end(), clock_.elapsed());
    if (past != due_.begin()) {
        due_.erase(due_.begin(), past);
        clear_();
    }
    arm();
}
