// Devices that answer with far more than any real reply: the dump fetch, the
// queries and the upload stop at their caps, and every settings screen shows
// a flooded dump as a failed read without blocking its window.
#include <QJsonArray>
#include <QLabel>
#include <QVBoxLayout>
#include <chrono>
#include <ctime>
#include <thread>

#include "common/func.h"
#include "common/widget/overlay_loading.h"
#include "common/widget/page_stack.h"
#include "common/widget/tn.h"
#include "device/gallixSetting.h"
#include "device/model_tables.h"
#include "device/pirokSetting.h"
#include "device/setting_page.h"
#include "device/sundra2Setting.h"
#include "device/two_bank_setting.h"
#include "support/capture.h"
#include "support/channel_rig.h"
#include "support/loop_meter.h"
#include "support/screen_rig.h"

namespace {

const QString kPort = QStringLiteral("/dev/cu.usbmodemFLOOD");
constexpr qsizetype KiB = 1024;
constexpr qsizetype MB = 1024 * 1024;
const QString kReadError = QStringLiteral("Fail to read, Please retry.");

// The unit repeated until it is exactly size bytes long.
QByteArray repeated(const QByteArray &unit, qsizetype size)
{
    QByteArray out;
    out.reserve(size);
    while (out.size() < size)
        out += unit.left(size - out.size());
    return out;
}

QByteArray scriptJson(const QJsonObject &script)
{
    return QJsonDocument(script).toJson(QJsonDocument::Compact);
}

// Everything the program read from the port.
QByteArray readFromDevice(const devsim::Client &sim)
{
    QByteArray bytes;
    for (const devsim::Event &e : sim.events(kPort, QStringLiteral("read")))
        bytes += e.text.toLatin1();
    return bytes;
}

class ReplyBounds : public testenv::ChannelRigTest {
protected:
    void SetUp() override { SetUpDevice(testenv::channelPort(kPort, "tavrik-sundra2", 9, 4)); }
};

} // namespace

// ---------------------------------------------------------------- the routines

TEST_F(ReplyBounds, DumpFetchHandsOnAtMost64KiBInSmallBlocks)
{
    struct Case {
        const char *name;
        qsizetype bytes;
        bool lineEnds;
        FetchResult result;
    };
    const Case cases[] = {
        {"64 KiB", 64 * KiB, true, FetchResult::Done},
        {"64 KiB + 1", 64 * KiB + 1, true, FetchResult::Overflow},
        {"1 MB of lines", MB, true, FetchResult::Overflow},
        {"1 MB without a line end", MB, false, FetchResult::Overflow},
    };
    for (const Case &c : cases) {
        SetUp();
        script(kPort, scriptJson({{"command", "dump;"}, {"reply", "1000 97\r\n"}, {"flood", c.bytes},
                                  {"lineEnds", c.lineEnds}}));
        const QByteArray flood = repeated(c.lineEnds ? "1000 97\r\n" : "1000 97", c.bytes);
        testenv::Capture capture;
        QByteArray handed;
        qsizetype largest = 0;
        const FetchResult result = testenv::run(deviceDataFetch(PortHandle(kPort), "dump;", [&](QString block) {
            handed += block.toLatin1();
            largest = std::max(largest, block.size());
        }));
        EXPECT_EQ(result, c.result) << c.name;
        // Small pieces for the loop; what came is the flood's start, never more than 64 KiB.
        EXPECT_LE(largest, KiB) << c.name;
        EXPECT_TRUE(flood.startsWith(handed)) << c.name;
        EXPECT_LE(handed.size(), 64 * KiB) << c.name;
        // The reading stopped at the first byte past the cap.
        EXPECT_LE(readFromDevice(sim()).size(), 64 * KiB + 1) << c.name;
        EXPECT_EQ(kinds(kPort).last(), "close") << c.name;
        if (c.result == FetchResult::Done) {
            EXPECT_EQ(handed, flood) << c.name;
            EXPECT_TRUE(capture.console().isEmpty()) << c.name;
        } else {
            EXPECT_EQ(capture.console(), QStringList{"Error:Reply over 65536 bytes"}) << c.name;
        }
    }
}

// A real dump that is all there when the listening starts (about 5 KB) still
// reaches the parser in pieces of at most 1 KiB.
TEST_F(ReplyBounds, ARealSizedDumpComesInPiecesToo)
{
    SetUpDevice(testenv::channelPort(kPort, "tavrik-quimbel", 63, 4, {{"dumpBlockBytes", 8192}}));
    QStringList blocks;
    EXPECT_EQ(testenv::run(deviceDataFetch(PortHandle(kPort), "channel01;", [&](QString b) { blocks << b; })),
              FetchResult::Done);
    const QString dump = blocks.join(QString());
    // 50 parameter lines and 4 x 63 key lines, each ending in "\r\n".
    EXPECT_EQ(dump.count(QStringLiteral("\r\n")), 50 + 4 * 63);
    EXPECT_GT(blocks.size(), 1);
    for (const QString &b : blocks)
        EXPECT_LE(b.size(), KiB);
}

TEST_F(ReplyBounds, QueriesPast4KiBGiveTheirFailureValue)
{
    struct Case {
        const char *name;
        QString reply;
        bool text; // the text query, else the integer query
        QString result;
        bool overflow;
    };
    const QString twelve = QStringLiteral("12");
    const Case cases[] = {
        {"integer of 4096 bytes", twelve + QString(4094, ' '), false, "12", false},
        {"integer of 4097 bytes", twelve + QString(4095, ' '), false, "65535", true},
        {"text of 4096 bytes", QString(4096, 'a'), true, QString(4096, 'a'), false},
        {"text of 4097 bytes", QString(4097, 'a'), true, "", true},
    };
    for (const Case &c : cases) {
        script(kPort, scriptJson({{"command", "ask;"}, {"reply", c.reply}}));
        testenv::Capture capture;
        const QString result = c.text ? testenv::run(paramUpdateStr(PortHandle(kPort), "ask;"))
                                      : QString::number(testenv::run(paramUpdate(PortHandle(kPort), "ask;")));
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(capture.log().contains("Reply over 4096 bytes"), c.overflow) << c.name;
        EXPECT_EQ(capture.log().contains("Got the Reply."), !c.overflow) << c.name;
        EXPECT_EQ(kinds(kPort).last(), "close") << c.name;
    }
}

// ---------------------------------------------------------------- the settings screens

namespace {

// One settings state seen the same way whatever its core. The status line is
// read as it showed each message: a slow run may clear it before the read ends.
struct Screen {
    std::function<QCoro::Task<>()> read;
    std::function<bool()> loading;
    std::shared_ptr<QStringList> shown;
    std::function<QString()> status;
    std::function<QString(QString)> key;
    std::function<void(QString, QString)> setKey;
    std::shared_ptr<int> redraws = std::make_shared<int>(0);
};

// The CPU time of the calling thread, which waiting for a core does not stretch.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// A status line's timer: every one has ended once this long has passed.
void waitForTheStatusTimers()
{
    testenv::spin(int(5000 * tavrik::delayScale()) + 100);
}

Screen channelScreen(const std::shared_ptr<ChannelSettingCore> &s)
{
    auto shown = std::make_shared<QStringList>();
    QObject::connect(s.get(), &ChannelSettingCore::statusShown, s.get(),
                     [shown](const QString &message) { shown->append(message); });
    Screen screen{[s] { return s->changeChannel("channel", "1"); },
                  [s] { return s->isLoading(); },
                  shown,
                  [s] { return s->statusText(); },
                  [s](QString id) { return s->keys()->valueOr(id, QStringLiteral("?")); },
                  [s](QString id, QString text) { s->keys()->insert(id, text); }};
    QObject::connect(s.get(), &ChannelSettingCore::changed, s.get(), [redraws = screen.redraws] { ++*redraws; });
    return screen;
}

Screen twoBankScreen(const std::shared_ptr<TwoBankState> &s)
{
    s->setShown(true);
    auto shown = std::make_shared<QStringList>();
    QObject::connect(s.get(), &TwoBankState::statusShown, s.get(),
                     [shown](const QString &message) { shown->append(message); });
    Screen screen{[s] { return s->changeChannel("channel", "A"); },
                  [s] { return s->isLoading(); },
                  shown,
                  [s] { return s->statusText(); },
                  [s](QString id) { return s->keys().valueOr(id, QStringLiteral("?")); },
                  [s](QString id, QString text) { s->keys().insert(id, text); }};
    QObject::connect(s.get(), &TwoBankState::changed, s.get(), [redraws = screen.redraws] { ++*redraws; });
    return screen;
}

struct Model {
    const char *name;
    QJsonObject port;
    std::function<Screen()> make;
    const char *dumpCommand;
};

QList<Model> models()
{
    const QJsonObject keyA{{"channelCells", QJsonObject{{"0", QJsonObject{{"1000", 97}}}}}};
    QJsonObject pirok = shellrig::port(kPort, QJsonObject{{"id", "tavrik-pirok"}, {"version", 41},
                                                          {"addressWidth", 3}, {"cells", QJsonObject{{"100", 97}}},
                                                          {"twoBank", QJsonObject{{"model", "pirok"}, {"hole", 1}}}});
    return {
        {"sundra2", testenv::channelPort(kPort, "tavrik-sundra2", 9, 4, keyA),
         [] { return channelScreen(Sundra2ViewState::create("tavrik-sundra2", "std", kPort)); }, "channel01;"},
        {"gallix", testenv::channelPort(kPort, "tavrik-gallix", 55, 10, keyA),
         [] { return channelScreen(GallixViewState::create("tavrik-gallix", "std", kPort)); }, "channel01;"},
        {"pirok", pirok, [] { return twoBankScreen(std::make_shared<PirokViewState>("tavrik-pirok", "std", kPort)); },
         "read100;"},
    };
}

} // namespace

// How long the loop was held is measured in the loop thread's CPU time, which
// waiting for a core does not stretch. Each piece of work is one block of at
// most 1 KiB: beside two busy processes per core at most 1.4 ms, and about
// 10 ms on a page that redraws between the blocks (51 ms seen once on a loaded
// machine). The bounds stand ten times above that and below the fault they
// guard: a megabyte's flood of lines handed on whole held the loop 62 to
// 130 ms, one without line ends up to 33 s, and a page that redraws on every
// line never finished its read. How fast a real dump is handled is the
// benches' business. A sanitized build, slowed further in its own CPU time on
// a busy machine (twice, measured, with a busy process beside each core), is
// held only to bounds that catch a flood handed on whole.
// A loop that turns late finds a clear of the status line due for every key
// line of the flood. Taken as one step, all that it does until the line is
// clear cost at most 1.4 ms beside two busy processes per core; a timer for
// each message, all fired in that turn, cost 24 to 38 ms on the two-bank
// screen, and a redraw each on every screen.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kBlockBusyMs = 1000;
constexpr double kPageBusyMs = 1000;
constexpr double kLateTurnMs = 1000;
#else
constexpr double kBlockBusyMs = 50;
constexpr double kPageBusyMs = 500;
constexpr double kLateTurnMs = 14;
#endif

// The flood repeats the device's own dump: its first lines are the real ones.
TEST_F(ReplyBounds, EverySettingsScreenShowsAFloodedDumpAsAFailedRead)
{
    struct Flood {
        const char *name;
        qsizetype bytes; // 0: the dump as the device sends it
        bool lineEnds;
        bool fails;
    };
    const Flood floods[] = {
        {"the real dump", 0, true, false},
        {"63 KiB of lines", 63 * KiB, true, false},
        {"64 KiB + 1 of lines", 64 * KiB + 1, true, true},
        {"1 MB of lines", MB, true, true},
        {"1 MB without a line end", MB, false, true},
    };
    for (const Model &m : models()) {
        // The tables and catalogues a first read makes are not the dump's work.
        SetUpDevice(m.port);
        testenv::run(m.make().read());
        waitForTheStatusTimers();
        for (const Flood &f : floods) {
            const std::string name = std::string(m.name) + ", " + f.name;
            resetModelTables();
            SetUpDevice(m.port);
            if (f.bytes > 0)
                script(kPort, scriptJson({{"command", m.dumpCommand}, {"flood", f.bytes}, {"lineEnds", f.lineEnds}}));
            const Screen s = m.make();
            s.setKey("1", "b");
            LoopMeter meter;
            auto read = s.read();
            meter.reset();
            testenv::run(std::move(read));
            const double readBusyMs = meter.maxBusyMs(), readGapMs = meter.maxGapMs();
            // Then the loop runs late: every clear of the status line, one for
            // each key line of the flood, is due before it turns again.
            QCoreApplication::sendPostedEvents(); // the read's own last redraw
            const int redrawsBefore = *s.redraws;
            const double lateFrom = threadCpuMs();
            std::this_thread::sleep_for(std::chrono::milliseconds(int(5000 * tavrik::delayScale()) + 100));
            ASSERT_TRUE(shellrig::waitFor([&] { return s.status().isEmpty(); })) << name;
            const double lateTurnMs = threadCpuMs() - lateFrom;
            const int lateRedraws = *s.redraws - redrawsBefore;
            EXPECT_FALSE(s.loading()) << name;
            // Each block read shows the key line; a failed read ends with its error, once.
            EXPECT_EQ(s.shown->value(s.shown->size() - 1),
                      f.fails ? kReadError : QStringLiteral("Key contents have been updated."))
                << name;
            EXPECT_EQ(s.shown->count(kReadError), f.fails ? 1 : 0) << name;
            // The lines handed on before the cap stay stored.
            EXPECT_EQ(s.key("1"), f.lineEnds ? "a" : "b") << name;
            EXPECT_LT(readBusyMs, kBlockBusyMs) << name << " (loop held for " << readGapMs << " ms)";
            EXPECT_LT(lateTurnMs, kLateTurnMs) << name;
            // All those clears fall due together: the line is cleared, and redrawn, once.
            EXPECT_LE(lateRedraws, 1) << name;
        }
    }
}

namespace {

// The texts a label had whenever it was painted: what the page drew by
// itself, however soon a timer changes the label afterwards.
class PaintedTexts : public QObject {
public:
    explicit PaintedTexts(QLabel *label) : label_(label) { label->installEventFilter(this); }
    bool contains(const QString &text) const { return texts_.contains(text); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == label_ && event->type() == QEvent::Paint)
            texts_ << label_->text();
        return false;
    }

private:
    QLabel *label_;
    QStringList texts_;
};

} // namespace

// On the pages themselves: the busy overlay comes down with the read error,
// and the page paints its red line by itself: each block's key line and,
// where no line came before it whose timer could clear it first, the error.
TEST_F(ReplyBounds, TheOverlayComesDownWithTheReadError)
{
    const QString keyLine = QStringLiteral("Key contents have been updated.");
    const QJsonObject lines{{"command", "channel01;"}, {"flood", 64 * KiB + 1}};
    QJsonObject bare = lines;
    bare["lineEnds"] = false;
    for (const QString &model : {QStringLiteral("rovane2"), QStringLiteral("gallix")}) {
        for (const bool lineEnds : {true, false}) {
            const std::string name = model.toStdString() + (lineEnds ? ", lines" : ", no line ends");
            LoopMeter meter;
            auto rig = screenrig::open(model, screenrig::directions(model).first(), 0, true, {}, false,
                                       QJsonArray{lineEnds ? lines : bare});
            ASSERT_TRUE(rig) << name;
            meter.reset();
            QStringList shown;
            PaintedTexts painted(rig->page()->statusLine());
            QObject::connect(rig->core(), &ChannelSettingCore::statusShown, &painted,
                             [&](const QString &message) { shown << message; });
            ASSERT_TRUE(shellrig::waitFor([&] {
                return shown.contains(kReadError) && painted.contains(lineEnds ? keyLine : kReadError);
            })) << name;
            ASSERT_TRUE(rig->waitLoaded()) << name;
            EXPECT_EQ(shown.value(shown.size() - 1), kReadError) << name;
            EXPECT_FALSE(rig->page()->overlay() && rig->page()->overlay()->isVisible()) << name;
            // With the page's redraws between the blocks.
            EXPECT_LT(meter.maxBusyMs(), kPageBusyMs) << name;
            waitForTheStatusTimers();
        }
    }

    tavrik::setDelayScale(0.25);
    SetUpPorts(QJsonDocument(QJsonObject{{"ports", QJsonArray{models().last().port}}}).toJson());
    script(kPort, scriptJson({{"command", "read100;"}, {"flood", 64 * KiB + 1}, {"lineEnds", false}}));
    auto *view = new PirokView("tavrik-pirok", "std", kPort);
    PageStack stack;
    stack.setRoot(view);
    const PaintedTexts painted(view->statusLine());
    stack.show();
    ASSERT_TRUE(shellrig::waitFor([&] { return painted.contains(kReadError); }));
    ASSERT_TRUE(shellrig::waitFor([&] { return !view->state().isReading(); }));
    EXPECT_FALSE(view->overlay() && view->overlay()->isLoading());
    waitForTheStatusTimers();
}
