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
    const bool sooner = due_.empty() || at < *due_.begin();
    due_.insert(at);
    if (sooner)
        arm();
}

void StatusClears::arm()
{
    if (due_.empty())
        return;
    timer_.start(int(std::max<qint64>(0, *due_.begin() - clock_.elapsed())));
}

void StatusClears::fire()
{
    // Every clear fallen due by now is one clear of the line.
    const auto past = due_.upper_bound(clock_.elapsed());
    if (past != due_.begin()) {
        due_.erase(due_.begin(), past);
        clear_();
    }
    arm();
}
