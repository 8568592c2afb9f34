// A full Pirok dump handed to the screen in one block: the longest time the
// user-interface loop is blocked while it is parsed and the screen drawn.
// Prints its figure.
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/async.h"
#include "common/widget/page_stack.h"
#include "device/model_tables.h"
#include "device/pirokSetting.h"
#include "support/link_fixture.h"
#include "support/loop_meter.h"
#include "support/shell_rig.h"

namespace {

// Every cell of bank A and the device-wide cells, ascending, as the device sends them.
QString fullDump()
{
    QStringList lines;
    auto add = [&](int address, int value) { lines << QStringLiteral("%1%2").arg(address, 3, 10, QChar('0')).arg(value); };
    for (int i = 0; i < 41; ++i) {
        add(100 + i, 4 + i);
        add(150 + i, i % 2 ? 129 : 0);
        add(400 + i, i % 3 ? 0 : 128);
    }
    for (int p : {42, 43, 44, 45, 46, 47, 48, 96, 97, 98})
        add(100 + p, p == 98 ? 0 : 3);
    for (int a = 441; a <= 449; ++a)
        add(a, a % 3 == 0 ? 97 : 0);
    for (int a = 900; a <= 907; ++a)
        add(a, 0);
    std::sort(lines.begin(), lines.end());
    return lines.join("\r\n") + "\r\n";
}

} // namespace

TEST(TwoBankBench, FullPirokDumpInOneBlock)
{
    // No device: the screen's own read ends at once with the read error.
    tavrik::setDelayScale(0.01);
    resetModelTables();
    PageStack stack;
    stack.resize(1400, 1000);
    auto *view = new PirokView("tavrik-pirok", "std", "/dev/ttyNONE");
    stack.setRoot(view);
    stack.show();
    ASSERT_TRUE(shellrig::waitFor([&] { return !view->state().isReading(); }, 30000));
    view->state().params()->insert("version", 41);
    view->render();
    testenv::spin(100);

    const QString dump = fullDump();
    std::vector<double> gaps, parses;
    for (int run = 0; run < 7; ++run) {
        resetModelTables();
        view->state().params()->insert("version", 41);
        testenv::spin(50);
        LoopMeter meter;
        testenv::spin(20);
        meter.reset();
        QElapsedTimer t;
        t.start();
        view->state().keyDisplayUpdate(dump);
        view->state().keyDisplayUpdate(QString()); // the end of the fetch
        parses.push_back(double(t.nsecsElapsed()) / 1e6);
        testenv::spin(50); // the coalesced redraw runs here
        gaps.push_back(std::max(meter.maxGapMs(), parses.back()));
    }
    std::sort(gaps.begin(), gaps.end());
    std::sort(parses.begin(), parses.end());
    std::printf("Pirok full dump (%d lines) in one block: parse %.2f ms, longest loop block %.2f ms (median of 7; "
                "worst %.2f ms)\n",
                int(dump.count('\n')), parses[3], gaps[3], gaps.back());
    EXPECT_FALSE(pirokKeys()->valueOr("1", "").isEmpty());
    EXPECT_EQ(pirokParams()->valueOr("wheelVel", -1), 3);
}
