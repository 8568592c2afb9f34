// The key selection page: the label rule of its key buttons, the
// combination-key rule, its state, and the page driven as a user would.
#include <QApplication>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QDir>
#include <QPointer>
#include <QSet>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>
#include <cstdlib>

#include "common/fonts.h"
#include "common/theme.h"
#include "common/widget/page_stack.h"
#include "common/widget/tn.h"
#include "i18n/locale_settings.h"
#include "input/key_button_state.h"
#include "input/key_grid.h"
#include "input/pad.h"
#include "keySelection.h"
#include "support/key_input.h"
#include "support/test_env.h"

using namespace keyinput;

namespace {

// Checks the key selection page at three levels. The first is its pure rules: labelFor, which maps
// a key's base name to the label shown under a layout and catalogue; combinationKeyText, which
// folds a modifier into the selection text; and keygrid::nearest, which walks a group of key
// rectangles by arrow. The second is KeySelectionState, which holds the tab, the panel, the
// selection and the parameter map the panels read. The third is the KeySelection page itself,
// opened on a real PageStack through a coroutine and driven by button presses, key clicks, wheel
// events and window activation. The Page fixture opens the page so that the awaited result lands
// in an Outcome. That Outcome stays unset while the page is open, holds an empty inner optional
// after Cancel or Back, and holds the text after OK. Tests that switch the global locale or
// display mode set them back to English and mode 0 at their end.
struct LabelCase {
    const char *baseName;
    std::optional<int> keyboard;
    std::optional<int> keyboardLength;
    const char *shown;
};

// gtest calls this to name a failing parameter; an absent optional prints as "missing", so a case
// with no "keyboard" entry is told apart from one holding 0.
void PrintTo(const LabelCase &c, std::ostream *os)
{
    *os << c.baseName << " keyboard " << (c.keyboard ? std::to_string(*c.keyboard) : "missing") << " length "
        << (c.keyboardLength ? std::to_string(*c.keyboardLength) : "missing");
}

class KBLabel : public ::testing::TestWithParam<LabelCase> {};

} // namespace

TEST_P(KBLabel, ShowsTheLabelOfTheLayout)
{
    const LabelCase &c = GetParam();
    // Only present values are inserted, so a nullopt case leaves the key out of the map altogether
    // rather than storing 0; the "missing" rows below depend on this.
    ParamMap params;
    if (c.keyboard)
        params.insert("keyboard", *c.keyboard);
    if (c.keyboardLength)
        params.insert("keyboardLength", *c.keyboardLength);
    // labelFor takes the map by pointer and reads "keyboard" and "keyboardLength" from it; the
    // expected text is compared after UTF-8 decoding, so the Japanese names match exactly.
    EXPECT_EQ(KBState::labelFor(QString::fromUtf8(c.baseName), &params), QString::fromUtf8(c.shown));
}

// Each layout is checked with keyboardLength 1 and 0 where both catalogues hold the key, and an
// empty expected label means the key shows nothing on that layout. Control and function names such
// as "Ch-" pass through unchanged under layouts 0 to 3. Under layout 7, "a" and "Ch-" show nothing
// while "Hub6" still shows. A keyboardLength of 2, or a missing one, empties "a" and "Ch-", yet
// "_" under layout 1 with no length still shows "_".
INSTANTIATE_TEST_SUITE_P(
    Layouts, KBLabel,
    ::testing::Values(
        // azerty, both catalogues
        LabelCase{"a", 2, 1, "q"}, LabelCase{"m", 2, 1, ","}, LabelCase{"~", 2, 1, ""}, LabelCase{"a", 2, 0, "q"},
        LabelCase{"m", 2, 0, ","}, LabelCase{"~", 2, 0, ""}, LabelCase{"\\Ro", 2, 1, ""}, LabelCase{"8", 2, 1, "_"},
        // qwerty-jis, both catalogues
        LabelCase{"半全", 1, 1, "半全"}, LabelCase{"_", 1, 1, "_"}, LabelCase{":", 1, 1, "+"},
        LabelCase{"`", 1, 1, ""}, LabelCase{"~", 1, 1, ""}, LabelCase{"半全", 1, 0, "半全"},
        LabelCase{"_", 1, 0, "_"}, LabelCase{":", 1, 0, "+"}, LabelCase{"`", 1, 0, ""}, LabelCase{"~", 1, 0, ""},
        LabelCase{"\\Ro", 1, 1, "\\"}, LabelCase{"カひ", 1, 1, "カひ"}, LabelCase{"￥", 1, 0, "￥"},
        // qwerty and qwertz
        LabelCase{"半全", 0, 1, ""}, LabelCase{"半全", 0, 0, ""}, LabelCase{"_", 0, 1, "_"}, LabelCase{"a", 0, 0, "a"},
        LabelCase{"z", 3, 1, "y"}, LabelCase{"y", 3, 0, "z"}, LabelCase{"\\Ro", 3, 1, ""}, LabelCase{"~", 3, 1, "°"},
        // function and control keys
        LabelCase{"Ch-", 0, 0, "Ch-"}, LabelCase{"Ch-", 1, 1, "Ch-"}, LabelCase{"Ch3-Alt", 2, 1, "Ch3-Alt"},
        LabelCase{"Hub1", 1, 0, "Hub1"}, LabelCase{"Mouse_Up", 3, 0, "Mouse_Up"},
        // missing or unexpected values
        LabelCase{"a", std::nullopt, 1, ""}, LabelCase{"a", 7, 1, ""}, LabelCase{"Ch-", 7, 1, ""},
        LabelCase{"Hub6", 7, 0, "Hub6"}, LabelCase{"カひ", std::nullopt, 1, "カひ"}, LabelCase{"a", 0, std::nullopt, ""},
        LabelCase{"Ch-", 0, 2, ""}, LabelCase{"_", 1, std::nullopt, "_"}));

// Only names found in both the extended and the legacy qwerty lists are compared, so a key that
// exists in one catalogue alone cannot make the two disagree.
TEST(KBLabelRule, BothCataloguesShowTheSameKeyboardLabels)
{
    // Every keyboard key both catalogues know, under every layout.
    for (int layout = 0; layout < 4; ++layout) {
        // The two maps differ only in keyboardLength, so any mismatch is due to the catalogue
        // choice alone.
        ParamMap legacy{{"keyboard", layout}, {"keyboardLength", 0}};
        ParamMap extended{{"keyboard", layout}, {"keyboardLength", 1}};
        for (const QString &name : arrayKeyQwertyExt()) {
            // Empty entries in the extended list are gaps, not keys, and are skipped along with
            // names the legacy list lacks.
            if (name.isEmpty() || !arrayKeyQwerty().contains(name))
                continue;
            EXPECT_EQ(KBState::labelFor(name, &legacy), KBState::labelFor(name, &extended))
                << name.toStdString() << " layout " << layout;
        }
    }
}

TEST(KBLabelRule, NoParameterMapShowsNothing)
{
    // With no map there is no layout to read, so even a control key that every layout shows yields
    // an empty string.
    EXPECT_EQ(KBState::labelFor("a", nullptr), QString());
    EXPECT_EQ(KBState::labelFor("Ch-", nullptr), QString());
}

// Each tuple pairs a label with a prefix and the text the button reports, e.g. label "7" with
// prefix "Num" reports "Num7".
TEST(KBPState, ReportsPrefixAndLabel)
{
    for (auto [label, prefix, reported] : {std::tuple{"Up2", "Pad", "PadUp2"}, {"Lock", "Num", "NumLock"},
                                           {"7", "Num", "Num7"}, {"12", "Macro.", "Macro.12"}}) {
        // A fresh KBPState shows no label until keyboardTransfer is called; the loop checks both
        // sides of that call.
        KBPState s(label, prefix);
        EXPECT_EQ(s.shownLabel(), QString());
        s.keyboardTransfer();
        EXPECT_EQ(s.shownLabel(), QString(label));
        // reported() is the prefix followed directly by the label, with no separator, e.g.
        // "Macro." and "12" give "Macro.12".
        EXPECT_EQ(s.reported(), QString(reported));
    }
}

namespace {
// One application of a modifier button: row 0 or 1 of the modifier rows, the modifier's label, the
// selection text before, and the expected text after.
struct CombiStep {
    int row;
    const char *label;
    const char *before;
    std::optional<const char *> after; // nothing: nothing is reported
};
} // namespace

// Read from the table: row 0 puts its modifier next to the key, replacing one already there, so
// L-Shift on "L-Alt + L-Ctrl + a" gives "L-Alt + L-Shift + a". Row 1 puts its modifier in front
// and needs a row-0 modifier to exist, so row 1 on a bare "a" leaves "a". An empty text yields no
// result at all, and a leading " + " blocks both rows.
TEST(CombinationKeyRule, TableOfCases)
{
    const CombiStep steps[] = {
        // the chain of modifiers on "a"
        {0, "L-Ctrl", "a", "L-Ctrl + a"},
        {1, "L-Alt", "L-Ctrl + a", "L-Alt + L-Ctrl + a"},
        {0, "L-Shift", "L-Alt + L-Ctrl + a", "L-Alt + L-Shift + a"},
        {1, "R-Alt", "L-Alt + L-Shift + a", "R-Alt + L-Shift + a"},
        // modifier 2 needs a modifier 1; the empty text reports nothing
        {1, "L-Ctrl", "a", "a"},
        {1, "R-Command", "Macro.3", "Macro.3"},
        {0, "L-Ctrl", "", std::nullopt},
        {1, "L-Ctrl", "", std::nullopt},
        // the key "+" with a modifier holds one separator
        {0, "R-Ctrl", "L-Shift + +", "R-Ctrl + +"},
        {1, "R-Alt", "L-Shift + +", "R-Alt + L-Shift + +"},
        {0, "L-Shift", "+", "L-Shift + +"},
        // any label takes modifiers
        {0, "L-Shift", "Ch3-Alt", "L-Shift + Ch3-Alt"},
        {0, "L-Shift", "Macro.3", "L-Shift + Macro.3"},
        // a modifier without a key, as a device dump can give it
        {0, "R-Ctrl", "L-Shift + ", "R-Ctrl + "},
        // a text starting with the separator is left alone
        {0, "L-Ctrl", " + a", " + a"},
        {1, "L-Ctrl", " + a", " + a"},
    };
    for (const CombiStep &s : steps) {
        // The result is an optional; an empty one means the modifier press reports nothing, which
        // the table expects only for the empty text.
        const auto got = combinationKeyText(s.row, s.label, QString::fromUtf8(s.before));
        if (!s.after) {
            EXPECT_FALSE(got) << s.before;
            continue;
        }
        // ASSERT here ends the whole test, so rows after the first wrong nullopt are not checked.
        ASSERT_TRUE(got) << s.before;
        EXPECT_EQ(*got, QString::fromUtf8(*s.after)) << "row " << s.row << " " << s.label << " on " << s.before;
    }
}

// ---- walking a key group by arrows ----

TEST(KeyGridNavigation, NearestInEachDirection)
{
    using D = keygrid::Direction;
    // One navigation query: the buttons' rectangles in index order, the index to start from, the
    // arrow direction, and the index expected, with -1 for no move.
    struct Case {
        const char *name;
        QList<QRect> rects;
        int from;
        D direction;
        int expected;
    };
    // Three 49 by 39 keys placed edge to edge, indices 0 to 2, with no line above or below them.
    const QList<QRect> row{{0, 0, 49, 39}, {49, 0, 49, 39}, {98, 0, 49, 39}};
    // The second line starts 20 further right, as a keyboard's rows do.
    const QList<QRect> staggered = row + QList<QRect>{{20, 39, 49, 39}, {69, 39, 49, 39}};
    // ESC two lines tall beside two lines of keys.
    const QList<QRect> tall{{0, 0, 49, 78}, {49, 0, 49, 39}, {98, 0, 49, 39}, {49, 39, 49, 39}, {98, 39, 49, 39}};
    // The pad's hat switch: up, left, right, down.
    const QList<QRect> cross{{118, 98, 47, 29}, {78, 134, 47, 29}, {158, 134, 47, 29}, {118, 170, 47, 29}};
    // Two keys on the upper line and three below, so Right from index 1 finds nothing even though
    // index 4 lies further right one line down.
    const QList<QRect> ragged{{0, 0, 49, 39}, {49, 0, 49, 39}, {0, 39, 49, 39}, {49, 39, 49, 39}, {98, 39, 49, 39}};
    // Index 0 sits in the middle column, index 1 is a wider key on the next line overlapping it,
    // and index 2 is two lines down straight below index 0; Down must pick the nearer line over
    // the better-aligned key.
    const QList<QRect> twoDown{{49, 0, 49, 39}, {0, 39, 60, 39}, {49, 78, 49, 39}};
    // The last case starts from index 5 of a three-key row, so an out-of-range start must give -1
    // instead of reading past the list.
    const Case cases[] = {
        {"row left", row, 1, D::Left, 0},
        {"row right", row, 1, D::Right, 2},
        {"row: nothing above", row, 1, D::Up, -1},
        {"row: nothing below", row, 1, D::Down, -1},
        {"row end", row, 2, D::Right, -1},
        {"down to the closest key of the next line", staggered, 1, D::Down, 4},
        {"up to the closest key of the line above", staggered, 3, D::Up, 0},
        {"left from the lower line to the tall key", tall, 3, D::Left, 0},
        {"right from the tall key: the upper line first", tall, 0, D::Right, 1},
        {"up within the column", tall, 3, D::Up, 1},
        {"across the cross, not down to its foot", cross, 1, D::Right, 2},
        {"down from the top of the cross: the nearer middle", cross, 0, D::Down, 1},
        {"down from the middle to the foot", cross, 2, D::Down, 3},
        {"up from the foot", cross, 3, D::Up, 1},
        {"a row's end is its end", ragged, 1, D::Right, -1},
        {"down below the row's end", ragged, 1, D::Down, 3},
        {"the next line before one further down", twoDown, 0, D::Down, 1},
        {"no such button", row, 5, D::Left, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(keygrid::nearest(c.rects, c.from, c.direction), c.expected) << c.name;
    // directionOf turns an arrow key into a Direction; a key that is no arrow, such as Tab, gives
    // nullopt, which lets the grid leave Tab to focus handling.
    EXPECT_EQ(keygrid::directionOf(Qt::Key_Up), D::Up);
    EXPECT_EQ(keygrid::directionOf(Qt::Key_Tab), std::nullopt);
}

// ---- the state ----

TEST(KeySelectionState, StartsOnTheKeyboardWithTheInitialText)
{
    // Arguments are the initial text, the parameter map, the device name and the macro flag; until
    // start() runs, the selection stays empty.
    KeySelectionState s("L-Shift + a", paramsFor("tavrik-gallix"), "tavrik-gallix", 0);
    EXPECT_EQ(s.selection(), QString());
    s.start();
    EXPECT_EQ(s.selection(), "L-Shift + a");
    EXPECT_EQ(s.tabIndex(), 0);
    EXPECT_EQ(s.panel(), KeySelectionState::Panel::Keyboard);
    // The four tab labels in the English catalogue, in the order of the tab buttons tabButton0 to
    // tabButton3.
    EXPECT_EQ(s.tabLabels(), (QStringList{"Keyboard", "Num Pad, Mouse & Functions", "Pad(Direct-Input)", "Macro"}));
}

TEST(KeySelectionState, TabsAndKeys)
{
    // A null map is passed, yet the assert below requires params() to be non-null, so the state
    // must provide a map of its own.
    KeySelectionState s("", nullptr, "tavrik-gallix", 0);
    ASSERT_TRUE(s.params());
    int changes = 0;
    // Counts the changed signal so the test can check that each setter and tab switch emits
    // exactly once.
    QObject::connect(&s, &KeySelectionState::changed, [&] { ++changes; });
    s.setKey("L-Ctrl + a");
    s.selectTab("Macro");
    EXPECT_EQ(s.panel(), KeySelectionState::Panel::Macro);
    EXPECT_EQ(s.selection(), "L-Ctrl + a"); // switching tabs keeps the text
    s.setKey("Macro.3");
    EXPECT_EQ(s.selection(), "Macro.3");
    s.selectTab("Pad(Direct-Input)");
    EXPECT_EQ(s.panel(), KeySelectionState::Panel::Pad);
    // An unknown tab name is still accepted: the panel becomes None, and the signal fires as for a
    // real tab.
    s.selectTab("nothing");
    EXPECT_EQ(s.panel(), KeySelectionState::Panel::None);
    // Five emissions: two setKey calls and three selectTab calls, the unknown name included.
    EXPECT_EQ(changes, 5);
}

TEST(KeySelectionState, PanelsShowTheLabelsOfTheScreensOwnList)
{
    // One screen: its stored map, the key list it shows, a base name with its expected label, and
    // whether panelParams must hand back that very map instead of a corrected copy.
    struct Case {
        const char *name;
        ParamMap params;
        QStringList keyList;
        const char *baseName;
        const char *shown;
        bool sameMap; // the panels read the screen's own map
    };
    // When the shown list matches a known catalogue, that list decides the layout and catalogue
    // the labels use, over the stored "keyboard" and "keyboardLength". When the list is empty or
    // matches none, the stored map is used as it is.
    const Case cases[] = {
        // A layout outside the four, with the qwerty-jis list kept.
        {"legacy 7 under jis", {{"keyboard", 7}, {"keyboardLength", 0}}, arrayKeyQwertyJis(), ":", "+", false},
        // "azerty" stored while the labels are still qwerty (its write failed).
        {"legacy 2 under qwerty", {{"keyboard", 2}, {"keyboardLength", 0}}, arrayKeyQwerty(), "a", "a", false},
        {"extended 3 under azerty", {{"keyboard", 3}, {"keyboardLength", 1}}, arrayKeyAzertyExt() + arrayKeyFn(),
         "a", "q", false},
        // The list tells its catalogue, whatever "keyboardLength" says (the
        // Sundra2's map holds 0 beside an extended list).
        {"extended 7 under jis, length 0", {{"keyboard", 7}, {"keyboardLength", 0}},
         arrayKeyQwertyJisExt() + arrayKeyFn(), ":", "+", false},
        {"extended 2 under qwerty, length 0", {{"keyboard", 2}, {"keyboardLength", 0}},
         arrayKeyQwertyExt() + arrayKeyFn(), "1", "1", false},
        {"extended 7, function key, length 0", {{"keyboard", 7}, {"keyboardLength", 0}},
         arrayKeyQwertyExt() + arrayKeyFn(), "Hub1", "Hub1", false},
        {"extended 0, length 0", {{"keyboard", 0}, {"keyboardLength", 0}}, arrayKeyQwertyExt() + arrayKeyFn(), "a",
         "a", false},
        {"legacy 2 under qwerty, length 1", {{"keyboard", 2}, {"keyboardLength", 1}}, arrayKeyQwerty(), "a", "a",
         false},
        {"extended 7 under azerty, no length", {{"keyboard", 7}}, arrayKeyAzertyExt() + arrayKeyFn(), "a", "q", false},
        // The labels the map names already, or none that can be told: the map itself.
        {"agreeing", {{"keyboard", 2}, {"keyboardLength", 1}}, arrayKeyAzertyExt() + arrayKeyFn(), "a", "q", true},
        {"no list", {{"keyboard", 2}, {"keyboardLength", 1}}, {}, "a", "q", true},
        {"unknown list", {{"keyboard", 2}, {"keyboardLength", 1}}, {"x", "y"}, "a", "q", true},
    };
    for (const Case &c : cases) {
        auto params = std::make_shared<ParamMap>(c.params);
        // The fifth argument is the screen's own key list; the empty device name and empty text
        // leave only the map and the list to decide the labels.
        KeySelectionState s("", params, "", 0, c.keyList);
        const SharedParamMap shown = s.panelParams();
        // Pointer equality tells apart "the same map" from "a corrected copy"; a copy must still
        // leave the original untouched, as the next check shows.
        EXPECT_EQ(shown == params, c.sameMap) << c.name;
        EXPECT_EQ(KBState::labelFor(QString::fromUtf8(c.baseName), shown.get()), QString::fromUtf8(c.shown)) << c.name;
        // The screen's own map is never changed.
        EXPECT_EQ(*params, c.params) << c.name;
    }
}

TEST(KeySelectionState, TabLabelsComeFromTheCurrentCatalogue)
{
    // The locale is global, so it is put back to English at the end; an EXPECT failure does not
    // return early, so the restore still runs.
    LocaleSettings::setLocale(AppLocale::ja);
    KeySelectionState s("", nullptr, "", 0);
    EXPECT_EQ(s.tabLabels(), (QStringList{"キーボード", "テンキー, マウス & デバイス制御", "ゲームパッド(Direct-Input)", "マクロ"}));
    LocaleSettings::setLocale(AppLocale::en);
}

// ---- the page ----

namespace {

using Outcome = std::optional<std::optional<QString>>;

// The coroutine writes the page's result into *out once the awaited open completes; out must
// outlive the task, which is why the fixture tears pages down before it drops the task.
QCoro::Task<> openInto(PageStack *stack, QString text, SharedParamMap params, QString device, int fromMacro,
                       Outcome *out)
{
    *out = co_await KeySelection::open(*stack, text, params, device, fromMacro);
}

// A main window's stack with a root page, and the page opened over it.
class Page : public ::testing::Test {
protected:
    // Each call installs a new root page and reopens the key selection page over it; the parameter
    // map comes from paramsFor with the given device and layout.
    void open(const QString &text, const QString &device = "tavrik-gallix", int fromMacro = 0, int layout = 0)
    {
        stack.setRoot(new QWidget);
        stack.resize(1280, 900);
        stack.show();
        // The page is expected on top of the stack as soon as the task is created, since the next
        // line reads it through stack.top().
        task.emplace(openInto(&stack, text, paramsFor(device, layout), device, fromMacro, &outcome));
        page = qobject_cast<KeySelection *>(stack.top());
        ASSERT_TRUE(page);
        settle();
    }
    // The selection box's text widget is found by object name; it shows the state's current
    // selection.
    QString shown() const { return page->findChild<TN *>("selectionText")->text(); }
    void pressButton(const QString &name)
    {
        QPushButton *b = button(page, name);
        ASSERT_TRUE(b) << name.toStdString();
        pressAndSettle(b);
    }
    void pressTab(int i) { pressButton(QStringLiteral("tabButton%1").arg(i)); }
    // The window takes the keyboard, so that the page's controls can hold the focus.
    bool activate()
    {
        // Activation is needed because keyboard focus and key clicks only reach widgets of the
        // active window; the wait returns false on timeout.
        stack.activateWindow();
        return QTest::qWaitForWindowActive(&stack);
    }
    static QString focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "none"; }
    // A key typed on whatever holds the focus, then the page's rebuild.
    static void type(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        // ASSERT in a void helper only leaves the helper, so a missing focus widget fails the test
        // but does not stop the caller.
        QWidget *w = QApplication::focusWidget();
        ASSERT_TRUE(w);
        QTest::keyClick(w, key, modifiers);
        // Settling lets the page rebuild its panel after a pick before the next check reads the
        // focus or the text.
        settle();
    }
    // The focus after each Tab from Clear until it is back on Clear.
    QStringList tabWalk()
    {
        QStringList stops;
        // The walk starts on Clear and records each stop until the focus returns there; Clear
        // itself is not recorded.
        button(page, "clearButton")->setFocus(Qt::TabFocusReason);
        // Forty steps bound the walk, so a Tab chain that never comes back to Clear ends with a
        // wrong list instead of looping forever.
        for (int i = 0; i < 40; ++i) {
            type(Qt::Key_Tab);
            if (focused() == "clearButton")
                break;
            stops << focused();
        }
        return stops;
    }
    // A page left open would wake its opener while the fixture goes down:
    // close every page while the opener's outcome still exists.
    void TearDown() override
    {
        // Depth 1 is the root page, so every page above it is closed from the top, which resumes
        // the opener while outcome still exists.
        while (stack.depth() > 1)
            PageStack::closePage(stack.pageAt(stack.depth() - 1));
        settle();
        // The task is dropped only after the pages are closed and events settled, so the coroutine
        // is not destroyed while still suspended on an open page.
        task.reset();
    }

    PageStack stack;
    // The nested optional: unset while the page is open, set to nullopt by Cancel, Back or a lost
    // stack, set to a text by OK.
    Outcome outcome;
    std::optional<QCoro::Task<>> task;
    // QPointer turns null once the page is deleted, which the tests rely on after OK or Cancel
    // closes it.
    QPointer<KeySelection> page;
};

} // namespace

TEST_F(Page, OkAtOnceReturnsTheInitialText)
{
    open("L-Shift + a");
    EXPECT_EQ(page->title(), "Key Select");
    EXPECT_EQ(shown(), "L-Shift + a");
    ASSERT_TRUE(page->panel());
    EXPECT_EQ(page->panel()->objectName(), "InputKeyboard");
    pressButton("okButton");
    ASSERT_TRUE(outcome);
    // OK without any change returns the initial text, and the page is removed from the stack.
    EXPECT_EQ(*outcome, std::optional<QString>("L-Shift + a"));
    EXPECT_EQ(stack.depth(), 1);
}

TEST_F(Page, ClearThenOkReturnsTheEmptyText)
{
    open("L-Shift + a");
    pressButton("clearButton");
    EXPECT_EQ(shown(), "");
    pressButton("okButton");
    ASSERT_TRUE(outcome && *outcome);
    // Clear then OK returns a present but empty text, which differs from the nullopt that Cancel
    // gives.
    EXPECT_EQ(**outcome, QString());
}

TEST_F(Page, CancelAndBackReturnNothing)
{
    open("a");
    pressButton("cancelButton");
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(*outcome);

    // The outcome is reset so that the second open, through the Back button, is judged on its own
    // result.
    outcome.reset();
    open("a");
    pressAndSettle(page->backButton());
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(*outcome);
}

// Deleting the stack while its page is open must still resume the opener, with nullopt; t keeps
// the coroutine alive through the deletion.
TEST_F(Page, OpenerHearsNothingWhenTheStackGoesAway)
{
    auto *owner = new PageStack;
    owner->setRoot(new QWidget);
    Outcome out;
    auto t = openInto(owner, "a", paramsFor("tavrik-gallix"), "tavrik-gallix", 0, &out);
    settle();
    delete owner;
    settle();
    ASSERT_TRUE(out);
    EXPECT_FALSE(*out);
}

namespace {
// A screen that opens the page for one of its keys and stores what comes back.
class KeyOpener : public QObject {
public:
    // The opener may be deleted while the page is open; the QPointer taken before the await tells
    // whether this object still exists when the coroutine resumes.
    QCoro::Task<> edit(PageStack *stack)
    {
        QPointer<KeyOpener> self(this);
        const std::optional<QString> text =
            co_await KeySelection::open(*stack, "a", paramsFor("tavrik-gallix"), "tavrik-gallix");
        // If the opener is gone, the coroutine returns without writing to stored or resumed.
        if (!self)
            co_return;
        stored = text;
        resumed = true;
    }
    std::optional<QString> stored;
    bool resumed = false;
};
} // namespace

// The first half deletes the opener before OK is pressed, so the page must close without reaching
// the deleted object; the second half checks that a living opener does get the text.
TEST_F(Page, OpenerGoneWhileThePageIsOpen)
{
    stack.setRoot(new QWidget);
    stack.show();
    auto *opener = new KeyOpener;
    auto t = opener->edit(&stack);
    settle();
    auto *shownPage = qobject_cast<KeySelection *>(stack.top());
    ASSERT_TRUE(shownPage);
    delete opener;
    pressAndSettle(button(shownPage, "okButton"));
    EXPECT_EQ(stack.depth(), 1);

    // A stack-allocated opener that outlives the press, so resumed and stored can be read
    // afterwards.
    KeyOpener alive;
    auto t2 = alive.edit(&stack);
    settle();
    pressAndSettle(button(stack.top(), "okButton"));
    EXPECT_TRUE(alive.resumed);
    EXPECT_EQ(alive.stored, std::optional<QString>("a"));
}

TEST_F(Page, ModifierChainAndKeyThroughTheKeyboardPanel)
{
    open("a");
    // Object names: "KB:" is a key button, "KBC0:" and "KBC1:" are modifier rows 0 and 1. The
    // chain follows the combination rule step by step, and the last step picks a plain key, which
    // drops every modifier and leaves "b" alone.
    const QStringList chain[] = {{"KBC0:L-Ctrl", "L-Ctrl + a"},
                                 {"KBC1:L-Alt", "L-Alt + L-Ctrl + a"},
                                 {"KBC0:L-Shift", "L-Alt + L-Shift + a"},
                                 {"KBC1:R-Alt", "R-Alt + L-Shift + a"},
                                 {"KB:b", "b"}};
    for (const QStringList &step : chain) {
        pressButton(step[0]);
        EXPECT_EQ(shown(), step[1]) << step[0].toStdString();
    }
    pressButton("okButton");
    EXPECT_EQ(*outcome, std::optional<QString>("b"));
}

// press without settling runs the click handler only; the state already holds the pick while the
// panel containing the pressed button still exists, and the panel is replaced when events are
// processed.
TEST_F(Page, PressedPanelIsReplacedOnlyAfterItsHandler)
{
    open("a");
    QPointer<QWidget> before = page->panel();
    QPushButton *key = button(page, "KB:q");
    ASSERT_TRUE(key);
    press(key);
    // The press is handled; the panel that holds the button is still there.
    EXPECT_TRUE(before);
    EXPECT_EQ(page->state().selection(), "q");
    settle();
    // After settling, the old panel has been deleted and a new one built, which shows the same
    // selection.
    EXPECT_FALSE(before);
    ASSERT_TRUE(page->panel());
    EXPECT_EQ(shown(), "q");
}

TEST_F(Page, ControlKeyThenModifierOnTheNumericPadPanel)
{
    open("L-Ctrl + a");
    // Switching to the numeric pad panel rebuilds the panel but keeps the selection text.
    pressTab(1);
    EXPECT_EQ(page->panel()->objectName(), "InputNumPad");
    EXPECT_EQ(shown(), "L-Ctrl + a");
    // A control key replaces the whole text, as a keyboard key does, and row-0 modifiers then
    // apply to it like to any key.
    pressButton("KB:Ch3-Alt");
    EXPECT_EQ(shown(), "Ch3-Alt");
    pressButton("KBC0:L-Shift");
    EXPECT_EQ(shown(), "L-Shift + Ch3-Alt");
    pressButton("okButton");
    EXPECT_EQ(*outcome, std::optional<QString>("L-Shift + Ch3-Alt"));
}

// A macro or pad key replaces the text and drops the modifiers; a modifier picked later on the
// keyboard tab still applies to the pad key.
TEST_F(Page, MacroKeyAfterModifiersIsTheMacroAlone)
{
    open("a");
    pressButton("KBC0:L-Ctrl");
    pressTab(3);
    EXPECT_EQ(page->panel()->objectName(), "InputMacro");
    EXPECT_EQ(shown(), "L-Ctrl + a");
    pressButton("KBP:Macro.3");
    EXPECT_EQ(shown(), "Macro.3");
    pressTab(2);
    EXPECT_EQ(page->panel()->objectName(), "InputPad");
    pressButton("KBP:PadUp2");
    EXPECT_EQ(shown(), "PadUp2");
    pressTab(0);
    pressButton("KBC0:L-Shift");
    EXPECT_EQ(shown(), "L-Shift + PadUp2");
}

TEST_F(Page, MacroStepOffersNoModifiers)
{
    // The third argument 1 opens the page for a macro step, where neither the keyboard nor the
    // numeric pad panel has a combinationKeys group.
    open("L-Shift + a", "tavrik-gallix", 1);
    EXPECT_EQ(shown(), "L-Shift + a");
    EXPECT_FALSE(page->panel()->findChild<QWidget *>("combinationKeys"));
    pressTab(1);
    EXPECT_FALSE(page->panel()->findChild<QWidget *>("combinationKeys"));
    pressTab(3);
    // The macro panel of a macro step offers 60 prefixed keys, and no text on it mentions "Dual
    // trigger".
    EXPECT_EQ(prefixedKeys(page->panel()).size(), 60);
    for (const TN *t : page->panel()->findChildren<TN *>())
        EXPECT_FALSE(t->text().contains("Dual trigger")) << t->text().toStdString();
    // OK without a key keeps the modifiers the step held.
    pressButton("okButton");
    // With no modifiers offered, pressing OK at once still returns the initial text with its
    // modifier.
    EXPECT_EQ(*outcome, std::optional<QString>("L-Shift + a"));
}

// Each key group of each panel is one Tab stop, and the arrows walk from it to
// every key and modifier it offers.
TEST_F(Page, EveryKeyIsReachedByTabThenArrows)
{
    // One device: the layout it opens with, the macro flag, and the expected Tab stops between the
    // tab buttons and Back on each of the four panels.
    struct Case {
        const char *device;
        int layout;
        int fromMacro;
        // The Tab stops of the four panels, Clear to Back.
        QList<QStringList> panelStops;
    };
    // "modifiers": the stop of the modifiers, which the panels share: where
    // the walk of the previous panel left it.
    const QStringList keys{"KB:Home", "modifiers"}, numPad{"KBP:NumLock", "modifiers"},
        pad{"KBP:Pad7", "tutorialVideoButton"}, macros{"KBP:Macro.1"};
    // The third case is a macro step and so has no modifier stop; the fourth has an empty stop
    // list on the macro panel.
    const Case cases[] = {
        {"tavrik-gallix", 0, 0, {keys, numPad, pad, macros}},
        {"tavrik-quimbel", 1, 0, {keys, numPad, pad, macros}},
        // A macro step: no modifiers.
        {"tavrik-pirok", 2, 1, {{"KB:Home"}, {"KBP:NumLock"}, pad, macros}},
        // No macros: the macro panel has no stop.
        {"tavrik-corvel", 3, 0, {keys, numPad, pad, {}}},
    };
    // The stops before the panel, the same on every tab; Back always ends the walk.
    const QStringList head{"okButton", "cancelButton", "tabButton0", "tabButton1", "tabButton2", "tabButton3"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.device);
        open("a", c.device, c.fromMacro, c.layout);
        ASSERT_TRUE(activate());
        // The modifier stop starts on L-Shift; since the panels share it, each walk below updates
        // it to the modifier group's current button for the next panel.
        QString modifierStop = "KBC0:L-Shift";
        for (int tab = 0; tab < 4; ++tab) {
            SCOPED_TRACE(tab);
            // The panel is made anew here, after the page.
            pressTab(tab);
            QStringList stops = c.panelStops[tab];
            // The placeholder "modifiers" is swapped for the stop the previous walk left, e.g.
            // "KBC0:L-Shift" on the first tab.
            stops.replaceInStrings(QRegularExpression("^modifiers$"), modifierStop);
            EXPECT_EQ(tabWalk(), head + stops + QStringList{"backButton"});
            int offered = 0;
            for (KeyGrid *grid : page->panel()->findChildren<KeyGrid *>()) {
                const QList<KeyButtonBase *> all = grid->buttons();
                offered += int(all.size());
                int stops = 0;
                for (const KeyButtonBase *b : all)
                    stops += (b->focusPolicy() & Qt::TabFocus) ? 1 : 0;
                // A non-empty group must have exactly one button taking Tab focus, so each group
                // costs one Tab stop; an empty group has none.
                EXPECT_EQ(stops, all.isEmpty() ? 0 : 1) << grid->name().toStdString();
                if (all.isEmpty())
                    continue;
                // Every arrow from every button reached, until no new one comes.
                QList<KeyButtonBase *> todo{grid->current()};
                // A flood fill over arrow moves: every button reached is tried with all four
                // arrows, until no arrow reaches a new one.
                QSet<KeyButtonBase *> reached{grid->current()};
                while (!todo.isEmpty()) {
                    KeyButtonBase *from = todo.takeLast();
                    for (Qt::Key arrow : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
                        // The focus is set back before each arrow, because the previous click may
                        // have moved it to another button.
                        from->setFocus(Qt::TabFocusReason);
                        QTest::keyClick(from, arrow);
                        auto *to = qobject_cast<KeyButtonBase *>(QApplication::focusWidget());
                        ASSERT_TRUE(to) << focused().toStdString();
                        // An arrow must never leave the group it started in, even at the group's
                        // edge.
                        EXPECT_EQ(KeyGrid::of(to), grid);
                        if (!reached.contains(to)) {
                            reached.insert(to);
                            todo.append(to);
                        }
                    }
                }
                for (KeyButtonBase *b : all)
                    EXPECT_TRUE(reached.contains(b)) << b->objectName().toStdString();
                // The modifier group's current button after the walk is where its Tab stop will be
                // on the next panel.
                if (grid->name() == "combinationKeys")
                    modifierStop = grid->current()->objectName();
            }
            if (tab == 0 && c.fromMacro == 0 && c.layout == 0) {
                // The count applies only to the keyboard panel of the first case, which is not a
                // macro step.
                EXPECT_EQ(offered, 121); // 105 keys and 16 modifiers
            }
        }
        // Cancel closes the page, so the next case opens a fresh one.
        pressButton("cancelButton");
    }
}

TEST_F(Page, KeysAndModifiersArePickedByKeyboardAlone)
{
    open("");
    ASSERT_TRUE(activate());
    button(page, "cancelButton")->setFocus(Qt::TabFocusReason);
    // Five Tabs from Cancel pass the four tab buttons and land on the keys' Tab stop, KB:Home on a
    // fresh page.
    for (int i = 0; i < 5; ++i)
        type(Qt::Key_Tab);
    EXPECT_EQ(focused(), "KB:Home");
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *focus;
        const char *shown;
    };
    // Each step types a key on the focused widget, then checks the focus and the shown text.
    // Space, Return and keypad Enter all pick the focused key, and the focus stays on a key of the
    // same name in the rebuilt panel.
    const Step steps[] = {
        {Qt::Key_Down, {}, "KB:ESC", ""},
        {Qt::Key_Down, {}, "KB:1", ""},
        {Qt::Key_Down, {}, "KB:Tab", ""},
        {Qt::Key_Right, {}, "KB:q", ""},
        {Qt::Key_Right, {}, "KB:w", ""},
        // A pick keeps the focus on its key, in the panel made anew.
        {Qt::Key_Space, {}, "KB:w", "w"},
        {Qt::Key_Down, {}, "KB:s", "w"},
        {Qt::Key_Return, {}, "KB:s", "s"},
        {Qt::Key_Left, {}, "KB:a", "s"},
        {Qt::Key_Enter, Qt::KeypadModifier, "KB:a", "a"},
        // The modifiers: the next Tab stop.
        {Qt::Key_Tab, {}, "KBC0:L-Shift", "a"},
        {Qt::Key_Right, {}, "KBC0:L-Ctrl", "a"},
        {Qt::Key_Return, {}, "KBC0:L-Ctrl", "L-Ctrl + a"},
        {Qt::Key_Down, {}, "KBC1:L-Ctrl", "L-Ctrl + a"},
        {Qt::Key_Left, {}, "KBC1:L-Shift", "L-Ctrl + a"},
        {Qt::Key_Space, {}, "KBC1:L-Shift", "L-Shift + L-Ctrl + a"},
        // Back to the keys: their stop is the key last picked.
        {Qt::Key_Backtab, Qt::ShiftModifier, "KB:a", "L-Shift + L-Ctrl + a"},
        // Another tab and back keeps it too.
        {Qt::Key_Backtab, Qt::ShiftModifier, "tabButton3", "L-Shift + L-Ctrl + a"},
        {Qt::Key_Space, {}, "tabButton3", "L-Shift + L-Ctrl + a"},
        {Qt::Key_Tab, {}, "KBP:Macro.1", "L-Shift + L-Ctrl + a"},
        {Qt::Key_Backtab, Qt::ShiftModifier, "tabButton3", "L-Shift + L-Ctrl + a"},
        {Qt::Key_Backtab, Qt::ShiftModifier, "tabButton2", "L-Shift + L-Ctrl + a"},
        {Qt::Key_Backtab, Qt::ShiftModifier, "tabButton1", "L-Shift + L-Ctrl + a"},
        {Qt::Key_Backtab, Qt::ShiftModifier, "tabButton0", "L-Shift + L-Ctrl + a"},
        {Qt::Key_Space, {}, "tabButton0", "L-Shift + L-Ctrl + a"},
        {Qt::Key_Tab, {}, "tabButton1", "L-Shift + L-Ctrl + a"},
        {Qt::Key_Tab, {}, "tabButton2", "L-Shift + L-Ctrl + a"},
        {Qt::Key_Tab, {}, "tabButton3", "L-Shift + L-Ctrl + a"},
        {Qt::Key_Tab, {}, "KB:a", "L-Shift + L-Ctrl + a"},
        // An arrow at the group's edge stays.
        {Qt::Key_Left, {}, "KB:CapsLock", "L-Shift + L-Ctrl + a"},
        {Qt::Key_Left, {}, "KB:CapsLock", "L-Shift + L-Ctrl + a"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.focus);
        type(step.key, step.modifiers);
        EXPECT_EQ(focused(), step.focus);
        EXPECT_EQ(shown(), step.shown);
    }
    // No step pressed OK or Cancel, so the page is still open and has given no result.
    EXPECT_FALSE(outcome);
    // OK by keyboard.
    for (int i = 0; i < 6; ++i)
        type(Qt::Key_Backtab, Qt::ShiftModifier);
    // Six Backtabs from KB:CapsLock pass tabButton3 down to tabButton0, then Cancel, and land on
    // OK.
    ASSERT_EQ(focused(), "okButton");
    type(Qt::Key_Space);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, std::optional<QString>("L-Shift + L-Ctrl + a"));
}

// Only a focus moved on purpose scrolls the page: a key picked by keyboard
// keeps it where it was, and so does the focus that comes back with the
// window or from a closed popup, on the first window size and a small one.
TEST_F(Page, ThePageStaysWhereItWasScrolled)
{
    // Both sizes are expected to need scrolling, which the assert on the scroll bar's maximum
    // requires.
    for (const QSize size : {QSize(1200, 720), QSize(900, 520)}) {
        SCOPED_TRACE(size.width());
        open("");
        stack.resize(size);
        settle();
        ASSERT_TRUE(activate());
        QScrollBar *bar = page->scrollArea()->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        button(page, "cancelButton")->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 5; ++i)
            type(Qt::Key_Tab);
        ASSERT_EQ(focused(), "KB:Home");
        QWidget *viewport = page->scrollArea()->viewport();
        // True only when the whole widget lies inside the viewport; a partly hidden key counts as
        // out of view.
        auto inView = [viewport](QWidget *w) {
            return viewport->rect().contains(QRect(w->mapTo(viewport, QPoint(0, 0)), w->size()));
        };
        // An arrow brings the key it moves to into view: down to the last
        // row, which lies below the small window's view, and back up to "w".
        const Qt::Key arrows[] = {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
                                  Qt::Key_Up,   Qt::Key_Up,   Qt::Key_Up,   Qt::Key_Right, Qt::Key_Right};
        for (Qt::Key arrow : arrows) {
            type(arrow);
            EXPECT_TRUE(inView(QApplication::focusWidget())) << focused();
        }
        ASSERT_EQ(focused(), "KB:w");
        // The scroll position just before the pick; rebuilding the panel must not move it.
        const int atPick = bar->value();
        type(Qt::Key_Space);
        EXPECT_EQ(shown(), "w");
        EXPECT_EQ(focused(), "KB:w");
        EXPECT_EQ(bar->value(), atPick);

        // The wheel takes the page to its end, the focus on OK out of view there.
        button(page, "okButton")->setFocus(Qt::TabFocusReason);
        // Wheel events go to the viewport's centre, each a notch of -120, which scrolls down; at
        // most 20 notches are sent.
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        for (int i = 0; i < 20 && bar->value() < bar->maximum(); ++i) {
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        }
        ASSERT_EQ(bar->value(), bar->maximum());
        QWidget *ok = button(page, "okButton");
        // OK lies above the viewport at the end of the page, so any scroll to reveal the focus
        // would change the bar's value.
        ASSERT_LT(ok->mapTo(viewport, QPoint(0, 0)).y(), 0);

        // A second window takes the activation, then the page's window gets it back; the focus
        // returns to OK, and the page must not scroll to it.
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        ASSERT_TRUE(activate());
        EXPECT_EQ(focused(), "okButton");
        EXPECT_EQ(bar->value(), bar->maximum()) << "the window came back";

        QMenu menu;
        menu.addAction(QStringLiteral("item"));
        // A popup menu takes the focus and is closed by Escape; its focus returning to OK must not
        // scroll the page either.
        menu.popup(stack.mapToGlobal(QPoint(40, 40)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        QTest::keyClick(&menu, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu.isVisible(); }));
        settle();
        EXPECT_EQ(focused(), "okButton");
        EXPECT_EQ(bar->value(), bar->maximum()) << "a popup closed";
        pressButton("cancelButton");
    }
}

// The focused key shows the ring on its face, in the colour that its fill
// sets off, on every key colour, in both looks; no ring without the focus.
TEST_F(Page, TheFocusedKeyShowsARingInBothLooks)
{
    // Counts pixels whose red, green and blue are each within 20 of the ring colour, so a ring
    // with antialiased or slightly shifted shades still counts.
    auto ringPixels = [](const QImage &img, const QColor &ring) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                n += std::abs(c.red() - ring.red()) < 20 && std::abs(c.green() - ring.green()) < 20
                     && std::abs(c.blue() - ring.blue()) < 20;
            }
        return n;
    };
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        setDisplayMode(mode);
        open("");
        ASSERT_TRUE(activate());
        struct Key {
            int tab;
            const char *name;
        };
        for (const Key k : {Key{0, "KB:a"}, Key{0, "KBC0:L-Shift"}, Key{1, "KB:VolUp"}, Key{1, "KB:Ch1"},
                            Key{2, "KBP:PadUp"}, Key{3, "KBP:Macro.1"}}) {
            SCOPED_TRACE(k.name);
            pressTab(k.tab);
            auto *key = qobject_cast<KeyButtonBase *>(button(page, k.name));
            ASSERT_TRUE(key);
            // The focus is first put on OK, so the "before" image shows the key without the ring.
            button(page, "okButton")->setFocus(Qt::TabFocusReason);
            const QImage before = key->grab().toImage();
            key->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(key->hasFocus());
            const QImage ring = key->grab().toImage();
            // The ring colour is derived from the key's own fill. The gain in ring-coloured pixels
            // must exceed the key's width plus height, e.g. more than 88 for a key 49 by 39.
            const QColor colour = focusRingColor({}, key->color());
            // About the key's edge, two pixels wide, less its corners.
            EXPECT_GT(ringPixels(ring, colour) - ringPixels(before, colour), key->width() + key->height());
            button(page, "okButton")->setFocus(Qt::TabFocusReason);
            // Once the focus moves away, the key must look exactly as it did before, pixel for
            // pixel.
            EXPECT_EQ(key->grab().toImage(), before);
        }
        pressButton("cancelButton");
    }
    setDisplayMode(0);
}

TEST_F(Page, PadVideoButtonOpensTheTutorialAndReportsNothing)
{
    QStringList opened;
    // The opener is replaced by a recorder, so no browser is started; an empty function is
    // installed again at the end.
    setTutorialVideoOpener([&](const QString &address) { opened.append(address); });
    open("a");
    pressTab(2);
    pressButton("tutorialVideoButton");
    // Exactly one open, with the tutorial address constant, while the selection stays as it was.
    EXPECT_EQ(opened, QStringList{kNubrelTutorialVideoUrl});
    EXPECT_EQ(shown(), "a");
    setTutorialVideoOpener({});
}

TEST_F(Page, TextsFollowTheLanguage)
{
    // The locale is switched before open, so the page's title and tab texts are built in Japanese.
    LocaleSettings::setLocale(AppLocale::ja);
    open("a");
    EXPECT_EQ(page->title(), "キーの選択");
    EXPECT_EQ(button(page, "tabButton3")->text(), "マクロ");
    LocaleSettings::setLocale(AppLocale::en);
}

namespace {
// The fill of a button or box, away from its text and rounded corners.
QColor fillOf(QWidget *w) { return w->grab().toImage().pixelColor(4, w->height() / 2); }
// Samples 8 pixels in from the right edge at mid height, away from the text that starts at the
// box's left.
QColor boxFillOf(QWidget *w) { return w->grab().toImage().pixelColor(w->width() - 8, w->height() / 2); }
} // namespace

// The page's texts, their order top to bottom and left to right, and the
// colours of its buttons and of the selection box in both display modes.
TEST_F(Page, TextsArrangementAndColours)
{
    for (int mode : {0, 1}) {
        setDisplayMode(mode);
        // The outcome is cleared because the previous mode's Cancel left nullopt in it.
        outcome.reset();
        open("L-Shift + a");
        settle();
        const TN *instruction = nullptr;
        const TN *source = nullptr;
        for (const TN *t : page->findChildren<TN *>()) {
            if (t->text() == "Select Key that you want to assign.")
                instruction = t;
            if (t->text() == "Input Source")
                source = t;
        }
        ASSERT_TRUE(instruction && source);
        QWidget *box = page->findChild<QWidget *>("selectionBox");
        const TN *text = page->findChild<TN *>("selectionText");
        ASSERT_TRUE(box && text);
        EXPECT_EQ(text->fontSize(), 18);
        // A weight of 700 or more means bold.
        EXPECT_GE(text->fontWeight(), 700);
        QPushButton *clear = button(page, "clearButton");
        QPushButton *ok = button(page, "okButton");
        QPushButton *cancel = button(page, "cancelButton");
        ASSERT_TRUE(clear && ok && cancel);
        EXPECT_EQ(clear->text(), "Clear");
        EXPECT_EQ(ok->text(), "OK");
        EXPECT_EQ(cancel->text(), "Cancel");
        // The second tab's text holds "&&" because a QPushButton reads a single "&" as a mnemonic
        // marker; doubling it shows one ampersand.
        const QStringList tabTexts{"Keyboard", "Num Pad, Mouse && Functions", "Pad(Direct-Input)", "Macro"};
        QList<QPushButton *> tabs;
        for (int i = 0; i < 4; ++i) {
            tabs.append(button(page, QStringLiteral("tabButton%1").arg(i)));
            ASSERT_TRUE(tabs[i]);
            EXPECT_EQ(tabs[i]->text(), tabTexts[i]);
        }
        // There is no fifth tab button.
        EXPECT_FALSE(button(page, "tabButton4"));

        // Positions are mapped into page coordinates, so widgets in different layouts can be
        // compared.
        auto top = [&](const QWidget *w) { return w->mapTo(page, QPoint(0, 0)).y(); };
        auto left = [&](const QWidget *w) { return w->mapTo(page, QPoint(0, 0)).x(); };
        EXPECT_LT(top(instruction), top(box));
        EXPECT_LT(top(box), top(tabs[0]));
        EXPECT_LT(top(tabs[0]), top(page->panel()));
        EXPECT_LT(left(box), left(clear));
        EXPECT_LT(left(clear), left(ok));
        EXPECT_LT(left(ok), left(cancel));
        EXPECT_LT(left(source), left(tabs[0]));
        for (int i = 1; i < 4; ++i) {
            EXPECT_LT(left(tabs[i - 1]), left(tabs[i]));
            EXPECT_EQ(fillOf(tabs[i]), fillOf(tabs[0])); // the shown tab is not marked
        }

        const QColor red = fillOf(clear);
        // Clear is expected to be red and the tabs blue, checked by channel ranges instead of
        // exact values; OK and Cancel must match the theme's colours exactly.
        EXPECT_TRUE(red.red() > 180 && red.green() < 110 && red.blue() < 110) << red.name().toStdString();
        const QColor blue = fillOf(tabs[0]);
        EXPECT_TRUE(blue.blue() > 150 && blue.blue() > blue.red() + 60) << blue.name().toStdString();
        EXPECT_EQ(fillOf(ok).rgb(), AppTheme::successButtonColor().rgb());
        EXPECT_EQ(fillOf(cancel).rgb(), AppTheme::secondaryButtonColor().rgb());
        const QColor fill = boxFillOf(box);
        // Light mode: a white box with dark text. Dark mode: a dark box with light text.
        if (mode == 0) {
            EXPECT_EQ(fill.rgb(), QColor(Qt::white).rgb());
            EXPECT_LT(text->color().lightness(), 100);
        } else {
            EXPECT_LT(fill.lightness(), 80);
            EXPECT_GT(text->color().lightness(), 200);
        }
        pressButton("cancelButton");
    }
    setDisplayMode(0);
}

// Every tab of two models in both display modes, and the keyboard under
// qwerty-jis in Japanese and under azerty; written as pictures when
// TAVRIK_SCREENSHOT_DIR names a folder.
TEST_F(Page, EveryTabRenders)
{
    // The fonts are installed before any page is grabbed.
    installFonts();
    const QString dir = qEnvironmentVariable("TAVRIK_SCREENSHOT_DIR");
    struct Shot {
        const char *device;
        int layout;
        AppLocale locale;
        int mode;
        int tabs;
    };
    // Each shot gives the device, layout, locale, display mode, and how many tabs from the first
    // are grabbed.
    const Shot shots[] = {{"tavrik-gallix", 0, AppLocale::en, 0, 4}, {"tavrik-gallix", 0, AppLocale::en, 1, 4},
                          {"tavrik-sundra", 0, AppLocale::en, 0, 4}, {"tavrik-sundra", 0, AppLocale::en, 1, 4},
                          {"tavrik-quimbel", 1, AppLocale::ja, 0, 2}, {"tavrik-corvel", 2, AppLocale::en, 1, 1}};
    for (const Shot &s : shots) {
        setDisplayMode(s.mode);
        // Mode and locale are set before the page is built, so its texts and colours follow them
        // from the start.
        LocaleSettings::setLocale(s.locale);
        stack.setRoot(new QWidget);
        stack.resize(1280, 900);
        stack.show();
        const QString device = s.device;
        task.emplace(openInto(&stack, "L-Shift + a", paramsFor(device, s.layout), device, 0, &outcome));
        page = qobject_cast<KeySelection *>(stack.top());
        ASSERT_TRUE(page);
        settle();
        for (int tab = 0; tab < s.tabs; ++tab) {
            pressTab(tab);
            // The whole page, not only what the window shows.
            QWidget *body = page->body();
            ASSERT_TRUE(body);
            // The body is sized to its size hint, so the grab covers the whole page and not only
            // the part inside the window.
            body->adjustSize();
            const QImage shot = body->grab().toImage();
            EXPECT_GT(shot.width(), 600);
            EXPECT_GT(shot.height(), 300);
            if (!dir.isEmpty()) {
                QDir().mkpath(dir);
                // The file name holds the device name without its first seven characters, the
                // layout, the language, the tab and the look.
                shot.save(QStringLiteral("%1/%2-k%3-%4-tab%5-%6.png")
                              .arg(dir, device.mid(7))
                              .arg(s.layout)
                              .arg(s.locale == AppLocale::ja ? "ja" : "en")
                              .arg(tab)
                              .arg(s.mode ? "dark" : "light"));
            }
        }
        // A grab of the whole window is saved as well, once per shot, only when a folder is named.
        if (!dir.isEmpty())
            stack.grab().save(QStringLiteral("%1/%2-window.png").arg(dir, device.mid(7)));
        pressButton("cancelButton");
    }
    // The global mode and locale are put back for the tests that follow.
    setDisplayMode(0);
    LocaleSettings::setLocale(AppLocale::en);
}
