/*
 * Watches the frontmost application and turns each new name into serial channel commands. The
 * watch generator polls once a second and yields names. checkActiveProcessChannel passes each name
 * through one program-wide ChannelThrottle, which allows at most one engine run per second and
 * keeps only the latest held-back name for a trailing run on a timer. Each engine run reads every
 * listed port's channel file and, through servePort, writes the matching entry's command, or the
 * "Default" entry's when none matched. The throttle's clock and timers come from ThrottleClock, so
 * a fake clock can replace the monotonic Qt one.
 */
#include "appControl.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <stdexcept>

#include "common/async.h"
#include "common/console.h"
#include "common/func.h"
#include "common/platform/frontmost_app.h"

namespace {
using Micros = ThrottleClock::Micros;
constexpr Micros kOneSecond{1'000'000};

QString what(const std::exception &e) { return QString::fromUtf8(e.what()); }
} // namespace

QString channelChangeCommand(int channel)
{
    // The two-digit field is the last two characters of "0" plus the number: 7 gives "07" and so
    // "chlchg07;", while 42 gives "042", cut to "42", and so "chlchg42;".
    return QStringLiteral("chlchg") + (u'0' + QString::number(channel)).right(2) + u';';
}

int entryChannel(const ChannelEntry &entry)
{
    const JsonValue *channel = entry.find(QStringLiteral("channel"));
    if (!channel)
        throw std::runtime_error("the entry has no channel");
    const std::optional<qint64> n = channel->toInteger();
    // Only an integer value passes; kNoChange is let through so callers can treat it as no change
    // rather than send it.
    if (n && (*n == kNoChange || (*n >= 1 && *n <= 99)))
        return int(*n);
    throw std::runtime_error("channel " + writeJson(*channel).toStdString() + " is not a channel from 1 to 99");
}

// ---------------------------------------------------------------- the watch

QCoro::AsyncGenerator<QString> watchActiveWindowMac()
{
    // Its destructor prints when the coroutine frame is destroyed, whether the loop ended or the
    // consumer dropped the stream.
    struct Closing {
        ~Closing() { consolePrint(QStringLiteral("watchActiveWindowMac stream closed")); }
    } closing;
    std::optional<QString> lastProcessName;
    bool running = true;
    while (running) {
        std::optional<QString> answer;
        try {
            answer = co_await FrontmostApps::current().frontmostName();
        } catch (const std::exception &e) {
            consolePrint(QStringLiteral("Error watching active window: ") + what(e));
            // The failed round still falls through: its empty name yields nothing, and the
            // one-second delay runs before the loop ends.
            running = false;
        }
        QString name = answer.value_or(QString()).trimmed();
        // Only a name that differs from the last yielded one is given, so A, B, A yields three
        // names but A, A yields one; the first non-empty name always passes because
        // lastProcessName starts empty.
        if (!name.isEmpty() && name != lastProcessName) {
            consolePrint(QStringLiteral("Active window process: ") + name);
            lastProcessName = name;
            co_yield name;
        }
        co_await tavrik::delay(1000);
    }
}

QCoro::Task<QCoro::AsyncGenerator<QString>> startActiveWindowHook() { co_return watchActiveWindowMac(); }

// ---------------------------------------------------------------- the throttle

namespace {
class QtThrottleTimer : public ThrottleClock::Timer {
public:
    QtThrottleTimer(Micros delay, std::function<void()> fire) : timer_(new QTimer)
    {
        timer_->setSingleShot(true);
        timer_->setTimerType(Qt::PreciseTimer);
        // The timer itself is the connection's context, so the callback cannot fire after the
        // timer object is deleted.
        QObject::connect(timer_, &QTimer::timeout, timer_, std::move(fire));
        // Whole milliseconds, rounded up: the held-back run never starts early.
        timer_->start(int((delay.count() + 999) / 1000));
    }
    // The timer may be dropped inside its own timeout.
    ~QtThrottleTimer() override
    {
        timer_->stop();
        // deleteLater rather than delete, because ChannelThrottle::trailing destroys this object
        // from inside the timeout that the QTimer is still emitting.
        timer_->deleteLater();
    }

private:
    QTimer *timer_;
};

class MonotonicClock : public ThrottleClock {
public:
    MonotonicClock() { clock_.start(); }
    // Microseconds since the clock started, from the nanosecond count; changes to the wall clock
    // do not affect it.
    Micros now() const override { return Micros(clock_.nsecsElapsed() / 1000); }
    std::unique_ptr<Timer> startTimer(Micros delay, std::function<void()> fire) override
    {
        return std::make_unique<QtThrottleTimer>(delay, std::move(fire));
    }

private:
    QElapsedTimer clock_;
};
} // namespace

ThrottleClock &ThrottleClock::monotonic()
{
    // One instance for the whole program, built on the first call.
    static MonotonicClock clock;
    return clock;
}

ChannelThrottle::ChannelThrottle(ThrottleClock &clock, Run run) : clock_(clock), run_(std::move(run)) {}

QString ChannelThrottle::formatRemaining(Micros remaining)
{
    const qint64 us = remaining.count();
    const qint64 seconds = us / 1'000'000;
    // Example: 3723500000 µs is 3723 s and gives "1:02:03.500000"; 250000 µs gives
    // "0:00:00.250000".
    return QStringLiteral("%1:%2:%3.%4")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'))
        .arg(us % 1'000'000, 6, 10, QLatin1Char('0'));
}

void ChannelThrottle::check(const QString &name)
{
    // The program's own window is ignored without touching the timer or the pending name, so a
    // held-back name still runs.
    if (name == kOwnProcessName) {
        consolePrint(u'[' + name + QStringLiteral("] Skipping channel change for this app"));
        return;
    }
    const Micros now = clock_.now();
    // With no earlier run, elapsed counts as a full second, so the first name always runs at once.
    const Micros elapsed = lastChangeTime_ ? now - *lastChangeTime_ : kOneSecond;
    if (elapsed < kOneSecond) {
        const Micros remaining = kOneSecond - elapsed;
        pendingProcessName_ = name;
        consolePrint(QStringLiteral("Throttled (") + formatRemaining(remaining)
                     + QStringLiteral(" remaining), scheduling trailing execution for: ") + name);
        // Resetting the old timer cancels it, so at most one trailing run is scheduled. Example:
        // after a run at 0 s, names arrive at 0.3 s and 0.5 s; the second replaces the first, and
        // its 0.5 s timer fires at 1 s, as the first one's 0.7 s timer would have.
        trailingTimer_.reset();
        trailingTimer_ = clock_.startTimer(remaining, [this] { trailing(); });
        return;
    }
    consolePrint(QStringLiteral("Normal (immediate) execution for: ") + name);
    // An immediate run drops any held-back name and its timer, so an older name cannot run after
    // this newer one.
    trailingTimer_.reset();
    pendingProcessName_.reset();
    lastChangeTime_ = now;
    run_(name);
}

void ChannelThrottle::trailing()
{
    // The timer is dropped first; QtThrottleTimer defers its own deletion because this runs inside
    // its timeout.
    trailingTimer_.reset();
    if (!pendingProcessName_)
        return;
    const QString name = *std::exchange(pendingProcessName_, std::nullopt);
    consolePrint(QStringLiteral("Executing trailing channel change for: ") + name);
    // The trailing run restarts the one-second window, so names that arrive right after it are
    // held back in turn.
    lastChangeTime_ = clock_.now();
    run_(name);
}

void checkActiveProcessChannel(const QString &name)
{
    static ChannelThrottle throttle(ThrottleClock::monotonic(), [](const QString &n) {
        // The engine run is started detached, so check returns at once, and the throttle spaces
        // the starts of runs, not their completion.
        tavrik::startDetached(executeChannelChange(n), QStringLiteral("executeChannelChange"));
    });
    throttle.check(name);
}

// ---------------------------------------------------------------- the engine

namespace {

// Sends the command of one channel; the write's result is not looked at.
QCoro::Task<> sendChannel(QString port, int channel)
{
    co_await SerialWrite(port, channelChangeCommand(channel));
}

// One port's handling after its file was read; raises on an entry it must not send.
QCoro::Task<> servePort(QString port, QString name, QList<ChannelEntry> table)
{
    const QString tag = u'[' + port + QStringLiteral("] ");
    bool sent = false;
    for (const ChannelEntry &entry : table) {
        // Entries without a text "process" never match. Every matching entry is sent, in table
        // order, so a name listed twice is sent twice.
        if (entryProcess(entry) != name)
            continue;
        // If entryChannel raises, the rest of this port is abandoned; executeChannelChange catches
        // it and prints it as the port's error, after any commands already written.
        const int channel = entryChannel(entry);
        // An NC match ends this port at once: no later match and no Default entry is tried, though
        // earlier matches were already sent.
        if (channel == kNoChange) {
            consolePrint(tag + QStringLiteral("Process: ") + name + QStringLiteral(" -> NC (No Change)"));
            co_return;
        }
        consolePrint(tag + QStringLiteral("Process: ") + name + QStringLiteral(" -> Channel: ")
                     + QString::number(channel));
        co_await sendChannel(port, channel);
        sent = true;
    }
    if (sent)
        co_return;
    // Reached only when no entry matched the name; only the first "Default" entry is used, and
    // with none the port gets nothing.
    for (const ChannelEntry &entry : table) {
        if (entryProcess(entry) != QLatin1String("Default"))
            continue;
        const int channel = entryChannel(entry);
        if (channel == kNoChange) {
            consolePrint(tag + QStringLiteral("Process not found, Default is NC (No Change)"));
            co_return;
        }
        consolePrint(tag + QStringLiteral("Process not found, using Default -> Channel: ")
                     + QString::number(channel));
        co_await sendChannel(port, channel);
        co_return;
    }
}

} // namespace

QCoro::Task<> executeChannelChange(QString name)
{
    const QString dataFolder = co_await getCurrentFolder();
    QStringList ports;
    try {
        // If listing fails, ports stays empty and the run does nothing beyond the console line.
        ports = distinctPortNames(listPorts());
    } catch (const SerialException &e) {
        consolePrint(QStringLiteral("Error listing serial ports: ") + e.description());
    }
    for (const QString &port : ports) {
        const ChannelFileRead read = readChannelFile(channelFilePath(dataFolder, port));
        // A port without a channel file is skipped silently.
        if (!read.exists)
            continue;
        QString error = read.error;
        // When there is no error, readChannelFile has filled both enabled and processes, and this
        // is the only path that dereferences them.
        if (error.isEmpty() && !*read.enabled) {
            consolePrint(u'[' + port + QStringLiteral("] Channel change is disabled"));
            continue;
        }
        if (error.isEmpty()) {
            try {
                co_await servePort(port, name, *read.processes);
            } catch (const std::exception &e) {
                error = what(e);
            }
        }
        // A read error and an error raised while serving share one console line per port, and the
        // remaining ports still run.
        if (!error.isEmpty())
            consolePrint(QStringLiteral("Error reading channel data for ") + port + QStringLiteral(": ") + error);
    }
}

QCoro::Task<QStringList> getProcessListMac()
{
    try {
        co_return co_await FrontmostApps::current().runningNames();
    } catch (const std::exception &e) {
        // Any failure gives an empty list, which callers cannot tell apart from no running
        // applications.
        consolePrint(QStringLiteral("Error getting process list: ") + what(e));
    }
    co_return QStringList();
}
