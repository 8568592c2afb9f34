// Automatic channel switching: the throttle on fake time, the channel engine
// against simulated devices with channel files, the watch with a frontmost
// form that answers from a queue, and the start-up's watch.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "appControl.h"
#include "channel_file.h"
#include "common/async.h"
#include "common/serial.h"
#include "main_entry.h"
#include "support/capture.h"
#include "support/fake_frontmost.h"
#include "support/kept_files.h"
#include "support/shell_rig.h"
#include "support/test_env.h"
#include "support/time_bounds.h"

using namespace shellrig;
using Micros = ThrottleClock::Micros;

namespace {

// ---------------------------------------------------------------- the throttle

class FakeClock : public ThrottleClock {
public:
    // One startTimer call: when it started, its delay, a live flag shared with the returned
    // handle, and the callback.
    struct Started {
        Micros at, delay;
        std::shared_ptr<bool> live;
        std::function<void()> fire;
    };

    Micros now() const override { return now_; }
    // Nothing runs here: the timer fires only from advanceTo. Destroying the returned Handle
    // clears the shared flag, so a throttle that drops its timer cancels it.
    std::unique_ptr<Timer> startTimer(Micros delay, std::function<void()> fire) override
    {
        auto live = std::make_shared<bool>(true);
        started.append({now_, delay, live, std::move(fire)});
        return std::make_unique<Handle>(live);
    }
    // Moves the clock on, firing every live timer that falls due, in order.
    void advanceTo(Micros t)
    {
        // Each pass fires the live timer that falls due earliest; on a tie the first started wins,
        // because the comparison is strict. The clock is set to that due time first. The timer is
        // marked dead and its callback copied before the call, because the callback may start
        // timers and append to started. The loop repeats so timers started by a callback that fall
        // due by t fire too.
        for (;;) {
            int next = -1;
            for (int i = 0; i < started.size(); ++i) {
                const Started &s = started[i];
                if (*s.live && s.at + s.delay <= t && (next < 0 || s.at + s.delay < started[next].at + started[next].delay))
                    next = i;
            }
            if (next < 0)
                break;
            now_ = started[next].at + started[next].delay;
            *started[next].live = false;
            std::function<void()> fire = started[next].fire;
            fire();
        }
        // Set last, after every due timer has fired at its own time.
        now_ = t;
    }
    int liveTimers() const
    {
        return int(std::count_if(started.begin(), started.end(), [](const Started &s) { return *s.live; }));
    }

    // Never shrinks: fired and cancelled timers stay here with live false, so started.size()
    // counts every start while liveTimers counts only those still pending.
    QList<Started> started;

private:
    struct Handle : Timer {
        explicit Handle(std::shared_ptr<bool> l) : live(std::move(l)) {}
        ~Handle() override { *live = false; }
        std::shared_ptr<bool> live;
    };
    // ms(n) counts from this same start, so ms(0) is the clock before anything advances.
    Micros now_{5'000'000};
};

// n milliseconds after the fake clock's start, in microseconds: ms(300) is 5'300'000.
Micros ms(int n) { return Micros(5'000'000 + qint64(n) * 1000); }

class Throttle : public ::testing::Test {
protected:
    FakeClock clock;
    QList<std::pair<QString, Micros>> runs;
    // Declared after clock and runs, so both exist before the throttle is built and its callback
    // records the name with the fake time.
    ChannelThrottle throttle{clock, [this](const QString &name) { runs.append({name, clock.now()}); }};
    testenv::Capture capture;
};

TEST_F(Throttle, TheFirstNameRunsAtOnce)
{
    throttle.check("Safari");
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0], std::pair(QStringLiteral("Safari"), ms(0)));
    EXPECT_EQ(capture.console(), QStringList{"Normal (immediate) execution for: Safari"});
    EXPECT_EQ(clock.started.size(), 0);
}

// A runs at 0. B at 300 is held for the 700 ms left of A's second. C at 600 takes B's place with
// 400 ms left, and only C runs, at 1000, one second after A.
TEST_F(Throttle, NamesWithinTheSecondWaitAndOnlyTheLatestRuns)
{
    throttle.check("A");
    clock.advanceTo(ms(300));
    throttle.check("B");
    clock.advanceTo(ms(600));
    throttle.check("C");
    EXPECT_EQ(throttle.pendingProcessName(), QStringLiteral("C"));
    // Two names were held back, yet only one timer is pending.
    EXPECT_EQ(clock.liveTimers(), 1);
    clock.advanceTo(ms(999));
    EXPECT_EQ(runs.size(), 1);
    clock.advanceTo(ms(1000));
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0], std::pair(QStringLiteral("A"), ms(0)));
    EXPECT_EQ(runs[1], std::pair(QStringLiteral("C"), ms(1000)));
    EXPECT_FALSE(throttle.pendingProcessName());
    EXPECT_FALSE(throttle.hasTrailingTimer());
    EXPECT_EQ(capture.console(), (QStringList{
                                     "Normal (immediate) execution for: A",
                                     "Throttled (0:00:00.700000 remaining), scheduling trailing execution for: B",
                                     "Throttled (0:00:00.400000 remaining), scheduling trailing execution for: C",
                                     "Executing trailing channel change for: C",
                                 }));
    // The held-back run counts as the last run: the next second starts from it.
    clock.advanceTo(ms(1500));
    // D at 1500 is held for 500 ms, counted from C's run at 1000, not from A's at 0.
    throttle.check("D");
    EXPECT_EQ(capture.console().last(),
              "Throttled (0:00:00.500000 remaining), scheduling trailing execution for: D");
    clock.advanceTo(ms(2000));
    EXPECT_EQ(runs.last(), std::pair(QStringLiteral("D"), ms(2000)));
    // A second or more after the last run: at once again.
    clock.advanceTo(ms(3000));
    // E comes exactly one second after D's run at 2000, and a full second is enough to run at
    // once.
    throttle.check("E");
    EXPECT_EQ(runs.last(), std::pair(QStringLiteral("E"), ms(3000)));
    EXPECT_EQ(capture.console().last(), "Normal (immediate) execution for: E");
}

// The program's own name is skipped without touching B's pending run or its timer, and B still
// runs at 1000.
TEST_F(Throttle, TheOwnNameLeavesAHeldBackNameAlone)
{
    throttle.check("A");
    clock.advanceTo(ms(300));
    throttle.check("B");
    ASSERT_EQ(clock.started.size(), 1);
    clock.advanceTo(ms(500));
    throttle.check("tavrikkeysetting");
    EXPECT_EQ(capture.console().last(), "[tavrikkeysetting] Skipping channel change for this app");
    EXPECT_EQ(clock.started.size(), 1);
    EXPECT_EQ(clock.liveTimers(), 1);
    EXPECT_EQ(throttle.pendingProcessName(), QStringLiteral("B"));
    clock.advanceTo(ms(1000));
    EXPECT_EQ(runs.last(), std::pair(QStringLiteral("B"), ms(1000)));
    // Skipped at once as well, and it never counts as a run.
    clock.advanceTo(ms(5000));
    throttle.check("tavrikkeysetting");
    // The skip is case-sensitive: the capitalised name is run, making the third run after A and B.
    throttle.check("Tavrikkeysetting");
    EXPECT_EQ(runs.size(), 3);
    EXPECT_EQ(runs.last().first, QStringLiteral("Tavrikkeysetting"));
}

TEST(ThrottleTimes, RemainingTimeIsHoursMinutesSecondsAndMicroseconds)
{
    EXPECT_EQ(ChannelThrottle::formatRemaining(Micros(1)), "0:00:00.000001");
    EXPECT_EQ(ChannelThrottle::formatRemaining(Micros(999'999)), "0:00:00.999999");
    // 3'723'000'042 µs is 3723 s and 42 µs, which is 1 h 2 min 3 s: hours unpadded, minutes and
    // seconds in two digits, and six digits of microseconds.
    EXPECT_EQ(ChannelThrottle::formatRemaining(Micros(3'723'000'042)), "1:02:03.000042");
}

TEST(ThrottleTimes, TheProgramClockHoldsBackOnRealTime)
{
    // The real monotonic clock, so B is held for about a second of wall time.
    ThrottleClock &clock = ThrottleClock::monotonic();
    QList<QString> runs;
    ChannelThrottle throttle(clock, [&](const QString &name) { runs << name; });
    QElapsedTimer t;
    t.start();
    throttle.check("A");
    throttle.check("B");
    ASSERT_EQ(runs, QStringList{"A"});
    ASSERT_TRUE(waitFor([&] { return runs.size() == 2; }, 30000));
    // 999 rather than 1000 leaves room for the timer and the elapsed clock rounding apart by a
    // millisecond.
    EXPECT_GE(t.elapsed(), 999);
    EXPECT_EQ(runs, (QStringList{"A", "B"}));
}

TEST(ChannelCommand, TwoDigitsOfTheChannel)
{
    for (const auto &[channel, command] :
         {std::pair{1, "chlchg01;"}, std::pair{3, "chlchg03;"}, std::pair{9, "chlchg09;"}, std::pair{10, "chlchg10;"},
          std::pair{99, "chlchg99;"}}) {
        // The channel is always two digits: 1 becomes "chlchg01;" and 99 becomes "chlchg99;".
        EXPECT_EQ(channelChangeCommand(channel), QString::fromLatin1(command));
    }
}

// ---------------------------------------------------------------- the engine

QString channelFile(const QString &portName) { return channelFilePath(testenv::dataFolder(), portName); }

// Writes the bytes exactly as given, so tests can put invalid JSON or any file contents where the
// engine looks for a port's channel file.
void writeChannelTable(const QString &portName, const QByteArray &bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(channelFile(portName)).absolutePath()));
    QFile f(channelFile(portName));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// enabled is spliced in as raw JSON text, so callers can pass "false" or other values without
// quoting.
QByteArray table(const QByteArray &entries, const QByteArray &enabled = "true")
{
    return "{\"enabled\":" + enabled + ",\"processes\":[" + entries + "]}";
}

// JSON's own filler: blanks after the object.
QByteArray blanks(qint64 n) { return QByteArray(n, ' '); }

class Engine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim().ok()) << sim().loadError().toStdString();
        // Shortens the engine's serial pauses so each case runs quickly against the simulator.
        tavrik::setDelayScale(0.05);
    }

    static void writeFile(const QString &portName, const QByteArray &bytes) { writeChannelTable(portName, bytes); }
    // Removes the whole channel folder, so a file written by an earlier case cannot be picked up
    // by the next one.
    static void clearFiles() { QDir(channelFolder(testenv::dataFolder())).removeRecursively(); }

    // Runs executeChannelChange for the name to completion before the test looks at writes and
    // console lines.
    void run(const QString &name) { testenv::run(executeChannelChange(name)); }

    testenv::Capture capture;
};

const QString kA = QStringLiteral("/dev/cu.usbmodemA");

TEST_F(Engine, SendsTheChannelOfTheNameOrOfDefault)
{
    struct Case {
        const char *what;
        QString name;
        std::optional<QByteArray> file;
        QStringList writes;
        QStringList lines;
    };
    // Channel 255 in these tables is reported as "NC (No Change)" and sends nothing, whether it
    // belongs to the match or to Default.
    const QByteArray def3 = R"({"process":"Default","channel":3})";
    // A missing or null enabled key still sends. A match always wins over Default, even a
    // malformed Default. Default is looked up anywhere in the list only when nothing matches.
    // Names must match exactly, each duplicate entry is sent in order, and an entry without a
    // process is passed over.
    const QList<Case> cases = {
        {"no file", "Safari", std::nullopt, {}, {}},
        {"switched off", "Safari", table(R"({"process":"Safari","channel":2})", "false"), {},
         {"[" + kA + "] Channel change is disabled"}},
        {"no enabled key", "Safari", QByteArray(R"({"processes":[{"process":"Safari","channel":2}]})"), {"chlchg02;"},
         {"[" + kA + "] Process: Safari -> Channel: 2"}},
        {"enabled null", "Safari", QByteArray(R"({"enabled":null,"processes":[{"process":"Safari","channel":7}]})"),
         {"chlchg07;"}, {"[" + kA + "] Process: Safari -> Channel: 7"}},
        {"match is NC while Default has a channel", "Safari",
         table(def3 + R"(,{"process":"Safari","channel":255})"), {}, {"[" + kA + "] Process: Safari -> NC (No Change)"}},
        {"no match, Default 3", "Mail", table(def3 + R"(,{"process":"Safari","channel":2})"), {"chlchg03;"},
         {"[" + kA + "] Process not found, using Default -> Channel: 3"}},
        {"no match, Default NC", "Mail", table(R"({"process":"Default","channel":255})"), {},
         {"[" + kA + "] Process not found, Default is NC (No Change)"}},
        {"no match, no Default", "Mail", table(R"({"process":"Safari","channel":2})"), {}, {}},
        {"Default further down", "Mail", table(R"({"process":"Safari","channel":2},{"process":"Default","channel":4})"),
         {"chlchg04;"}, {"[" + kA + "] Process not found, using Default -> Channel: 4"}},
        {"an application called Default", "Default", table(def3), {"chlchg03;"},
         {"[" + kA + "] Process: Default -> Channel: 3"}},
        {"the same name twice", "Safari",
         table(def3 + R"(,{"process":"Safari","channel":2},{"process":"Safari","channel":3})"),
         {"chlchg02;", "chlchg03;"},
         {"[" + kA + "] Process: Safari -> Channel: 2", "[" + kA + "] Process: Safari -> Channel: 3"}},
        {"channel 10", "Safari", table(R"({"process":"Safari","channel":10})"), {"chlchg10;"},
         {"[" + kA + "] Process: Safari -> Channel: 10"}},
        {"names are exact", "safari", table(R"({"process":"Safari","channel":2})"), {}, {}},
        {"a bad Default is not looked at when the name matches", "Safari",
         table(R"({"process":"Default","channel":"x"},{"process":"Safari","channel":5})"), {"chlchg05;"},
         {"[" + kA + "] Process: Safari -> Channel: 5"}},
        {"an entry without process", "Safari", table(R"({"channel":4},{"process":"Safari","channel":6})"), {"chlchg06;"},
         {"[" + kA + "] Process: Safari -> Channel: 6"}},
    };
    // Loading again for each case gives an empty write trace. The console is compared only from
    // the size recorded before the run, since capture keeps earlier cases' lines.
    for (const Case &c : cases) {
        ASSERT_TRUE(load(QJsonArray{port(kA, device("tavrik-gallix", 12, 0))}));
        clearFiles();
        if (c.file)
            writeFile(kA, *c.file);
        const qsizetype before = capture.console().size();
        run(c.name);
        EXPECT_EQ(sim().writes(kA), c.writes) << c.what;
        EXPECT_EQ(capture.console().mid(before), c.lines) << c.what;
    }
}

TEST_F(Engine, AChannelOutsideOneToNinetyNineIsAnErrorAndNothingIsSent)
{
    // Zero, 100, negative, string, fractional, 3.0, null and boolean channels are all refused,
    // with 3.0 refused just like 3.5.
    for (const QByteArray &channel : {QByteArray("0"), QByteArray("100"), QByteArray("-1"), QByteArray("\"3\""),
                                      QByteArray("3.5"), QByteArray("3.0"), QByteArray("null"), QByteArray("true")}) {
        // Both the matched-entry path and the Default path must refuse the same value with a
        // single error line and no write.
        for (const QString &name : {QStringLiteral("Safari"), QStringLiteral("Mail")}) {
            ASSERT_TRUE(load(QJsonArray{port(kA, device("tavrik-gallix", 12, 0))}));
            clearFiles();
            // Safari matches its own entry; Mail falls to Default.
            writeFile(kA, table(R"({"process":"Default","channel":)" + channel + R"(},{"process":"Safari","channel":)"
                                + channel + "}"));
            const qsizetype before = capture.console().size();
            run(name);
            const QStringList lines = capture.console().mid(before);
            EXPECT_TRUE(sim().writes(kA).isEmpty()) << channel.constData();
            ASSERT_EQ(lines.size(), 1) << channel.constData() << " " << lines.join('|').toStdString();
            EXPECT_TRUE(lines[0].startsWith("Error reading channel data for " + kA + ": ")) << lines[0].toStdString();
        }
    }
    // Once an entry cannot be sent, nothing more goes to that port.
    ASSERT_TRUE(load(QJsonArray{port(kA, device("tavrik-gallix", 12, 0))}));
    // The first Safari entry is sent, the 0 stops the port there, and the later 3 is never sent.
    writeFile(kA, table(R"({"process":"Safari","channel":2},{"process":"Safari","channel":0},{"process":"Safari","channel":3})"));
    run("Safari");
    EXPECT_EQ(sim().writes(kA), QStringList{"chlchg02;"});
    EXPECT_TRUE(capture.console().last().startsWith("Error reading channel data for " + kA + ": "));
}

TEST_F(Engine, EveryPortIsServedAndOneBadFileSpoilsOnlyItsOwn)
{
    // A is listed twice and still gets one write. B's invalid file costs only B. C has no device
    // behind it yet gets its Default. The unlisted port has a file but is never served.
    const QString b = QStringLiteral("/dev/cu.usbmodemB"), c = QStringLiteral("/dev/ttyACM0"),
                  unlisted = QStringLiteral("/dev/cu.gone");
    QJsonObject hidden = port(unlisted, device("tavrik-rovane", 5, 0));
    hidden["failure"] = QJsonObject{{"unlisted", true}};
    // A is listed twice; C has no device behind it, which the engine does not ask.
    ASSERT_TRUE(load(QJsonArray{port(kA, device("tavrik-gallix", 12, 0)), port(b, device("tavrik-fenrik", 5, 0)),
                                port(kA, device("tavrik-gallix", 12, 0)), port(c, {}, "Raspberry", "Pico2"), hidden}));
    writeFile(kA, table(R"({"process":"Safari","channel":2})"));
    writeFile(b, "this is not JSON");
    writeFile(c, table(R"({"process":"Default","channel":5})"));
    writeFile(unlisted, table(R"({"process":"Safari","channel":1})"));
    run("Safari");
    EXPECT_EQ(sim().writes(kA), QStringList{"chlchg02;"});
    EXPECT_TRUE(sim().writes(b).isEmpty());
    EXPECT_EQ(sim().writes(c), QStringList{"chlchg05;"});
    EXPECT_TRUE(sim().writes(unlisted).isEmpty());
    const QStringList lines = capture.console();
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "[" + kA + "] Process: Safari -> Channel: 2");
    EXPECT_TRUE(lines[1].startsWith("Error reading channel data for " + b + ": ")) << lines[1].toStdString();
    EXPECT_EQ(lines[2], "[" + c + "] Process not found, using Default -> Channel: 5");
    EXPECT_EQ(sim().state(kA).value("channel").toInt(), 1);

    // Each command: the port opened for reading and writing with the product's
    // line settings, one write, closed again.
    for (const auto &[name, baud] : {std::pair{kA, 9600}, std::pair{c, 115200}}) {
        QStringList kinds;
        for (const devsim::Event &e : sim().events(name))
            if (e.kind != "wait" && e.kind != "read")
                kinds << e.kind;
        EXPECT_EQ(kinds.first(), "open") << name.toStdString();
        EXPECT_EQ(kinds.last(), "close") << name.toStdString();
        EXPECT_EQ(kinds.count("write"), 1);
        const QList<devsim::Event> opens = sim().events(name, "open");
        ASSERT_EQ(opens.size(), 1);
        EXPECT_EQ(opens[0].mode, SP_MODE_READ_WRITE);
        const QList<devsim::Event> configs = sim().events(name, "config");
        ASSERT_FALSE(configs.isEmpty());
        EXPECT_EQ(configs.last().baud, baud) << name.toStdString();
        EXPECT_EQ(configs.last().bits, 8);
        EXPECT_EQ(configs.last().parity, SP_PARITY_NONE);
        EXPECT_EQ(configs.last().stopbits, 1);
        EXPECT_FALSE(sim().state(name).value("open").toBool());
    }
}

TEST_F(Engine, OnlyARegularTableUpToTheCapIsRead)
{
    const QByteArray valid = table(R"({"process":"Safari","channel":4})");
    // putAt lays the valid table out in each oversize form, padding with blanks so the JSON stays
    // valid up to the 262144-byte cap. Only the file of exactly the cap is read and sent.
    for (const testenv::Oversize kind : testenv::kOversizeCases) {
        SCOPED_TRACE(testenv::nameOf(kind));
        ASSERT_TRUE(load(QJsonArray{port(kA, device("tavrik-gallix", 12, 0))}));
        clearFiles();
        testenv::putAt(channelFile(kA), kind, valid, 262144, blanks);
        const qsizetype before = capture.console().size();
        run("Safari");
        const QStringList lines = capture.console().mid(before);
        ASSERT_EQ(lines.size(), 1) << lines.join('|').toStdString();
        switch (kind) {
        case testenv::Oversize::ExactlyTheCap:
            EXPECT_EQ(sim().writes(kA), QStringList{"chlchg04;"});
            continue;
        case testenv::Oversize::OneByteMore:
            EXPECT_EQ(lines[0], "Error reading channel data for " + kA + ": the file is larger than 262144 bytes");
            break;
        default:
            EXPECT_EQ(lines[0], "Error reading channel data for " + kA + ": not a regular file");
        }
        EXPECT_TRUE(sim().writes(kA).isEmpty());
        // A refused file is left where it is: no ".bad" file or link appears beside it.
        EXPECT_FALSE(QFileInfo(channelFile(kA) + ".bad").exists() || QFileInfo(channelFile(kA) + ".bad").isSymLink());
    }
}

TEST_F(Engine, APortThatDoesNotOpenIsPassedOver)
{
    QJsonObject busy = port(kA, device("tavrik-gallix", 12, 0));
    // The port refuses to open. The engine tries it once, logs no error line and goes on to serve
    // B.
    busy["failure"] = QJsonObject{{"openFails", true}};
    const QString b = QStringLiteral("/dev/cu.usbmodemB");
    ASSERT_TRUE(load(QJsonArray{busy, port(b, device("tavrik-gallix", 12, 0))}));
    writeFile(kA, table(R"({"process":"Safari","channel":2})"));
    writeFile(b, table(R"({"process":"Safari","channel":3})"));
    run("Safari");
    EXPECT_TRUE(sim().writes(kA).isEmpty());
    EXPECT_EQ(sim().events(kA, "open").size(), 1);
    EXPECT_EQ(sim().writes(b), QStringList{"chlchg03;"});
    EXPECT_TRUE(capture.linesStarting("Error reading").isEmpty());
}

// ---------------------------------------------------------------- the watch

class Watch : public ::testing::Test {
protected:
    // Installed before each test; the fake pops frontmost answers from its queue in order.
    void SetUp() override { fake = testenv::installFakeFrontmost(); }
    std::shared_ptr<testenv::FakeFrontmost> fake;
    testenv::Capture capture;
    using Answer = testenv::FakeFrontmost::Answer;
};

TEST_F(Watch, ANameIsReportedOnceTrimmedAndOnlyWhenItChanges)
{
    // "Safari\n" and " Safari " trim to the same name, so only one report follows. watchedNames(3)
    // stops after three names, and the closing line shows the stream ended with its listener.
    fake->frontmost = {Answer(std::optional<QString>("Safari\n")), Answer(std::optional<QString>(" Safari ")),
                       Answer(std::optional<QString>("Mail")), Answer(std::optional<QString>("Safari"))};
    tavrik::setDelayScale(0.05);
    EXPECT_EQ(testenv::run(testenv::watchedNames(3)), (QStringList{"Safari", "Mail", "Safari"}));
    EXPECT_EQ(capture.linesStarting("Active window process: "),
              (QStringList{"Active window process: Safari", "Active window process: Mail",
                           "Active window process: Safari"}));
    // The listener going away closes the stream.
    EXPECT_EQ(capture.console().last(), "watchActiveWindowMac stream closed");
}

TEST_F(Watch, NothingFoundReportsNothingAndPollingGoesOnASecondLater)
{
    // No name, and a name that trims to nothing, are both passed over. No delay scale is set here,
    // so the pause runs about a full second, measured from the end of one 200 ms query to the
    // start of the next, and no two queries ever overlap.
    fake->frontmost = {Answer(std::optional<QString>()), Answer(std::optional<QString>("  \n")),
                       Answer(std::optional<QString>("Mail"))};
    fake->queryMs = 200;
    EXPECT_EQ(testenv::run(testenv::watchedNames(1)), QStringList{"Mail"});
    ASSERT_EQ(fake->queryStarts.size(), 3);
    for (int i = 1; i < 3; ++i) {
        const qint64 gap = fake->queryStarts[i] - fake->queryEnds[i - 1];
        EXPECT_GE(gap, 998) << i;
        EXPECT_LT(gap, testenv::slowRunBound(10000)) << i;
    }
    EXPECT_EQ(fake->overlaps, 0);
    EXPECT_EQ(capture.linesStarting("Active window process: "), QStringList{"Active window process: Mail"});
}

TEST_F(Watch, AnErrorEndsTheWatchAfterItsLine)
{
    // The error is logged and the watch ends, so Mail is never asked for: two queries in all.
    fake->frontmost = {Answer(std::optional<QString>("Safari")), Answer(testenv::FakeFrontmost::Error{"no display"}),
                       Answer(std::optional<QString>("Mail"))};
    tavrik::setDelayScale(0.05);
    EXPECT_EQ(testenv::run(testenv::watchedNames(5)), QStringList{"Safari"});
    EXPECT_EQ(fake->queryStarts.size(), 2);
    EXPECT_EQ(capture.console(), (QStringList{"Active window process: Safari",
                                              "Error watching active window: no display",
                                              "watchActiveWindowMac stream closed"}));
}

TEST_F(Watch, StartUpHandsEveryNameToTheThrottle)
{
    ASSERT_TRUE(sim().ok()) << sim().loadError().toStdString();
    ASSERT_TRUE(load(QJsonArray{port(kA, device("tavrik-gallix", 12, 0))}));
    // Default is NC, so only the Safari entry can write to A.
    writeChannelTable(kA, table(R"({"process":"Default","channel":255},{"process":"Safari","channel":2})"));
    tavrik::setDelayScale(0.05);
    // Safari is sent at once, the blank name is passed over, the program's own name is skipped
    // without being held back, and the error closes the stream.
    fake->frontmost = {Answer(std::optional<QString>("Safari")), Answer(std::optional<QString>("   ")),
                       Answer(std::optional<QString>("tavrikkeysetting")), Answer(testenv::FakeFrontmost::Error{"gone"})};
    tavrik::startDetached(activeWindowCheck(), "activeWindowCheck");
    ASSERT_TRUE(waitFor([&] { return !capture.linesStarting("watchActiveWindowMac stream closed").isEmpty(); }));
    ASSERT_TRUE(waitFor([&] { return !sim().writes(kA).isEmpty(); }));
    EXPECT_EQ(sim().writes(kA), QStringList{"chlchg02;"});
    EXPECT_EQ(capture.linesStarting("Normal (immediate) execution for: "),
              QStringList{"Normal (immediate) execution for: Safari"});
    EXPECT_EQ(capture.linesStarting("[tavrikkeysetting]"),
              QStringList{"[tavrikkeysetting] Skipping channel change for this app"});
    EXPECT_TRUE(capture.linesStarting("Throttled").isEmpty());
    // Nothing at all may reach the log during this start-up watch.
    EXPECT_TRUE(capture.log().isEmpty()) << capture.log().join('\n').toStdString();
}

TEST_F(Watch, TheProcessListComesFromTheFormAndIsEmptyOnError)
{
    // The form's list comes back as it is, with order and duplicates kept. An error gives an empty
    // list and one console line.
    fake->running = QStringList{"Safari", "Mail", "Safari"};
    EXPECT_EQ(testenv::run(getProcessListMac()), (QStringList{"Safari", "Mail", "Safari"}));
    fake->running = testenv::FakeFrontmost::Error{"no display"};
    EXPECT_EQ(testenv::run(getProcessListMac()), QStringList());
    EXPECT_EQ(capture.console(), QStringList{"Error getting process list: no display"});
}

} // namespace
