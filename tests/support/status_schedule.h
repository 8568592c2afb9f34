#pragma once
// Schedules of status messages held against the status line's rule: every
// message is cleared its own time after it was shown, whatever came since,
// so an older message's clear takes a newer message away.
//
// Each step runs on a precise timer started as the step before it ends, and
// the loop fires timers in the order they fall due however late it turns. So
// a step comes after the clear of a message shown more than one clear time
// of steps before it, and before the clear of the message shown by the step
// right before it when it follows that step by less than one clear time. The
// expectations below rest on these two facts alone, never on how soon a
// timer fires; each schedule ends after every clear it caused.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <cmath>
#include <functional>

namespace statusschedule {

struct Step {
    double after;        // in clear times, since the step before ran
    const char *show;    // a message shown, or nullptr
    const char *expect;  // what the line shows then, or nullptr
};

struct Schedule {
    const char *name;
    QList<Step> steps;
};

inline const QList<Schedule> &schedules()
{
    static const QList<Schedule> all = {
        {"one message stays its time, then goes",
         {{0, "A", nullptr}, {0.5, nullptr, "A"}, {0.6, nullptr, ""}}},
        {"the older clear takes newer messages, also one shown after a clear",
         {{0, "A", nullptr}, {0.5, "B", nullptr}, {0.6, "C", nullptr}, {0.6, nullptr, ""}, {0.5, nullptr, ""}}},
        {"a message after every clear stays its own time",
         {{0, "A", nullptr}, {1.1, "B", nullptr}, {0.5, nullptr, "B"}, {0.6, nullptr, ""}}},
    };
    return all;
}

inline QStringList expected(const Schedule &schedule)
{
    QStringList texts;
    for (const Step &step : schedule.steps) {
        if (step.expect)
            texts << QString::fromUtf8(step.expect);
    }
    return texts;
}

// Runs the steps on the loop and gives what the line showed at each
// expectation, "unfinished" last when the steps did not end in time.
inline QStringList run(const Schedule &schedule, int clearMs, const std::function<void(const QString &)> &show,
                       const std::function<QString()> &status)
{
    QStringList seen;
    bool done = false;
    QObject context; // ends the timers with the run
    std::function<void(qsizetype)> next = [&](qsizetype i) {
        if (i == schedule.steps.size()) {
            done = true;
            return;
        }
        QTimer::singleShot(int(std::lround(schedule.steps.at(i).after * clearMs)), Qt::PreciseTimer, &context,
                           [&, i] {
                               const Step &step = schedule.steps.at(i);
                               if (step.show)
                                   show(QString::fromUtf8(step.show));
                               if (step.expect)
                                   seen << status();
                               next(i + 1);
                           });
    };
    next(0);
    QElapsedTimer t;
    t.start();
    while (!done && t.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!done)
        seen << QStringLiteral("unfinished");
    return seen;
}

} // namespace statusschedule
