#pragma once
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// Watches the loop with a 1 ms timer; the longest gap between ticks is the
// longest time the loop could not run.
class LoopMeter {
public:
    LoopMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_maxGapNs = std::max(m_maxGapNs, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_timer.start(1);
    }
    void reset()
    {
        m_last = m_clock.nsecsElapsed();
        m_maxGapNs = 0;
    }
    double maxGapMs() const { return double(m_maxGapNs) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_maxGapNs = 0;
};
