// The mouse and trackball page against simulated devices: what each model
// shows, the addresses it writes, and what reaches the opener's map.
#include <QFile>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "common/platform/mouse_pane.h"
#include "common/widget/slider_debounce.h"
#include "common/widget/tick_box.h"
#include "common/widget/tn.h"
#include "device/device_registry.h"
#include "device/mouseCursorSetting.h"
#include "device/mouse_cursor_setting_state.h"
#include "i18n/locale_settings.h"
#include "support/capture.h"
#include "support/stand_in.h"
#include "support/tuning_rig.h"

using namespace tuning;

namespace {

// Every parameter the page shows, at 0, on the given channel.
SharedParamMap fullMap(int channel)
{
    // A new map per call, shared by the test and the page, so a value the page writes can be read
    // back from params.
    auto params = std::make_shared<ParamMap>();
    // The channel the page addresses; the address cases set it from 0 to 9 and the refusal cases
    // outside that range.
    params->insert("channel", channel);
    // Stick names (mouseSenseX, mouseSenseY) and trackball names together, so any model's page
    // finds each name it shows.
    for (const char *name :
         {"ballVel", "ballScrVelX", "ballScrVelY", "ballScrLock", "wheelVel", "mouseVel", "invertX", "invertY",
          "swapXY", "ballScrLockDuration", "tiltVel", "jiggler", "mouseKeyVel", "mouseKeyAcc", "mouseKeyVelMax",
          "mouseSenseX", "mouseSenseY", "ballKeyThreshold", "ballKeyContinueFwd", "ballKeyContinueBwd",
          "ballKeyContinueLeft", "ballKeyContinueRight", "invertScrX", "invertScrY", "ballAngle", "cursorScaleX",
          "cursorScaleY"})
        params->insert(name, 0);
    return params;
}

class MousePageTest : public TuningTest {
protected:
    // Creates the page for port kPort on the given map and model id, then shows it at 1280 by 800,
    // a size the slider width check relies on; the caller owns the page.
    std::unique_ptr<MouseCursorSetting> open(const QString &id, SharedParamMap params)
    {
        auto page = std::make_unique<MouseCursorSetting>(kPort, params, id);
        watch(page->state().get());
        page->resize(1280, 800);
        page->show();
        return page;
    }
    // Read from the current strings each time, so the expected text follows whichever locale is
    // set.
    static QString writeError() { return currentStrings().main2().writeError(); }
};

TEST_F(MousePageTest, ColumnsAndRowsPerModel)
{
    // One row per model id: which of columns 1 to 4 exist and which optional rows appear.
    struct Case {
        QString id;
        QList<int> columns;
        int ballVelMax;    // -1: no ball speed row, 0: the row without a slider
        bool boost;        // X Boost, Y Boost, Ball Angle
        bool jiggler;
    };
    // An id with no profile, tavrik-unknown, gets the same page as Sundra2 and Pirok: column 4
    // alone.
    const Case cases[] = {
        {"tavrik-rovane", {1, 2, 4}, 19, false, true},
        {"tavrik-fenrik", {1, 2, 4}, 14, false, true},
        {"tavrik-rovane2", {1, 2, 4}, 14, true, true},
        {"tavrik-gallix", {3, 4}, -1, false, false},
        {"tavrik-quimbel", {3, 4}, -1, false, false},
        {"tavrik-wenlo", {3, 4}, -1, false, false},
        {"tavrik-sundra2", {4}, -1, false, false},
        {"tavrik-pirok", {4}, -1, false, false},
        {"tavrik-unknown", {4}, -1, false, false},
    };
    for (const Case &c : cases) {
        const std::string id = c.id.toStdString();
        auto page = open(c.id, fullMap(0));
        // Checks absence as well as presence: column(n) is null for a column the model lacks.
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(page->column(n) != nullptr, c.columns.contains(n)) << id << " column " << n;
        // A negative ballVelMax means not even the value text exists; otherwise the slider has one
        // division per step, so max and divisions are equal (19 for Rovane, 14 for Fenrik and
        // Rovane2).
        if (c.ballVelMax < 0) {
            EXPECT_EQ(page->valueText("ballVel"), nullptr) << id;
        } else {
            ASSERT_NE(page->slider("ballVel"), nullptr) << id;
            EXPECT_EQ(page->slider("ballVel")->max(), c.ballVelMax) << id;
            EXPECT_EQ(page->slider("ballVel")->divisions(), c.ballVelMax) << id;
        }
        for (const char *name : {"cursorScaleX", "cursorScaleY", "ballAngle"})
            EXPECT_EQ(page->slider(name) != nullptr, c.boost) << id << " " << name;
        EXPECT_EQ(page->tickBox("jiggler") != nullptr, c.jiggler) << id;
        // Column 3 carries the stick rows, so mouseSenseX exists exactly where column 3 does.
        const bool stick = c.columns.contains(3);
        EXPECT_EQ(page->slider("mouseSenseX") != nullptr, stick) << id;
        // Column 2 carries the ball key rows, both the threshold slider and the continue boxes.
        EXPECT_EQ(page->slider("ballKeyThreshold") != nullptr, c.columns.contains(2)) << id;
        EXPECT_EQ(page->tickBox("ballKeyContinueFwd") != nullptr, c.columns.contains(2)) << id;
        // Column 4 is always there, each slider with its step buttons.
        ASSERT_NE(page->slider("wheelVel"), nullptr) << id;
        // The same maximum of 29 that the Sundra2 address case writes.
        EXPECT_EQ(page->slider("wheelVel")->max(), 29);
        EXPECT_TRUE(page->slider("wheelVel")->showButtons());
        // Titles are checked in English here; the Japanese case switches the locale.
        EXPECT_EQ(page->title(), "Mouse Related Setting");
        EXPECT_EQ(page->osSettingButton()->text(), "OS Mouse Setting");
    }
}

TEST_F(MousePageTest, ValueTextsComeFromTheMap)
{
    // Values are set on the map before the page opens, so these are the texts the page builds from
    // it.
    auto params = fullMap(0);
    params->insert("ballVel", 255);
    params->insert("ballScrLockDuration", 38);
    params->insert("ballAngle", 80);
    params->insert("mouseKeyVel", 19);
    auto page = open("tavrik-rovane2", params);
    // 255 is past the Rovane2 slider's 14 steps: the text still comes from the stored value, while
    // the slider stands at its maximum.
    EXPECT_EQ(page->valueText("ballVel")->text(), "51200");
    EXPECT_EQ(page->slider("ballVel")->shownValue(), 14); // at its right end
    // Expected texts from stored values: ballScrLockDuration 38 reads "2000 ms" and ballAngle 80
    // reads "0".
    EXPECT_EQ(page->valueText("ballScrLockDuration")->text(), "2000 ms");
    EXPECT_EQ(page->valueText("ballAngle")->text(), "0");
    // mouseKeyVel and ballScrVelY show one more than the stored value (19 gives "20", 0 gives
    // "1"); cursorScaleX shows 0 as "0".
    EXPECT_EQ(page->valueText("mouseKeyVel")->text(), "20");
    EXPECT_EQ(page->valueText("cursorScaleX")->text(), "0");
    EXPECT_EQ(page->valueText("ballScrVelY")->text(), "1");

    // The same map, now at zero, on the older Rovane: duration 0 reads "100 ms" and ballVel 0
    // reads "200".
    params->insert("ballScrLockDuration", 0);
    params->insert("ballVel", 0);
    // The new page is built first, then the assignment deletes the Rovane2 page.
    page = open("tavrik-rovane", params);
    EXPECT_EQ(page->valueText("ballScrLockDuration")->text(), "100 ms");
    EXPECT_EQ(page->valueText("ballVel")->text(), "200");
}

TEST_F(MousePageTest, AddressesPerChannelAndOffset)
{
    // set drives one setter on the page's state; name and value are what the map must then hold,
    // and command is the single cell write expected before "complete;".
    struct Case {
        QString id;
        int channel;
        std::function<QCoro::Task<>(MouseCursorSettingState &)> set;
        QString name;
        int value;
        QString command;
    };
    using S = MouseCursorSettingState;
    // Each command is the four-digit cell 100 + 50c + o followed by the value: ballVel is offset
    // 5, so Rovane channel 0 gives "0105" and 19 makes "010519;"; invertX at 12 on channel 3 gives
    // 100 + 150 + 12 = 262; Fenrik's jiggler at 17 on channel 4 gives 317. The 19.7 passed to
    // changeBallVel is written and stored as 19.
    const Case cases[] = {
        {"tavrik-rovane", 0, [](S &s) { return s.changeBallVel(19.7); }, "ballVel", 19, "010519;"},
        {"tavrik-rovane", 3, [](S &s) { return s.changeInvertX(1); }, "invertX", 1, "02621;"},
        {"tavrik-rovane2", 9, [](S &s) { return s.changeCursorScaleY(20); }, "cursorScaleY", 20, "058020;"},
        {"tavrik-rovane", 9, [](S &s) { return s.changeBallScrLock(1); }, "ballScrLock", 1, "05591;"},
        // Offsets 21 and 22: the same cells for the trackball and the stick parameters.
        {"tavrik-gallix", 2, [](S &s) { return s.changeMouseSenseX(7); }, "mouseSenseX", 7, "02217;"},
        {"tavrik-rovane", 2, [](S &s) { return s.changeBallKeyThreshold(7); }, "ballKeyThreshold", 7, "02217;"},
        {"tavrik-gallix", 2, [](S &s) { return s.changeMouseSenseY(3); }, "mouseSenseY", 3, "02223;"},
        {"tavrik-rovane", 2, [](S &s) { return s.changeBallKeyContinue(0, 1); }, "ballKeyContinueFwd", 1, "02221;"},
        {"tavrik-rovane", 0, [](S &s) { return s.changeBallKeyContinue(3, 1); }, "ballKeyContinueRight", 1, "01251;"},
        {"tavrik-fenrik", 4, [](S &s) { return s.jigglerUpdate(1); }, "jiggler", 1, "03171;"},
        {"tavrik-sundra2", 3, [](S &s) { return s.changeWheelVelocity(29); }, "wheelVel", 29, "026029;"},
        {"tavrik-unknown", 9, [](S &s) { return s.changeTiltVelocity(5); }, "tiltVel", 5, "05665;"},
    };
    for (const Case &c : cases) {
        // Loads the simulated device for the case's model before the page opens.
        load(devicePort(c.id));
        auto params = fullMap(c.channel);
        auto page = open(c.id, params);
        // testenv::run drives the setter's coroutine to its end, so all its writes are in the
        // trace when the checks run.
        testenv::run(c.set(*page->state()));
        // Exactly one cell write, then "complete;", and nothing else.
        EXPECT_EQ(commands(), (QStringList{c.command, "complete;"})) << c.command.toStdString();
        EXPECT_EQ(params->value(c.name), c.value) << c.command.toStdString();
        // An empty status line shows no error was reported for the write.
        EXPECT_TRUE(page->statusLine()->text().isEmpty());
    }
}

TEST_F(MousePageTest, ControlsWriteAndTheViewFollowsTheMap)
{
    load(devicePort("tavrik-rovane"));
    // Channel 1, so cells are 100 + 50 + o: swapXY at 14 is "0164", wheelVel at 10 is "0160",
    // jiggler at 17 is "0167".
    auto params = fullMap(1);
    // Removing swapXY checks the page when the map has no entry for a name it shows.
    params->remove("swapXY");
    auto page = open("tavrik-rovane", params);

    // A box whose name is missing shows cleared; ticking it writes 1 and adds the name.
    TickBox *swap = page->tickBox("swapXY");
    EXPECT_FALSE(swap->isChecked());
    EXPECT_EQ(swap->accessibleName(), "Swap XY");
    QTest::mouseClick(swap, Qt::LeftButton);
    // The click only starts the write; the test waits for the write and its "complete;" before
    // checking.
    ASSERT_TRUE(waitFor([&] { return commands().size() == 2; }));
    EXPECT_EQ(commands(), (QStringList{"01641;", "complete;"}));
    EXPECT_EQ(params->value("swapXY"), 1);
    EXPECT_TRUE(swap->isChecked());

    // The step button sends at once; the value text follows the stored value.
    sim().clearTrace();
    SliderDebounce *wheel = page->slider("wheelVel");
    EXPECT_EQ(wheel->slider()->accessibleName(), "Scroll Amount");
    EXPECT_EQ(wheel->minusButton()->accessibleName(), "Decrease");
    EXPECT_EQ(wheel->plusButton()->accessibleName(), "Increase");
    // Plus on a wheel value of 0 stores 1, and the text reads "2", one above the stored value.
    QTest::mouseClick(wheel->plusButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return params->value("wheelVel") == 1; }));
    EXPECT_EQ(page->valueText("wheelVel")->text(), "2");
    ASSERT_TRUE(waitFor([&] { return commands().size() == 2; }));
    EXPECT_EQ(commands(), (QStringList{"01601;", "complete;"}));

    // A box ticked by keyboard.
    sim().clearTrace();
    TickBox *jiggler = page->tickBox("jiggler");
    jiggler->setFocus();
    // Space on the focused box toggles it as a click does.
    QTest::keyClick(jiggler, Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return params->value("jiggler") == 1; }));
    EXPECT_EQ(commands().first(), "01671;");
}

TEST_F(MousePageTest, AFailedWriteKeepsTheMapAndTurnsTheBoxBack)
{
    load(devicePort("tavrik-fenrik"));
    // openFails true makes every open of the port fail, so no command reaches the device.
    ASSERT_TRUE(sim().setFailure(kPort, QJsonObject{{"openFails", true}}));
    auto params = fullMap(0);
    // Stored 4, shown "5"; both must stay after the failed write below.
    params->insert("ballScrVelX", 4);
    auto page = open("tavrik-fenrik", params);
    TickBox *invert = page->tickBox("invertY");
    QTest::mouseClick(invert, Qt::LeftButton);
    // After the write error the box goes back to cleared and the map keeps 0.
    ASSERT_TRUE(sawStatus(writeError()));
    EXPECT_FALSE(invert->isChecked());
    EXPECT_EQ(params->value("invertY"), 0);

    // The same through a setter called directly: map, text and the port's write list all stay
    // unchanged.
    testenv::run(page->state()->changeBallScrVelX(9));
    EXPECT_EQ(params->value("ballScrVelX"), 4);
    EXPECT_EQ(page->valueText("ballScrVelX")->text(), "5");
    EXPECT_TRUE(sim().writes(kPort).isEmpty()); // no "complete;" either
}

// Rovane has 10 channels (0 to 9) and Fenrik 5 (0 to 4), so 10 and 5 are one past the last; 255,
// -1, a missing channel and the unknown model make up the other cases.
TEST_F(MousePageTest, AChannelOutsideTheBlocksWritesNothing)
{
    struct Case {
        QString id;
        std::optional<int> channel;
    };
    const Case cases[] = {
        {"tavrik-rovane", 10}, {"tavrik-fenrik", 5}, {"tavrik-gallix", 255}, {"tavrik-rovane", -1},
        {"tavrik-rovane", std::nullopt}, {"tavrik-unknown", 10},
    };
    for (const Case &c : cases) {
        load(devicePort(c.id));
        auto params = fullMap(0);
        // An empty optional means the map has no "channel" entry at all.
        if (c.channel)
            params->insert("channel", *c.channel);
        else
            params->remove("channel");
        auto page = open(c.id, params);
        // Two setters per case, and neither may write a cell or a "complete;".
        testenv::run(page->state()->changeWheelVelocity(3));
        testenv::run(page->state()->changeMouseKeyAcc(3));
        EXPECT_TRUE(sim().writes(kPort).isEmpty()) << c.id.toStdString();
        EXPECT_TRUE(sawStatus(writeError())) << c.id.toStdString();
        // The map keeps the 0 that fullMap set.
        EXPECT_EQ(params->value("wheelVel"), 0);
    }
}

TEST_F(MousePageTest, TheChannelIsTakenOnceWhenThePageOpens)
{
    load(devicePort("tavrik-rovane"));
    // The page takes channel 2 when it opens; the later change to 5 must not move its writes.
    auto params = fullMap(2);
    auto page = open("tavrik-rovane", params);
    params->insert("channel", 5);
    testenv::run(page->state()->changeMouseKeyVel(4));
    // mouseKeyVel is offset 18, so channel 2 gives 100 + 100 + 18 = 218, then the value 4.
    EXPECT_EQ(commands().first(), "02184;");
}

TEST_F(MousePageTest, ClosingThePageAndTheOpenerMidWrite)
{
    load(devicePort("tavrik-rovane"));
    // Two refused opens: the write lands on its third attempt, after the page has gone.
    ASSERT_TRUE(sim().setFailure(kPort, QJsonObject{{"openFails", 2}}));
    auto params = fullMap(0);
    auto opener = std::make_unique<QWidget>();
    auto page = open("tavrik-rovane", params);
    // The opener becomes the page's Qt parent and deletes it along with itself.
    page->setParent(opener.get());
    // A weak pointer, so the test can see when the state is gone without keeping it alive.
    std::weak_ptr<MouseCursorSettingState> state = page->state();
    QTest::mouseClick(page->slider("mouseKeyAcc")->plusButton(), Qt::LeftButton);
    // Releases ownership so the page is deleted once, by its parent, and not also by the
    // unique_ptr.
    page.release();
    opener.reset(); // takes the page with it
    // Waits until the last owner of the state lets go; the checks below then show the write
    // finished after page and opener were gone.
    ASSERT_TRUE(waitGone(state));
    EXPECT_EQ(params->value("mouseKeyAcc"), 1);
    // mouseKeyAcc is offset 19, so channel 0 writes cell "0119", which now holds 1.
    EXPECT_EQ(sim().cell(kPort, "0119"), 1);
    ASSERT_FALSE(commands().isEmpty());
    EXPECT_EQ(commands().last(), "complete;");
}

TEST_F(MousePageTest, JapaneseTexts)
{
    // Japanese is set before the page opens; the title must come from the Japanese strings and
    // differ from the English one.
    LocaleSettings::setLocale(AppLocale::ja);
    auto page = open("tavrik-rovane2", fullMap(0));
    EXPECT_EQ(page->title(), currentStrings().mouse().title());
    EXPECT_NE(page->title(), "Mouse Related Setting");
    EXPECT_EQ(page->tickBox("invertX")->accessibleName(), currentStrings().mouse().invertX());
    // Switching back updates the open page's texts without reopening it.
    LocaleSettings::setLocale(AppLocale::en);
    EXPECT_EQ(page->title(), "Mouse Related Setting");
    EXPECT_EQ(page->tickBox("invertX")->accessibleName(), "Invert X");
}

// ---- the system's mouse settings

class MousePaneTest : public MousePageTest {
protected:
    testenv::StandIns standIns;
    // A stand-in that writes its arguments into a file named after it.
    QString record(const QString &name)
    {
        const QString file = standIns.folder() + "/" + name + ".args";
        standIns.add(name, "echo \"$@\" > '" + file + "'");
        return file;
    }
    static QString readAll(const QString &path)
    {
        QFile f(path);
        // A missing or unreadable file gives an empty text, which the waits below treat as not yet
        // run.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }
};

TEST_F(MousePaneTest, TheButtonRunsTheFirstSettingsProgramOnPath)
{
    const QString gnome = record("gnome-control-center");
    const QString kde = record("kcmshell6");
    const QString open = record("open");
    qputenv("PATH", standIns.folder().toUtf8());
    auto page = MousePageTest::open("tavrik-rovane", fullMap(0));
    QTest::mouseClick(page->osSettingButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !readAll(gnome).isEmpty(); }));
    EXPECT_EQ(readAll(gnome), "mouse");
    EXPECT_FALSE(QFile::exists(kde));
    EXPECT_FALSE(QFile::exists(open));

    // With gnome-control-center removed, the next click runs kcmshell6 with "kcm_mouse", and open
    // still does not run.
    QFile::remove(standIns.folder() + "/gnome-control-center");
    QTest::mouseClick(page->osSettingButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !readAll(kde).isEmpty(); }));
    EXPECT_EQ(readAll(kde), "kcm_mouse");
    EXPECT_FALSE(QFile::exists(open));
}

TEST_F(MousePaneTest, NothingFoundIsAConsoleLineOnly)
{
    testenv::Capture capture;
    record("open");
    qputenv("PATH", QByteArray());
    auto page = MousePageTest::open("tavrik-gallix", fullMap(0));
    QTest::mouseClick(page->osSettingButton(), Qt::LeftButton);
    EXPECT_TRUE(capture.console().contains("No mouse settings program found on PATH"));
    // Gives a wrongly started program time to write its file before its absence is checked.
    testenv::spin(50);
    EXPECT_FALSE(QFile::exists(standIns.folder() + "/open.args"));
    // Finding no program is reported on the console only, never in the status line.
    EXPECT_TRUE(page->statusLine()->text().isEmpty());
}

TEST_F(MousePaneTest, TheMacFormOpensThePreferencePane)
{
    const QString open = record("open");
    MacMousePane pane;
    pane.open();
    ASSERT_TRUE(waitFor([&] { return !readAll(open).isEmpty(); }));
    EXPECT_EQ(readAll(open), "/System/Library/PreferencePanes/Mouse.prefPane/");
}

} // namespace

// Label, step slider and value text fit the column, so the track is never squeezed.
TEST_F(MousePageTest, SlidersGetTheirFullTrackAndHandle)
{
    // Sundra2 shows column 4 only.
    auto page = open("tavrik-sundra2", fullMap(0));
    // Sizes are only settled once the window is exposed and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    for (const char *name : {"mouseKeyVel", "mouseKeyAcc", "mouseKeyVelMax", "wheelVel", "tiltVel"}) {
        SliderDebounce *s = page->slider(name);
        ASSERT_NE(s, nullptr) << name;
        // At least 150 by 20 for every slider in the column.
        EXPECT_GE(s->slider()->width(), 150) << name;
        EXPECT_GE(s->slider()->height(), 20) << name;
    }
}

// The Sundra2 starts without a value for "tiltVel" (only its channel read
// brings one): Tilt Amount still shows value + 1 of where its slider stands,
// as Scroll Amount does with its start value, and follows the map once written.
TEST_F(MousePageTest, Sundra2TiltAmountShowsItsValueBeforeTheChannelReadBringsOne)
{
    load(devicePort("tavrik-sundra2"));
    // The profile's own defaults, which lack tiltVel, rather than fullMap, which sets it.
    auto params = std::make_shared<ParamMap>(DeviceRegistry::get("tavrik-sundra2")->defaultParams);
    ASSERT_FALSE(params->contains("tiltVel"));
    ASSERT_EQ(params->value("wheelVel"), 0);
    auto page = open("tavrik-sundra2", params);
    // wheelVel 0 reads "1"; tiltVel, with no entry, also reads "1" with its slider at 0.
    EXPECT_EQ(page->valueText("wheelVel")->text(), "1");
    EXPECT_EQ(page->valueText("tiltVel")->text(), "1");
    EXPECT_EQ(page->slider("tiltVel")->shownValue(), 0);

    QTest::mouseClick(page->slider("tiltVel")->plusButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return commands().size() == 2; }));
    // tiltVel is offset 16, so the plus button writes cell "0116" with 1, and the text then reads
    // "2".
    EXPECT_EQ(commands(), (QStringList{"01161;", "complete;"}));
    EXPECT_EQ(params->value("tiltVel"), 1);
    EXPECT_EQ(page->valueText("tiltVel")->text(), "2");

    // A value the channel read brought shows as such.
    params->insert("tiltVel", 255);
    page = open("tavrik-sundra2", params);
    EXPECT_EQ(page->valueText("tiltVel")->text(), "256");
}
