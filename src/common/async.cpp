/*
 * Keeps a process-wide pause scale and an optional observer, and makes delay a single-shot precise
 * timer awaited on the event loop of the calling thread.
 */
#include "common/async.h"
#include "common/pause_observer.h"

#include <QTimer>
#include <atomic>
#include <cmath>
#include <qcoro/qcorotimer.h>

namespace tavrik {
namespace {
std::atomic<double> g_scale{1.0};
std::function<void(int)> &pauseObserver()
{
    static std::function<void(int)> observer;
    return observer;
}
} // namespace

void setDelayScale(double scale) { g_scale = scale; }
double delayScale() { return g_scale; }

void setPauseObserver(std::function<void(int ms)> observer) { pauseObserver() = std::move(observer); }

QCoro::Task<> delay(int ms)
{
    if (pauseObserver())
        pauseObserver()(ms);
    // The observer sees the unscaled ms. The scaled value is rounded, so 250 ms at scale 0.5 waits
    // 125 ms, and a negative result starts the timer at 0.
    const int scaled = int(std::lround(ms * g_scale.load()));
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(std::max(0, scaled));
    co_await timer;
}

} // namespace tavrik
