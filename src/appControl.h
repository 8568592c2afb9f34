#pragma once
// Automatic channel switching: the watch of the application in front, the
// throttle that lets the channel engine run at most once a second, and the
// engine, which sends every port with an enabled channel table the channel
// of that application.
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcoroasyncgenerator.h>
#include <qcoro/qcorotask.h>

#include "channel_file.h"

// "chlchg", the channel as two digits (the last two of "0" and the number), ";".
QString channelChangeCommand(int channel);

// The channel an entry switches to: kNoChange, or 1 to 99. Raises
// std::runtime_error for anything else (a missing channel, 0, 100, "3", 3.5),
// which is never sent.
int entryChannel(const ChannelEntry &entry);

// ---- the watch

// Asks for the application in front, then again one second after every
// answer, and gives each new non-empty name (trimmed). An answer that found
// nothing is skipped; a query that cannot be run ends the stream.
QCoro::AsyncGenerator<QString> watchActiveWindowMac();
// Starts the watch and gives its stream (one listener).
QCoro::Task<QCoro::AsyncGenerator<QString>> startActiveWindowHook();

// ---- the throttle

// Where the throttle takes its time and timers: a monotonic clock, so that a
// wall clock set back cannot hold names back. Tests give a fake one.
class ThrottleClock {
public:
    using Micros = std::chrono::microseconds;
    // A started one-shot timer; destroying it cancels it.
    class Timer {
    public:
        virtual ~Timer() = default;
    };

    virtual ~ThrottleClock() = default;
    virtual Micros now() const = 0;
    virtual std::unique_ptr<Timer> startTimer(Micros delay, std::function<void()> fire) = 0;

    // The program's clock: QElapsedTimer and a precise QTimer.
    static ThrottleClock &monotonic();
};

// Engine runs start at least one second apart; a name that comes sooner
// waits for the second to pass, and a later one takes its place.
class ChannelThrottle {
public:
    using Run = std::function<void(const QString &name)>;
    ChannelThrottle(ThrottleClock &clock, Run run);

    // `checkActiveProcessChannel` for one name.
    void check(const QString &name);

    std::optional<ThrottleClock::Micros> lastChangeTime() const { return lastChangeTime_; }
    bool hasTrailingTimer() const { return trailingTimer_ != nullptr; }
    const std::optional<QString> &pendingProcessName() const { return pendingProcessName_; }

    // "H:MM:SS.ffffff".
    static QString formatRemaining(ThrottleClock::Micros remaining);

private:
    void trailing();

    ThrottleClock &clock_;
    Run run_;
    std::optional<ThrottleClock::Micros> lastChangeTime_;
    std::unique_ptr<ThrottleClock::Timer> trailingTimer_;
    std::optional<QString> pendingProcessName_;
};

// The program-wide throttle in front of the engine; not awaited.
void checkActiveProcessChannel(const QString &name);

// ---- the engine and the process list

// One engine run for an application name: every listed serial port whose
// channel file exists and is enabled gets the channel of the name's entry,
// or of "Default". Never raises: each port's errors are a console line.
QCoro::Task<> executeChannelChange(QString name);

// The running applications; empty on any failure.
QCoro::Task<QStringList> getProcessListMac();
