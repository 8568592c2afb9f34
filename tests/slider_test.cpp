// The debounced slider driven as a user would: drags with the mouse, presses
// on the step buttons, and the owner's rebuilds in between.
#include <QApplication>
#include <QElapsedTimer>
#include <QWheelEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

#include "common/async.h"
#include "common/fonts.h"
#include "common/theme.h"
#include "common/widget/slider_debounce.h"
#include "support/focus_ring.h"
#include "support/test_env.h"
#include "support/time_bounds.h"

namespace {

// The owner: records every value it is handed and how many calls overlap.
// Shared with its callback, as a page's state is, so that sends which run
// after the slider has gone find it.
struct Owner : std::enable_shared_from_this<Owner> {
    // Every value the owner receives, in call order; tests compare it with the sends they expect.
    QList<double> got;
    // The owner's clock at the start of each call, parallel to got, so debounce delays and the
    // spacing between sends can be measured.
    QList<qint64> at;
    // Raised for the whole of a call's work, so a second call starting during another's delay
    // would push maxInFlight to 2; a peak of 1 means the sends never overlapped.
    int inFlight = 0;
    int maxInFlight = 0;
    // The simulated write time in ms; at 0 record finishes without ever suspending.
    int workMs = 0;
    // The 0-based index of the call that throws after its work, with the value already recorded;
    // -1 matches no call, because indexes start at 0.
    int throwOnCall = -1;
    QElapsedTimer clock;

    // Started here, so the values in at are milliseconds since this owner was made; drag's movedAt
    // reads the same clock.
    Owner() { clock.start(); }

    // Takes the shared_ptr by value, so the coroutine frame holds its own reference and the Owner
    // outlives any send still suspended in it, even after the slider is deleted.
    static QCoro::Task<> apply(std::shared_ptr<Owner> self, double v)
    {
        co_await self->record(v);
    }

    QCoro::Task<> record(double v)
    {
        // Taken before the append, so the first call is 0, the same numbering throwOnCall uses.
        const int call = int(got.size());
        got.append(v);
        at.append(clock.elapsed());
        ++inFlight;
        maxInFlight = std::max(maxInFlight, inFlight);
        if (workMs > 0)
            co_await tavrik::delay(workMs);
        // Decremented before the throw, so a failed call still leaves inFlight at 0 and the next
        // call's count starts clean.
        --inFlight;
        if (call == throwOnCall)
            throw std::runtime_error("device write failed");
    }

    // shared_from_this needs the Owner to already be held by a shared_ptr, as the fixture and the
    // tests do with make_shared; on an Owner not held that way, the call throws std::bad_weak_ptr.
    SliderDebounce::Callback callback()
    {
        return [self = shared_from_this()](double v) { return apply(self, v); };
    }
};

class SliderTest : public ::testing::Test {
protected:
    // make adds each slider through window.layout(), so the vertical layout set here must exist
    // first; it is parented to window, which owns it.
    void SetUp() override
    {
        installFonts();
        window.resize(400, 120);
        new QVBoxLayout(&window);
    }

    SliderDebounce *make(double value, double min, double max, int divisions, bool buttons = false)
    {
        // Parented to window, which deletes it unless a test deletes it first to simulate the
        // owner closing it.
        auto *s = new SliderDebounce(value, min, max, divisions, Qt::blue, Qt::lightGray, owner.callback(),
                                     buttons, &window);
        window.layout()->addWidget(s);
        window.show();
        // Waits for exposure so the slider has its real geometry before pointFor maps values to
        // pixels.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return s;
    }

    // The point on the track for a slider position.
    static QPoint pointFor(QSlider *slider, int position)
    {
        // The option mirrors the slider's own state so the style reports the same groove and
        // handle rectangles it paints with.
        QStyleOptionSlider opt;
        opt.initFrom(slider);
        opt.orientation = slider->orientation();
        opt.minimum = slider->minimum();
        opt.maximum = slider->maximum();
        opt.sliderPosition = slider->sliderPosition();
        opt.sliderValue = slider->value();
        opt.subControls = QStyle::SC_All;
        QStyle *st = slider->style();
        const QRect groove = st->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, slider);
        const QRect handle = st->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, slider);
        // The travel of the handle's centre. Example: groove 160 wide, handle 20, gives a span of
        // 140; position 10 of 0..20 maps to 70, so x = groove.x() + 10 + 70.
        const int span = groove.width() - handle.width();
        const int x = groove.x() + handle.width() / 2
            + QStyle::sliderPositionFromValue(opt.minimum, opt.maximum, position, span);
        // Halfway down the slider, where the handle sits for a horizontal track.
        return {x, slider->height() / 2};
    }

    // The point on the track of a value.
    static QPoint at(SliderDebounce *s, double v)
    {
        // The slider's integer maximum is its step count, so a value scales into it. Example: min
        // 0, max 100, 20 steps, v 40 gives 40 / 100 * 20 = 8.
        const int steps = s->slider()->maximum();
        return pointFor(s->slider(), int(std::lround((v - s->min()) / (s->max() - s->min()) * steps)));
    }

    // A drag through the given values, one move every stepMs (no rest of 200 ms).
    void drag(SliderDebounce *s, const QList<double> &values, int stepMs = 20)
    {
        QSlider *sl = s->slider();
        // Presses on the thumb's current spot, so the press grabs the handle instead of jumping
        // the value.
        QTest::mousePress(sl, Qt::LeftButton, {}, at(s, s->shownValue()));
        for (double v : values) {
            // Every move comes stepMs after the last, so the pointer never pauses long enough to
            // count as a rest.
            testenv::spin(stepMs);
            // Read before each move, so after the loop it holds the time just before the last
            // move.
            movedAt = owner.clock.elapsed();
            QTest::mouseMove(sl, at(s, v));
        }
        // The release follows the last move with no pause, so any rest timer starts from that last
        // move.
        QTest::mouseRelease(sl, Qt::LeftButton, {}, at(s, values.last()));
    }

    // Spins the event loop so timers and queued sends can run; the default 300 ms leaves time for
    // a debounced send to arrive.
    void settle(int ms = 300) { testenv::spin(ms); }

    // On the owner's clock, just before drag's last move: a late loop after
    // the move cannot shorten a wait measured from here.
    qint64 movedAt = 0;

    QWidget window;
    // The owner_ member must stay declared before owner, so the shared_ptr exists when the
    // reference binds; sliders' callbacks keep their own copies.
    std::shared_ptr<Owner> owner_ = std::make_shared<Owner>();
    Owner &owner = *owner_;
};

TEST_F(SliderTest, StartsAtTheOwnersValueClamped)
{
    struct Case {
        double value, min, max;
        double shown;
    };
    // 150 is clamped down to max and -3 up to min; with 100 divisions over 0..100, the slider's
    // integer position equals the value.
    for (const Case &c : {Case{50, 0, 100, 50}, Case{150, 0, 100, 100}, Case{-3, 0, 100, 0}}) {
        auto *s = make(c.value, c.min, c.max, 100);
        EXPECT_EQ(s->shownValue(), c.shown) << c.value;
        EXPECT_EQ(s->slider()->value(), int(c.shown));
        delete s;
    }
    // Creating and deleting the sliders sends nothing to the owner.
    EXPECT_TRUE(owner.got.isEmpty());
}

TEST_F(SliderTest, DragWithoutRestSendsOnlyTheLastPositionOnce)
{
    auto *s = make(10, 0, 100, 20);
    drag(s, {15, 20, 25, 30, 35, 40});
    ASSERT_TRUE(s->isDragging() == false);
    EXPECT_EQ(s->shownValue(), 40);
    const qint64 lastMove = movedAt;
    // Waits for the first send, then settle gives a second send time to appear, so the exact
    // comparison also rules out a duplicate.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !owner.got.isEmpty(); }, 30000));
    settle(400);
    ASSERT_EQ(owner.got, QList<double>({40}));
    // Measured from a time taken before the last move, so a slow event loop can only lengthen the
    // measured wait, never shorten it below debounceMs (minus 5 ms of slack).
    EXPECT_GE(owner.at[0] - lastMove, SliderDebounce::debounceMs - 5);
    EXPECT_LT(owner.at[0] - lastMove, testenv::slowRunBound(SliderDebounce::debounceMs + 400));
}

TEST_F(SliderTest, RestDuringTheDragSendsThatPositionToo)
{
    auto *s = make(10, 0, 100, 20);
    QSlider *sl = s->slider();
    QTest::mousePress(sl, Qt::LeftButton, {}, at(s, 10));
    QTest::mouseMove(sl, at(s, 25));
    // A 300 ms pause with the button still held: the slider is still dragging, yet the position it
    // rests on (25) is sent as well as the final 40.
    testenv::spin(300);
    EXPECT_TRUE(s->isDragging());
    QTest::mouseMove(sl, at(s, 40));
    QTest::mouseRelease(sl, Qt::LeftButton, {}, at(s, 40));
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.got.size() == 2; }, 30000));
    EXPECT_EQ(owner.got, QList<double>({25, 40}));
}

TEST_F(SliderTest, DragEndingOnTheOwnersValueSendsNothing)
{
    auto *s = make(10, 0, 100, 20);
    // The drag ends on 10, the owner's own value, so there is nothing to send even though it
    // passed through other positions.
    drag(s, {20, 30, 20, 10});
    settle();
    EXPECT_TRUE(owner.got.isEmpty());
    EXPECT_EQ(s->shownValue(), 10);
}

TEST_F(SliderTest, StepButtonsSendAtOnceOneAfterAnother)
{
    owner.workMs = 60;
    // Range 10 over 10 divisions gives a step of 1, so three presses from 5 show 8 at once, while
    // the sends trail behind, each taking 60 ms.
    auto *s = make(5, 0, 10, 10, true);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(s->plusButton(), Qt::LeftButton);
    EXPECT_EQ(s->shownValue(), 8);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->pendingSends() == 0; }, 30000));
    EXPECT_EQ(owner.got, QList<double>({6, 7, 8}));
    EXPECT_EQ(owner.maxInFlight, 1);
    // Each call started only after the previous one had finished its work.
    EXPECT_GE(owner.at[1] - owner.at[0], owner.workMs - 5);
    EXPECT_GE(owner.at[2] - owner.at[1], owner.workMs - 5);
    EXPECT_EQ(s->pendingSends(), 0);
}

TEST_F(SliderTest, StepButtonsFollowTheEnds)
{
    struct Case {
        double value, min, max;
        int divisions;
        bool minusOn, plusOn;
        int press; // -1 minus, +1 plus
        double after;
    };
    const Case cases[] = {
        {0, 0, 10, 10, false, true, +1, 1},
        {10, 0, 10, 10, true, false, -1, 9},
        {9.5, 0, 10, 10, true, true, +1, 10},   // clamped to max
        {3, 0, 10, 0, true, true, +1, 4},       // no divisions: a step of 1
        {0, 0, 100, 4, false, true, +1, 25},    // (max - min) / divisions
    };
    for (const Case &c : cases) {
        auto *s = make(c.value, c.min, c.max, c.divisions, true);
        EXPECT_EQ(s->minusButton()->isEnabled(), c.minusOn) << c.value;
        EXPECT_EQ(s->plusButton()->isEnabled(), c.plusOn) << c.value;
        const QColor off = QColor::fromRgba(themecolor::disabledButton);
        EXPECT_EQ(s->minusButton()->property("color").value<QColor>(), c.minusOn ? QColor(Qt::blue) : off);
        EXPECT_EQ(s->plusButton()->property("color").value<QColor>(), c.plusOn ? QColor(Qt::blue) : off);
        QTest::mouseClick(c.press < 0 ? s->minusButton() : s->plusButton(), Qt::LeftButton);
        EXPECT_DOUBLE_EQ(s->shownValue(), c.after) << c.value;
        delete s;
    }
}

TEST_F(SliderTest, DisabledStepButtonIgnoresPresses)
{
    auto *s = make(10, 0, 10, 10, true);
    // The plus button is disabled at max, so the click changes nothing and nothing is sent.
    QTest::mouseClick(s->plusButton(), Qt::LeftButton);
    settle(50);
    EXPECT_EQ(s->shownValue(), 10);
    EXPECT_TRUE(owner.got.isEmpty());
}

TEST_F(SliderTest, OwnerValueWaitsWhileTheUserIsBusy)
{
    owner.workMs = 600;
    auto *s = make(10, 0, 100, 20);
    QSlider *sl = s->slider();
    QTest::mousePress(sl, Qt::LeftButton, {}, at(s, 10));
    QTest::mouseMove(sl, at(s, 40));
    // Dragging: the owner's rebuild leaves the thumb alone.
    s->setValue(70);
    EXPECT_EQ(s->shownValue(), 40);
    QTest::mouseRelease(sl, Qt::LeftButton, {}, at(s, 40));
    // Rest timer running.
    s->setValue(70);
    EXPECT_EQ(s->shownValue(), 40);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !owner.got.isEmpty(); }, 30000));
    EXPECT_EQ(owner.got, QList<double>({40}));
    // The send is still under way.
    EXPECT_EQ(s->pendingSends(), 1);
    s->setValue(70);
    EXPECT_EQ(s->shownValue(), 40);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->pendingSends() == 0; }, 30000));
    // Now the next rebuild moves the thumb.
    s->setValue(70);
    EXPECT_EQ(s->shownValue(), 70);
    // 70 on 0..100 with 20 divisions is slider position 70 / 100 * 20 = 14; then 250 is clamped to
    // max.
    EXPECT_EQ(sl->value(), 14);
    s->setValue(250);
    EXPECT_EQ(s->shownValue(), 100);
}

TEST_F(SliderTest, ClosingSoonAfterAMoveStillSendsIt)
{
    auto *s = make(10, 0, 100, 20);
    drag(s, {30});
    testenv::spin(100);
    // Deleted inside the debounce window: the pending value is sent later from the event loop, not
    // from the destructor.
    EXPECT_TRUE(s->isDebouncePending());
    delete s;
    EXPECT_TRUE(owner.got.isEmpty()); // not from inside the destructor
    ASSERT_TRUE(QTest::qWaitFor([&] { return !owner.got.isEmpty(); }, 30000));
    settle(50);
    EXPECT_EQ(owner.got, QList<double>({30}));
}

TEST_F(SliderTest, QueuedSendsRunAfterTheSliderIsGone)
{
    owner.workMs = 100;
    auto *s = make(5, 0, 10, 10, true);
    QTest::mouseClick(s->plusButton(), Qt::LeftButton);
    QTest::mouseClick(s->plusButton(), Qt::LeftButton);
    // The first send is inside its 100 ms of work when the slider goes; the queued second send
    // still runs afterwards, still one at a time.
    testenv::spin(20);
    delete s;
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.got.size() == 2 && owner.inFlight == 0; }, 30000));
    EXPECT_EQ(owner.got, QList<double>({6, 7}));
    EXPECT_EQ(owner.maxInFlight, 1);
}

TEST_F(SliderTest, DragBackToTheStartWhileASendIsQueuedIsSent)
{
    // The owner stores a value only when its slow write has finished; the
    // user meanwhile goes back to where it started.
    owner.workMs = 1000;
    auto *s = make(10, 0, 100, 20);
    drag(s, {25, 40});
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.got.size() == 1; }, 30000));
    ASSERT_EQ(owner.got, QList<double>({40}));
    // Goes back to 10, the value the slider started at, while 40 is still being written; 10 must
    // still be queued, because the owner holds 40 once that write finishes.
    drag(s, {25, 10});
    // Queued behind the first send, which is still at work.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->pendingSends() == 2 || owner.inFlight == 0; }, 30000));
    ASSERT_EQ(s->pendingSends(), 2);
    ASSERT_EQ(owner.inFlight, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.got.size() == 2 && owner.inFlight == 0; }, 30000));
    EXPECT_EQ(owner.got, QList<double>({40, 10}));
    EXPECT_EQ(owner.maxInFlight, 1);
}

TEST_F(SliderTest, ValueEqualToTheLastQueuedIsNotSentTwice)
{
    owner.workMs = 1000;
    auto *s = make(10, 0, 100, 20, true);
    drag(s, {40});
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.got.size() == 1; }, 30000));
    // Ends on 40, equal to the send already queued, so no rest send is added: nothing stays
    // pending in the debounce and the queue keeps its one entry.
    drag(s, {50, 40});
    testenv::spin(300);
    EXPECT_FALSE(s->isDebouncePending());
    EXPECT_EQ(s->pendingSends(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->pendingSends() == 0; }, 30000));
    EXPECT_EQ(owner.got, QList<double>({40}));
}

TEST_F(SliderTest, AFailedSendIsDroppedAndTheNextStillRuns)
{
    // The first call throws after recording 6; the queue drops it and goes on to send 7, and the
    // thumb stays where the user put it.
    owner.throwOnCall = 0;
    auto *s = make(5, 0, 10, 10, true);
    QTest::mouseClick(s->plusButton(), Qt::LeftButton);
    QTest::mouseClick(s->plusButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.got.size() == 2 && s->pendingSends() == 0; }, 30000));
    EXPECT_EQ(owner.got, QList<double>({6, 7}));
    EXPECT_EQ(s->shownValue(), 7);
    EXPECT_EQ(s->pendingSends(), 0);
}

TEST_F(SliderTest, TheOwnersLatestCallbackReceivesQueuedValues)
{
    owner.workMs = 400;
    auto laterOwner = std::make_shared<Owner>();
    Owner &later = *laterOwner;
    auto *s = make(5, 0, 10, 10, true);
    QTest::mouseClick(s->plusButton(), Qt::LeftButton);
    QTest::mouseClick(s->plusButton(), Qt::LeftButton);
    testenv::spin(20);
    // Swapped while 6 is still in its 400 ms of work; the queued 7 goes to the callback current
    // when its turn comes.
    s->setOnChanged(later.callback());
    ASSERT_TRUE(QTest::qWaitFor([&] { return later.got.size() == 1; }, 30000));
    EXPECT_EQ(owner.got, QList<double>({6}));
    EXPECT_EQ(later.got, QList<double>({7}));
}

TEST_F(SliderTest, WheelDoesNotMoveIt)
{
    auto *s = make(10, 0, 100, 20);
    // One wheel notch (angle delta 120) sent straight to the slider: the value must not change and
    // nothing is sent.
    QWheelEvent wheel(QPointF(5, 5), s->slider()->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(s->slider(), &wheel);
    settle();
    EXPECT_EQ(s->shownValue(), 10);
    EXPECT_TRUE(owner.got.isEmpty());
}

TEST_F(SliderTest, ColoursAreTheOwners)
{
    auto *s = make(5, 0, 10, 10, true);
    // The owner's colours land in the slider's style sheet as cssColor text and in the buttons'
    // color property.
    s->setColors(QColor(0xFF112233), QColor(0xFF445566));
    EXPECT_TRUE(s->slider()->styleSheet().contains(cssColor(QColor(0xFF112233))));
    EXPECT_TRUE(s->slider()->styleSheet().contains(cssColor(QColor(0xFF445566))));
    EXPECT_EQ(s->minusButton()->property("color").value<QColor>(), QColor(0xFF112233));
    EXPECT_EQ(s->minusButton()->size(), QSize(20, 28));
    EXPECT_EQ(s->plusButton()->size(), QSize(20, 28));
    EXPECT_EQ(s->minusButton()->iconSize(), QSize(16, 16));
    EXPECT_EQ(s->slider()->width(), 160);
    // Minus, the padded slider, plus, in that order.
    const QRect pad = s->slider()->parentWidget()->geometry();
    const QRect track = s->slider()->geometry();
    EXPECT_EQ(track.left(), 10);
    EXPECT_EQ(track.top(), 14);
    EXPECT_EQ(pad.width(), 160 + 2 * 10);
    EXPECT_EQ(pad.height(), track.height() + 2 * 14);
    EXPECT_LT(s->minusButton()->geometry().right(), pad.left());
    EXPECT_GT(s->plusButton()->geometry().left(), pad.right());
}

} // namespace

// Tab goes minus, slider, plus, as they stand.
TEST_F(SliderTest, TabGoesThroughTheControlsInTheirRowsOrder)
{
    // A focusable button placed before the slider, so the first Tab has somewhere to start from.
    auto *before = new QToolButton(&window);
    window.layout()->addWidget(before);
    SliderDebounce *s = make(50, 0, 100, 100, true);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus(Qt::TabFocusReason);
    for (QWidget *next : {static_cast<QWidget *>(s->minusButton()), static_cast<QWidget *>(s->slider()),
                          static_cast<QWidget *>(s->plusButton())}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Each Tab must land on the next control in row order: minus, then the slider, then plus.
        EXPECT_EQ(QApplication::focusWidget(), next) << next->metaObject()->className();
    }
}

TEST_F(SliderTest, KeyboardFocusShowsARing)
{
    auto *other = new QToolButton(&window);
    window.layout()->addWidget(other);
    SliderDebounce *s = make(50, 0, 100, 100, true);
    for (QWidget *w : {static_cast<QWidget *>(s->slider()), static_cast<QWidget *>(s->minusButton()),
                       static_cast<QWidget *>(s->plusButton())}) {
        // For each control, ringPixels gives a count before and after focus; the ring must add
        // more than 20 pixels.
        const auto [before, after] = focusring::ringPixels(w, other);
        ASSERT_GE(before, 0) << w->accessibleName().toStdString();
        EXPECT_GT(after, before + 20) << w->accessibleName().toStdString();
    }
}
