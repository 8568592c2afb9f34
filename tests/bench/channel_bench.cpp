// The channel-settings core against a simulated device answering at once:
// a channel load's and a Quimbel all-key clear's time beyond their protocol
// pauses, and the user-interface loop's longest block while a full dump
// arrives in 64-byte blocks. Prints its figures.
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "device/quimbelSetting.h"
#include "support/bench_stats.h"
#include "support/channel_rig.h"
#include "support/loop_meter.h"

namespace {

const QString kPort = QStringLiteral("/dev/cu.usbmodemBENCH");
constexpr int kRuns = 5;

class ChannelBench : public testenv::ChannelRigTest {
protected:
    void SetUp() override
    {
        QJsonObject cells;
        for (int k = 0; k < 63; ++k) {
            cells.insert(QString::number(1000 + k), 4 + k);
            cells.insert(QString::number(2000 + k), k % 2 ? 129 : 0);
            cells.insert(QString::number(6000 + k), 0);
            cells.insert(QString::number(7000 + k), 0);
        }
        SetUpDevice(testenv::channelPort(kPort, "tavrik-quimbel", 63, 4,
                                         {{"dumpGapMs", 3}, {"channelCells", QJsonObject{{"0", cells}}}}),
                    1.0);
    }
};

} // namespace

TEST_F(ChannelBench, LoadClearAndLoopBlocks)
{
    const auto s = QuimbelViewState::create("tavrik-quimbel", "std", kPort);
    ScreenServices yes;
    yes.confirm = [](QString) -> QCoro::Task<std::optional<bool>> { co_return true; };
    s->setServices(yes);

    // A load: three queries (50 ms after each, and the serial layer's 200 ms
    // after the fast line settings), the dump fetch (2 s, 200 ms, 500 ms,
    // 500 ms listening, 500 ms) and 100 ms. The dump comes 520 ms after its
    // command, inside the listening time, 64 bytes every 3 ms.
    const double loadPauses = 3 * (50 + 200) + 2000 + 200 + 500 + 500 + 500 + 100;
    std::vector<double> loads, blocks, handling;
    for (int run = 0; run < kRuns; ++run) {
        script(kPort, R"({"command": "channel01;", "delayMs": 520})");
        LoopMeter meter;
        QElapsedTimer t;
        t.start();
        auto task = s->changeChannel("channel", "1");
        meter.reset();
        testenv::run(std::move(task));
        loads.push_back(double(t.elapsed()) - loadPauses);
        blocks.push_back(meter.maxGapMs());
        EXPECT_FALSE(s->keys()->valueOr("P2", "").isEmpty());
    }

    // One block's handling, measured alone: 64 bytes of key lines.
    {
        s->keyDisplayBegin();
        QString dump;
        for (int k = 0; k < 63; ++k)
            dump += QString::number(1000 + k) + QString::number(4 + k) + "\r\n";
        for (qsizetype from = 0; from < dump.size(); from += 64) {
            QElapsedTimer t;
            t.start();
            s->keyDisplayUpdate(dump.mid(from, 64));
            handling.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        s->keyDisplayEnd();
    }

    // A Quimbel clear: 252 writes, each with its 30 ms pause before closing.
    std::vector<double> clears;
    for (int run = 0; run < 2; ++run) {
        sim().clearTrace();
        QElapsedTimer t;
        t.start();
        testenv::run(s->allKeyClear());
        clears.push_back(double(t.elapsed()) - 252 * 30);
        EXPECT_EQ(cellWrites(kPort).size(), 252);
    }

    // Baselines on this machine: the loop idling, and 252 timer pauses of 30 ms alone.
    std::vector<double> idle;
    for (int run = 0; run < 3; ++run) {
        LoopMeter meter;
        meter.reset();
        testenv::spin(1500);
        idle.push_back(meter.maxGapMs());
    }
    QElapsedTimer timers;
    timers.start();
    testenv::run([]() -> QCoro::Task<> {
        for (int i = 0; i < 252; ++i)
            co_await tavrik::delay(30);
    }());
    const double timerLateness = double(timers.elapsed()) - 252 * 30;

    std::printf("channel load beyond its pauses: median %.1f ms (max %.1f)\n", median(loads),
                *std::max_element(loads.begin(), loads.end()));
    std::printf("Quimbel all-key clear (252 writes) beyond its pauses: median %.1f ms (max %.1f)\n", median(clears),
                *std::max_element(clears.begin(), clears.end()));
    std::printf("longest loop block during a load with a 64-byte-block dump: median %.2f ms (max %.2f)\n",
                median(blocks), *std::max_element(blocks.begin(), blocks.end()));
    std::printf("baselines: longest loop block while idle %.2f ms; 252 timer pauses of 30 ms alone run %.1f ms late\n",
                *std::max_element(idle.begin(), idle.end()), timerLateness);
    std::printf("one 64-byte dump block's handling: median %.3f ms (max %.3f)\n", median(handling),
                *std::max_element(handling.begin(), handling.end()));
}
