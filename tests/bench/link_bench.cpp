// Cost of each serial routine beyond its protocol pauses, against the
// simulated device answering at once, and the longest stall of the
// user-interface loop during the exchanges. Prints its figures.
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "common/async.h"
#include "common/func.h"
#include "support/bench_stats.h"
#include "support/loop_meter.h"
#include "support/link_fixture.h"

namespace {

const char kConfig[] = R"({"ports": [
  {"name": "/dev/ttyLeo", "product": "Arduino Leonardo", "device": {"id": "tavrik-pirok", "version": 7,
   "replies": {"read100;": ["100,1\r\n101,2\r\n102,3\r\n"]}}},
  {"name": "/dev/ttyPico", "product": "Pico2", "device": {"id": "tavrik-sundra2", "version": 3}}
]})";

constexpr int kRuns = 20;

struct Figure {
    const char *routine;
    double pausesMs;
    int pauses;   // timer pauses the routine takes on this road
    int commands; // commands it writes
    std::function<QCoro::Task<>()> run;
};

class LinkBench : public testenv::DeviceLinkTest {
protected:
    void SetUp() override { SetUpPorts(kConfig); }
};

} // namespace

TEST_F(LinkBench, OverheadPerExchange)
{
    const QString leo = QStringLiteral("/dev/ttyLeo");
    const QString pico = QStringLiteral("/dev/ttyPico");
    const QString file = testenv::home() + QStringLiteral("/preset.dat");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(300, 'p'));
    }
    const PortHandle handle(leo);
    const std::vector<Figure> figures = {
        // The pause helper alone: what a timer itself adds to each pause,
        // and what the machine's load does to the loop.
        {"delay(30) alone", 30, 1, 0, []() -> QCoro::Task<> { co_await tavrik::delay(30); }},
        {"delay(1000) alone", 1000, 1, 0, []() -> QCoro::Task<> { co_await tavrik::delay(1000); }},
        {"paramUpdate", 0, 0, 1, [&]() -> QCoro::Task<> { EXPECT_EQ(co_await paramUpdate(handle, "version;"), 7); }},
        {"paramUpdateStr", 1000, 1, 1,
         [&]() -> QCoro::Task<> { EXPECT_EQ(co_await paramUpdateStr(handle, "ready;"), "tavrik-pirok"); }},
        {"SerialWrite", 100, 1, 1, [&]() -> QCoro::Task<> { EXPECT_TRUE(co_await SerialWrite(leo, "01012;")); }},
        {"SerialWriteCheck", 30, 1, 1,
         [&]() -> QCoro::Task<> { EXPECT_TRUE(co_await SerialWriteCheck(0, leo, "01012;")); }},
        {"SerialWritePrepare", 1300, 3, 1, [&]() -> QCoro::Task<> { EXPECT_TRUE(co_await SerialWritePrepare(0, leo)); }},
        {"deviceDataFetch", 3500, 4, 1,
         [&]() -> QCoro::Task<> {
             int blocks = 0;
             co_await deviceDataFetch(handle, "read100;", [&](QString) { ++blocks; });
             EXPECT_EQ(blocks, 1);
         }},
        // 200 + 200 + 300 + 3 blocks x 30 + 300 + 300 at 115200: announce, 3 blocks, end
        {"uploadFile (300 B)", 1390, 8, 5,
         [&]() -> QCoro::Task<> { EXPECT_TRUE(co_await uploadFile(pico, file, "/remote/preset.dat")); }},
    };

    LoopMeter meter;
    // The routines print their own lines; the table comes at the end.
    QStringList table;
    table << QString::asprintf("%-20s %6s %6s %10s %12s %12s %12s %12s  %s", "routine", "pause", "cmds", "pauses ms",
                "median ms", "overhead ms", "per cmd ms", "max stall ms", "goal (<=5 ms per command, no stall >10 ms)");
    for (const Figure &f : figures) {
        std::vector<double> overheads;
        double worstStall = 0;
        for (int i = 0; i < kRuns; ++i) {
            sim().clearTrace();
            meter.reset();
            const double start = now();
            testenv::run(f.run());
            overheads.push_back(now() - start - f.pausesMs);
            // A stall is a gap beyond the meter's own 1 ms period.
            worstStall = std::max(worstStall, meter.maxGapMs() - 1.0);
        }
        const double med = median(overheads);
        const double perCommand = f.commands ? med / f.commands : med;
        worstStall = std::max(0.0, worstStall);
        table << QString::asprintf("%-20s %6d %6d %10.0f %12.1f %12.2f %12.2f %12.2f  %s", f.routine, f.pauses, f.commands,
                    f.pausesMs, med + f.pausesMs, med, perCommand, worstStall,
                    perCommand <= 5.0 && worstStall <= 10.0 ? "met" : "missed");
    }
    std::printf("\nmedian of %d runs each, simulated device answering at once\n%s\n", kRuns,
                table.join(QLatin1Char('\n')).toLocal8Bit().constData());
    std::fflush(stdout);
}
