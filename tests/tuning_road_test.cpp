// Whole roads from a settings screen's buttons into the tuning pages: the
// page gets the screen's port, device id and live map, its writes reach the
// device's cells, and the screen's map holds them without a reload.
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "common/widget/tick_box.h"
#include "common/widget/tn.h"
#include "device/mouseCursorSetting.h"
#include "device/mouse_cursor_setting_state.h"
#include "device/preference.h"
#include "device/preference_state.h"
#include "stick_adjust_state.h"
#include "stkAdjust.h"
#include "support/screen_rig.h"
#include "support/test_env.h"

using screenrig::portName;
using shellrig::sim;
using shellrig::waitFor;

namespace {

// Counting the writes before an action and passing that count here gives only what the action
// sent.
QStringList commandsSince(int from)
{
    QStringList out;
    const QStringList writes = sim().writes(portName);
    for (qsizetype i = from; i < writes.size(); ++i)
        out << writes[i];
    return out;
}

TEST(TuningRoad, MouseSettingFromTheTrackballScreen)
{
    // If the simulated device library failed to load, its load error is shown.
    ASSERT_TRUE(sim().ok()) << sim().loadError().toStdString();
    auto rig = screenrig::open("rovane2", "rh", 0);
    ASSERT_TRUE(rig);
    QTest::mouseClick(rig->page()->button("mouseRelatedSetting"), Qt::LeftButton);
    // The click pushes the tuning page onto the rig's stack, so the top of the stack is that page.
    auto *page = qobject_cast<MouseCursorSetting *>(rig->stack->top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->state()->address(), portName);
    EXPECT_EQ(page->state()->deviceName(), "tavrik-rovane2");
    // SharedParamMap compares by pointer, so the page holds the screen's own map object rather
    // than a copy.
    EXPECT_EQ(page->state()->params(), rig->core()->params());
    EXPECT_EQ(page->state()->currentChannel(), 0);
    ASSERT_NE(page->slider("cursorScaleX"), nullptr);

    // The write count is taken right before the click, so commandsSince() returns only the writes
    // the tick box caused.
    const int before = int(sim().writes(portName).size());
    QTest::mouseClick(page->tickBox("invertY"), Qt::LeftButton);
    // "complete;" closes a write sequence, so waiting for it means the whole sequence has arrived
    // before it is compared.
    ASSERT_TRUE(waitFor([&] { return commandsSince(before).contains("complete;"); }));
    // "01131;" sets cell "0113" to 1, which the cell check on the next line confirms.
    EXPECT_EQ(commandsSince(before), (QStringList{"01131;", "complete;"}));
    EXPECT_EQ(sim().cell(portName, "0113"), 1);
    EXPECT_EQ(rig->core()->params()->value("invertY"), 1);

    // Back on the screen, its map still holds the value.
    rig->stack->close(page);
    // The map is still the shared one, so closing the page leaves the written value in place.
    EXPECT_EQ(rig->core()->params()->value("invertY"), 1);
}

TEST(TuningRoad, OtherSettingAndStickFromTheQuimbelScreen)
{
    ASSERT_TRUE(sim().ok()) << sim().loadError().toStdString();
    auto rig = screenrig::open("quimbel", "std", 0);
    ASSERT_TRUE(rig);
    // The cells are seeded before the page opens so that its first read picks them up; 0008 starts
    // at 65, and the page repairs it to 20.
    for (const auto &[cell, value] : {std::pair{"0005", 70}, {"0007", 0}, {"0008", 65}, {"0009", 1}, {"0010", 30}})
        ASSERT_TRUE(sim().setCell(portName, cell, value));

    QTest::mouseClick(rig->page()->button("preference"), Qt::LeftButton);
    auto *other = qobject_cast<Preference *>(rig->stack->top());
    ASSERT_NE(other, nullptr);
    // The map is read only once the page has finished loading.
    ASSERT_TRUE(waitFor([&] { return !other->state()->isLoading(); }));
    const SharedParamMap params = rig->core()->params();
    EXPECT_EQ(params->value("releaseWait"), 70);
    EXPECT_EQ(params->value("tapHoldThreshold"), 20); // repaired
    EXPECT_EQ(sim().cell(portName, "0008"), 20);
    EXPECT_EQ(params->value("neutralOverShootGuard"), 1);
    EXPECT_EQ(params->value("doubleTapThreshold"), 30);
    ASSERT_NE(other->slider("debounceTime"), nullptr); // the Quimbel map has it
    rig->stack->close(other);

    QTest::mouseClick(rig->page()->button("stickAdjustment"), Qt::LeftButton);
    auto *stick = qobject_cast<StickAdjust *>(rig->stack->top());
    ASSERT_NE(stick, nullptr);
    EXPECT_TRUE(stick->state()->isLong());
    EXPECT_EQ(stick->state()->sign(), -1); // the Quimbel map's "hole" is 1
    // The range status gets text only after the page's first read, so the writes are counted from
    // there.
    ASSERT_TRUE(waitFor([&] { return !stick->rangeStatus()->text().isEmpty(); }));
    const int before = int(sim().writes(portName).size());
    QTest::mouseClick(stick->setDefaultButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return commandsSince(before).contains("calibClear;"); }));
    // Setting the defaults writes 255 to cells 0001 to 0003, then "complete;", then "calibClear;".
    EXPECT_EQ(commandsSince(before), (QStringList{"00010255;", "00020255;", "00030255;", "complete;", "calibClear;"}));
    EXPECT_EQ(sim().cell(portName, "0003"), 255);
}

} // namespace
