// The program started as a user starts it, with eight simulated devices,
// against a bare window of the same size: the time to the first frame and
// the resident memory with the cards. Eight devices answering at once: the
// time from the start of the main window to the last card shown, against the
// protocol pauses of one identification.
#include <QApplication>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include "common/async.h"
#include "common/first_paint.h"
#include "common/func.h"
#include "support/bench_stats.h"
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

// One start of an executable, as a user starts it, on a home of its own.
struct Start {
    double firstFrameMs = -1;
    long memoryKiB = -1;
};

// The demo's devices: ten that answer, eight of them with a card.
int demoDevices()
{
    QFile file(QStringLiteral(TAVRIK_DEMO_DEVICES));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    int devices = 0;
    for (const QJsonValue &p : QJsonDocument::fromJson(file.readAll()).object().value("ports").toArray())
        devices += p.toObject().contains("device");
    return devices;
}

// Starts the executable and waits for its first frame and for that many
// devices to be identified; then its resident memory once the loop has had a
// moment to settle.
std::optional<Start> startOnce(const QString &program, int devices, const QString &serverUrl)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavrik-start-XXXXXX"));
    QDir().mkpath(home.path() + QStringLiteral("/Documents"));
    QDir().mkpath(home.path() + QStringLiteral("/.runtime"));
    QFile::setPermissions(home.path() + QStringLiteral("/.runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/.runtime"));
    env.insert(QStringLiteral("LIBSERIALPORT_PATH"), testenv::devsimLibrary());
    env.insert(QStringLiteral("TAVRIK_DEVSIM_CONFIG"), QStringLiteral(TAVRIK_DEMO_DEVICES));
    env.insert(QStringLiteral("TAVRIK_SERVER_URL"), serverUrl);
    env.insert(QStringLiteral("TAVRIK_FIRST_PAINT_REPORT"), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setStandardErrorFile(QProcess::nullDevice());

    std::optional<long long> paintNs;
    int identified = 0;
    QByteArray pending;
    QObject::connect(&child, &QProcess::readyReadStandardOutput, [&] {
        pending += child.readAllStandardOutput();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line.startsWith("firstPaint "))
                paintNs = line.split(' ').value(1).toLongLong();
            else if (line.startsWith("deviceConfirm finalize for "))
                ++identified;
        }
    });
    const long long startNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    child.start(program, {});
    const bool done = waitFor([&] { return paintNs && identified >= devices; }, 120000);
    std::optional<Start> start;
    if (done) {
        testenv::spin(300);
        start = Start{(*paintNs - startNs) / 1e6,
                      residentKiB(QStringLiteral("/proc/%1/status").arg(child.processId()))};
    }
    child.kill();
    child.waitForFinished();
    return start;
}

TEST(ShellBench, StartUpAgainstABareWindow)
{
    const QString program = qEnvironmentVariable("TAVRIK_TEST_TOOL");
    ASSERT_FALSE(program.isEmpty());
    ASSERT_FALSE(testenv::devsimLibrary().isEmpty());
    const int devices = demoDevices();
    ASSERT_GT(devices, 0);
    testenv::WebServer server;
    // Taken in turns, so that a load on the machine weighs on both alike; the
    // first start of each warms the file cache and is not counted.
    constexpr int kStarts = 7;
    std::vector<double> bareFrame, toolFrame, bareMemory, toolMemory;
    for (int i = 0; i <= kStarts; ++i) {
        const std::optional<Start> bare = startOnce(QStringLiteral(TAVRIK_BARE_WINDOW), 0, server.url());
        ASSERT_TRUE(bare) << "the bare window showed no frame";
        const std::optional<Start> tool = startOnce(program, devices, server.url());
        ASSERT_TRUE(tool) << "the program showed no frame or not all its cards";
        if (i == 0)
            continue;
        bareFrame.push_back(bare->firstFrameMs);
        toolFrame.push_back(tool->firstFrameMs);
        bareMemory.push_back(bare->memoryKiB / 1024.0);
        toolMemory.push_back(tool->memoryKiB / 1024.0);
    }
    const double frameRatio = median(toolFrame) / median(bareFrame);
    const double memoryRatio = median(toolMemory) / median(bareMemory);
    std::printf("\n== start-up: the program against a bare window (median of %d starts each) ==\n", kStarts);
    std::printf("first frame:     program %6.1f ms, bare window %6.1f ms: %.2fx (goal <= 2x: %s)\n",
                median(toolFrame), median(bareFrame), frameRatio, frameRatio <= 2 ? "met" : "missed");
    std::printf("resident memory: program %6.1f MiB with the demo's cards, bare window %6.1f MiB: %.2fx (goal <= 2x: %s)\n",
                median(toolMemory), median(bareMemory), memoryRatio, memoryRatio <= 2 ? "met" : "missed");
}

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

    QElapsedTimer clock;
    clock.start();
    AppWindow window;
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

    int shown = 0;
    for (DeviceCheck *card : window.home()->deviceCards())
        shown += card->isVisible() && card->headingText() && !card->headingText()->text().startsWith("-(");
    EXPECT_EQ(shown, ids.size());

    std::printf("\n== shell bench: %lld simulated devices at once ==\n", static_cast<long long>(ids.size()));
    std::printf("protocol pauses of one identification: %d ms\n", kIdentificationPausesMs);
    std::printf("start to last card shown:              %lld ms (%.2fx one identification; goal <= 1.20x)\n",
                static_cast<long long>(lastCard), double(lastCard) / kIdentificationPausesMs);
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
