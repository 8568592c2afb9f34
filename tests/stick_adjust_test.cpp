// The stick calibration: its maths against the worked cases, and the page
// against simulated short- and long-format devices.
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "common/widget/overlay_loading.h"
#include "common/widget/tn.h"
#include "i18n/locale_settings.h"
#include "stick_adjust_state.h"
#include "stkAdjust.h"
#include "support/focus_ring.h"
#include "support/tuning_rig.h"

using namespace tuning;

namespace {

// ---- the maths

TEST(StickMath, NeutralOffsetsFromMeanReadings)
{
    // Each case is a mean reading, the expected offset, and whether that offset is accepted;
    // offsets 0 and 240 pass, while 241 and negatives fail.
    struct Case {
        double mean;
        int offset;
        bool inRange;
    };
    const Case cases[] = {
        {512, 120, true}, {500.5, 126, true}, {272, 240, true}, {271.9, 241, false},
        {753.9, 0, true},  {754, -1, false},  {760, -4, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(stick::neutralOffset(c.mean), c.offset) << c.mean;
        EXPECT_EQ(stick::offsetInRange(stick::neutralOffset(c.mean)), c.inRange) << c.mean;
    }
}

TEST(StickMath, KeepRuleDropsJumpsAndALostFirstReply)
{
    // 512, 530, 513 within 15: 512 kept (first pass), 530 dropped (18 away), 513 kept.
    EXPECT_TRUE(stick::keepReading(512, 0, 0, 15));
    EXPECT_FALSE(stick::keepReading(530, 1, 512, 15));
    EXPECT_TRUE(stick::keepReading(513, 2, 512, 15));
    // The first pass keeps any reading except 65535.
    EXPECT_FALSE(stick::keepReading(65535, 0, 0, 15));
    // A lost first reply leaves the last kept reading at 0: later readings near 512 fail.
    EXPECT_FALSE(stick::keepReading(512, 1, 0, 15));
    // The limit is strict: 560 is 48 from 512 and kept, but 562 is exactly 50 away and dropped.
    EXPECT_TRUE(stick::keepReading(560, 1, 512, 50));
    EXPECT_FALSE(stick::keepReading(562, 1, 512, 50));
}

TEST(StickMath, ForwardAngles)
{
    struct Case {
        int dx, dy, sign, angle;
    };
    // Flipping either dx or the sign mirrors the angle about 90 (108 against 71), and dx 0 gives
    // 90 with either sign.
    const Case cases[] = {
        {100, 300, 1, 108}, {100, 300, -1, 71}, {-100, 300, 1, 71}, {0, 300, 1, 90},
        {0, 300, -1, 90},   {300, 189, 1, 147}, {-300, 189, -1, 147},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stick::forwardAngle(c.dx, c.dy, c.sign), c.angle) << c.dx << "," << c.dy << "," << c.sign;
}

TEST(StickMath, RangeAnswersAndLimits)
{
    using V = stick::RangeValues;
    struct Case {
        QString answer;
        std::optional<V> values;
    };
    // Four comma-separated integers are needed; spaces and a trailing CR LF are tolerated, and a
    // fifth field is ignored.
    const Case cases[] = {
        {"153,103,153,103", V{153, 103, 153, 103}},
        {" 200 , 40 , 210 , 30 , 7 \r\n", V{200, 40, 210, 30}},
        {"255,0,200,50", V{255, 0, 200, 50}},
        {"200,40", std::nullopt},
        {"a,b,c,d", std::nullopt},
        {"200,40,x,30", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stick::parseCalibValues(c.answer), c.values) << c.answer.toStdString();

    EXPECT_TRUE(stick::rangeWideEnough(V{153, 103, 153, 103}));
    // Lowering the first value below 153, or raising the second or fourth above 103, makes the
    // range too narrow.
    EXPECT_FALSE(stick::rangeWideEnough(V{152, 103, 153, 103}));
    EXPECT_FALSE(stick::rangeWideEnough(V{153, 104, 153, 103}));
    EXPECT_FALSE(stick::rangeWideEnough(V{153, 103, 153, 104}));
    EXPECT_TRUE(stick::isCalibratedValues(V{200, 40, 210, 30}));
    EXPECT_FALSE(stick::isCalibratedValues(V{255, 0, 200, 50}));
}

TEST(StickMath, FormatValueInBothWidths)
{
    // The short format pads to 3 digits and the long format to 4; wider numbers keep only their
    // last digits, so 1234 becomes "234".
    EXPECT_EQ(stick::formatValue(120, false), "120");
    EXPECT_EQ(stick::formatValue(5, false), "005");
    EXPECT_EQ(stick::formatValue(71, false), "071");
    EXPECT_EQ(stick::formatValue(1234, false), "234");
    EXPECT_EQ(stick::formatValue(120, true), "0120");
    EXPECT_EQ(stick::formatValue(5, true), "0005");
    EXPECT_EQ(stick::formatValue(255, true), "0255");
    EXPECT_EQ(stick::formatValue(12345, true), "2345");
}

// ---- the page

class StickPageTest : public TuningTest {
protected:
    std::unique_ptr<StickAdjust> open(const QString &id, SharedParamMap params)
    {
        auto page = std::make_unique<StickAdjust>(kPort, id, params);
        // The long format reads its range status on opening; waiting here keeps that exchange out
        // of the test's own steps.
        watch(page->state().get());
        page->resize(900, 700);
        page->show();
        // The long format reads its range status first: let that exchange end.
        if (page->state()->isLong()) {
            EXPECT_TRUE(waitFor([&] { return !page->rangeStatus()->text().isEmpty(); }));
        }
        return page;
    }
    static void click(QPushButton *b)
    {
        // A null check comes first because short-format pages have no range button.
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Waits for the page's message line to show the text.
    bool waitStatus(StickAdjust *, const QString &text) { return sawStatus(text); }
    // x and y may each be one reading or an array played in turn, with Null for a lost reply;
    // extra keys such as "stored" and "recorded" go inside the same "stick" object.
    static QJsonObject stick(const QJsonValue &x, const QJsonValue &y, const QJsonObject &more = {})
    {
        QJsonObject s{{"x", x}, {"y", y}};
        for (auto it = more.begin(); it != more.end(); ++it)
            s[it.key()] = it.value();
        return QJsonObject{{"stick", s}};
    }
    // Expected messages come from the current translations, so the tests follow the active
    // language.
    const Translations &t() { return currentStrings(); }
};

TEST_F(StickPageTest, NeutralWritesThePaddedOffsetsOfEachFormat)
{
    struct Case {
        QString id;
        QStringList writes;
    };
    const Case cases[] = {
        {"tavrik-pirok", {"902120;", "903120;", "complete;"}},
        {"tavrik-gallix", {"00010120;", "00020120;", "complete;"}},
        // Without a profile: the long format's cells and widths.
        {"tavrik-unknown", {"00010120;", "00020120;", "complete;"}},
    };
    for (const Case &c : cases) {
        load(devicePort(c.id, stick(512, 512)));
        auto page = open(c.id, map({{"hole", 0}}));
        // Cleared after open, so the long format's opening calibRead is not counted among the
        // writes.
        sim().clearTrace();
        click(page->calibrationButton());
        EXPECT_TRUE(page->overlay()->isLoading());
        ASSERT_TRUE(waitStatus(page.get(), t().stk().neutralApplied())) << c.id.toStdString();
        EXPECT_FALSE(page->overlay()->isLoading());
        ASSERT_TRUE(waitFor([&] { return writesOnly().size() == 3; }));
        EXPECT_EQ(writesOnly(), c.writes) << c.id.toStdString();
        // Ten reads per axis, whatever the format.
        EXPECT_EQ(commands().count("xSTK;"), 10);
        EXPECT_EQ(commands().count("ySTK;"), 10);
    }
}

TEST_F(StickPageTest, NeutralKeepsCloseReadingsAndMeansThem)
{
    // x: 512 then 530 (dropped) then 513 x 8; mean of kept = (512 + 8 x 513) / 9 = 512.89 -> ceil(119.56) = 120.
    // y: 500 and 501 alternating -> mean 500.5 -> 126.
    load(devicePort("tavrik-gallix",
                    stick(QJsonArray{512, 530, 513}, QJsonArray{500, 501, 500, 501, 500, 501, 500, 501, 500, 501})));
    auto page = open("tavrik-gallix", map({{"hole", 1}}));
    click(page->calibrationButton());
    ASSERT_TRUE(waitStatus(page.get(), t().stk().neutralApplied()));
    // Waits for the second cell's write, since the message may show before it lands.
    ASSERT_TRUE(waitFor([&] { return sim().cell(kPort, "0002").has_value(); }));
    EXPECT_EQ(sim().cell(kPort, "0001"), 120);
    EXPECT_EQ(sim().cell(kPort, "0002"), 126);
}

TEST_F(StickPageTest, NeutralRefusesTooFewReadingsAndAnOffCentreStick)
{
    // A lost first x reply: the later readings near 512 are never kept.
    load(devicePort("tavrik-gallix", stick(QJsonArray{QJsonValue::Null, 512}, 512)));
    auto page = open("tavrik-gallix", map({{"hole", 1}}));
    click(page->calibrationButton());
    ASSERT_TRUE(waitStatus(page.get(), t().stk().errCali()));
    EXPECT_FALSE(page->overlay()->isLoading());
    // Every write is a calibRead, i.e. no offset cell was written.
    EXPECT_EQ(writesOnly().filter("calibRead").size(), writesOnly().size());

    // A mean of 271.9 or less gives 241: no cell is written.
    load(devicePort("tavrik-gallix", stick(271, 512)));
    page = open("tavrik-gallix", map({{"hole", 1}}));
    click(page->calibrationButton());
    ASSERT_TRUE(waitStatus(page.get(), t().stk().errNotNeutral()));
    EXPECT_EQ(writesOnly().filter("calibRead").size(), writesOnly().size());
}

TEST_F(StickPageTest, AngleFollowsTheMountingSign)
{
    struct Case {
        QString id;
        int hole;
        QString write;
    };
    // x 612, y 812: dx 100, dy 300.
    const Case cases[] = {
        {"tavrik-pirok", 0, "904108;"},
        {"tavrik-corvel", 1, "904071;"},
        {"tavrik-gallix", 1, "00030071;"},
        {"tavrik-quimbel", 0, "00030108;"},
    };
    for (const Case &c : cases) {
        load(devicePort(c.id, stick(612, 812)));
        auto page = open(c.id, map({{"hole", c.hole}}));
        sim().clearTrace();
        click(page->setAngleButton());
        ASSERT_TRUE(waitStatus(page.get(), t().stk().angleAdjusted())) << c.id.toStdString();
        ASSERT_TRUE(waitFor([&] { return writesOnly().size() == 2; }));
        EXPECT_EQ(writesOnly(), (QStringList{c.write, "complete;"})) << c.id.toStdString();
    }
}

TEST_F(StickPageTest, AngleNeedsTheStickPushedForward)
{
    // x 612, y 700: dx 100, dy 188; the angle is refused and cell 0003 is never written.
    load(devicePort("tavrik-gallix", stick(612, 700)));
    auto page = open("tavrik-gallix", map({{"hole", 1}}));
    click(page->setAngleButton());
    ASSERT_TRUE(waitStatus(page.get(), t().stk().errAngle()));
    EXPECT_FALSE(sim().cell(kPort, "0003").has_value());
}

TEST_F(StickPageTest, SetDefaultPerFormat)
{
    load(devicePort("tavrik-pirok"));
    auto page = open("tavrik-pirok", map({{"hole", 0}}));
    // The short format has no range button; "set default" writes 255 to all three cells.
    EXPECT_EQ(page->rangeButton(), nullptr);
    click(page->setDefaultButton());
    ASSERT_TRUE(waitStatus(page.get(), t().stk().defaultApplied()));
    ASSERT_TRUE(waitFor([&] { return writesOnly().size() == 4; }));
    EXPECT_EQ(writesOnly(), (QStringList{"902255;", "903255;", "904255;", "complete;"}));

    // A stored range makes the status read as calibrated on opening; set default then also sends
    // calibClear and resets the status line.
    load(devicePort("tavrik-gallix", stick(512, 512, {{"stored", "200,40,210,30"}})));
    page = open("tavrik-gallix", map({{"hole", 1}}));
    ASSERT_TRUE(waitFor([&] { return page->rangeStatus()->text() == t().stk().rangeStatusCalibrated(); }));
    sim().clearTrace();
    click(page->setDefaultButton());
    ASSERT_TRUE(waitStatus(page.get(), t().stk().defaultApplied()));
    EXPECT_EQ(writesOnly(), (QStringList{"00010255;", "00020255;", "00030255;", "complete;", "calibClear;"}));
    EXPECT_EQ(page->rangeStatus()->text(), t().stk().rangeStatusNotCalibrated());
}

TEST_F(StickPageTest, RangeStatusIsReadOnOpeningOnlyForTheLongFormat)
{
    struct Case {
        QString id;
        bool reads;
    };
    // tavrik-unknown writes long-format cells (see the neutral test) yet skips the opening range
    // read, like the short corvel.
    const Case cases[] = {{"tavrik-gallix", true}, {"tavrik-wenlo", true}, {"tavrik-corvel", false},
                          {"tavrik-unknown", false}};
    for (const Case &c : cases) {
        load(devicePort(c.id));
        auto page = open(c.id, map({}));
        EXPECT_EQ(page->rangeButton() != nullptr, c.reads) << c.id.toStdString();
        if (c.reads) {
            ASSERT_TRUE(waitFor([&] { return page->rangeStatus()->text() == t().stk().rangeStatusNotCalibrated(); }));
            EXPECT_EQ(commands(), QStringList{"calibRead;"});
        } else {
            // Nothing goes out until a button is pressed: the default cells tell the format.
            click(page->setDefaultButton());
            ASSERT_TRUE(waitStatus(page.get(), t().stk().defaultApplied()));
            EXPECT_EQ(commands(), (QStringList{c.id == "tavrik-corvel" ? "902255;" : "00010255;",
                                               c.id == "tavrik-corvel" ? "903255;" : "00020255;",
                                               c.id == "tavrik-corvel" ? "904255;" : "00030255;", "complete;"}));
        }
    }
}

TEST_F(StickPageTest, RangeCountdownThenTheRecordedRange)
{
    // The recorded answer carries spaces and a fifth field, which parsing accepts.
    load(devicePort("tavrik-gallix", stick(512, 512, {{"recorded", " 200, 40 ,210, 30, 7"}})));
    auto page = open("tavrik-gallix", map({{"hole", 1}}));
    ASSERT_TRUE(waitFor([&] { return page->rangeStatus()->text() == t().stk().rangeStatusNotCalibrated(); }));
    QStringList shown;
    QObject::connect(page->state().get(), &PageState::changed, page.get(),
                     [&] { if (shown.isEmpty() || shown.last() != page->rangeStatus()->text()) shown << page->rangeStatus()->text(); });
    click(page->rangeButton());
    ASSERT_TRUE(waitStatus(page.get(), t().stk().rangeApplied()));
    // The countdown line is the prompt, two spaces, then 5 down to 1.
    const QString rotate = t().stk().rangeRotateNow() + "  ";
    EXPECT_EQ(shown.filter(rotate),
              (QStringList{rotate + "5", rotate + "4", rotate + "3", rotate + "2", rotate + "1"}));
    EXPECT_EQ(shown.last(), t().stk().rangeStatusCalibrated());
    EXPECT_EQ(commands(), (QStringList{"calibRead;", "calibStart;", "calibStop;"}));
    EXPECT_TRUE(page->rangeButton()->isEnabled());
}

TEST_F(StickPageTest, RangeCalibrationFailures)
{
    struct Case {
        QJsonObject stick;
        QString message;
        QStringList commands;
    };
    const Case cases[] = {
        {{{"recorded", "152,103,153,103"}}, currentStrings().stk().errRangeInsufficient(),
         {"calibRead;", "calibStart;", "calibStop;", "calibRead;"}},
        {{{"recorded", "255,0,200,50"}}, currentStrings().stk().errRangeInsufficient(),
         {"calibRead;", "calibStart;", "calibStop;", "calibRead;"}},
        {{{"recorded", "200,40"}}, currentStrings().stk().errRange(), {"calibRead;", "calibStart;", "calibStop;"}},
        {{{"recorded", "a,b,c,d"}}, currentStrings().stk().errRange(), {"calibRead;", "calibStart;", "calibStop;"}},
    };
    for (const Case &c : cases) {
        load(devicePort("tavrik-gallix", QJsonObject{{"stick", c.stick}}));
        auto page = open("tavrik-gallix", map({{"hole", 1}}));
        click(page->rangeButton());
        ASSERT_TRUE(waitStatus(page.get(), c.message));
        ASSERT_TRUE(waitFor([&] { return commands().size() == c.commands.size(); }));
        EXPECT_EQ(commands(), c.commands);
        EXPECT_FALSE(page->overlay()->isLoading()) << c.message.toStdString();
    }

    // No "calibStart" in the answer.
    QJsonObject dev = stick(512, 512);
    // An answer without "calibStart" ends the recording before any countdown starts.
    dev["replies"] = QJsonObject{{"calibStart;", "busy\r\n"}};
    load(devicePort("tavrik-gallix", dev));
    auto page = open("tavrik-gallix", map({{"hole", 1}}));
    click(page->rangeButton());
    ASSERT_TRUE(waitStatus(page.get(), t().stk().errRange()));
    EXPECT_EQ(page->state()->rangeCountdown(), 0);
}

TEST_F(StickPageTest, ClosingDuringTheCountdownSendsNoStop)
{
    load(devicePort("tavrik-gallix", stick(512, 512, {{"recorded", "200,40,210,30"}})));
    auto page = open("tavrik-gallix", map({{"hole", 1}}));
    // A weak_ptr lets the test see the state object actually go once the page is destroyed.
    std::weak_ptr<StickAdjustState> state = page->state();
    click(page->rangeButton());
    ASSERT_TRUE(waitFor([&] { return page->state()->rangeCountdown() >= 1; }));
    page.reset();
    ASSERT_TRUE(waitGone(state));
    // Closing during the countdown must not send calibStop.
    EXPECT_FALSE(commands().contains("calibStop;"));
}

TEST_F(StickPageTest, DuringTheRecordingTheKeysStartNothingElse)
{
    load(devicePort("tavrik-gallix", stick(512, 512, {{"recorded", "200,40,210,30"}})));
    auto page = open("tavrik-gallix", map({{"hole", 1}}));
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    page->rangeButton()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), page->rangeButton());

    // Started by keyboard, the recording greys its button out: the focus goes
    // to the countdown line, not on to a button that starts something else.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return page->state()->rangeCountdown() >= 1; }));
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus, page->rangeStatus()) << focus->metaObject()->className() << " " << focus->objectName().toStdString();
    EXPECT_EQ(qobject_cast<QAbstractButton *>(focus), nullptr);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(focus)->text(QAccessible::Name).startsWith(t().stk().rangeRotateNow()));
    // It shows that it holds the focus, in both looks.
    for (int mode : {1, 0}) {
        setDisplayMode(mode);
        const auto [without, with] = focusring::ringPixels(page->rangeStatus(), page->calibrationButton());
        EXPECT_GT(with, without + 20) << "mode " << mode;
    }
    ASSERT_EQ(QApplication::focusWidget(), page->rangeStatus());

    // The keys a user presses again, meant for the recording.
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(QApplication::focusWidget(), key);
    // The countdown is still running after the three keys, so they arrived during the recording;
    // the command list below shows they started nothing.
    EXPECT_GE(page->state()->rangeCountdown(), 1) << "the keys came after the recording";
    ASSERT_TRUE(waitStatus(page.get(), t().stk().rangeApplied()));
    ASSERT_TRUE(waitFor([&] { return !page->overlay()->isLoading(); }));
    EXPECT_EQ(commands(), (QStringList{"calibRead;", "calibStart;", "calibStop;"}));
    // Once it is over the focus is back on the button.
    EXPECT_EQ(QApplication::focusWidget(), page->rangeButton());
}

TEST_F(StickPageTest, APortThatDoesNotOpen)
{
    load(devicePort("tavrik-pirok", QJsonObject{{"stick", QJsonObject{{"x", 512}, {"y", 512}}}}));
    // Every open of the port fails from here on.
    ASSERT_TRUE(sim().setFailure(kPort, QJsonObject{{"openFails", true}}));
    auto page = open("tavrik-pirok", map({{"hole", 0}}));
    click(page->calibrationButton());
    ASSERT_TRUE(waitStatus(page.get(), t().stk().errCali()));
    click(page->setAngleButton());
    ASSERT_TRUE(waitStatus(page.get(), t().stk().errAngle()));
    // Calibration and angle give their errors without writing anything.
    EXPECT_TRUE(sim().writes(kPort).isEmpty());

    // "Set default" tries its writes and says they failed.
    const int opensBefore = int(sim().events(kPort, "open").size());
    click(page->setDefaultButton());
    ASSERT_TRUE(waitStatus(page.get(), t().main2().writeError()));
    // Set default retries the open at least three more times before reporting the write error.
    EXPECT_GE(sim().events(kPort, "open").size() - opensBefore, 3);
    EXPECT_TRUE(sim().writes(kPort).isEmpty());
}

TEST_F(StickPageTest, TheMessageClearsAfterFiveSeconds)
{
    // Delays run at real speed here, so the five-second clearing is measured on the wall clock,
    // with 100 ms of slack.
    tavrik::setDelayScale(1.0);
    load(devicePort("tavrik-pirok"));
    auto page = open("tavrik-pirok", map({{"hole", 0}}));
    click(page->setDefaultButton());
    ASSERT_TRUE(waitStatus(page.get(), t().stk().defaultApplied()));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitStatus(page.get(), QString()));
    EXPECT_GE(clock.elapsed(), 4900);
}

TEST_F(StickPageTest, FailedCellWritesAfterGoodReadingsAreReported)
{
    struct Case {
        QString id;
        QString failing;
        // Which button the case presses; neutral needs a centred stick (512, 512), while the other
        // two use 612, 812.
        QPushButton *(StickAdjust::*button)() const;
        QString cell;
    };
    const Case cases[] = {
        {"tavrik-pirok", "903*", &StickAdjust::calibrationButton, "902"},
        {"tavrik-gallix", "0001*", &StickAdjust::calibrationButton, "0002"},
        {"tavrik-corvel", "904*", &StickAdjust::setAngleButton, ""},
        {"tavrik-wenlo", "0003*", &StickAdjust::setAngleButton, ""},
        {"tavrik-gallix", "0002*", &StickAdjust::setDefaultButton, "0003"},
    };
    for (const Case &c : cases) {
        QJsonObject dev = stick(612, 812);
        if (c.button == &StickAdjust::calibrationButton)
            dev = stick(512, 512);
        load(devicePort(c.id, dev));
        ASSERT_TRUE(sim().setFailure(
            kPort, QJsonObject{{"scripts", QJsonArray{QJsonObject{{"command", c.failing}, {"failWrite", true}}}}}));
        auto page = open(c.id, map({{"hole", 0}}));
        click((page.get()->*c.button)());
        ASSERT_TRUE(waitStatus(page.get(), t().main2().writeError())) << c.failing.toStdString();
        // Every command still goes out, "complete;" too.
        ASSERT_TRUE(waitFor([&] { return commands().contains("complete;"); })) << c.failing.toStdString();
        if (!c.cell.isEmpty()) {
            // The other cell named in the case still gets its value despite the failed write.
            EXPECT_TRUE(sim().cell(kPort, c.cell).has_value()) << c.failing.toStdString();
        }
    }
}

} // namespace
