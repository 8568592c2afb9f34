// The channel-settings core on the RP2354 states: the dump reader, the
// opening and the channel load against the simulated device.
#include <QElapsedTimer>

#include "common/const/key_catalogue.h"
#include "device/quimbelSetting.h"
#include "device/rovane2Setting.h"
#include "device/sundra2Setting.h"
#include "device/wenloSetting.h"
#include "support/capture.h"
#include "support/channel_rig.h"
#include "support/qtry.h"
#include "support/status_record.h"

namespace {

// Every case in this file sets the simulated device up on this one port name, and Probe passes it
// to its base as well, so a case's writes are read back from the simulator under this name.
const QString kPort = QStringLiteral("/dev/cu.usbmodemCORE");

// The state with its busy flag in the test's hands.
class Probe : public Rp2354SettingMixin {
public:
    // The constructor is private, so each Probe comes through create and lives in a shared_ptr,
    // the same way the tests hold the real view states.
    static std::shared_ptr<Probe> create(const QString &id) { return std::shared_ptr<Probe>(new Probe(id)); }
    using ChannelSettingCore::setLoading;

private:
    // The variant is fixed to "std" and the port to kPort; only the product id differs between
    // tests.
    explicit Probe(const QString &id) : Rp2354SettingMixin(id, QStringLiteral("std"), kPort) {}
};

// ---------------------------------------------------------------- dump reader

TEST(DumpReader, BlocksBecomeKeysAndParameters)
{
    // One dump scenario. The channel and keyboard are put into the parameters before reading. Each
    // entry of blocks is handed to one keyDisplayUpdate call, so a case can split a line across
    // calls. The keys and params maps list only the entries the case checks.
    struct Case {
        const char *name;
        int channel;
        int keyboard;
        QStringList blocks;
        QMap<QString, QString> keys; // Wenlo key ids: "4" is key index 3, "3" index 2
        QMap<QString, int> params;
        // The loading flag expected after keyDisplayEnd. The loop sets it to true beforehand, so
        // false means the reader cleared it and true means it was left standing.
        bool busy;
    };
    const QString shiftA = QStringLiteral("L-Shift + a");
    // A dump line is a four-digit address followed by its value. The cut cases show this: "10"
    // then "0397" reads the same as "100397". The channel-1 cases use addresses 1103, 2103 and
    // 7103 where the channel-0 cases use 1003, 2003 and 6003, so the second digit follows the
    // channel.
    const QList<Case> cases = {
        {"address order", 1, 0, {"110397\n2103129\n71030\n"}, {{"4", shiftA}}, {}, false},
        {"outer modifier", 1, 0, {"110397\n2103129\n7103128\n"}, {{"4", "L-Ctrl + L-Shift + a"}}, {}, false},
        {"parameter of channel 0", 0, 0, {"01053\n"}, {}, {{"senseFwd", 3}}, true},
        {"parameter of another channel", 1, 0, {"01053\n"}, {}, {{"senseFwd", 4}}, true},
        {"a flag alone", 1, 0, {"61031\n"}, {{"4", ""}}, {}, true},
        {"a code with no label unassigns", 1, 0, {"110398\n", "1103255\n"}, {{"4", ""}}, {}, false},
        {"code 0", 0, 0, {"100398\n", "10030\n"}, {{"4", ""}}, {}, false},
        {"function key with its flag", 0, 0, {"100334\n60031\n"}, {{"4", "Macro.3"}}, {}, false},
        {"flag 1 and a value of 256 or more stands", 0, 0, {"1003290\n60031\n"}, {{"4", "Macro.3"}}, {}, false},
        {"flag waits for the modifier", 0, 0, {"100334\n2003129\n60031\n"}, {{"4", "L-Shift + Macro.3"}}, {}, false},
        {"no flag line: settled at the end", 0, 0, {"100334\n"}, {{"4", "\""}}, {}, false},
        {"flag before the code", 0, 0, {"60031\n100334\n"}, {{"4", "Macro.3"}}, {}, false},
        {"modifier with no label keeps the text", 0, 0, {"100397\n", "2003255\n"}, {{"4", "a"}}, {}, false},
        {"cut in an address", 0, 0, {"10", "0397\n"}, {{"4", "a"}}, {}, false},
        {"cut in a value", 0, 0, {"10039", "7\n"}, {{"4", "a"}}, {}, false},
        {"cut in \\r\\n", 0, 0, {"100397\r", "\n2003129\r\n"}, {{"4", shiftA}}, {}, false},
        {"last line without line end", 0, 0, {"01052\n100397"}, {{"4", "a"}}, {{"senseFwd", 2}}, false},
        {"a bad line stops its block", 0, 0, {"0105\n100397\n", "100298\n"}, {{"4", ""}, {"3", "b"}}, {}, false},
        {"carried piece before a stopping line", 0, 0, {"10", "0397\n0105x\n100298\n"}, {{"4", "a"}, {"3", ""}},
         {}, false},
        {"short foreign line skipped", 0, 0, {"ok\n100397\n"}, {{"4", "a"}}, {}, false},
        {"foreign line stops its block", 0, 0, {"READY\n100397\n"}, {{"4", ""}}, {}, true},
        {"ignored addresses are never read", 0, 0, {"0130x\n1040x\n1103x\n0004x\n100397\n"}, {{"4", "a"}}, {},
         false},
        {"bad flag value stops the block", 0, 0, {"100397\n6003x\n100298\n"}, {{"4", "a"}, {"3", ""}}, {}, false},
        {"signs and blanks", 0, 0, {"0105-1\r\n0106 +2 \r\n1003 97\n"}, {{"4", "a"}}, {{"senseFwd", -1}, {"senseLeft", 2}},
         false},
        {"azerty labels", 0, 2, {"100397\n"}, {{"4", "q"}}, {}, false},
    };
    // Each case gets a fresh Probe, so no key, parameter or carried piece of a line leaks from one
    // case to the next.
    for (const Case &c : cases) {
        const auto s = Probe::create(QStringLiteral("tavrik-wenlo"));
        s->close(); // no status timers
        // The channel and keyboard go in before chooseKeyList. The "azerty labels" case expects
        // code 97 to show as "q" with keyboard 2, so the label list depends on this parameter
        // being set first.
        s->params()->insert(QStringLiteral("channel"), c.channel);
        s->params()->insert(QStringLiteral("keyboard"), c.keyboard);
        s->chooseKeyList();
        // Set by hand so that the busy column can show whether reading the blocks cleared the
        // flag.
        s->setLoading(true);
        // Begin, one update per block, then End. The cut cases rely on the reader carrying an
        // unfinished line into the next update. The "last line without line end" case relies on
        // End settling whatever is still held.
        s->keyDisplayBegin();
        for (const QString &b : c.blocks)
            s->keyDisplayUpdate(b);
        s->keyDisplayEnd();
        // The "?" fallback tells a key that was never written apart from one set to the empty
        // string, which is how an unassigned key is expected.
        for (auto it = c.keys.begin(); it != c.keys.end(); ++it)
            EXPECT_EQ(s->keys()->valueOr(it.key(), "?"), it.value()) << c.name << " key " << it.key().toStdString();
        for (auto it = c.params.begin(); it != c.params.end(); ++it)
            EXPECT_EQ(s->param(it.key()), it.value()) << c.name << " " << it.key().toStdString();
        // Checked for every case, including those with no expected keys or parameters.
        EXPECT_EQ(s->isLoading(), c.busy) << c.name;
    }
}

TEST(DumpReader, EachKeyLineShowsTheUpdateMessage)
{
    // No setLoading or close here. This test only looks at the status messages and the changed
    // signal that key lines produce.
    const auto s = Probe::create(QStringLiteral("tavrik-sundra2"));
    QSignalSpy changed(s.get(), &ChannelSettingCore::changed);
    // Collects the status texts the state shows, so they can be compared as a list below.
    const StatusRecord status(s.get());
    s->chooseKeyList();
    s->keyDisplayBegin();
    // One block holding a code line, a modifier line and a flag line, all for address index 00,
    // which the test reads back as key "1".
    s->keyDisplayUpdate(QStringLiteral("100097\n2000129\n60000\n"));
    // Two copies of the same message for three lines: one per key line, here the code and modifier
    // lines.
    EXPECT_EQ(status.shown(), QStringList(2, "Key contents have been updated."));
    EXPECT_GE(changed.count(), 3); // two key lines and the block
    // Code 97 plus modifier 129 gives the same text as shiftA in the dump-reader table.
    EXPECT_EQ(s->keys()->valueOr("1", "?"), "L-Shift + a");
}

// ---------------------------------------------------------------- opening and load

class ChannelLoad : public testenv::ChannelRigTest {};

// Opening reads the current channel with "curCh;", then writes the dump command for it. Any reply
// that is not a usable channel falls back to the first channel.
TEST_F(ChannelLoad, OpeningAsksTheChannelAndLoadsIt)
{
    // curCh is the simulator script for the "curCh;" reply. dump is the dump command expected
    // among the writes. channel is the zero-based channel expected afterwards.
    struct Case {
        const char *name;
        const char *curCh; // a script for "curCh;", or nothing
        QString dump;
        int channel;
    };
    // The device has 4 channels. A reply of 2 loads "channel03;" and leaves channel() at 2, so the
    // reply is zero-based and the command one-based. A reply of 4, equal to the count, falls back
    // to channel 0, as do text, a negative number and no reply.
    const QList<Case> cases = {
        {"valid", R"({"command": "curCh;", "reply": "2\r\n"})", "channel03;", 2},
        {"equal to the count", R"({"command": "curCh;", "reply": "4\r\n"})", "channel01;", 0},
        {"non-numeric", R"({"command": "curCh;", "reply": "two\r\n"})", "channel01;", 0},
        {"negative", R"({"command": "curCh;", "reply": "-1\r\n"})", "channel01;", 0},
        {"silent", R"({"command": "curCh;", "reply": null})", "channel01;", 0},
    };
    for (const Case &c : cases) {
        // channelPort's last argument is the channel count that the "equal to the count" case runs
        // into. SetUpDevice again for each case gives a clean trace and device.
        SetUpDevice(testenv::channelPort(kPort, "tavrik-wenlo", 32, 4));
        script(kPort, c.curCh);
        const auto s = WenloViewState::create("tavrik-wenlo", "std", kPort);
        QSignalSpy changed(s.get(), &ChannelSettingCore::changed);
        // initialChannelTarget only starts the load: the flag is still set when it returns. The
        // two waits below then let the load run to its end.
        testenv::run(s->initialChannelTarget());
        EXPECT_TRUE(s->isLoading()) << c.name;
        QTRY_VERIFY_WITH_TIMEOUT(sim().writes(kPort).contains(c.dump), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!s->isLoading(), 10000);
        const QStringList writes = sim().writes(kPort);
        // The first four writes must come in this order: the channel query, then the three
        // parameter queries, all before the dump.
        EXPECT_EQ(writes.mid(0, 4), (QStringList{"curCh;", "version;", "releaseWait;", "keyboard;"})) << c.name;
        EXPECT_EQ(s->channel(), c.channel) << c.name;
        // Version 12 and releaseWait 40 come from the simulated device's own answers, since no
        // script overrides them.
        EXPECT_EQ(s->param("version"), 12);
        EXPECT_EQ(s->param("releaseWait"), 40);
        // The loaded channel is all 255: every key unassigned.
        EXPECT_EQ(s->keys()->valueOr("1", "?"), "");
    }
}

TEST_F(ChannelLoad, InitSettingCopiesTheDefaultsAndListsThePresets)
{
    // Channel 0 holds code 97 at cell 1000 and 6 at cell 0105, which the load should turn into key
    // "1" = "a" and ballVel 6.
    SetUpDevice(testenv::channelPort(kPort, "tavrik-rovane2", 35, 10,
                                     {{"channelCells", QJsonObject{{"0", QJsonObject{{"1000", 97}, {"0105", 6}}}}}}));
    // Two states of one product on different variants and ports. The second is never loaded and
    // checks that the first one's load stays its own.
    const auto a = Rovane2ViewState::create("tavrik-rovane2", "rh", kPort);
    const auto b = Rovane2ViewState::create("tavrik-rovane2", "lh", "/dev/other");
    // Before initSetting the state already holds the profile's default keys, 40 parameters, no
    // preset and the JIS label list.
    EXPECT_EQ(a->keyList(), arrayKeyQwertyJisExt());
    EXPECT_EQ(*a->keys(), a->profile().defaultKeys);
    EXPECT_EQ(a->params()->size(), 40);
    EXPECT_EQ(a->selectedPreset(), -1);
    EXPECT_EQ(a->pathSeparator(), "/");
    EXPECT_EQ(a->profile().keyNames.size(), 35);
    // initSetting returns before the load finishes, hence the wait on key "1" below.
    a->initSetting();
    QTRY_VERIFY_WITH_TIMEOUT(a->keys()->valueOr("1", "") == "a", 10000);
    EXPECT_EQ(a->param("ballVel"), 6);
    EXPECT_EQ(a->presetFolder(), testenv::dataFolder() + "/user/preset/tavrik-rovane2");
    EXPECT_EQ(a->keyList().size(), 131 + 175);
    // The other screen and the profile keep the defaults.
    EXPECT_EQ(b->keys()->valueOr("1", "?"), "");
    EXPECT_EQ(b->param("ballVel"), 0);
    EXPECT_EQ(b->profile().defaultKeys.valueOr("1", "?"), "");
}

TEST_F(ChannelLoad, QueriesRetryFiveTimes)
{
    struct Case {
        const char *name;
        const char *script;
        int versionWrites;
        int version;
    };
    // "times": 4 spoils the first four "version;" answers, so the fifth try gets the device's 12.
    // With "times": 5 all five fail, the version stays 0 and no sixth write follows. A script for
    // a command never sent leaves one write.
    const QList<Case> cases = {
        {"answered at the fifth try", R"({"command": "version;", "times": 4, "reply": "v?\r\n"})", 5, 12},
        {"never answered", R"({"command": "version;", "times": 5, "reply": "v?\r\n"})", 5, 0},
        {"at once", R"({"command": "nothing;"})", 1, 12},
    };
    for (const Case &c : cases) {
        SetUpDevice(testenv::channelPort(kPort, "tavrik-sundra2", 9, 4));
        script(kPort, c.script);
        const auto s = Sundra2ViewState::create("tavrik-sundra2", "std", kPort);
        testenv::run(s->changeChannel("channel", "1"));
        EXPECT_EQ(sim().writes(kPort).count("version;"), c.versionWrites) << c.name;
        EXPECT_EQ(s->param("version"), c.version) << c.name;
        // A version that is never answered does not stop the load: releaseWait is still asked,
        // once.
        EXPECT_EQ(sim().writes(kPort).count("releaseWait;"), 1) << c.name;
        EXPECT_FALSE(s->isLoading()) << c.name;
    }
}

TEST_F(ChannelLoad, KeyboardAnswerPicksTheLabels)
{
    struct Case {
        int cell;
        int keyboard;
        QStringList labels;
    };
    // Cell 0004 picks the label list: 255 gives QWERTY with keyboard 0, 7 and 1 give JIS, 2 gives
    // AZERTY and 3 gives QWERTZ. The Fn labels are appended to whichever list is picked.
    const QList<Case> cases = {
        {255, 0, arrayKeyQwertyExt()}, {7, 7, arrayKeyQwertyJisExt()}, {2, 2, arrayKeyAzertyExt()},
        {3, 3, arrayKeyQwertzExt()},   {1, 1, arrayKeyQwertyJisExt()},
    };
    for (const Case &c : cases) {
        SetUpDevice(testenv::channelPort(kPort, "tavrik-sundra2", 9, 4,
                                         {{"cells", QJsonObject{{"0004", c.cell}}},
                                          {"channelCells", QJsonObject{{"0", QJsonObject{{"1000", 97}}}}}}));
        const auto s = Sundra2ViewState::create("tavrik-sundra2", "std", kPort);
        testenv::run(s->changeChannel("channel", "1"));
        EXPECT_EQ(s->param("keyboard"), c.keyboard) << c.cell;
        EXPECT_EQ(s->keyList(), c.labels + arrayKeyFn()) << c.cell;
        // Code 97 in cell 1000 is expected to show as the entry at index 1 of the chosen list, so
        // the key text follows the keyboard.
        EXPECT_EQ(s->keys()->valueOr("1", "?"), c.labels.at(1)) << c.cell;
    }
}

TEST_F(ChannelLoad, ChannelTextGivesTheDumpCommand)
{
    // One state serves all three cases; the trace is cleared before each so that last() is that
    // case's own dump command.
    SetUpDevice(testenv::channelPort(kPort, "tavrik-rovane2", 35, 10));
    const auto s = Rovane2ViewState::create("tavrik-rovane2", "rh", kPort);
    // The text is one-based and padded to two digits in the command: "3" gives "channel03;" and
    // channel() 2, and "10" gives "channel10;" and channel() 9.
    const QList<std::pair<QString, QString>> cases = {{"10", "channel10;"}, {"3", "channel03;"}, {"1", "channel01;"}};
    for (const auto &[text, command] : cases) {
        sim().clearTrace();
        testenv::run(s->changeChannel("channel", text));
        EXPECT_EQ(sim().writes(kPort).last(), command);
        EXPECT_EQ(s->channel(), text.toInt() - 1);
    }
}

TEST_F(ChannelLoad, OverlayComesDownWithoutKeyLines)
{
    struct Case {
        const char *name;
        int keyCount;
        const char *script;
    };
    // Key count 0 makes the dump parameter-only. The second case makes the port fail to open for
    // the dump after "keyboard;". The third gets no answer to the dump command.
    const QList<Case> cases = {
        {"parameter-only dump", 0, R"({"command": "none;"})"},
        {"dump port never opens", 9, R"({"after": "keyboard;", "open": "readWrite", "times": true})"},
        {"silent dump", 9, R"({"command": "channel01;", "reply": null})"},
    };
    for (const Case &c : cases) {
        SetUpDevice(testenv::channelPort(kPort, "tavrik-sundra2", c.keyCount, 4,
                                         {{"channelCells", QJsonObject{{"0", QJsonObject{{"0102", 33}}}}}}));
        script(kPort, c.script);
        const auto s = Probe::create(QStringLiteral("tavrik-sundra2"));
        // Set before the load so the test can see that a load with no key lines leaves the keys
        // alone.
        s->keys()->insert("1", "b");
        QSignalSpy changed(s.get(), &ChannelSettingCore::changed);
        testenv::run(s->changeChannel("channel", "1"));
        EXPECT_FALSE(s->isLoading()) << c.name;
        EXPECT_EQ(s->keys()->valueOr("1", "?"), "b") << c.name;
        EXPECT_EQ(s->statusText(), "") << c.name; // silently
        // The ledR value from cell 0102 arrives only in the parameter-only case; when the dump
        // never opens or stays silent it remains 0.
        EXPECT_EQ(s->param("ledR"), c.keyCount == 0 ? 33 : 0) << c.name;
    }
}

TEST_F(ChannelLoad, DumpArrivingInPiecesLateAndWithForeignLines)
{
    // The listening time must hold the whole dump: 500 ms of it at this scale.
    SetUpDevice(testenv::channelPort(kPort, "tavrik-sundra2", 9, 4,
                                     {{"lineEnd", "\r\n"},
                                      {"channelCells", QJsonObject{{"0", QJsonObject{{"1003", 97}, {"2003", 129},
                                                                                     {"1004", 34}, {"6004", 1},
                                                                                     {"0102", 12}}}}}}),
                0.2);
    // The reply comes 110 ms late, split at these byte offsets into pieces sent 3 ms apart, and
    // behind a short foreign line "ok". The reader must join the pieces, skip the foreign line and
    // still land everything inside the listening time.
    script(kPort, R"({"command": "channel01;", "delayMs": 110, "cuts": [3, 70, 71, 200, 333, 334, 500],
                      "gapMs": 3, "prefix": "ok\r\n"})");
    const auto s = Sundra2ViewState::create("tavrik-sundra2", "std", kPort);
    testenv::run(s->changeChannel("channel", "1"));
    // Key "4" joins code 1003 with modifier 2003, and key "5" joins code 1004 with flag 6004. Key
    // "1" has no cell at all and reads empty.
    EXPECT_EQ(s->keys()->valueOr("4", "?"), "L-Shift + a");
    EXPECT_EQ(s->keys()->valueOr("5", "?"), "Macro.3");
    EXPECT_EQ(s->keys()->valueOr("1", "?"), "");
    EXPECT_EQ(s->param("ledR"), 12);
    EXPECT_FALSE(s->isLoading());
}

TEST_F(ChannelLoad, QueryPacingAndTheDumpPauses)
{
    // Scale 1.0 runs the pauses in real time. The one spoiled "version;" answer makes the load ask
    // twice.
    SetUpDevice(testenv::channelPort(kPort, "tavrik-sundra2", 9, 4), 1.0);
    script(kPort, R"({"command": "version;", "times": 1, "reply": "x\r\n"})");
    const auto s = Sundra2ViewState::create("tavrik-sundra2", "std", kPort);
    QElapsedTimer t;
    t.start();
    testenv::run(s->changeChannel("channel", "1"));
    const qint64 took = t.elapsed();
    QList<double> at;
    for (const devsim::Event &e : sim().events(kPort, "write"))
        at << e.time;
    ASSERT_EQ(at.size(), 5); // version twice, releaseWait, keyboard, the dump
    // Each of the first three gaps, between the four query writes, must be at least 50 ms.
    for (int i = 1; i < 4; ++i)
        EXPECT_GE(at[i] - at[i - 1], 50.0) << i;
    // 2 s before the dump opens, 500 ms after writing, 500 ms listening, 500 ms after, 100 ms.
    EXPECT_GE(at[4] - at[3], 2000.0);
    // The whole load must take at least 50 ms for each of four queries plus the 3600 ms of dump
    // pauses listed above.
    EXPECT_GE(took, 4 * 50 + 3600);
}

TEST_F(ChannelLoad, ClosingDuringALoadStopsEveryRedraw)
{
    SetUpDevice(testenv::channelPort(kPort, "tavrik-quimbel", 63, 4,
                                     {{"channelCells", QJsonObject{{"0", QJsonObject{{"1000", 97}}}}}}));
    // Watches the state's lifetime without keeping it alive, so the wait below can tell when the
    // running load lets go of it.
    std::weak_ptr<QuimbelViewState> weak;
    int redrawsAfterClose = -1;
    {
        auto s = QuimbelViewState::create("tavrik-quimbel", "std", kPort);
        EXPECT_EQ(s->selectedTab(), 0);
        weak = s;
        s->initSetting();
        // Waits until the load is under way before closing, so the close lands in the middle of
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(sim().writes(kPort).contains("version;"), 10000);
        auto spy = std::make_shared<QSignalSpy>(s.get(), &ChannelSettingCore::changed);
        s->close();
        s.reset();
        // The running load still holds the state and finishes without a redraw.
        QTRY_VERIFY_WITH_TIMEOUT(weak.expired(), 10000);
        // Read only once the state is destroyed, so the count covers everything up to its end.
        redrawsAfterClose = int(spy->count());
    }
    EXPECT_EQ(redrawsAfterClose, 0);
    // The load itself carried on to the dump after the close; only its redraws stopped.
    EXPECT_TRUE(sim().writes(kPort).contains("channel01;"));
}

} // namespace
