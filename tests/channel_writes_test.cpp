// The channel-settings core's writes, as the device receives them: keys, the
// all-key clear, mode, LED colour, keyboard layout and the parameter writer;
// the key button's road; the status line's timers.
#include <QTimer>

#include "common/const/key_catalogue.h"
#include "device/quimbelSetting.h"
#include "device/rovane2Setting.h"
#include "device/sundra2Setting.h"
#include "device/wenloSetting.h"
#include "support/channel_rig.h"
#include "support/qtry.h"
#include "support/status_schedule.h"

namespace {

// Drives the channel-settings core against a simulated device port and checks the exact command
// strings each kind of write sends, along with the state it leaves. Every case builds a fresh
// state through stateOn, which sets up the port, picks the key list and clears the trace, so only
// the write under test is recorded. script makes the port fail opens or chosen commands a set
// number of times, writes are compared through cellWrites, and status messages are caught through
// the statusShown signal. The last tests shrink the delay scale to check that status-clearing
// timers fire in due order, skip closed screens and go with their state.
const QString kPort = QStringLiteral("/dev/cu.usbmodemWRITE");
// The status text expected from every failed or refused write; the tests count or compare this
// exact string.
const QString kWriteError = QStringLiteral("Fail to write, Please retry.");

// Adds two helpers to the channel rig; each test builds its own state through them, so no earlier
// write or status message carries over.
class Writes : public testenv::ChannelRigTest {
protected:
    // A state on a channel with the "qwerty" labels, without a load.
    template <typename State>
    std::shared_ptr<State> stateOn(const QString &id, int keyCount, int channelCount, int channel)
    {
        // The port is set up before the state, since the state is created against kPort.
        SetUpDevice(testenv::channelPort(kPort, id, keyCount, channelCount));
        auto s = State::create(id, "std", kPort);
        // The channel is put straight into params, so writes go to it without loading anything
        // from the device.
        s->params()->insert("channel", channel);
        s->chooseKeyList();
        // Drops whatever setup sent, so later write checks see only what the test itself triggers.
        sim().clearTrace();
        return s;
    }
    // Every status message shown, in order.
    static std::shared_ptr<QStringList> watchStatus(ChannelSettingCore &s)
    {
        auto shown = std::make_shared<QStringList>();
        // The lambda holds the shared list by value, so the list outlives this helper, and the
        // connection lasts as long as s, its context object.
        QObject::connect(&s, &ChannelSettingCore::statusShown, &s, [shown](const QString &m) { *shown << m; });
        return shown;
    }
};

TEST_F(Writes, KeyWriteTranscripts)
{
    struct Case {
        const char *name;
        int channel;
        QString key;
        QString text;
        QStringList writes;
    };
    // Finds the label whose function code is 300 through matching positions in the two parallel
    // catalogue arrays.
    const QString fn300 = arrayKeyFn().at(arrayKeyFnCode().indexOf(300));
    const QList<Case> cases = {
        {"modifier and key", 0, "3", "L-Shift + a", {"100297;", "2002129;", "70020;", "60020;", "complete;"}},
        {"channel 1", 1, "1", "a", {"110097;", "21000;", "71000;", "61000;", "complete;"}},
        {"code 300", 0, "1", fn300, {"100044;", "20000;", "70000;", "60001;", "complete;"}},
        {"two modifiers", 3, "Down3", "L-Ctrl + L-Shift + a", {"133197;", "2331129;", "7331128;", "63310;", "complete;"}},
        {"cleared", 0, "2", "", {"10010;", "20010;", "70010;", "60010;", "complete;"}},
    };
    // Every case gets a fresh state, so an earlier case's label or trace cannot leak into the
    // next.
    for (const Case &c : cases) {
        const auto s = stateOn<WenloViewState>("tavrik-wenlo", 32, 4, c.channel);
        EXPECT_TRUE(testenv::run(s->updateKey(c.key, c.text, true))) << c.name;
        EXPECT_EQ(cellWrites(kPort), c.writes) << c.name;
        // The stored label changes only after the writes succeed; the failure test below checks
        // the other side of this.
        EXPECT_EQ(s->keys()->valueOr(c.key, "?"), c.text) << c.name;
        EXPECT_FALSE(s->isLoading()) << c.name;
    }
}

TEST_F(Writes, KeyWriteWhosePortOpensAtTheThirdAttempt)
{
    const auto s = stateOn<Sundra2ViewState>("tavrik-sundra2", 9, 4, 0);
    // Fails the first two opens for writing, so the first write opens at its third attempt.
    script(kPort, R"({"open": "write", "times": 2})");
    testenv::run(s->updateKey("1", "a", true));
    EXPECT_EQ(cellWrites(kPort), (QStringList{"100097;", "20000;", "70000;", "60000;", "complete;"}));
    // Two failed opens plus one successful open for each of the five writes makes seven open
    // events.
    EXPECT_EQ(sim().events(kPort, "open").size(), 2 + 5);
    EXPECT_EQ(s->keys()->valueOr("1", "?"), "a");
    // A retry that succeeds leaves no error on the status line.
    EXPECT_EQ(s->statusText(), "");
}

TEST_F(Writes, FailedWritesOfAKey)
{
    struct Case {
        const char *name;
        const char *failing;
        QStringList writes;
        int errors;
    };
    // A failed write does not stop the rest: the others still go out, ending with "complete;". The
    // expected error count depends on which write fails: one for the second write, none for the
    // flag write, and three when every open fails. In every case the key keeps its old label.
    const QList<Case> cases = {
        {"second write", "2002129;", {"100297;", "70020;", "60020;", "complete;"}, 1},
        {"flag write", "60020;", {"100297;", "2002129;", "70020;", "complete;"}, 0},
        {"first and third", "*", {"complete;"}, 3},
    };
    for (const Case &c : cases) {
        const auto s = stateOn<WenloViewState>("tavrik-wenlo", 32, 4, 0);
        const auto shown = watchStatus(*s);
        // An old label, so the test can see that a failed write leaves it in place.
        s->keys()->insert("3", "b");
        // "*" fails twenty opens in a row instead of a single command.
        if (QByteArray(c.failing) == "*")
            script(kPort, R"({"open": "write", "times": 20})");
        else
            script(kPort, QJsonDocument(QJsonObject{{"command", c.failing}, {"failWrite", true}, {"times", 5}})
                              .toJson(QJsonDocument::Compact)
                              .constData());
        testenv::run(s->updateKey("3", "L-Shift + a", true));
        EXPECT_EQ(cellWrites(kPort), c.writes) << c.name;
        EXPECT_EQ(shown->count(kWriteError), c.errors) << c.name;
        EXPECT_EQ(s->keys()->valueOr("3", "?"), "b") << c.name;
        EXPECT_FALSE(s->isLoading()) << c.name;
    }
}

TEST_F(Writes, RefusedLabelsWriteNothingOfTheKey)
{
    // Labels the state must refuse: an unknown name, three modifiers, a macro joined to a key, and
    // an unknown part after a key.
    const QStringList texts = {"Nope", "L-Shift + L-Ctrl + L-Alt + a", "Macro.1 + a", "a + Nope"};
    for (const QString &text : texts) {
        const auto s = stateOn<WenloViewState>("tavrik-wenlo", 32, 4, 0);
        const auto shown = watchStatus(*s);
        testenv::run(s->updateKey("3", text, true));
        // A refused label sends none of the key's writes, yet still ends with "complete;", shows
        // one error and leaves the key empty.
        EXPECT_EQ(cellWrites(kPort), QStringList{"complete;"}) << text.toStdString();
        EXPECT_EQ(*shown, QStringList{kWriteError}) << text.toStdString();
        EXPECT_EQ(s->keys()->valueOr("3", "?"), "") << text.toStdString();
        EXPECT_FALSE(s->isLoading());
    }
    const auto s = stateOn<WenloViewState>("tavrik-wenlo", 32, 4, 0);
    // An unknown key id also sends only "complete;" and adds no entry for that id.
    testenv::run(s->updateKey("NoSuchKey", "a", true));
    EXPECT_EQ(cellWrites(kPort), QStringList{"complete;"});
    EXPECT_FALSE(s->keys()->contains("NoSuchKey"));
}

// Services whose confirm step at once returns the given optional, so a test can answer yes, no, or
// with no value.
ScreenServices confirming(std::optional<bool> answer)
{
    ScreenServices s;
    s.confirm = [answer](QString) -> QCoro::Task<std::optional<bool>> { co_return answer; };
    return s;
}

TEST_F(Writes, AllKeyClear)
{
    const auto s = stateOn<Sundra2ViewState>("tavrik-sundra2", 9, 4, 1);
    // Neither false nor an empty answer may write anything.
    for (std::optional<bool> answer : {std::optional<bool>(false), std::optional<bool>()}) {
        s->setServices(confirming(answer));
        testenv::run(s->allKeyClear());
        EXPECT_TRUE(sim().writes(kPort).isEmpty());
    }
    s->keys()->insert("5", "a");
    s->setServices(confirming(true));
    testenv::run(s->allKeyClear());
    // Four writes for each of the nine keys on channel 1. For example, k = 0 with base 1100 gives
    // "11000;", and k = 8 with base 6100 gives "61080;". This model sends no "complete;" at the
    // end.
    QStringList expected;
    for (int k = 0; k < 9; ++k)
        for (int base : {1100, 2100, 7100, 6100})
            expected << QString::number(base + k) + "0;";
    EXPECT_EQ(cellWrites(kPort), expected);
    // Every key ends empty, including "5", which was set to "a" beforehand.
    for (const QString &id : s->profile().keyNames)
        EXPECT_EQ(s->keys()->valueOr(id, "?"), "");
    EXPECT_FALSE(s->isLoading());
}

TEST_F(Writes, AllKeyClearEndingWithCompleteWhenTheModelSaysSo)
{
    SetUpDevice(testenv::channelPort(kPort, "tavrik-fenrik", 3, 5));
    ChannelModel model;
    model.keyIds = {"P2", "1", "2"};
    model.channelCount = 5;
    model.completeAfterClear = true;
    // A bare model whose completeAfterClear flag adds a closing "complete;" to the clear.
    const auto s = std::make_shared<ChannelSettingCore>(model, "tavrik-fenrik", "rh", kPort);
    s->setServices(confirming(true));
    testenv::run(s->allKeyClear());
    const QStringList writes = cellWrites(kPort);
    // Three keys at four writes each make twelve, plus "complete;" gives thirteen.
    EXPECT_EQ(writes.size(), 13);
    EXPECT_EQ(writes.first(), "10000;");
    EXPECT_EQ(writes.last(), "complete;");
}

TEST_F(Writes, ModeWrite)
{
    struct Case {
        QString mode;
        const char *failing;
        QStringList writes;
        QStringList shown;
        int modeAfter;
    };
    // Pad writes and stays at 3 but shows a notice. Game writes 1 with no message. A failed Pad
    // write leaves the mode at 0 with the error shown. An unknown name writes and shows nothing.
    const QList<Case> cases = {
        {"Pad", nullptr, {"01003;", "complete;"}, {"Currently, Pad mode is not supported for Mac."}, 3},
        {"Game", nullptr, {"01001;", "complete;"}, {}, 1},
        {"Pad", R"({"command": "01003;", "failWrite": true, "times": 5})", {}, {kWriteError}, 0},
        {"Sideways", nullptr, {}, {}, 0},
    };
    for (const Case &c : cases) {
        const auto s = stateOn<QuimbelViewState>("tavrik-quimbel", 63, 4, 0);
        const auto shown = watchStatus(*s);
        if (c.failing)
            script(kPort, c.failing);
        testenv::run(s->changeMode("mode", c.mode));
        EXPECT_EQ(cellWrites(kPort), c.writes) << c.mode.toStdString();
        EXPECT_EQ(*shown, c.shown) << c.mode.toStdString();
        EXPECT_EQ(s->param("mode"), c.modeAfter) << c.mode.toStdString();
    }
}

TEST_F(Writes, LedColourWrite)
{
    struct Case {
        QString name;
        double value;
        int channel;
        bool fails;
        QStringList writes;
        int stored;
    };
    // The stored value is rounded (63.5 becomes 64, 12.5 becomes 13, 20.2 becomes 20), and that
    // number ends each write. A failed write still stores the rounded value and sends no
    // "ledColor;".
    const QList<Case> cases = {
        {"ledR", 63.5, 0, false, {"010264;", "ledColor;"}, 64},
        {"ledB", 12.5, 9, false, {"055413;", "ledColor;"}, 13},
        {"ledG", 31, 0, false, {"010331;", "ledColor;"}, 31},
        {"ledR", 20.2, 0, true, {}, 20},
    };
    for (const Case &c : cases) {
        const auto s = stateOn<Rovane2ViewState>("tavrik-rovane2", 35, 10, c.channel);
        const auto shown = watchStatus(*s);
        if (c.fails)
            script(kPort, R"({"open": "write", "times": 5})");
        testenv::run(s->ledColorUpdate(c.name, c.value));
        EXPECT_EQ(cellWrites(kPort), c.writes) << c.name.toStdString();
        EXPECT_EQ(s->param(c.name), c.stored);
        EXPECT_EQ(*shown, c.fails ? QStringList{kWriteError} : QStringList{});
    }
}

TEST_F(Writes, KeyboardLayoutWrite)
{
    struct Case {
        const char *name;
        const char *script;
        QStringList writes;
        bool reload;
    };
    // Only a layout write followed by a successful "eepSave;" leads to a reload. If either write
    // fails, the key list stays qwerty and the error shows.
    const QList<Case> cases = {
        {"success", nullptr, {"00042;", "eepSave;"}, true},
        {"eepSave fails", R"({"command": "eepSave;", "failWrite": true, "times": 5})", {"00042;"}, false},
        {"layout write fails", R"({"command": "00042;", "failWrite": true, "times": 5})", {}, false},
    };
    for (const Case &c : cases) {
        const auto s = stateOn<Sundra2ViewState>("tavrik-sundra2", 9, 4, 0);
        const auto shown = watchStatus(*s);
        if (c.script)
            script(kPort, c.script);
        testenv::run(s->keyboardUpdate("keyboard", "azerty"));
        // The param reads 2 in all three cases, including the failed ones.
        EXPECT_EQ(s->param("keyboard"), 2) << c.name;
        if (c.reload) {
            // The reload continues after keyboardUpdate returns, so the test polls for its
            // "channel01;" query and then for loading to end.
            QTRY_VERIFY_WITH_TIMEOUT(sim().writes(kPort).contains("channel01;"), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!s->isLoading(), 10000);
            EXPECT_EQ(sim().writes(kPort).mid(0, 3), (QStringList{"00042;", "eepSave;", "version;"}));
            // After the reload, the key list becomes the azerty list followed by the function
            // keys.
            EXPECT_EQ(s->keyList(), arrayKeyAzertyExt() + arrayKeyFn());
        } else {
            // A short spin gives any late reload time to show up before the test checks that none
            // did.
            testenv::spin(50);
            EXPECT_EQ(cellWrites(kPort), c.writes) << c.name;
            EXPECT_FALSE(sim().writes(kPort).contains("version;")) << c.name;
            EXPECT_EQ(*shown, QStringList{kWriteError}) << c.name;
            EXPECT_EQ(s->keyList(), arrayKeyQwertyExt() + arrayKeyFn()) << c.name;
        }
    }
    // A model without "eepSave;" reloads right after the layout write.
    SetUpDevice(testenv::channelPort(kPort, "tavrik-gallix", 3, 10));
    ChannelModel model;
    model.keyIds = {"1", "2", "3"};
    model.channelCount = 10;
    // A model with no "eepSave;" step, so "version;" follows straight after "00043;".
    const auto g = std::make_shared<ChannelSettingCore>(model, "tavrik-gallix", "std", kPort);
    testenv::run(g->keyboardUpdate("keyboard", "qwertz"));
    QTRY_VERIFY_WITH_TIMEOUT(sim().writes(kPort).contains("channel01;"), 10000);
    EXPECT_EQ(sim().writes(kPort).mid(0, 2), (QStringList{"00043;", "version;"}));
}

TEST_F(Writes, SensitivityAndStickWrites)
{
    struct Case {
        const char *what;
        QString name;
        QString value;
        int channel;
        QStringList writes;
        int stored;
    };
    // Every case runs on both the Quimbel and the Wenlo states, with the same expected writes and
    // stored values. In the last case, an unknown level name writes nothing and the param reads 4.
    const QList<Case> cases = {
        {"sense", "senseLeft", "Normal", 2, {"02064;", "complete;"}, 4},
        {"sense", "senseFwd", "High4", 0, {"01050;", "complete;"}, 0},
        {"sense", "senseRight", "Low4", 0, {"01088;", "complete;"}, 8},
        {"fwd2", "senseFwd2", "OFF", 0, {"01120;", "complete;"}, 0},
        {"fwd2", "senseFwd2", "Ex-High", 1, {"01627;", "complete;"}, 7},
        {"stick", "stickMode", "Left and View", 3, {"02592;", "complete;"}, 2},
        {"sense", "senseLeft", "Normalish", 0, {}, 4},
    };
    for (const bool quimbel : {true, false}) {
        for (const Case &c : cases) {
            // The upcast to the shared mixin lets one call path drive both states.
            const auto s = quimbel ? std::static_pointer_cast<Rp2354SettingMixin>(
                                         stateOn<QuimbelViewState>("tavrik-quimbel", 63, 4, c.channel))
                                   : std::static_pointer_cast<Rp2354SettingMixin>(
                                         stateOn<WenloViewState>("tavrik-wenlo", 32, 4, c.channel));
            if (QByteArray(c.what) == "sense")
                testenv::run(s->changeSense(c.name, c.value));
            else if (QByteArray(c.what) == "fwd2")
                testenv::run(s->changeFwd2Sense(c.name, c.value));
            else
                testenv::run(s->changeStick("stick", c.value));
            EXPECT_EQ(cellWrites(kPort), c.writes) << c.name.toStdString() << " " << c.value.toStdString();
            EXPECT_EQ(s->param(c.name), c.stored) << c.name.toStdString();
        }
    }
    // A failed write keeps the value and sends no "complete;".
    const auto s = stateOn<WenloViewState>("tavrik-wenlo", 32, 4, 0);
    script(kPort, R"({"open": "write", "times": 5})");
    testenv::run(s->changeSense("senseBwd", "Low1"));
    EXPECT_TRUE(cellWrites(kPort).isEmpty());
    EXPECT_EQ(s->param("senseBwd"), 4);
    // After the failed write, the status line shows the write error and keeps it.
    EXPECT_EQ(s->statusText(), kWriteError);
}

TEST_F(Writes, KeyButtonOpensTheSelectionAndWritesItsAnswer)
{
    // The answer "b" is written to the key; an empty answer writes nothing.
    for (const std::optional<QString> &answer : {std::optional<QString>("b"), std::optional<QString>()}) {
        const auto s = stateOn<Sundra2ViewState>("tavrik-sundra2", 9, 4, 0);
        s->keys()->insert("2", "a");
        auto asked = std::make_shared<QString>();
        ScreenServices services;
        // Records the label the selection opens with, which must be the key's current label "a".
        services.selectKey = [answer, asked](QString initial) -> QCoro::Task<std::optional<QString>> {
            *asked = initial;
            co_return answer;
        };
        s->setServices(services);
        testenv::run(s->editKey("2"));
        EXPECT_EQ(*asked, "a");
        if (answer) {
            // The test polls because the key write may finish after editKey returns.
            QTRY_COMPARE_WITH_TIMEOUT(s->keys()->valueOr("2", "?"), QString("b"), 10000);
            EXPECT_EQ(cellWrites(kPort), (QStringList{"100198;", "20010;", "70010;", "60010;", "complete;"}));
        } else {
            testenv::spin(50);
            EXPECT_TRUE(sim().writes(kPort).isEmpty());
        }
    }
}

TEST_F(Writes, StatusTimersAreNeverCancelled)
{
    const auto s = stateOn<Sundra2ViewState>("tavrik-sundra2", 9, 4, 0);
    tavrik::setDelayScale(0.2); // five seconds are one
    s->textUpdate("first", 5);
    // Due after the first message's timer and before the second's: timers
    // fire in the order they fall due however late the loop runs.
    std::optional<QString> atGuard;
    QObject guard; // ends the timer with the test
    // With the scale at 0.2, the first message's 5 s clear falls at 1000 ms and the second's 10 s
    // clear at 2000 ms, so 1500 ms lies between them.
    QTimer::singleShot(1500, Qt::PreciseTimer, &guard, [&] { atGuard = s->statusText(); });
    s->textUpdate("second", 10);
    QTRY_VERIFY_WITH_TIMEOUT(atGuard.has_value(), 20000);
    // The second message is already gone at 1500 ms, so a newer message does not cancel the older
    // timer.
    EXPECT_EQ(*atGuard, QString()) << "cleared by the first message's timer";
}

TEST_F(Writes, TheStatusLineFollowsTheOlderClear)
{
    for (const statusschedule::Schedule &schedule : statusschedule::schedules()) {
        const auto s = stateOn<Sundra2ViewState>("tavrik-sundra2", 9, 4, 0);
        tavrik::setDelayScale(0.1);
        // 5000 ms scaled by 0.1 gives the 500 ms handed to the schedule runner; every schedule is
        // checked against its own expected result.
        EXPECT_EQ(statusschedule::run(
                      schedule, int(std::lround(5000 * tavrik::delayScale())),
                      [&](const QString &m) { s->textUpdate(m); }, [&] { return s->statusText(); }),
                  statusschedule::expected(schedule))
            << schedule.name;
    }
}

TEST_F(Writes, ClosedScreenUnderAStatusTimer)
{
    auto s = stateOn<Sundra2ViewState>("tavrik-sundra2", 9, 4, 0);
    // The clear for a 5 s message falls at 100 ms.
    tavrik::setDelayScale(0.02); // five seconds are a tenth of one
    QSignalSpy changed(s.get(), &ChannelSettingCore::changed);
    s->textUpdate("shown", 5);
    // Showing a message emits changed exactly once.
    ASSERT_EQ(changed.count(), 1);
    s->close();
    s->textUpdate("dropped", 5);
    // After close, textUpdate is ignored and the earlier message stays.
    EXPECT_EQ(s->statusText(), "shown");
    // Due after the message's clear: timers fire in the order they fall due.
    bool past = false;
    QObject guard; // ends the timers with the test
    // At 200 ms the 100 ms clear has already fired, yet changed still counts one and the text
    // still reads "shown".
    QTimer::singleShot(200, Qt::PreciseTimer, &guard, [&] { past = true; });
    QTRY_VERIFY_WITH_TIMEOUT(past, 20000);
    EXPECT_EQ(changed.count(), 1) << "a closed screen is not redrawn";
    EXPECT_EQ(s->statusText(), "shown");
    // A state that goes while a clear is due takes the clear with it.
    s = stateOn<Sundra2ViewState>("tavrik-sundra2", 9, 4, 0);
    tavrik::setDelayScale(0.02);
    s->textUpdate("shown", 5);
    // Dropping the last reference destroys the state while its clear is still pending. The wait
    // past the 100 ms due time must then end without that clear reaching the destroyed state.
    s.reset();
    past = false;
    QTimer::singleShot(200, Qt::PreciseTimer, &guard, [&] { past = true; });
    QTRY_VERIFY_WITH_TIMEOUT(past, 20000);
}

} // namespace
