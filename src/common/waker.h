#pragma once
// Lets one coroutine on the user-interface loop sleep until it is notified
// or a time runs out. (QCoro's signal wait with a time limit must not be
// used for signals that may fire twice in a row: its queued second call
// reaches an awaiter that is already gone.)
#include <QObject>
#include <QTimer>
#include <coroutine>
#include <utility>

namespace tavrik {

class Waker : public QObject {
public:
    Waker()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { fire(); });
    }

    // Wakes the sleeper (if any) from the loop, never inside the caller.
    // A wake may be spurious: sleepers check their condition again.
    void notify()
    {
        if (!m_waiter || m_posted)
            return;
        m_posted = true;
        QMetaObject::invokeMethod(
            this, [this] { m_posted = false; fire(); }, Qt::QueuedConnection);
    }

    struct Sleep {
        Waker &waker;
        int ms;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h)
        {
            waker.m_waiter = h;
            waker.m_timer.start(std::max(0, ms));
        }
        void await_resume() const noexcept {}
    };
    // Sleeps until notify() or the time runs out.
    Sleep sleep(int ms) { return Sleep{*this, ms}; }

private:
    void fire()
    {
        m_timer.stop();
        if (auto h = std::exchange(m_waiter, {}))
            h.resume();
    }

    QTimer m_timer;
    std::coroutine_handle<> m_waiter;
    bool m_posted = false;
};

} // namespace tavrik
