// A whole Gallix preset replay (prepare, 220 key writes, the 11-step chain)
// against a simulated device answering at once, set against the sum of its
// protocol pauses. Prints the figure.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

#include "common/async.h"
#include "device/gallixSetting.h"
#include "device/model_tables.h"
#include "support/labelled_orders.h"
#include "support/link_fixture.h"

namespace {

const char kConfig[] = R"({"ports": [
  {"name": "/dev/ttyGALLIX", "device": {"id": "tavrik-gallix", "version": 3, "direction": 0, "releaseWait": 50,
   "keyCount": 55, "channelCount": 10, "dumpGapMs": 0, "cells": {"0004": 0}}}
]})";

// The pauses on the road: the prepare's first attempt (1 s, 100 ms, 200 ms),
// 30 ms after each of the 220 key writes, 200 ms after each chain start.
constexpr double kPausesMs = 1000 + 100 + 200 + 220 * 30 + 11 * 200;

class MultiChannelBench : public testenv::DeviceLinkTest {
protected:
    void SetUp() override { SetUpPorts(kConfig); }
};

} // namespace

TEST_F(MultiChannelBench, GallixReplayAgainstItsPauses)
{
    resetModelTables();
    QStringList lines{"tavrik-gallix"};
    for (const QString &k : testenv::gallixFileKeys)
        lines << k + " :_ L-Shift + a";
    for (const QString &p : testenv::gallixFileParams)
        lines << p + " :_ 1";
    const QString folder = testenv::dataFolder() + "/user/preset/tavrik-gallix";
    QDir().mkpath(folder);
    QFile f(folder + "/bench");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lines.join('\n').toUtf8());
    f.close();

    auto g = GallixViewState::create("tavrik-gallix", "std", "/dev/ttyGALLIX");
    tavrik::setDelayScale(0.02);
    testenv::run(g->changeChannel("channel", "1"));
    testenv::run(g->loadFiles());
    g->selectPreset(int(g->presetFileNames().indexOf("bench")));
    tavrik::setDelayScale(1.0);
    sim().clearTrace();

    QElapsedTimer t;
    t.start();
    testenv::run(g->readPresetFile());
    const double took = double(t.elapsed());
    EXPECT_EQ(g->statusText(), "Preset file loaded.");
    const int writes = int(sim().writes("/dev/ttyGALLIX").size());
    std::printf("Gallix replay: %.0f ms against %.0f ms of pauses: %.3f times (%d writes)\n", took, kPausesMs,
                took / kPausesMs, writes);
    g->close();
    testenv::spin(400);
}
