// The Gallix, Rovane and Fenrik states against the simulated device: the
// channel protocol, the writes, the shared maps, presets and their replay.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <sys/stat.h>
#include <unistd.h>

#include "common/async.h"
#include "common/const/key_catalogue.h"
#include "common/func.h"
#include "device/fenrikSetting.h"
#include "device/gallixSetting.h"
#include "device/model_tables.h"
#include "device/rovaneSetting.h"
#include "support/channel_rig.h"
#include "support/kept_files.h"
#include "support/labelled_orders.h"
#include "support/status_record.h"
#include "support/time_bounds.h"

namespace {

// Port names that match the names in kConfig; the simulator is addressed by them.
const QString G = QStringLiteral("/dev/ttyGALLIX");
const QString R = QStringLiteral("/dev/ttyROVANE");
const QString F = QStringLiteral("/dev/ttyFENRIK");

// Three simulated devices, one per model, each with its id, version, release wait, key and channel
// counts and a cell map; version 3 and releaseWait 50 are what a Gallix channel read stores.
const char kConfig[] = R"({"ports": [
  {"name": "/dev/ttyGALLIX", "device": {"id": "tavrik-gallix", "version": 3, "direction": 0, "releaseWait": 50,
   "keyCount": 55, "channelCount": 10, "lineEnd": "\n", "dumpBlockBytes": 100000, "dumpGapMs": 0,
   "cells": {"0004": 0}}},
  {"name": "/dev/ttyROVANE", "device": {"id": "tavrik-rovane", "version": 2, "direction": 1, "releaseWait": 50,
   "keyCount": 35, "channelCount": 10, "lineEnd": "\n", "dumpBlockBytes": 100000, "dumpGapMs": 0,
   "cells": {"0004": 0}}},
  {"name": "/dev/ttyFENRIK", "device": {"id": "tavrik-fenrik", "version": 5, "direction": 1, "releaseWait": 50,
   "keyCount": 20, "channelCount": 5, "lineEnd": "\n", "dumpBlockBytes": 100000, "dumpGapMs": 0,
   "cells": {"0004": 0}}}
]})";

// Selects the state class in make and the port in portOf.
enum class Model { Gallix, Rovane, Fenrik };

QString portOf(Model m)
{
    return m == Model::Gallix ? G : m == Model::Rovane ? R : F;
}

// Builds the state for the model with its id, variant text and port, and installs a confirm
// service that always answers yes, so confirmed actions such as allKeyClear go through unless a
// case swaps it.
std::shared_ptr<MultiChannelSettingState> make(Model m)
{
    std::shared_ptr<MultiChannelSettingState> s;
    switch (m) {
    case Model::Gallix: s = GallixViewState::create("tavrik-gallix", "std", G); break;
    case Model::Rovane: s = RovaneViewState::create("tavrik-rovane", "rh", R); break;
    case Model::Fenrik: s = FenrikViewState::create("tavrik-fenrik", "rh", F); break;
    }
    ScreenServices services;
    services.confirm = [](QString) -> QCoro::Task<std::optional<bool>> { co_return true; };
    s->setServices(services);
    return s;
}

// Each case starts with the ports from kConfig, fresh program-wide tables and delays scaled to a
// twentieth.
class MultiChannel : public testenv::ChannelRigTest {
protected:
    void SetUp() override
    {
        SetUpPorts(kConfig);
        // The states work on program-wide maps, so without this a case would see what an earlier
        // one wrote.
        resetModelTables();
        // 0.05 makes each pause a twentieth of its length; timing cases set 1.0 or 0.25 instead.
        tavrik::setDelayScale(0.05);
    }

    // Reads a channel (counted from 1) and forgets what it sent.
    static void readChannel(MultiChannelSettingState &s, const QString &channel)
    {
        // Runs the full channel read (version, releaseWait, keyboard, channelNN) and then empties
        // the trace, so later checks see only the case's own writes.
        testenv::run(s.changeChannel("channel", channel));
        sim().clearTrace();
    }

    // Waits (by the loop) until the port has received this many writes.
    static bool waitForWrites(const QString &port, int count, int ms = 20000)
    {
        QElapsedTimer t;
        t.start();
        while (sim().writes(port).size() < count && t.elapsed() < ms)
            testenv::spin(5);
        return sim().writes(port).size() >= count;
    }
    static void settle(int ms = 300) { testenv::spin(ms); }

    // Runs a replay; gives the status line as it stood when the overlay came
    // down (a shortened status timer may clear it soon after).
    static QString replay(MultiChannelSettingState &s)
    {
        // Every changed signal is watched: when loading turns on it is noted, and on the first
        // change after it turns off the status text of that moment is kept.
        QString atEnd;
        bool loading = false;
        const auto c = QObject::connect(&s, &ChannelSettingCore::changed, [&] {
            if (s.isLoading())
                loading = true;
            else if (loading)
                atEnd = s.statusText(), loading = false;
        });
        // The connection captures locals by reference, so it is cut before returning.
        testenv::run(s.readPresetFile());
        QObject::disconnect(c);
        return atEnd;
    }

    // The replay's write chain as the device saw it: each setter is started
    // without waiting for the one before, so a write's "complete;" or
    // "ledColor;" may come after the next setter's write. What holds: the
    // writes in chain order, each followed (somewhere later) by its own
    // follower, and nothing else.
    static void expectChain(const QStringList &sent, const QList<std::pair<QString, QString>> &chain)
    {
        // writes gathers every command that is not a follower; the n-th write adds chain entry n's
        // follower to pending, and each follower must remove one pending match. E.g. sent "A B
        // complete; ledColor;" with chain {A, ledColor;}, {B, complete;} passes. Writes past the
        // chain add nothing to pending, so their followers fail, and the list comparison catches
        // them too.
        QStringList writes, pending;
        for (const QString &command : sent) {
            if (command != "complete;" && command != "ledColor;") {
                writes << command;
                if (writes.size() <= chain.size())
                    pending << chain.at(writes.size() - 1).second;
                continue;
            }
            // indexOf takes the first pending match, so followers with the same text are
            // interchangeable.
            const qsizetype waiting = pending.indexOf(command);
            EXPECT_GE(waiting, 0) << command.toStdString() << " with no write before it in "
                                  << sent.join(' ').toStdString();
            if (waiting >= 0)
                pending.removeAt(waiting);
        }
        QStringList expected;
        for (const auto &step : chain)
            expected << step.first;
        EXPECT_EQ(writes, expected) << sent.join(' ').toStdString();
        EXPECT_TRUE(pending.isEmpty()) << "no follower for " << pending.join(' ').toStdString();
    }

    // The four key cells of a key, as written.
    static QStringList keyCells(int ch, int k, int code, int m1, int m2, int flag)
    {
        // Pads to four digits; keyCells(0, 5, 97, 129, 0, 0) gives "100597;", "2005129;", "70050;"
        // and "60050;". Channels step by 100, so a key index must stay below 100.
        auto cell = [](int c) { return QString::number(c).rightJustified(4, '0'); };
        return {cell(1000 + 100 * ch + k) + QString::number(code) + ";",
                cell(2000 + 100 * ch + k) + QString::number(m1) + ";",
                cell(7000 + 100 * ch + k) + QString::number(m2) + ";",
                cell(6000 + 100 * ch + k) + QString::number(flag) + ";"};
    }
};

// ---------------------------------------------------------------- records

TEST_F(MultiChannel, RecordsCarryTheModelsDifferences)
{
    const MultiChannelModel g = gallixModel(), r = rovaneModel(), f = fenrikModel();
    // Key counts match the profiles: 55, 35 and 20.
    EXPECT_EQ(g.channel.keyIds.size(), 55);
    EXPECT_EQ(r.channel.keyIds.size(), 35);
    EXPECT_EQ(f.channel.keyIds.size(), 20);
    // Spot checks of the device order: Gallix slot 11 is Z2 and 54 is Fwd2, Rovane 4 is P1, Fenrik
    // starts with P2 and ends with Right.
    EXPECT_EQ(g.channel.keyIds.at(11), "Z2");
    EXPECT_EQ(g.channel.keyIds.at(54), "Fwd2");
    EXPECT_EQ(r.channel.keyIds.at(4), "P1");
    EXPECT_EQ(r.channel.keyIds.at(34), "Right");
    EXPECT_EQ(f.channel.keyIds.at(0), "P2");
    EXPECT_EQ(f.channel.keyIds.at(19), "Right");
    EXPECT_EQ(g.channel.channelCount, 10);
    EXPECT_EQ(r.channel.channelCount, 10);
    EXPECT_EQ(f.channel.channelCount, 5);
    EXPECT_EQ(g.channel.modes, (QStringList{"Game", "Work", "Mouse", "Pad"}));
    EXPECT_EQ(r.channel.modes, (QStringList{"Mouse", "Scroll", "Key"}));
    EXPECT_EQ(f.channel.modes, (QStringList{"Mouse", "Scroll", "Key"}));
    EXPECT_EQ(g.channel.stickModes, (QStringList{"Left Stick", "Right Stick", "Left and View"}));
    // Gallix pauses 50 ms between queries and prints a console line for them; the trackballs pause
    // 10 ms and print none, as the silent and pacing cases show.
    EXPECT_EQ(g.channel.queryPauseMs, 50);
    EXPECT_TRUE(g.channel.queryConsoleLine);
    for (const MultiChannelModel *m : {&r, &f}) {
        EXPECT_EQ(m->channel.queryPauseMs, 10);
        EXPECT_FALSE(m->channel.queryConsoleLine);
    }
    for (const MultiChannelModel *m : {&g, &r, &f})
        EXPECT_FALSE(m->channel.eepSaveAfterLayout);
    // Only Fenrik sends "complete;" after clearing all keys, which the clear case checks by count.
    EXPECT_FALSE(g.channel.completeAfterClear);
    EXPECT_FALSE(r.channel.completeAfterClear);
    EXPECT_TRUE(f.channel.completeAfterClear);

    // Dump offsets: Gallix 0-11, 13, 16, 18-22; trackballs 0-27.
    const QList<int> gallixOffsets{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 16, 18, 19, 20, 21, 22};
    // keys() come back ascending and values() in the same order, so each name lines up with its
    // offset: "senseFwd2" at 13, "tiltVel" at 16, "mouseSenseY" at 22.
    EXPECT_EQ(g.channel.paramIndex.keys(), gallixOffsets);
    const QStringList gallixNames{"mode",       "led",       "ledR",        "ledG",     "ledB",
                                  "senseFwd",   "senseLeft", "senseBwd",    "senseRight", "stickMode",
                                  "wheelVel",   "mouseVel",  "senseFwd2",   "tiltVel",  "mouseKeyVel",
                                  "mouseKeyAcc", "mouseKeyVelMax", "mouseSenseX", "mouseSenseY"};
    EXPECT_EQ(g.channel.paramIndex.values(), gallixNames);
    const QStringList trackballNames{
        "mode",        "led",          "ledR",          "ledG",         "ledB",          "ballVel",
        "elevationAngle", "ballScrVelX", "ballScrVelY", "ballScrLock",  "wheelVel",      "mouseVel",
        "invertX",     "invertY",      "swapXY",        "ballScrLockDuration", "tiltVel", "jiggler",
        "mouseKeyVel", "mouseKeyAcc",  "mouseKeyVelMax", "ballKeyThreshold", "ballKeyContinueFwd",
        "ballKeyContinueBwd", "ballKeyContinueLeft", "ballKeyContinueRight", "invertScrX", "invertScrY"};
    // Both trackballs read offsets 0 to 27 with the same names; offset 28 is not read, as the dump
    // row "rovane offset 28" shows.
    for (const MultiChannelModel *m : {&r, &f}) {
        QList<int> offsets;
        for (int o = 0; o < 28; ++o)
            offsets << o;
        EXPECT_EQ(m->channel.paramIndex.keys(), offsets);
        EXPECT_EQ(m->channel.paramIndex.values(), trackballNames);
        // Three replay steps each: the LED colours, as the trackball replay cases show.
        EXPECT_EQ(m->chain.size(), 3);
    }
    // Eleven steps in this order; the replay cases expect the writes in it, 200 ms apart before
    // scaling.
    ASSERT_EQ(g.chain.size(), 11);
    QStringList chainParams;
    for (const ReplayStep &s : g.chain)
        chainParams << s.param;
    EXPECT_EQ(chainParams, (QStringList{"senseFwd", "senseLeft", "senseBwd", "senseRight", "senseFwd2", "stickMode",
                                        "rotation", "mode", "ledR", "ledG", "ledB"}));
}

TEST_F(MultiChannel, StatesWorkOnTheProgramWideMapsAndANewCodeList)
{
    auto g = make(Model::Gallix), r = make(Model::Rovane), f = make(Model::Fenrik);
    EXPECT_EQ(g->keys(), gallixKeys());
    EXPECT_EQ(g->params(), gallixParams());
    EXPECT_EQ(r->keys(), rovaneKeys());
    EXPECT_EQ(r->params(), rovaneParams());
    EXPECT_EQ(f->keys(), fenrikKeys());
    EXPECT_EQ(f->params(), fenrikParams());
    // 306 codes; index 1 holds 97 and index 131 holds 256.
    EXPECT_EQ(g->keyCodeExt().size(), 306);
    EXPECT_EQ(g->keyCodeExt().at(1), 97);
    EXPECT_EQ(g->keyCodeExt().at(131), 256);
    EXPECT_EQ(g->keyList(), arrayKeyQwertyJisExt());
    // A new state has no preset selected (-1), no files listed and no folder yet.
    EXPECT_EQ(g->selectedPreset(), -1);
    EXPECT_TRUE(g->presetFileNames().isEmpty());
    EXPECT_EQ(g->presetFolder(), "");
    EXPECT_FALSE(g->isLoading());
    EXPECT_EQ(g->statusText(), "");
    EXPECT_EQ(g->pathSeparator(), "/");

    // Two Gallix screens share their maps; the trackballs keep theirs apart.
    auto g2 = GallixViewState::create("tavrik-gallix", "flip", G);
    g->keys()->insert("6", "a");
    g->params()->insert("senseFwd", 7);
    EXPECT_EQ(g2->keys()->value("6"), "a");
    EXPECT_EQ(g2->params()->value("senseFwd"), 7);
    r->params()->insert("ballVel", 9);
    // Rovane and Fenrik have separate maps, so Rovane's ballVel 9 leaves Fenrik's at 0.
    EXPECT_EQ(f->params()->value("ballVel"), 0);
    EXPECT_NE(r->params(), f->params());
    // The states see the reset: the key set above reads empty again and ballVel is back to 0.
    resetModelTables();
    EXPECT_EQ(g2->keys()->value("6"), "");
    EXPECT_EQ(r->params()->value("ballVel"), 0);
}

// ---------------------------------------------------------------- opening and channel read

TEST_F(MultiChannel, OpeningKeepsTheModelsChannels)
{
    // reply is the device's curCh answer and dump the channel read command it must lead to;
    // channel is the stored index, counted from 0.
    struct Case {
        Model model;
        const char *reply; // nullptr: silent
        const char *dump;
        int channel;
    } cases[] = {
        {Model::Gallix, "9", "channel10;", 9},  {Model::Gallix, "10", "channel01;", 0},
        {Model::Gallix, "12", "channel01;", 0}, {Model::Gallix, "-1", "channel01;", 0},
        {Model::Gallix, "x", "channel01;", 0},  {Model::Fenrik, "4", "channel05;", 4},
        {Model::Fenrik, "5", "channel01;", 0},  {Model::Fenrik, "9", "channel01;", 0},
        {Model::Rovane, "9", "channel10;", 9},  {Model::Rovane, "10", "channel01;", 0},
        {Model::Fenrik, nullptr, "channel01;", 0},
    };
    // An answer outside 0 to channelCount - 1, not a number, or missing falls back to channel 0
    // and "channel01;": Gallix 9 gives "channel10;" but 10 and 12 do not; Fenrik has 5 channels,
    // so 4 is its last.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.reply ? c.reply : "silent") + " " + c.dump);
        resetModelTables();
        sim().clearTrace();
        const QString port = portOf(c.model);
        // The reply as a JSON string with an escaped line end, or JSON null for no reply.
        const QByteArray reply = c.reply ? "\"" + QByteArray(c.reply) + "\\n\"" : QByteArray("null");
        script(port, QByteArray(R"({"command": "curCh;", "reply": )" + reply + "}").constData());
        auto s = make(c.model);
        s->initState();
        // curCh plus the four channel read commands make five writes.
        ASSERT_TRUE(waitForWrites(port, 5)) << sim().writes(port).join(' ').toStdString();
        const QStringList w = sim().writes(port);
        EXPECT_EQ(w.first(), "curCh;");
        EXPECT_TRUE(w.contains(c.dump));
        EXPECT_EQ(s->params()->value("channel"), c.channel);
        // Loading runs on after the writes; the state is closed only once it has ended.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !s->isLoading(); }, 20000));
        s->close();
    }
}

TEST_F(MultiChannel, ChannelTextGivesTheDumpCommandAndTheChannel)
{
    auto g = make(Model::Gallix);
    testenv::run(g->changeChannel("channel", "1"));
    // A channel read is four queries in this order, the last naming the channel with two digits
    // counted from 1.
    EXPECT_EQ(sim().writes(G), (QStringList{"version;", "releaseWait;", "keyboard;", "channel01;"}));
    // Text "1" stores 0 and "10" stores 9; version and releaseWait come from the simulated device.
    EXPECT_EQ(g->params()->value("channel"), 0);
    EXPECT_EQ(g->params()->value("version"), 3);
    EXPECT_EQ(g->params()->value("releaseWait"), 50);
    sim().clearTrace();
    testenv::run(g->changeChannel("channel", "10"));
    EXPECT_EQ(sim().writes(G).last(), "channel10;");
    EXPECT_EQ(g->params()->value("channel"), 9);
    auto r = make(Model::Rovane);
    testenv::run(r->changeChannel("channel", "3"));
    EXPECT_EQ(sim().writes(R).last(), "channel03;");
    EXPECT_EQ(r->params()->value("channel"), 2);
}

TEST_F(MultiChannel, SilentGallixPrintsFiveLinesPerQueryTheTrackballsNone)
{
    // Gallix gets no answer to five version queries; Rovane gets "?" five times.
    script(G, R"({"command": "version;", "times": 5, "reply": null})");
    script(R, R"({"command": "version;", "times": 5, "reply": "?\n"})");
    testenv::Capture capture;
    auto g = make(Model::Gallix);
    testenv::run(g->changeChannel("channel", "1"));
    // Each unanswered Gallix attempt prints version:65535, five in all; the read then stores 0 and
    // goes on to the rest.
    EXPECT_EQ(capture.linesStarting("version:"), QStringList(5, "version:65535"));
    EXPECT_EQ(capture.linesStarting("releaseWait:"), QStringList{"releaseWait:50"});
    EXPECT_EQ(capture.linesStarting("keyboard:"), QStringList{"keyboard:0"});
    EXPECT_EQ(g->params()->value("version"), 0);
    EXPECT_EQ(sim().writes(G).count("version;"), 5);
    EXPECT_EQ(sim().writes(G).last(), "channel01;");

    testenv::Capture quiet;
    auto r = make(Model::Rovane);
    testenv::run(r->changeChannel("channel", "1"));
    // Rovane also tries five times and stores 0, but prints no query lines.
    EXPECT_EQ(sim().writes(R).count("version;"), 5);
    EXPECT_EQ(r->params()->value("version"), 0);
    EXPECT_TRUE(quiet.linesStarting("version:").isEmpty());
    EXPECT_TRUE(quiet.linesStarting("keyboard:").isEmpty());
}

TEST_F(MultiChannel, QueriesArePacedFiftyAndTenMilliseconds)
{
    // Real delays here, since the gaps are measured.
    tavrik::setDelayScale(1.0);
    struct Case {
        Model model;
        int pauseMs;
    } cases[] = {{Model::Gallix, 50}, {Model::Fenrik, 10}};
    for (const Case &c : cases) {
        const QString port = portOf(c.model);
        // Two unanswered attempts, then the answer.
        script(port, R"({"command": "releaseWait;", "times": 2, "reply": "x\n"})");
        sim().clearTrace();
        auto s = make(c.model);
        testenv::run(s->changeChannel("channel", "1"));
        // Close times of the port in order, one per query attempt.
        QList<double> closes;
        for (const devsim::Event &e : sim().events(port, "close"))
            closes << e.time;
        // Five queries: each next one opens at least the pause after the last closed.
        const auto opens = sim().events(port, "open");
        // version, three releaseWait attempts and keyboard open the port five times, and the
        // channel command a sixth.
        ASSERT_GE(opens.size(), 6);
        for (int i = 1; i < 5; ++i) {
            // Gap from the previous close to this open: at least the pause less 1 ms of slack, and
            // below a bound widened for slow runs.
            const double gap = opens[i].time - closes[i - 1];
            EXPECT_GE(gap, c.pauseMs - 1) << i;
            EXPECT_LT(gap, testenv::slowRunBound(c.pauseMs + 1000)) << i;
        }
        // The third attempt's answer is stored.
        EXPECT_EQ(s->params()->value("releaseWait"), 50);
    }
}

TEST_F(MultiChannel, KeyboardAnswersChooseTheLabels)
{
    auto g = make(Model::Gallix);
    // The keyboard answer picks the label set: 4 gives the JIS list, 2 AZERTY, and 255, out of
    // range, stores 0 and gives plain QWERTY.
    script(G, R"({"command": "keyboard;", "reply": "4\n"})");
    testenv::run(g->changeChannel("channel", "1"));
    EXPECT_EQ(g->keyList().mid(0, 131), arrayKeyQwertyJisExt());
    EXPECT_EQ(g->keyList().size(), 306);
    script(G, R"({"command": "keyboard;", "reply": "255\n"})");
    testenv::run(g->changeChannel("channel", "1"));
    EXPECT_EQ(g->params()->value("keyboard"), 0);
    EXPECT_EQ(g->keyList().mid(0, 131), arrayKeyQwertyExt());
    script(G, R"({"command": "keyboard;", "reply": "2\n"})");
    testenv::run(g->changeChannel("channel", "1"));
    EXPECT_EQ(g->keyList().mid(0, 131), arrayKeyAzertyExt());
    // Past the first 131 layout labels come the extra labels, starting with Pad1.
    EXPECT_EQ(g->keyList().at(131), "Pad1");
}

// ---------------------------------------------------------------- dump parsing

TEST_F(MultiChannel, DumpRowsPerModel)
{
    // block is the dump text fed to the reader; param and key name what to check afterwards, an
    // empty name skipping that check; value is optional so "not read" can be told from a stored 0.
    struct Row {
        const char *name;
        Model model;
        int channel;
        QString block;
        QString param;       // parameter checked ("" none)
        std::optional<int> value;
        QString key;         // key checked ("" none)
        QString text;
    } rows[] = {
        {"gallix mode", Model::Gallix, 0, "01004\n", "mode", 4, "", ""},
        {"gallix rotation cell not read", Model::Gallix, 0, "01125\n", "rotation", std::nullopt, "", ""},
        {"gallix channel 1's mode", Model::Gallix, 0, "01503\n", "mode", 0, "", ""},
        {"gallix four characters", Model::Gallix, 0, "0012\n", "mode", 0, "", ""},
        {"gallix senseFwd2 at 13", Model::Gallix, 0, "01136\n", "senseFwd2", 6, "", ""},
        {"gallix offset 14 not read", Model::Gallix, 0, "01149\n01004\n", "mode", 4, "", ""},
        {"rovane ballScrLockDuration", Model::Rovane, 2, "02156\n", "ballScrLockDuration", 6, "", ""},
        {"rovane ballVel", Model::Rovane, 0, "01053\n", "ballVel", 3, "", ""},
        {"rovane invertScrY", Model::Rovane, 0, "01273\n", "invertScrY", 3, "", ""},
        {"rovane offset 28", Model::Rovane, 0, "01283\n", "mode", 0, "", ""},
        {"fenrik invertScrY", Model::Fenrik, 0, "01271\n", "invertScrY", 1, "", ""},
        {"rovane slot 20", Model::Rovane, 0, "102097\n", "", 0, "X", "a"},
        {"fenrik slot 20 skipped", Model::Fenrik, 0, "102097\n", "", 0, "Right", ""},
        {"gallix slot 60 skipped", Model::Gallix, 0, "106097\n", "", 0, "Fwd2", ""},
        {"gallix value 999 skipped", Model::Gallix, 0, "1005999\n", "", 0, "6", ""},
        {"gallix layers in order", Model::Gallix, 0, "100597\n2005129\n70050\n", "", 0, "6", "L-Shift + a"},
        {"gallix 6000 flag", Model::Gallix, 0, "100034\n60001\n", "", 0, "1", "Macro.3"},
        {"gallix address alone stops", Model::Gallix, 0, "01003\n1005\n01022\n", "ledR", 0, "", ""},
        {"gallix line before the stop", Model::Gallix, 0, "01003\n1005\n01022\n", "mode", 3, "", ""},
    };
    // Each dump line is a four-digit cell and its value: "01004" is cell 0100 value 4, channel 0
    // offset 0, so mode 4; "01503" belongs to channel 1 and is ignored on channel 0; "0012" is too
    // short; Gallix has no offset 12 or 14, so those lines are skipped and reading goes on; "1020"
    // is key slot 20, X on a Rovane but past Fenrik's 20 slots; "1005" with no value stops
    // reading, keeping earlier lines.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Reset per row so no row sees values an earlier row stored.
        resetModelTables();
        const MultiChannelModel m = row.model == Model::Gallix ? gallixModel()
                                    : row.model == Model::Rovane ? rovaneModel() : fenrikModel();
        ParamMap &params = *m.channel.params();
        KeyMap &keys = *m.channel.keys();
        // Removing rotation lets the row "rotation cell not read" see an absent entry rather than
        // a stored default.
        params.remove("rotation");
        // Labels and codes are parallel lists, index for index, so the function key entries follow
        // the extended ones in both.
        const QStringList labels = arrayKeyQwertyExt() + arrayKeyFn();
        QList<int> codes = arrayKeyCodeExt();
        codes += arrayKeyFnCode();
        DumpReader::Sink sink;
        sink.param = [&](const QString &n, int v) { params.insert(n, v); };
        // Layer 0 replaces the key's text; a higher layer with a label puts "label + " before the
        // text so far, so cells 1000 then 2000 give "a" then "L-Shift + a"; an empty label, as the
        // 7000 line with value 0 gives here, changes nothing.
        sink.key = [&](const QString &id, const QString &label, int layer) {
            if (layer == 0)
                keys.insert(id, label);
            else if (!label.isEmpty())
                keys.insert(id, label + " + " + keys.valueOr(id, ""));
        };
        DumpReader reader(m.channel, row.channel, labels, codes, sink);
        reader.feed(row.block);
        reader.finish();
        if (!row.param.isEmpty()) {
            EXPECT_EQ(params.value(row.param), row.value);
        }
        if (!row.key.isEmpty()) {
            EXPECT_EQ(keys.value(row.key), row.text);
        }
    }
}

TEST_F(MultiChannel, DumpCutBetweenBlocksIsJoined)
{
    auto g = make(Model::Gallix);
    // Cells for key "6" (slot 5: its code, then its first modifier) and for senseFwd (0105 is
    // channel 0 offset 5).
    sim().setCell(G, "1005", 97);
    sim().setCell(G, "2005", 129);
    sim().setCell(G, "0105", 2);
    // Cuts inside addresses, values and line ends.
    script(G, R"({"command": "channel01;", "cuts": [2, 13, 38, 45, 401, 402, 1003, 1500, 1601], "gapMs": 1})");
    testenv::run(g->changeChannel("channel", "1"));
    // The cut pieces give the same result as one block; cells not set for the simulator come back
    // as 255, as senseLeft and mouseSenseY show.
    EXPECT_EQ(g->keys()->value("6"), "L-Shift + a");
    EXPECT_EQ(g->params()->value("senseFwd"), 2);
    EXPECT_EQ(g->params()->value("senseLeft"), 255);
    EXPECT_EQ(g->params()->value("mouseSenseY"), 255);
    EXPECT_FALSE(g->isLoading());
}

// ---------------------------------------------------------------- writes

struct KeyCase {
    const char *name;
    Model model;
    const char *channel; // counted from 1
    const char *key;
    const char *text;
    QStringList writes;
};

TEST_F(MultiChannel, KeyWriteTranscripts)
{
    // Gallix "6" is slot 5 on channel 0; Pad1 on key "1" is code 0 with the 6000 flag 1; for Fwd2
    // (slot 54 of channel 9) "L-Ctrl + L-Shift + a" puts 129 in the 2000 cell and 128 in the 7000
    // cell; an empty text clears all four.
    const KeyCase cases[] = {
        {"gallix 6", Model::Gallix, "1", "6", "L-Shift + a", keyCells(0, 5, 97, 129, 0, 0)},
        {"gallix Pad1", Model::Gallix, "3", "1", "Pad1", keyCells(2, 0, 0, 0, 0, 1)},
        {"gallix Fwd2", Model::Gallix, "10", "Fwd2", "L-Ctrl + L-Shift + a", keyCells(9, 54, 97, 129, 128, 0)},
        {"fenrik Right", Model::Fenrik, "5", "Right", "a", keyCells(4, 19, 97, 0, 0, 0)},
        {"rovane P1", Model::Rovane, "3", "P1", "b", keyCells(2, 4, 98, 0, 0, 0)},
        {"rovane Right", Model::Rovane, "10", "Right", "", keyCells(9, 34, 0, 0, 0, 0)},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = make(c.model);
        readChannel(*s, c.channel);
        // A value other than the expected one, so the check below shows the map entry was
        // overwritten.
        s->keys()->insert(c.key, "z");
        // updateKey returns true when the write succeeded.
        EXPECT_TRUE(testenv::run(s->updateKey(c.key, c.text, true)));
        // The four cells in order 1000, 2000, 7000, 6000, and one "complete;" after them.
        EXPECT_EQ(sim().writes(portOf(c.model)), c.writes + QStringList{"complete;"});
        EXPECT_EQ(s->keys()->value(c.key), c.text);
        EXPECT_FALSE(s->isLoading());
    }
}

TEST_F(MultiChannel, AllKeyClearTranscripts)
{
    // writes is four cells per key: 55, 35 and 20 keys give 220, 140 and 80; only Fenrik adds a
    // "complete;".
    struct Case {
        Model model;
        int writes;
        const char *first;
        bool complete;
    } cases[] = {{Model::Gallix, 220, "1", false}, {Model::Rovane, 140, "1", false}, {Model::Fenrik, 80, "P2", true}};
    for (const Case &c : cases) {
        auto s = make(c.model);
        readChannel(*s, "1");
        // A set key, so the check shows clearing empties its map entry too.
        s->keys()->insert(c.first, "a");
        testenv::run(s->allKeyClear());
        const QStringList w = sim().writes(portOf(c.model));
        ASSERT_EQ(w.size(), c.writes + (c.complete ? 1 : 0));
        // Clearing starts with slot 0 of channel 0, all four cells 0.
        EXPECT_EQ(w.mid(0, 4), keyCells(0, 0, 0, 0, 0, 0));
        EXPECT_EQ(w.last() == "complete;", c.complete);
        EXPECT_EQ(w.count("complete;"), c.complete ? 1 : 0);
        EXPECT_EQ(s->keys()->value(c.first), "");
        EXPECT_FALSE(s->isLoading());
    }
    // The Gallix ends with Fwd2's four cells.
    auto g = make(Model::Gallix);
    sim().clearTrace();
    testenv::run(g->allKeyClear());
    // Index 216 starts the last four, slot 54: cells 1054, 2054, 7054 and 6054 with 0.
    EXPECT_EQ(sim().writes(G).mid(216), (QStringList{"10540;", "20540;", "70540;", "60540;"}));
    // No to the dialog writes nothing.
    ScreenServices no;
    // A "no" from the dialog leaves the port untouched.
    no.confirm = [](QString) -> QCoro::Task<std::optional<bool>> { co_return false; };
    g->setServices(no);
    sim().clearTrace();
    testenv::run(g->allKeyClear());
    EXPECT_TRUE(sim().writes(G).isEmpty());
}

TEST_F(MultiChannel, ParameterWriteTranscripts)
{
    // op runs one setter; writes is the whole trace; param and value the stored result; status,
    // when not empty, the single status text expected.
    struct Case {
        const char *name;
        Model model;
        const char *channel;
        std::function<QCoro::Task<>(MultiChannelSettingState &)> op;
        QStringList writes;
        QString param;
        int value;
        QString status;
    } cases[] = {
        {"ledR 63.5", Model::Gallix, "4", [](auto &s) { return s.ledColorUpdate("ledR", 63.5); },
         {"025264;", "ledColor;"}, "ledR", 64, ""},
        {"rovane ledB 12.5", Model::Rovane, "10", [](auto &s) { return s.ledColorUpdate("ledB", 12.5); },
         {"055413;", "ledColor;"}, "ledB", 13, ""},
        {"rovane ledG 31", Model::Rovane, "1", [](auto &s) { return s.ledColorUpdate("ledG", 31); },
         {"010331;", "ledColor;"}, "ledG", 31, ""},
        {"mode Pad", Model::Gallix, "2", [](auto &s) { return s.changeMode("mode", "Pad"); },
         {"01503;", "complete;"}, "mode", 3, "Currently, Pad mode is not supported for Mac."},
        {"mode Work", Model::Gallix, "1", [](auto &s) { return s.changeMode("mode", "Work"); },
         {"01001;", "complete;"}, "mode", 1, ""},
        {"fenrik mode Key", Model::Fenrik, "1", [](auto &s) { return s.changeMode("mode", "Key"); },
         {"01002;", "complete;"}, "mode", 2, ""},
        {"senseFwd Normal", Model::Gallix, "1", [](auto &s) { return s.changeSense("senseFwd", "Normal"); },
         {"01054;", "complete;"}, "senseFwd", 4, ""},
        {"senseRight Low4", Model::Gallix, "10", [](auto &s) { return s.changeSense("senseRight", "Low4"); },
         {"05588;", "complete;"}, "senseRight", 8, ""},
        {"senseLeft High4", Model::Gallix, "1", [](auto &s) { return s.changeSense("senseLeft", "High4"); },
         {"01060;", "complete;"}, "senseLeft", 0, ""},
        {"senseBwd High1", Model::Gallix, "1", [](auto &s) { return s.changeSense("senseBwd", "High1"); },
         {"01073;", "complete;"}, "senseBwd", 3, ""},
        {"Fwd2 Ex-High", Model::Gallix, "3", [](auto &s) { return s.changeFwd2Sense("senseFwd2", "Ex-High"); },
         {"02137;", "complete;"}, "senseFwd2", 7, ""},
        {"stick from the drop-down", Model::Gallix, "1",
         [](auto &s) { return s.changeStick("stick", "Left and View"); }, {"01092;", "complete;"}, "stickMode", 2, ""},
        {"rotation on", Model::Gallix, "1", [](auto &s) { return s.changeRotation(true); },
         {"01121;", "complete;"}, "rotation", 1, ""},
        {"rotation off", Model::Gallix, "1", [](auto &s) { return s.changeRotation(false); },
         {"01120;", "complete;"}, "rotation", 0, ""},
    };
    // ledR 63.5 on channel 4 (index 3) is stored and written as 64 at cell 100 + 150 + 2 = 252,
    // followed by "ledColor;" not "complete;"; 12.5 becomes 13. Sense texts map to indexes High4
    // 0, High1 3, Normal 4, Low4 8; Fwd2's Ex-High is 7. The stick text is stored under
    // "stickMode", and rotation writes offset 12 though the dump reader skips that cell.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = make(c.model);
        readChannel(*s, c.channel);
        // Records each status text shown while the op runs.
        const StatusRecord status(s.get());
        testenv::run(c.op(*s));
        EXPECT_EQ(sim().writes(portOf(c.model)), c.writes);
        EXPECT_EQ(s->params()->value(c.param), c.value);
        // Cases without a status must not show the Pad warning.
        if (!c.status.isEmpty())
            EXPECT_EQ(status.shown(), QStringList{c.status});
        else
            EXPECT_FALSE(status.shown().contains("Currently, Pad mode is not supported for Mac."));
        s->close();
    }
}

TEST_F(MultiChannel, FailedGallixParameterWriteShowsTheErrorAndSendsNoComplete)
{
    auto g = make(Model::Gallix);
    readChannel(*g, "1");
    g->params()->insert("senseFwd", 2);
    // Five refused opens use up the write's attempts; with four, as in the refusals case, the
    // fifth succeeds.
    script(G, R"({"open": "write", "times": 5})");
    const StatusRecord status(g.get());
    testenv::run(g->changeSense("senseFwd", "Normal"));
    EXPECT_TRUE(sim().writes(G).isEmpty());
    EXPECT_EQ(status.shown(), QStringList{"Fail to write, Please retry."});
    // The map keeps 2, and no "complete;" follows the failed write.
    EXPECT_EQ(g->params()->value("senseFwd"), 2);
    // A text outside the list writes nothing.
    testenv::run(g->changeSense("senseFwd", "Normal2"));
    // "High4" is a valid forward text but not a Fwd2 one, so this writes nothing either.
    testenv::run(g->changeFwd2Sense("senseFwd2", "High4"));
    EXPECT_TRUE(sim().writes(G).isEmpty());
}

TEST_F(MultiChannel, LayoutWriteReadsTheChannelAtOnce)
{
    auto g = make(Model::Gallix);
    readChannel(*g, "3");
    // The layout goes to cell 0004 (2 for azerty), then a full channel read follows at once on the
    // channel read before, "channel03;".
    testenv::run(g->keyboardUpdate("keyboard", "azerty"));
    ASSERT_TRUE(waitForWrites(G, 5));
    settle(400);
    EXPECT_EQ(sim().writes(G), (QStringList{"00042;", "version;", "releaseWait;", "keyboard;", "channel03;"}));
    // The stored keyboard and the label list both come from that read's answer.
    EXPECT_EQ(g->params()->value("keyboard"), 2);
    EXPECT_EQ(g->keyList().mid(0, 131), arrayKeyAzertyExt());
}

// ---------------------------------------------------------------- presets

namespace {

QString folderOf(const QString &id)
{
    // Presets live per device id under the test data folder.
    return testenv::dataFolder() + "/user/preset/" + id;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Parent folders are made first; the ASSERT below returns only from this helper, so a failed
    // open leaves the calling case running.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Lists the folder and selects the named entry.
void select(MultiChannelSettingState &s, const QString &name)
{
    // The folder is listed first, since selection is by index into that list; a missing name fails
    // here.
    testenv::run(s.loadFiles());
    const int i = int(s.presetFileNames().indexOf(name));
    ASSERT_GE(i, 0);
    s.selectPreset(i);
}

// A Gallix file as typed by hand: key lines in file order with the given
// assignments, then the nineteen parameters.
QByteArray gallixFile(const QMap<QString, QString> &assigned, const QMap<QString, QString> &values)
{
    // First the device id, then "id :_ text" per key in the file's key order and "name :_ value"
    // per parameter, with an empty text for an unassigned key and "0" for a parameter not given.
    QStringList lines{"tavrik-gallix"};
    for (const QString &k : testenv::gallixFileKeys)
        lines << k + " :_ " + assigned.value(k);
    for (const QString &p : testenv::gallixFileParams)
        lines << p + " :_ " + values.value(p, "0");
    return lines.join('\n').toUtf8();
}

QByteArray trackballFile(const QString &id, const QStringList &keys, const QMap<QString, QString> &values)
{
    // Same layout for a trackball, with every key unassigned.
    QStringList lines{id};
    for (const QString &k : keys)
        lines << k + " :_ ";
    for (const QString &p : testenv::trackballFileParams)
        lines << p + " :_ " + values.value(p, "0");
    return lines.join('\n').toUtf8();
}

// Short name for the Fenrik key order, used by most preset cases.
const QStringList &fenrikOrder = testenv::fenrikFileKeys;

} // namespace

TEST_F(MultiChannel, SaveWritesTheLabelledText)
{
    auto f = make(Model::Fenrik);
    // Listing the files also creates the device's preset folder.
    testenv::run(f->loadFiles());
    EXPECT_EQ(f->presetFolder(), folderOf("tavrik-fenrik"));
    EXPECT_TRUE(QFileInfo(f->presetFolder()).isDir());
    f->keys()->insert("P2", "L-Shift + a");
    // A negative value is kept as is and saved as "-5".
    f->params()->insert("ledR", -5);
    ScreenServices named;
    named.askText = [](QString, QString) -> QCoro::Task<std::optional<QString>> { co_return QString("mine"); };
    f->setServices(named);
    const StatusRecord status(f.get());
    testenv::run(f->saveAsPresetFile());
    QFile file(folderOf("tavrik-fenrik") + "/mine");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // One id line, 20 keys and 28 parameters make 49; entries 21 and 23 are mode and ledR, the
    // first and third parameters, and entry 48 the last, invertScrY.
    ASSERT_EQ(lines.size(), 49);
    EXPECT_EQ(lines.at(0), "tavrik-fenrik");
    EXPECT_EQ(lines.at(1), "P2 :_ L-Shift + a");
    EXPECT_EQ(lines.at(2), "1 :_ ");
    EXPECT_EQ(lines.at(20), "Right :_ ");
    EXPECT_EQ(lines.at(21), "mode :_ 0");
    EXPECT_EQ(lines.at(23), "ledR :_ -5");
    EXPECT_EQ(lines.at(48), "invertScrY :_ 0");
    EXPECT_EQ(status.shown(), QStringList{"Preset file saved."});
}

TEST_F(MultiChannel, TheListIsInNameOrderAndTheSelectionStaysOnItsFile)
{
    for (const char *n : {"b", "10"})
        writeFile(folderOf("tavrik-rovane") + "/" + n, "old");
    auto r = make(Model::Rovane);
    select(*r, "b");
    ScreenServices named;
    named.askText = [](QString, QString) -> QCoro::Task<std::optional<QString>> { co_return QString("2"); };
    r->setServices(named);
    // A new file listed before the selected one, then "Save".
    testenv::run(r->saveAsPresetFile());
    testenv::run(r->loadFiles());
    // "2" sorts before "10", so digit runs compare by number; after the listing the selection
    // moves from index 1 to 2 to stay on "b".
    EXPECT_EQ(r->presetFileNames(), (QStringList{"2", "10", "b"}));
    EXPECT_EQ(r->selectedPreset(), 2);
    // Save writes to the selected "b" and leaves "10" as it was.
    testenv::run(r->savePresetFile());
    EXPECT_TRUE(testenv::bytesOf(folderOf("tavrik-rovane") + "/b").startsWith("tavrik-rovane\n"));
    EXPECT_EQ(testenv::bytesOf(folderOf("tavrik-rovane") + "/10"), "old");
}

TEST_F(MultiChannel, GallixReplayOnChannelSixWritesKeysThenTheChainTwoHundredApart)
{
    // Real delays, since the chain timing is measured.
    tavrik::setDelayScale(1.0);
    writeFile(folderOf("tavrik-gallix") + "/p",
              gallixFile({{"1", "a"}, {"6", "L-Shift + a"}, {"Fwd2", "Pad1"}},
                         {{"mode", "1"}, {"led", "1"}, {"ledR", "10"}, {"ledG", "20"}, {"ledB", "30"},
                          {"senseFwd", "1"}, {"senseBwd", "3"}, {"senseLeft", "2"}, {"senseRight", "4"},
                          {"stickMode", "2"}, {"tiltVel", "7"}, {"mouseVel", "60"}, {"wheelVel", "5"},
                          {"senseFwd2", "6"}, {"mouseKeyVel", "-2"}}));
    auto g = make(Model::Gallix);
    // Channel "6" is index 5, so every chain cell is 100 + 250 + o and starts with "03".
    readChannel(*g, "6");
    select(*g, "p");
    const QString status = replay(*g);
    // One prepare write, 55 keys of four cells, and 11 chain writes each with its follower.
    ASSERT_TRUE(waitForWrites(G, 1 + 220 + 22));
    settle(300);
    const QStringList w = sim().writes(G);
    ASSERT_EQ(w.size(), 1 + 220 + 22) << w.mid(221).join(' ').toStdString();
    // The prepare write is cell 0099 with 0, before any key.
    EXPECT_EQ(w.first(), "00990;");
    const QStringList ids = arrayGallixFunction();
    // Unassigned keys get four zero cells; "1" is code 97, "6" is 97 with 129, and Pad1 on Fwd2 is
    // the flag cell 1.
    for (int k = 0; k < 55; ++k) {
        QStringList expected = keyCells(5, k, 0, 0, 0, 0);
        if (ids.at(k) == "1")
            expected = keyCells(5, k, 97, 0, 0, 0);
        if (ids.at(k) == "6")
            expected = keyCells(5, k, 97, 129, 0, 0);
        if (ids.at(k) == "Fwd2")
            expected = keyCells(5, k, 0, 0, 0, 1);
        EXPECT_EQ(w.mid(1 + 4 * k, 4), expected) << ids.at(k).toStdString();
    }
    // senseFwd2 6 lands at 363 and stickMode 2 at 359; rotation, not in the file, is written from
    // the map as 0 at 362; tiltVel, mouseVel, wheelVel and mouseKeyVel are stored but not written.
    expectChain(w.mid(221), {{"03551;", "complete;"}, {"03562;", "complete;"}, {"03573;", "complete;"},
                             {"03584;", "complete;"}, {"03636;", "complete;"}, {"03592;", "complete;"},
                             {"03620;", "complete;"}, {"03501;", "complete;"}, {"035210;", "ledColor;"},
                             {"035320;", "ledColor;"}, {"035430;", "ledColor;"}});
    // Each chain start 200 ms after the one before. A step's write may come
    // late, which shortens the next gap, so each is bounded from below by the
    // last key write, after which the steps begin: step i starts 200 ms x i later.
    const QList<devsim::Event> writes = sim().events(G, "write");
    // Index 220 is the last key write; the step timings are measured from it.
    ASSERT_EQ(writes.at(220).text, w.at(220));
    QList<double> starts;
    for (const devsim::Event &e : writes)
        if (e.text.startsWith("03"))
            starts << e.time;
    ASSERT_EQ(starts.size(), 11);
    for (int i = 1; i < 11; ++i) {
        EXPECT_GE(starts[i] - writes.at(220).time, 200.0 * i - 1) << i;
        // Consecutive starts also stay under a bound widened for slow runs.
        EXPECT_LT(starts[i] - starts[i - 1], testenv::slowRunBound(1200)) << i;
    }
    EXPECT_EQ(g->keys()->value("6"), "L-Shift + a");
    EXPECT_EQ(g->keys()->value("Fwd2"), "Pad1");
    EXPECT_EQ(g->params()->value("tiltVel"), 7);
    EXPECT_EQ(g->params()->value("mouseKeyVel"), -2);
    // The replay leaves the channel at 5, and rotation at the map's 0.
    EXPECT_EQ(g->params()->value("channel"), 5);
    EXPECT_EQ(g->params()->value("rotation"), 0);
    EXPECT_EQ(status, "Preset file loaded.");
    EXPECT_FALSE(g->isLoading());
}

TEST_F(MultiChannel, TrackballReplaysWriteKeysAndLedsOnly)
{
    struct Case {
        Model model;
        QString id;
        QStringList keys;
        int keyCount;
    } cases[] = {
        {Model::Rovane, "tavrik-rovane", testenv::rovaneFileKeys, 35},
        {Model::Fenrik, "tavrik-fenrik", fenrikOrder, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        const QString port = portOf(c.model);
        writeFile(folderOf(c.id) + "/t", trackballFile(c.id, c.keys, {{"mode", "2"}, {"ledR", "31"}, {"ledG", "0"},
                                                                       {"ledB", "7"}, {"ballVel", "9"}}));
        auto s = make(c.model);
        readChannel(*s, "2");
        select(*s, "t");
        // The replay's status is read when loading ends.
        EXPECT_EQ(replay(*s), "Preset file loaded.");
        // Prepare, four cells per key and the three LED steps with their followers.
        ASSERT_TRUE(waitForWrites(port, 1 + 4 * c.keyCount + 6));
        settle(200);
        const QStringList w = sim().writes(port);
        EXPECT_EQ(w.size(), 1 + 4 * c.keyCount + 6);
        EXPECT_EQ(w.first(), "00990;");
        EXPECT_EQ(w.mid(1, 4), keyCells(1, 0, 0, 0, 0, 0));
        // Channel "2" is index 1, so ledR 31 goes to 100 + 50 + 2 = 152.
        expectChain(w.mid(1 + 4 * c.keyCount),
                    {{"015231;", "ledColor;"}, {"01530;", "ledColor;"}, {"01547;", "ledColor;"}});
        // Trackball replays send no "complete;": mode and ballVel are stored but not written.
        EXPECT_FALSE(w.contains("complete;"));
        EXPECT_EQ(sim().cell(port, "0099"), 0); // the prepare command is a cell write
        EXPECT_EQ(s->params()->value("mode"), 2);
        EXPECT_EQ(s->params()->value("ballVel"), 9);
        EXPECT_FALSE(s->isLoading());
    }
}

TEST_F(MultiChannel, ReplayRefusals)
{
    struct Case {
        const char *name;
        Model model;
        QByteArray content;
        const char *kind; // "file", "folder", "fifo", "link to a folder"
        const char *script;
        QString status;
        QStringList writes;
    } cases[] = {
        {"rovane file on a fenrik", Model::Fenrik, trackballFile("tavrik-rovane", fenrikOrder, {}), "file", nullptr,
         "Error:\nThe preset file is not for this device.", {}},
        {"empty file", Model::Fenrik, "", "file", nullptr, "Error:\nThe preset file is not for this device.", {}},
        {"a folder", Model::Fenrik, "", "folder", nullptr, "Error:\nThe preset file is not for this device.", {}},
        {"a pipe", Model::Fenrik, "", "fifo", nullptr, "Error:\nThe preset file is not for this device.", {}},
        {"a link to a folder", Model::Fenrik, "", "link", nullptr, "Error:\nThe preset file is not for this device.",
         {}},
        {"prepare failing five times", Model::Fenrik, trackballFile("tavrik-fenrik", fenrikOrder, {}), "file",
         R"({"open": "write", "times": 5})", "Fail to read, Please retry.", {}},
        {"prepare at the fifth try", Model::Fenrik, trackballFile("tavrik-fenrik", fenrikOrder, {}), "file",
         R"({"open": "write", "times": 4})", "Preset file loaded.", {"00990;"}},
    };
    // Every case uses the name x in an emptied Fenrik folder; all but the last two must end with
    // no write at all.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folderOf("tavrik-fenrik")).removeRecursively();
        const QString path = folderOf("tavrik-fenrik") + "/x";
        const QString kind = c.kind;
        QDir().mkpath(folderOf("tavrik-fenrik"));
        // The path becomes a folder, a FIFO with no writer (an ordinary open for reading would
        // block on it), a link to a folder, or a regular file with the case's bytes.
        if (kind == "folder")
            QDir().mkpath(path);
        else if (kind == "fifo")
            ASSERT_EQ(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
        else if (kind == "link")
        {
            QDir().mkpath(testenv::home() + "/elsewhere");
            ASSERT_TRUE(QFile::link(testenv::home() + "/elsewhere", path));
        }
        else
            writeFile(path, c.content);
        auto s = make(c.model);
        readChannel(*s, "1");
        select(*s, "x");
        // Scripted after the channel read, so the failures hit the replay's prepare write.
        if (c.script)
            script(F, c.script);
        EXPECT_EQ(replay(*s), c.status);
        EXPECT_FALSE(s->isLoading());
        settle(300);
        const QStringList w = sim().writes(F);
        // Only the first write is compared: the prepare, when the replay went ahead.
        EXPECT_EQ(w.mid(0, 1), c.writes);
        if (c.writes.isEmpty()) {
            EXPECT_TRUE(w.isEmpty());
        }
        s->close();
    }
}

TEST_F(MultiChannel, OnlyARegularFileUpToOneMebibyteIsReplayed)
{
    // Each kind is placed at the path against a 1 MiB cap; only ExactlyTheCap is replayed, every
    // other kind gets the not-for-this-device status and no writes.
    for (const testenv::Oversize kind : testenv::kOversizeCases) {
        SCOPED_TRACE(testenv::nameOf(kind));
        const QString path = folderOf("tavrik-fenrik") + "/x";
        testenv::putAt(path, kind, trackballFile("tavrik-fenrik", fenrikOrder, {{"ledR", "3"}}), 1024 * 1024);
        auto s = make(Model::Fenrik);
        readChannel(*s, "1");
        select(*s, "x");
        const bool read = kind == testenv::Oversize::ExactlyTheCap;
        EXPECT_EQ(replay(*s), read ? "Preset file loaded." : "Error:\nThe preset file is not for this device.");
        EXPECT_FALSE(s->isLoading());
        if (read) {
            // Fenrik replay: prepare, 80 key cells and three LED steps with followers.
            EXPECT_TRUE(waitForWrites(F, 1 + 80 + 6));
            EXPECT_EQ(s->params()->value("ledR"), 3);
        }
        settle(300);
        EXPECT_EQ(sim().writes(F).size(), read ? 1 + 80 + 6 : 0);
        s->close();
    }
}

TEST_F(MultiChannel, ReplayWithoutSelectionDoesNothing)
{
    auto f = make(Model::Fenrik);
    testenv::run(f->loadFiles());
    // No files exist, so index 3 is outside the list and counts as no selection.
    f->selectPreset(3);
    const StatusRecord status(f.get());
    testenv::run(f->readPresetFile());
    EXPECT_TRUE(sim().writes(F).isEmpty());
    EXPECT_EQ(status.shown(), QStringList{"Error:Select target file."});
    EXPECT_FALSE(f->isLoading());
}

TEST_F(MultiChannel, UnreadableFilesCountAsEmpty)
{
    // Root can read a file without permissions, which would defeat the check.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    writeFile(folderOf("tavrik-fenrik") + "/locked", trackballFile("tavrik-fenrik", fenrikOrder, {}));
    // No permission bits at all, so opening fails and the replay treats the file as empty.
    QFile::setPermissions(folderOf("tavrik-fenrik") + "/locked", QFileDevice::Permissions());
    auto f = make(Model::Fenrik);
    select(*f, "locked");
    EXPECT_EQ(replay(*f), "Error:\nThe preset file is not for this device.");
    EXPECT_TRUE(sim().writes(F).isEmpty());
    EXPECT_FALSE(f->isLoading());
}

TEST_F(MultiChannel, BytesThatAreNotUtf8AreReadLeniently)
{
    QByteArray file = trackballFile("tavrik-fenrik", fenrikOrder, {{"ledR", "3"}});
    // The split literal keeps "de" out of the \xfe escape; the value still lands on mode, so
    // parameter lines are taken by place, not by name text.
    file.replace("mode :_ 0", "mo\xff\xfe" "de :_ 2");
    writeFile(folderOf("tavrik-fenrik") + "/odd", file);
    auto f = make(Model::Fenrik);
    readChannel(*f, "1");
    select(*f, "odd");
    testenv::run(f->readPresetFile());
    ASSERT_TRUE(waitForWrites(F, 1 + 80 + 6));
    EXPECT_EQ(f->params()->value("mode"), 2);
    EXPECT_EQ(f->params()->value("ledR"), 3);
}

TEST_F(MultiChannel, GallixChainSkipsIndicesOutsideTheirLists)
{
    // Pauses scaled to a quarter: each 200 ms step becomes 50 ms.
    tavrik::setDelayScale(0.25);
    writeFile(folderOf("tavrik-gallix") + "/range",
              gallixFile({}, {{"mode", "4"}, {"senseFwd", "9"}, {"senseBwd", "-1"}, {"senseLeft", "x"},
                              {"senseRight", "8"}, {"stickMode", "3"}, {"senseFwd2", "8"}, {"ledR", "200"}}));
    auto g = make(Model::Gallix);
    readChannel(*g, "1");
    g->params()->insert("senseLeft", 255); // as a fresh device's dump gives it
    // rotation is not in the file, so the chain writes this 1.
    g->params()->insert("rotation", 1);
    select(*g, "range");
    const QString status = replay(*g);
    ASSERT_TRUE(waitForWrites(G, 1 + 220 + 10));
    settle(300);
    const QStringList w = sim().writes(G);
    ASSERT_EQ(w.size(), 1 + 220 + 10) << w.mid(221).join(' ').toStdString();
    // Five chain writes with followers: senseRight 8 at 108, rotation 1 at 112, ledR 200 at 102,
    // and ledG and ledB 0.
    expectChain(w.mid(221), {{"01088;", "complete;"}, {"01121;", "complete;"}, {"0102200;", "ledColor;"},
                             {"01030;", "ledColor;"}, {"01040;", "ledColor;"}});
    // The map takes each file value even when its write is skipped; the non-number leaves
    // senseLeft at 255.
    EXPECT_EQ(g->params()->value("mode"), 4);
    EXPECT_EQ(g->params()->value("senseFwd"), 9);
    EXPECT_EQ(g->params()->value("senseBwd"), -1);
    EXPECT_EQ(g->params()->value("senseLeft"), 255);
    EXPECT_EQ(g->params()->value("stickMode"), 3);
    // Skipped steps keep their pauses (200 ms scaled by 0.25): senseRight is
    // step 4, rotation step 7, ledR step 9. Step n writes at least n - 1
    // pauses after the last key write, which a late step before it cannot shorten.
    auto timeOfWrite = [](const QString &text) {
        // Time of the first write with this exact text; -1 when absent, which fails the checks
        // below.
        for (const devsim::Event &e : sim().events(G, "write"))
            if (e.text == text)
                return e.time;
        return -1.0;
    };
    const double lastKey = sim().events(G, "write").at(220).time;
    EXPECT_GE(timeOfWrite("01088;") - lastKey, 3 * 50 - 1);
    EXPECT_GE(timeOfWrite("01121;") - lastKey, 6 * 50 - 1);
    EXPECT_GE(timeOfWrite("0102200;") - lastKey, 8 * 50 - 1);
    EXPECT_EQ(status, "Preset file loaded.");
}

TEST_F(MultiChannel, ReplayWithAFailedKeyWriteEndsWithTheWriteError)
{
    writeFile(folderOf("tavrik-fenrik") + "/k", trackballFile("tavrik-fenrik", fenrikOrder, {{"ledB", "4"}}));
    auto f = make(Model::Fenrik);
    readChannel(*f, "1");
    // "2" is given a value so the check shows a failed key write leaves it.
    f->keys()->insert("2", "b");
    select(*f, "k");
    // Every attempt at key "2"'s (slot 2) code cell fails.
    script(F, R"({"command": "1002*", "failWrite": true, "times": 5})");
    // The replay runs to its end and then reports the write error.
    EXPECT_EQ(replay(*f), "Fail to write, Please retry.");
    // The code cell of slot 2 never lands: the wait is for 79 key cells, and the slot's 2000 cell
    // still arrives.
    ASSERT_TRUE(waitForWrites(F, 1 + 79 + 6));
    settle(200);
    const QStringList w = sim().writes(F);
    EXPECT_FALSE(w.contains("10020;"));
    EXPECT_TRUE(w.contains("20020;"));
    expectChain(w.mid(w.size() - 6), {{"01020;", "ledColor;"}, {"01030;", "ledColor;"}, {"01044;", "ledColor;"}});
    // Key "2" keeps "b" while P2 reads empty after the replay.
    EXPECT_EQ(f->keys()->value("2"), "b");
    EXPECT_EQ(f->keys()->value("P2"), "");
    EXPECT_FALSE(f->isLoading());
}

TEST_F(MultiChannel, KeyIdAloneAndShortFilesReplayAsTheReaderSays)
{
    // "4" alone is the empty assignment; the key part ends at line 10, so
    // nine keys are written and the parameters start there.
    QStringList lines = QString::fromUtf8(trackballFile("tavrik-fenrik", fenrikOrder, {})).split('\n');
    // Index 5 holds key "4", the fifth in the Fenrik order (P2, 1, 2, P3, 4).
    lines[5] = "4";
    lines[10] = "7";
    // Only 12 lines, joined with CR LF and ending in one, so that line end is read too.
    writeFile(folderOf("tavrik-fenrik") + "/short", lines.mid(0, 12).join("\r\n").toUtf8() + "\r\n");
    auto f = make(Model::Fenrik);
    readChannel(*f, "1");
    f->keys()->insert("4", "c");
    f->params()->insert("ledR", 9);
    select(*f, "short");
    testenv::run(f->readPresetFile());
    // Prepare, nine keys of four cells and the three LED steps.
    ASSERT_TRUE(waitForWrites(F, 1 + 36 + 6));
    settle(200);
    const QStringList w = sim().writes(F);
    EXPECT_EQ(w.size(), 1 + 36 + 6);
    EXPECT_EQ(f->keys()->value("4"), "");
    EXPECT_EQ(f->params()->value("mode"), 7);
    EXPECT_EQ(f->params()->value("ledR"), 0); // past the end of the text
    expectChain(w.mid(37), {{"01020;", "ledColor;"}, {"01030;", "ledColor;"}, {"01040;", "ledColor;"}});
}

TEST_F(MultiChannel, AReplayGoesOnAfterTheScreenCloses)
{
    writeFile(folderOf("tavrik-fenrik") + "/c", trackballFile("tavrik-fenrik", fenrikOrder, {{"ledB", "5"}}));
    auto f = make(Model::Fenrik);
    readChannel(*f, "1");
    select(*f, "c");
    bool changedAfterClose = false;
    // Started without waiting, so the state can be closed mid-replay.
    tavrik::startDetached(f->readPresetFile(), "replay");
    ASSERT_TRUE(waitForWrites(F, 10));
    // Connected only after the first writes, so only signals from close on are counted.
    QObject::connect(f.get(), &ChannelSettingCore::changed, [&] { changedAfterClose = true; });
    f->close();
    // The test drops its own pointer; the replay still runs to its last write.
    f.reset();
    ASSERT_TRUE(waitForWrites(F, 1 + 80 + 6));
    settle(300);
    // From index 81 on come the three LED steps, after the prepare and 80 key cells.
    expectChain(sim().writes(F).mid(81), {{"01020;", "ledColor;"}, {"01030;", "ledColor;"}, {"01045;", "ledColor;"}});
    EXPECT_FALSE(changedAfterClose);
    // The result lands in the program-wide map, which outlives the state.
    EXPECT_EQ(fenrikParams()->value("ledB"), 5);
}

} // namespace
