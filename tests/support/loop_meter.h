#pragma once
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <ctime>

// Watches the loop with a 1 ms timer; the longest gap between ticks is the
// longest time the loop could not run. The same gap in the thread's own CPU
// time is the loop's longest piece of work: a loaded machine that holds the
// thread back does not stretch it.
class LoopMeter {
public:
    LoopMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_maxGapNs = std::max(m_maxGapNs, now - m_last);
            m_last = now;
            const qint64 cpu = threadCpuNs();
            m_maxBusyNs = std::max(m_maxBusyNs, cpu - m_lastCpu);
            m_lastCpu = cpu;
        });
        m_clock.start();
        m_lastCpu = threadCpuNs();
        m_timer.start(1);
    }
    void reset()
    {
        m_last = m_clock.nsecsElapsed();
        m_maxGapNs = 0;
        m_lastCpu = threadCpuNs();
        m_maxBusyNs = 0;
    }
    double maxGapMs() const { return double(m_maxGapNs) / 1e6; }
    // The most CPU time the loop's thread spent between two ticks.
    double maxBusyMs() const { return double(m_maxBusyNs) / 1e6; }

private:
    static qint64 threadCpuNs()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_maxGapNs = 0;
    qint64 m_lastCpu = 0;
    qint64 m_maxBusyNs = 0;
};
