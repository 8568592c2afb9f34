// Eight simulated devices answering at once: the time from the start of the
// main window to the last card shown, against the protocol pauses of one
// identification; the time to the first frame; the resident memory.
#include <QApplication>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstdio>

#include "common/async.h"
#include "common/func.h"
#include "support/loop_meter.h"
#include "common/widget/tn.h"
#include "device_check.h"
#include "device_check_state.h"
#include "example_app.h"
#include "main_entry.h"
#include "support/shell_rig.h"
#include "support/test_env.h"
#include "support/web_server.h"

using namespace shellrig;

namespace {

// The pauses of "ready;", "version;" and "direction;" at the 115200 settings:
// 200 after the settings each, and 1000 after writing "ready;".
constexpr int kIdentificationPausesMs = 200 + 1000 + 200 + 200;

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

class FirstPaint : public QObject {
public:
    qint64 at = -1;
    QElapsedTimer *clock = nullptr;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && at < 0)
            at = clock->elapsed();
        return false;
    }
};

TEST(ShellBench, EightDevicesIdentifyInParallel)
{
    ASSERT_TRUE(sim().ok()) << sim().loadError().toStdString();
    const QStringList ids{"tavrik-gallix", "tavrik-rovane", "tavrik-fenrik", "tavrik-pirok",
                          "tavrik-corvel", "tavrik-sundra", "tavrik-sundra2", "tavrik-rovane2"};
    testenv::WebServer server;
    QJsonArray ports;
    for (int i = 0; i < ids.size(); ++i) {
        ports.append(port(QStringLiteral("/dev/cu.usbmodem%1").arg(1101 + i * 100), device(ids[i], 30, i % 2),
                          "Arduino", i % 2 ? "UNO R4 Minima" : "Pico2"));
        server.set("/product/" + ids[i] + "/update.dat", "LATESTVER30;");
    }
    server.set("/product/setting-tool/update.dat", "tool\nVER:24");
    ASSERT_TRUE(load(ports));
    const long before = residentKiB();

    QElapsedTimer clock;
    FirstPaint paint;
    paint.clock = &clock;
    clock.start();
    AppWindow window;
    qApp->installEventFilter(&paint);
    setupWindow(&window);
    window.show();
    ExampleAppState *state = window.home()->state();
    qint64 lastCard = -1;
    ASSERT_TRUE(waitFor([&] {
        const auto &cards = state->cards();
        const bool done = cards.size() == ids.size()
            && std::all_of(cards.begin(), cards.end(), [](const auto &c) { return c->identified(); });
        if (done && lastCard < 0)
            lastCard = clock.elapsed();
        return done;
    }, 20000));
    testenv::spin(200);
    const long after = residentKiB();

    int shown = 0;
    for (DeviceCheck *card : window.home()->deviceCards())
        shown += card->isVisible() && card->headingText() && !card->headingText()->text().startsWith("-(");
    EXPECT_EQ(shown, ids.size());

    std::printf("\n== shell bench: %lld simulated devices at once ==\n", static_cast<long long>(ids.size()));
    std::printf("protocol pauses of one identification: %d ms\n", kIdentificationPausesMs);
    std::printf("start to last card shown:              %lld ms (%.2fx one identification; goal <= 1.20x)\n",
                static_cast<long long>(lastCard), double(lastCard) / kIdentificationPausesMs);
    std::printf("start to first frame:                  %lld ms\n", static_cast<long long>(paint.at));
    std::printf("resident memory with the cards:        %.1f MiB (%.1f MiB before the window)\n",
                after / 1024.0, before / 1024.0);
}

} // namespace

namespace {

// A coroutine of its own, not a lambda's: a lambda's captures die with the
// lambda while the coroutine still runs.
QCoro::Task<> moveThenMark(bool *done)
{
    co_await moveOldFolders();
    *done = true;
}

// Thousands of legacy files move while the loop is watched: its longest block.
TEST(ShellBench, LegacyFolderMoveLeavesTheLoopFree)
{
    const QString base = testenv::dataFolder();
    constexpr int kFiles = 5000;
    for (int i = 0; i < kFiles; ++i) {
        const QString path = base + QStringLiteral("/macro/dev%1/m%2").arg(i % 50).arg(i);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1024, 'm'));
    }
    LoopMeter meter;
    bool done = false;
    QElapsedTimer clock;
    clock.start();
    meter.reset();
    tavrik::startDetached(moveThenMark(&done), QStringLiteral("move"));
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double stall = std::max(0.0, meter.maxGapMs() - 1.0);
    std::printf("\n== legacy folder move: %d files of 1 KiB ==\n", kFiles);
    std::printf("move took %lld ms; longest loop block %.1f ms (goal < 10 ms: %s)\n",
                static_cast<long long>(clock.elapsed()), stall, stall < 10 ? "met" : "missed");
}

} // namespace
