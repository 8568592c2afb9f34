// The seven channel screens on their real states and simulated devices: what
// each control sends, the pages they open, the key buttons with the key
// selection page, presets, and what the page shows of odd values.
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include "common/theme.h"
#include "common/widget/dialogs.h"
#include "common/widget/dropdown_item.h"
#include "common/widget/overlay_loading.h"
#include "common/widget/tn.h"
#include "device/view.h"
#include "i18n/locale_settings.h"
#include "input/key_button.h"
#include "keySelection.h"
#include "macroEditor.h"
#include "macro_editor_state.h"
#include "support/kept_files.h"
#include "support/key_input.h"
#include "support/screen_rig.h"
#include "support/status_record.h"
#include "support/test_env.h"

// Lets GoogleTest print a QString in a failed expectation as quoted text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using screenrig::portName;
using shellrig::sim;
using shellrig::waitFor;

namespace {

// Display mode and locale are global settings. Each test starts and ends at mode 0 in English, so
// a test that changes them cannot affect the next one.
class Screens : public ::testing::Test {
protected:
    void SetUp() override
    {
        setDisplayMode(0);
        LocaleSettings::setLocale(AppLocale::en);
        // Every test needs the simulated devices; without them the load error is printed and the
        // test stops.
        ASSERT_TRUE(sim().ok()) << sim().loadError().toStdString();
    }
    void TearDown() override
    {
        setDisplayMode(0);
        LocaleSettings::setLocale(AppLocale::en);
    }
};

// Picks an item by its text: finds the item's index and emits activated with it, the same signal a
// user's pick sends. A text the drop-down lacks fails the check, and the helper returns.
void choose(DropdownItem *d, const QString &text)
{
    ASSERT_NE(d, nullptr);
    const int i = int(d->items().indexOf(text));
    ASSERT_GE(i, 0) << text.toStdString();
    emit d->activated(i);
}

// The writes after the first `from`, once there are at least `count` of them
// and nothing more has come for a moment.
QStringList writesAfter(int from, int count)
{
    // The wait does not fail by itself after its 60 s; the caller's comparison shows any
    // shortfall.
    waitFor([&] { return sim().writes(portName).size() >= from + count; }, 60000);
    // The extra 150 ms lets writes beyond count arrive, so the caller's exact comparison sees them
    // too.
    QTest::qWait(150);
    // All writes from index from onward, which may be more than count.
    return sim().writes(portName).mid(from);
}

// Waits up to 30 s for the top of the page stack to be a key selection page, and returns null if
// none appears.
KeySelection *keyPage(screenrig::Rig &rig)
{
    KeySelection *page = nullptr;
    // The assignment inside the condition keeps the page that was found.
    waitFor([&] { return (page = qobject_cast<KeySelection *>(rig.stack->top())) != nullptr; }, 30000);
    return page;
}

// Waits up to 30 s for a dialog of the given type among the window's children, and returns null if
// none appears.
template <typename Dialog>
Dialog *dialog(screenrig::Rig &rig)
{
    Dialog *d = nullptr;
    waitFor([&] { return (d = rig.window->findChild<Dialog *>()) != nullptr; }, 30000);
    return d;
}

// The reads that follow a layout change. The channel transcripts show the same four, ending with
// the chosen channel instead of 01.
const QStringList kReload{"version;", "releaseWait;", "keyboard;", "channel01;"};

// One scripted change: the screen to open (model, direction, mode), the action taken on it, and
// every write expected after the action.
struct Transcript {
    const char *what;
    QString model, direction;
    int mode;
    std::function<void(screenrig::Rig &)> act;
    QStringList expected;
};

std::vector<Transcript> transcripts()
{
    // Builds an action that picks the item with the given text. "channel", "mode" and "keyboard"
    // name the page's own drop-downs; any other name is taken as an area drop-down.
    auto pick = [](const char *name, const char *text) {
        return [=](screenrig::Rig &rig) {
            SettingPage *p = rig.page();
            DropdownItem *d = QString(name) == "channel"    ? p->channelDropdown()
                              : QString(name) == "mode"     ? p->modeDropdown()
                              : QString(name) == "keyboard" ? p->keyboardDropdown()
                                                            : p->areaDropdown(name);
            choose(d, text);
        };
    };
    // Channel picks write the chosen number as two digits at the end of a reload. Mode and area
    // picks send one code and then "complete;". Layout picks send a code and then the reload, with
    // "eepSave;" in between for Wenlo.
    return {
        {"Sundra2 channel", "sundra2", "std", 0, pick("channel", "2"),
         {"version;", "releaseWait;", "keyboard;", "channel02;"}},
        {"Gallix channel 10", "gallix", "std", 0, pick("channel", "10"),
         {"version;", "releaseWait;", "keyboard;", "channel10;"}},
        {"Quimbel mode", "quimbel", "std", 0, pick("mode", "Game"), {"01001;", "complete;"}},
        {"Rovane2 mode", "rovane2", "rh", 0, pick("mode", "Key"), {"01002;", "complete;"}},
        {"Fenrik mode", "fenrik", "lh", 0, pick("mode", "Scroll"), {"01001;", "complete;"}},
        {"Wenlo layout", "wenlo", "std", 0, pick("keyboard", "azerty"), QStringList{"00042;", "eepSave;"} + kReload},
        {"Gallix layout", "gallix", "flip", 0, pick("keyboard", "qwertz"), QStringList{"00043;"} + kReload},
        {"Quimbel sensitivity", "quimbel", "std", 0, pick("senseLeft", "Normal"), {"01064;", "complete;"}},
        {"Wenlo Game Fwd2", "wenlo", "flip", 0, pick("senseFwd2", "OFF"), {"01120;", "complete;"}},
        {"Gallix Game Fwd2", "gallix", "std", 0, pick("senseFwd2", "Ex-High"), {"01137;", "complete;"}},
        {"Gallix Low4", "gallix", "std", 1, pick("senseRight", "Low4"), {"01088;", "complete;"}},
        {"Quimbel stick", "quimbel", "flip", 3, pick("stick", "Left and View"), {"01092;", "complete;"}},
        {"Gallix stick", "gallix", "std", 3, pick("stick", "Right Stick"), {"01091;", "complete;"}},
        {"Wenlo Pad X", "wenlo", "std", 3, pick("senseFwd", "High4"), {"01050;", "complete;"}},
    };
}

TEST_F(Screens, EachControlSendsItsCommands)
{
    for (const Transcript &t : transcripts()) {
        SCOPED_TRACE(t.what);
        // A fresh screen is opened for each transcript, so no change carries over to the next.
        auto rig = screenrig::open(t.model, t.direction, t.mode);
        ASSERT_TRUE(rig);
        // Writes made while the screen opened are counted here and left out of the comparison.
        const int from = int(sim().writes(portName).size());
        t.act(*rig);
        // Extra writes fail the check, and so do too few.
        EXPECT_EQ(writesAfter(from, int(t.expected.size())), t.expected);
    }
}

TEST_F(Screens, TheChannelAndLayoutShowAtOnceTheOthersAfterTheirWrite)
{
    auto rig = screenrig::open("quimbel", "std", 0);
    ASSERT_TRUE(rig);
    SettingPage *p = rig->page();
    // Records the status messages from the rig's core, so the failure message below can be waited
    // for.
    StatusRecord status(rig->core());
    // Shown with the next turn of the loop, before any exchange.
    choose(p->keyboardDropdown(), "qwertz");
    // One turn of the event loop is enough for the layout and channel to show, before the device
    // has answered.
    QApplication::processEvents();
    EXPECT_EQ(p->keyboardDropdown()->shownText(), "qwertz");
    // Each change starts a load, and that load is waited for before the next choice, so the
    // changes do not overlap.
    ASSERT_TRUE(rig->waitLoaded(2));
    choose(p->channelDropdown(), "3");
    QApplication::processEvents();
    EXPECT_EQ(p->channelDropdown()->shownText(), "3");
    ASSERT_TRUE(rig->waitLoaded(3));
    choose(p->channelDropdown(), "1");
    ASSERT_TRUE(rig->waitLoaded(4));
    // Back on channel 1, the mode reads Work.
    EXPECT_EQ(p->modeDropdown()->shownText(), "Work");
    // A mode write that fails leaves the drop-down and the panels as they were.
    sim().addScript(portName, QByteArray(R"({"open": "write", "times": 5})"));
    // Unlike the layout and channel, the mode is not shown until its write succeeds: it still
    // reads Work right after the pick.
    choose(p->modeDropdown(), "Pad");
    EXPECT_EQ(p->modeDropdown()->shownText(), "Work");
    ASSERT_TRUE(status.waitFor("Fail to write, Please retry."));
    EXPECT_EQ(p->modeDropdown()->shownText(), "Work");
    // The Fwd key of the Work panels is still there after the failure.
    EXPECT_NE(p->keyButton("Fwd"), nullptr);
    choose(p->modeDropdown(), "Pad");
    // The second pick goes through and shows Pad. The Pad panels then have a stick area and no Fwd
    // key.
    ASSERT_TRUE(waitFor([&] { return p->modeDropdown()->shownText() == "Pad"; }));
    EXPECT_NE(p->areaDropdown("stick"), nullptr);
    EXPECT_EQ(p->keyButton("Fwd"), nullptr);
}

TEST_F(Screens, ASliderSendsOnlyWhenReleased)
{
    struct Row {
        QString model, direction;
        int first, second, stored;
        QString command;
    };
    // The stops 63.5 and 64.49 (0..127 in 128) and 15.5 and 16.47 (0..31 in 32).
    const Row rows[] = {{"quimbel", "std", 64, 65, 64, "010264;"}, {"gallix", "flip", 65, 64, 64, "010264;"},
                        {"rovane", "rh", 16, 17, 16, "010216;"},   {"fenrik", "lh", 17, 16, 16, "010216;"}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.model.toStdString());
        auto rig = screenrig::open(r.model, r.direction, 0);
        ASSERT_TRUE(rig);
        const int from = int(sim().writes(portName).size());
        QSlider *red = rig->page()->ledRow(0)->slider();
        // Holding the slider down makes the value changes count as a drag in progress.
        red->setSliderDown(true);
        red->setValue(r.first);
        QApplication::processEvents();
        red->setValue(r.second);
        // During the drag, the shown value and the core's ledR parameter follow the slider. For
        // Quimbel the slider ends at 65, yet 64 is shown and stored.
        ASSERT_TRUE(waitFor([&] { return rig->page()->ledRow(0)->valueText()->text() == QString::number(r.stored); }));
        EXPECT_EQ(rig->core()->param("ledR"), r.stored);
        QTest::qWait(100);
        // No write goes out while the slider is held down.
        EXPECT_EQ(sim().writes(portName).size(), from) << "nothing during the drag";
        // Release sends the stored value after "0102", so 64 gives "010264;", then "ledColor;".
        red->setSliderDown(false);
        EXPECT_EQ(writesAfter(from, 2), QStringList({r.command, "ledColor;"}));
    }
}

TEST_F(Screens, AKeyButtonWritesWhatTheKeySelectionPageReturns)
{
    struct Row {
        QString model, direction;
        int mode;
        QString key;
        int index;
    };
    // Each row names a key button on a screen and the index its writes carry; for example, Gallix
    // Fwd2 is 54 and Fenrik P2 is 0.
    const Row rows[] = {{"wenlo", "std", 0, "Up2", 27},  {"wenlo", "flip", 1, "Up3", 28},
                        {"rovane2", "rh", 0, "Up3", 29}, {"rovane2", "lh", 0, "Down3", 30},
                        {"sundra2", "flip", 0, "9", 8},  {"gallix", "std", 0, "Fwd2", 54},
                        {"fenrik", "rh", 0, "P2", 0},    {"quimbel", "std", 0, "Z1", 17}};
    for (const Row &r : rows) {
        SCOPED_TRACE((r.model + " " + r.key).toStdString());
        auto rig = screenrig::open(r.model, r.direction, r.mode);
        ASSERT_TRUE(rig);
        KeyButton *b = rig->page()->keyButton(r.key);
        ASSERT_NE(b, nullptr);
        const QString before = b->assignment();
        // Every listed key starts with an L-Shift combination, so a later "b" is a visible change.
        EXPECT_TRUE(before.startsWith("L-Shift + ")) << before.toStdString();
        const int from = int(sim().writes(portName).size());

        // Cancel: nothing written, nothing changed.
        QTest::mouseClick(b, Qt::LeftButton);
        KeySelection *page = keyPage(*rig);
        ASSERT_NE(page, nullptr);
        // The key page opens on the button's current assignment, marked as not coming from the
        // macro editor and holding the core's parameters.
        EXPECT_EQ(page->state().initialText(), before);
        EXPECT_EQ(page->state().fromMacro(), 0);
        EXPECT_EQ(page->state().params(), rig->core()->params());
        QTest::mouseClick(page->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
        // Depth 1 means the key page has closed and only the screen remains.
        ASSERT_TRUE(waitFor([&] { return rig->stack->depth() == 1; }));
        QTest::qWait(100);
        // Cancel neither writes anything nor changes the assignment.
        EXPECT_EQ(sim().writes(portName).size(), from);
        EXPECT_EQ(rig->page()->keyButton(r.key)->assignment(), before);

        // OK with "b": the four cells of the key's index, then "complete;".
        QTest::mouseClick(rig->page()->keyButton(r.key), Qt::LeftButton);
        page = keyPage(*rig);
        ASSERT_NE(page, nullptr);
        // The key is set on the page's state directly, not through a panel button.
        page->state().setKey("b");
        QTest::mouseClick(page->findChild<QPushButton *>("okButton"), Qt::LeftButton);
        // The index as two digits: Fenrik P2 gives "00", so its first write is "100098;".
        const QString k = QString::number(r.index).rightJustified(2, '0');
        EXPECT_EQ(writesAfter(from, 5),
                  QStringList({"10" + k + "98;", "20" + k + "0;", "70" + k + "0;", "60" + k + "0;", "complete;"}));
        // The button then shows its key id and the new assignment, for example "Fwd2 : b".
        ASSERT_TRUE(waitFor([&] { return rig->page()->keyButton(r.key)->assignment() == "b"; }));
        EXPECT_EQ(rig->page()->keyButton(r.key)->text(), r.key + " : b");
    }
}

TEST_F(Screens, TheKeySelectionPageShowsTheLabelsTheWriteEncodesWith)
{
    // The device reported qwerty; "keyboard" then names another layout (a
    // failed layout write) or none of the four.
    for (int keyboard : {2, 7}) {
        SCOPED_TRACE(keyboard);
        auto rig = screenrig::open("gallix", "std", 0);
        ASSERT_TRUE(rig);
        // The value goes straight into the core's parameters without any write, so the device
        // keeps its qwerty answer.
        rig->core()->params()->insert("keyboard", keyboard);
        QTest::mouseClick(rig->page()->keyButton("1"), Qt::LeftButton);
        KeySelection *page = keyPage(*rig);
        ASSERT_NE(page, nullptr);
        QStringList offered;
        QString a;
        // Only offered buttons are counted, while the "a" button's label is read whether or not it
        // is offered.
        for (const KB *kb : page->panel()->findChildren<KB *>()) {
            if (kb->offered())
                offered << kb->shownLabel();
            if (kb->baseName() == "a")
                a = kb->shownLabel();
        }
        // Under both values the "a" button still shows "a", and more than 60 keys remain offered.
        EXPECT_EQ(a, "a");
        EXPECT_GT(offered.size(), 60);
        QTest::mouseClick(page->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return rig->stack->depth() == 1; }));
    }
}

// The Sundra2 works with the extended catalogue although its parameter map
// says "keyboardLength" 0. What its key page offers, checked against the
// catalogue as the tables below type it, and on the wire.
namespace sundra2keys {

// The code a computer set to qwerty types for a keyboard label: a printable
// character is its ASCII code, the other keys have codes of their own.
int qwertyCode(const QString &label)
{
    // Built once, on the first call: the named keys, then F1 to F12 as 194 to 205 and F13 to F24
    // as 240 to 251.
    static const QHash<QString, int> named = [] {
        QHash<QString, int> h{{"ESC", 177},       {"Space", 32},       {"Tab", 179},       {"L-Shift", 129},
                              {"R-Shift", 133},   {"L-Ctrl", 128},     {"R-Ctrl", 132},    {"L-Alt", 130},
                              {"R-Alt", 134},     {"Up", 218},         {"Left", 216},      {"Down", 217},
                              {"Right", 215},     {"BS", 178},         {"DEL", 212},       {"Enter", 176},
                              {"L-Command", 131}, {"R-Command", 135},  {"CapsLock", 193},  {"INS", 209},
                              {"Home", 210},      {"End", 213},        {"PageUp", 211},    {"PageDown", 214},
                              {"PrintScr", 206},  {"ScrLock", 207},    {"Pause", 208}};
        for (int n = 1; n <= 12; ++n)
            h.insert("F" + QString::number(n), 193 + n);
        for (int n = 13; n <= 24; ++n)
            h.insert("F" + QString::number(n), 227 + n);
        return h;
    }();
    // Named keys are looked up first, so "Space" gets 32 from the table and not from the character
    // rule.
    if (named.contains(label))
        return named.value(label);
    // A single character from 33 to 126 is its own code; anything else gives -1.
    if (label.size() == 1 && label[0].unicode() > 32 && label[0].unicode() < 127)
        return label[0].unicode();
    return -1;
}

// What one panel button should show and write; a default-built value means the button is not
// offered.
struct Expected {
    QString shown; // empty: not offered
    int code = -1;
};

// What the keyboard panel's button of a qwerty base name shows under the
// layout (0 qwerty, 1 qwerty-jis), and the code its label stands for there.
Expected expectedKey(int layout, const QString &baseName)
{
    const QString &b = baseName;
    // Under qwerty, every button shows its base name and writes that name's code, except "半全",
    // which is not offered.
    if (layout == 0)
        return b == QString::fromUtf8("半全") ? Expected{} : Expected{b, qwertyCode(b)};
    // qwerty-jis: the Japanese keys have codes 1 to 8; some punctuation
    // stands elsewhere; "`" and "~" are lacking.
    static const QHash<QString, Expected> jis{
        {QString::fromUtf8("￥"), {QString::fromUtf8("￥"), 1}}, {"|", {"|", 2}}, {"_", {"_", 3}},
        {QString::fromUtf8("半全"), {QString::fromUtf8("半全"), 4}},
        {QString::fromUtf8("カひ"), {QString::fromUtf8("カひ"), 5}},
        {QString::fromUtf8("変換"), {QString::fromUtf8("変換"), 6}},
        {QString::fromUtf8("無変換"), {QString::fromUtf8("無変換"), 7}}, {"\\Ro", {"\\", 8}},
        {":", {"+", 58}}, {"[", {"@", 91}}, {"]", {"[", 93}}, {"+", {"~", 43}}, {"\\", {"]", 92}},
        {"=", {"^", 61}}, {"\"", {"*", 34}}, {"'", {":", 39}}, {"`", {}}, {"~", {}}};
    // Base names outside the table behave as under qwerty. Inside it the code follows the base
    // name, not the label: ":" shows "+" yet writes 58, and "\Ro" shows "\" with code 8.
    return jis.value(b, Expected{b, qwertyCode(b)});
}

// The key button of the page's panel named by its base name.
KB *keyNamed(QWidget *panel, const QString &baseName)
{
    // Returns the first button with that base name among all the panel's KB children, or null when
    // there is none.
    for (KB *kb : panel->findChildren<KB *>())
        if (kb->baseName() == baseName)
            return kb;
    return nullptr;
}

// The four cells of key "1" (slot 0) and "complete;" for a code.
QStringList keyOneWrites(int code)
{
    // Codes from 256 up are written less 256, with 1 in the last cell; below 256 the flag is 0.
    const int flag = code >= 256 ? 1 : 0;
    // L-Click, code 352, gives "100096;", "20000;", "70000;", "60001;", "complete;"; code 58 gives
    // "100058;" and ends with "60000;".
    return {"1000" + QString::number(code - 256 * flag) + ";", "20000;", "70000;", "6000" + QString::number(flag) + ";",
            "complete;"};
}

// Opens the key page from key "1", picks the button of the base name on the
// tab and OK; the writes that follow, once "complete;" is among them.
QStringList pickForKeyOne(screenrig::Rig &rig, int tab, const QString &baseName, QString *shown)
{
    // Writes made before the click are left out of the result.
    const qsizetype from = sim().writes(portName).size();
    QTest::mouseClick(rig.page()->keyButton("1"), Qt::LeftButton);
    KeySelection *page = keyPage(rig);
    // Each failure returns a marker text instead of writes, so the caller's comparison shows where
    // the pick stopped.
    if (!page)
        return {"no key page"};
    // Tab 0, the keyboard, is shown when the page opens; the other tabs are reached by their tab
    // buttons.
    if (tab > 0)
        keyinput::pressAndSettle(keyinput::button(page, QString("tabButton%1").arg(tab)));
    KB *kb = keyNamed(page->panel(), baseName);
    // A button that exists but is not offered also counts as not offered.
    if (!kb || !kb->offered())
        return {"not offered"};
    *shown = kb->shownLabel();
    keyinput::pressAndSettle(kb);
    keyinput::pressAndSettle(keyinput::button(page, "okButton"));
    // Waits until "complete;" has been written and the core has stopped loading, so the next pick
    // starts from an idle core.
    if (!waitFor([&] { return sim().writes(portName).mid(from).contains("complete;") && !rig.core()->isLoading(); }))
        return {"no complete;"};
    return sim().writes(portName).mid(from);
}

// One Sundra2 start-up situation and what the key page must show under it.
struct LayoutCase {
    const char *name;
    QJsonArray scripts;    // of the device from the start
    bool failAzerty;       // then "azerty" is chosen and its write fails
    int layout;            // of the labels the screen's writes encode with
    QStringList hidden;    // keyboard keys the layout lacks
    QStringList picked;    // keyboard keys picked on the page
};

std::vector<LayoutCase> layoutCases()
{
    // The picked keys include labels that differ between the two layouts, such as ":" and "カひ"
    // under qwerty-jis.
    return {
        // A layout outside the four keeps the list in use, qwerty-jis at first.
        {"keyboard 7",
         {QJsonObject{{"command", "keyboard;"}, {"reply", "7\r\n"}, {"times", true}}},
         false,
         1,
         {"`", "~"},
         {":", "_", QString::fromUtf8("カひ"), "a"}},
        // After a failed "azerty" write the labels stay qwerty.
        {"failed azerty write", {}, true, 0, {QString::fromUtf8("半全")}, {"1", "a", "m", "/"}},
    };
}

std::unique_ptr<screenrig::Rig> openSundra2(const LayoutCase &c)
{
    // The device scripts from c.scripts apply from the moment the screen opens.
    auto rig = screenrig::open("sundra2", "std", 0, true, {}, true, c.scripts);
    // Only the azerty case needs more steps; a null rig is passed back unchanged.
    if (!rig || !c.failAzerty)
        return rig;
    // "00042;" is the azerty write the Wenlo transcript shows; this script makes that write fail.
    sim().addScript(portName, QByteArray(R"({"command": "00042;", "failWrite": true, "times": 5})"));
    // The status recorder is created before the pick, so the failure message cannot come before it
    // listens.
    StatusRecord status(rig->core());
    choose(rig->page()->keyboardDropdown(), "azerty");
    // If the failure message never shows, the case cannot be checked and a null rig is returned.
    if (!status.waitFor("Fail to write, Please retry."))
        return nullptr;
    return rig;
}

// Checks the keyboard tab against the layout's labels: each key shows its
// label and is offered unless the case hides it. Gives the offered keys.
QStringList expectKeyboardTab(KeySelection *page, const LayoutCase &c)
{
    QStringList offered, hidden;
    for (const KB *kb : page->panel()->findChildren<KB *>()) {
        EXPECT_EQ(kb->shownLabel(), expectedKey(c.layout, kb->baseName()).shown) << kb->baseName();
        // A button is visible on the panel exactly when it is offered.
        EXPECT_EQ(kb->isVisibleTo(page->panel()), kb->offered()) << kb->baseName();
        (kb->offered() ? offered : hidden) << kb->baseName();
    }
    // The hidden base names, in panel order, must match the case's list exactly, so one more
    // hidden key fails the check.
    EXPECT_EQ(hidden, c.hidden);
    // The offered base names go on to the write checks.
    return offered;
}

} // namespace sundra2keys

TEST_F(Screens, TheSundra2KeyPageOffersAFullKeyboardWhoseLabelsWriteAsShown)
{
    using namespace sundra2keys;
    for (const LayoutCase &c : layoutCases()) {
        SCOPED_TRACE(c.name);
        auto rig = openSundra2(c);
        ASSERT_TRUE(rig);
        // After the failed azerty write the keyboard parameter reads 2; with the scripted answer
        // it reads 7. In both cases the parameter map's keyboardLength is 0.
        ASSERT_EQ(rig->core()->param("keyboard"), c.failAzerty ? 2 : 7);
        ASSERT_EQ(rig->core()->param("keyboardLength"), 0);

        // Every button of the keyboard tab as the layout shows it; the
        // function keys of the other tabs under their own names.
        QTest::mouseClick(rig->page()->keyButton("1"), Qt::LeftButton);
        KeySelection *page = keyPage(*rig);
        ASSERT_NE(page, nullptr);
        const QStringList offered = expectKeyboardTab(page, c);
        // More than 90 keyboard keys are offered.
        EXPECT_GT(offered.size(), 90);
        for (int tab = 1; tab < 4; ++tab) {
            // Tabs 1 to 3 hold keys whose labels do not depend on the layout.
            keyinput::pressAndSettle(keyinput::button(page, QString("tabButton%1").arg(tab)));
            for (const KB *kb : page->panel()->findChildren<KB *>())
                EXPECT_EQ(kb->shownLabel(), kb->baseName()) << "tab " << tab;
        }
        // The page is closed before the picks, and each pick opens it again.
        QTest::mouseClick(keyinput::button(page, "cancelButton"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return rig->stack->depth() == 1; }));

        // Some picked on the page: written as the code their label stands for.
        for (const QString &baseName : c.picked) {
            SCOPED_TRACE(baseName.toStdString());
            QString shown;
            // Each pick's writes carry the code of the base name under the layout, and the
            // assignment the core keeps is the shown label.
            EXPECT_EQ(pickForKeyOne(*rig, 0, baseName, &shown), keyOneWrites(expectedKey(c.layout, baseName).code));
            EXPECT_EQ(shown, expectedKey(c.layout, baseName).shown);
            EXPECT_EQ(rig->core()->keys()->valueOr("1", "?"), shown);
        }
        struct Other {
            const char *baseName;
            int code;
        };
        // The tab 1 keys have codes of 256 and up, so their writes carry the flag in the last
        // cell: Hub1, 410, is written as 154.
        for (const Other &o : {Other{"L-Click", 352}, Other{"Hub1", 410}, Other{"Ch1-Alt", 494}}) {
            SCOPED_TRACE(o.baseName);
            QString shown;
            EXPECT_EQ(pickForKeyOne(*rig, 1, o.baseName, &shown), keyOneWrites(o.code));
            EXPECT_EQ(shown, o.baseName);
        }

        // Every offered label through the key write the page's answer starts.
        tavrik::setDelayScale(0.05);
        for (const QString &baseName : offered) {
            const Expected e = expectedKey(c.layout, baseName);
            SCOPED_TRACE(e.shown.toStdString());
            const qsizetype from = sim().writes(portName).size();
            // The label as shown must turn back into the base name's code: under qwerty-jis, "+"
            // must give 58, not 43.
            EXPECT_TRUE(testenv::run(rig->core()->updateKey("1", e.shown, true)));
            EXPECT_EQ(sim().writes(portName).mid(from), keyOneWrites(e.code));
        }
        tavrik::setDelayScale(0.25);
    }
}

TEST_F(Screens, TheSundra2MacroEditorsKeyPageOffersWhatItsStepsEncode)
{
    using namespace sundra2keys;
    for (const LayoutCase &c : layoutCases()) {
        SCOPED_TRACE(c.name);
        auto rig = openSundra2(c);
        ASSERT_TRUE(rig);
        // Opens the macro editor from the screen; the same start-up case applies there.
        MacroEditor *editor = screenrig::openMacroEditor(*rig);
        ASSERT_NE(editor, nullptr);
        MacroEditorState &state = editor->state();

        // "Write Key" by a double click; the page shows the layout of the steps' labels.
        screenrig::addWriteKeyStep(editor);
        KeySelection *page = keyPage(*rig);
        ASSERT_NE(page, nullptr);
        // The page reports that it was opened from the macro editor.
        EXPECT_EQ(page->state().fromMacro(), 1);
        // The keyboard tab follows the same layout rules as the screen's own key page.
        expectKeyboardTab(page, c);
        // ":" under qwerty-jis reads "+" (58); "1" under qwerty is "1" (49), not "&".
        const QString baseName = c.layout == 1 ? ":" : "1";
        const Expected e = expectedKey(c.layout, baseName);
        KB *kb = keyNamed(page->panel(), baseName);
        ASSERT_NE(kb, nullptr);
        keyinput::pressAndSettle(kb);
        keyinput::pressAndSettle(keyinput::button(page, "okButton"));
        // The step list shows the label as the page showed it, for example "Write Key => +" under
        // qwerty-jis.
        ASSERT_TRUE(waitFor([&] { return state.steps() == QStringList{"Write Key => " + e.shown}; }));

        // Macro 5 starts at 3200: one "Write Key" step, its code in 3204.
        StatusRecord status(&state);
        // Button index 4 is macro 5.
        QTest::mouseClick(editor->macroButtons()[4], Qt::LeftButton);
        ASSERT_TRUE(status.waitFor("Macro has been written.", 20000));
        const QJsonObject cells = sim().state(portName)["cells"].toObject();
        EXPECT_EQ(cells["3203"].toInt(-1), 3);
        // Cell 3204 holds the same code the key write uses: 58 for ":" under qwerty-jis and 49 for
        // "1" under qwerty.
        EXPECT_EQ(cells["3204"].toInt(-1), e.code);
        EXPECT_EQ(cells["3206"].toInt(-1), 0);
        auto *home = editor->findChild<QPushButton *>("backHomeButton");
        // The test waits for the home button to be enabled before clicking it.
        ASSERT_TRUE(waitFor([&] { return home->isEnabled(); }));
        QTest::mouseClick(home, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return rig->stack->depth() == 1; }));
    }
}

TEST_F(Screens, AllKeyClearAfterTheQuestion)
{
    struct Row {
        QString model, direction;
        int keys;
        bool complete;
    };
    // Sundra2 clears 9 keys with no closing "complete;"; Fenrik clears 20 and ends with one.
    const Row rows[] = {{"sundra2", "std", 9, false}, {"fenrik", "rh", 20, true}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.model.toStdString());
        auto rig = screenrig::open(r.model, r.direction, 0);
        ASSERT_TRUE(rig);
        const int from = int(sim().writes(portName).size());
        QTest::mouseClick(rig->page()->button("allKeyClear"), Qt::LeftButton);
        GeneralDialog *d = dialog<GeneralDialog>(*rig);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->messageText()->text(), "Are you sure you wan to delete?");
        // Cancelling the question writes nothing.
        QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        QTest::qWait(100);
        EXPECT_EQ(sim().writes(portName).size(), from);
        QTest::mouseClick(rig->page()->button("allKeyClear"), Qt::LeftButton);
        d = dialog<GeneralDialog>(*rig);
        ASSERT_NE(d, nullptr);
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
        // Four writes per key plus the optional "complete;": 36 for Sundra2 and 81 for Fenrik.
        const int total = 4 * r.keys + (r.complete ? 1 : 0);
        const QStringList w = writesAfter(from, total);
        ASSERT_EQ(w.size(), total);
        // The first write clears slot 0 with "10000;".
        EXPECT_EQ(w.first(), "10000;");
        EXPECT_EQ(w.contains("complete;"), r.complete);
        ASSERT_TRUE(waitFor([&] { return !rig->core()->isLoading(); }));
        // Every key button ends with an empty assignment.
        for (KeyButton *b : rig->page()->keyButtons())
            EXPECT_EQ(b->assignment(), "") << b->keyId().toStdString();
    }
}

TEST_F(Screens, ADoubleClickOnAPresetSelectsAndAppliesIt)
{
    struct Row {
        QString model, direction, content, firstWrite;
    };
    // The Sundra2 preset is its id line followed by 450 lines of 255.
    QStringList image{"tavrik-sundra2"};
    for (int i = 0; i < 450; ++i)
        image << "255";
    // The Fenrik preset is its id line, one empty entry per function id, then 28 "p :_ 0" lines.
    QStringList labelled{"tavrik-fenrik"};
    for (const QString &id : arrayFenrikFunction())
        labelled << id + " :_ ";
    for (int i = 0; i < 28; ++i)
        labelled << "p :_ 0";
    const Row rows[] = {{"sundra2", "std", image.join('\n'), "FS:WRITE:/remote/preset.dat:"},
                        {"fenrik", "rh", labelled.join('\n'), "00990;"}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.model.toStdString());
        const QString folder = testenv::dataFolder() + "/user/preset/tavrik-" + r.model;
        QDir().mkpath(folder);
        // Both files have the same content, so applying either gives the same device state.
        for (const char *name : {"first", "second"}) {
            QFile f(folder + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(r.content.toUtf8());
        }
        auto rig = screenrig::open(r.model, r.direction, 0);
        ASSERT_TRUE(rig);
        QListWidget *list = rig->page()->presets()->list();
        // The list fills from the preset folder after the screen opens.
        ASSERT_TRUE(waitFor([&] { return list->count() == 2; }));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        // A single click selects item 0, which is marked with a grey background of 201, 201, 201.
        ASSERT_TRUE(waitFor([&] { return list->item(0)->background().color() == QColor(201, 201, 201); }));
        EXPECT_EQ(rig->core()->selectedPreset(), 0);
        // Selecting alone applies nothing: no preset write of either kind has gone out since the
        // screen opened.
        EXPECT_EQ(sim().writes(portName).filter("FS:").size() + sim().writes(portName).filter("00990;").size(), 0);
        // Waiting past the double-click interval keeps the next click from pairing with the first
        // one.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const int from = int(sim().writes(portName).size());
        StatusRecord status(rig->core());
        const QPoint second = list->visualItemRect(list->item(1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
        ASSERT_TRUE(waitFor([&] { return rig->core()->selectedPreset() == 1; }));
        const QStringList w = writesAfter(from, 1);
        ASSERT_FALSE(w.isEmpty());
        // The first write of the apply is the file write "FS:WRITE:/remote/preset.dat:" for
        // Sundra2 and "00990;" for Fenrik.
        EXPECT_TRUE(w.first().startsWith(r.firstWrite)) << w.first().toStdString();
        ASSERT_TRUE(status.waitFor("Preset file loaded.", 20000));
        // The applied preset, item 1, now carries the selection colour.
        EXPECT_EQ(list->item(1)->background().color(), QColor(201, 201, 201));
    }
}

TEST_F(Screens, AnUnfinishedSaveIsNeverOfferedAndGoesWithTheNextSave)
{
    struct Row {
        QString model, direction;
    };
    // An RP2354 screen and a multi-channel one.
    const Row rows[] = {{"sundra2", "flip"}, {"fenrik", "rh"}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.model.toStdString());
        const QString folder = testenv::dataFolder() + "/user/preset/tavrik-" + r.model;
        QDir().mkpath(folder);
        testenv::putBytes(folder + "/kept", "old");
        testenv::putBytes(folder + "/.hidden", "mine");
        // The leftover is an unfinished save with the screen's id line, placed beside a regular
        // file and a hidden one.
        const QString leftover = testenv::plantLeftover(folder, "tavrik-" + r.model.toUtf8() + "\nwhole");
        auto rig = screenrig::open(r.model, r.direction, 0);
        ASSERT_TRUE(rig);
        PresetPanel *panel = rig->page()->presets();
        QListWidget *list = panel->list();
        const auto shown = [list] { return testenv::rowTexts(list); };
        ASSERT_TRUE(waitFor([&] { return list->count() == 2; }));
        // The leftover is not listed, neither on the page nor in the core's file names; the other
        // two sort with ".hidden" first.
        EXPECT_EQ(shown(), (QStringList{".hidden", "kept"}));
        EXPECT_EQ(rig->core()->presetFileNames(), (QStringList{".hidden", "kept"}));
        // Item 1 is "kept", the file the save overwrites.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        ASSERT_TRUE(waitFor([&] { return rig->core()->selectedPreset() == 1; }));
        StatusRecord status(rig->core());
        QTest::mouseClick(panel->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(status.waitFor("Preset file saved."));
        // Saving removes the leftover.
        EXPECT_FALSE(QFileInfo::exists(leftover));
        // The overwritten file starts with the screen's id line.
        EXPECT_TRUE(testenv::bytesOf(folder + "/kept").startsWith("tavrik-" + r.model.toUtf8() + "\n"));
        // The hidden file is left untouched.
        EXPECT_EQ(testenv::bytesOf(folder + "/.hidden"), "mine");
        // Only the two user files remain on disk, with hidden entries included in the listing.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                  (QStringList{".hidden", "kept"}));
    }
}

// "Save as" refuses a name of the writer's own form and writes nothing; any
// other name, a short word of the writer's old form too, is saved, listed and
// kept through the saves beside it, as a file of that kind already there is.
TEST_F(Screens, SaveAsKeepsEveryUsersNameAndRefusesTheWritersOwnForm)
{
    struct Row {
        QString model, direction;
    };
    // An RP2354 screen and a multi-channel one.
    const Row rows[] = {{"sundra2", "std"}, {"fenrik", "lh"}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.model.toStdString());
        const QString folder = testenv::dataFolder() + "/user/preset/tavrik-" + r.model;
        QDir().mkpath(folder);
        // A user's file whose name looks like a temporary file is there from the start.
        testenv::putBytes(folder + "/.tavrik-notes.tmp", "mine");
        auto rig = screenrig::open(r.model, r.direction, 0);
        ASSERT_TRUE(rig);
        PresetPanel *panel = rig->page()->presets();
        QListWidget *list = panel->list();
        const auto shown = [list] { return testenv::rowTexts(list); };
        const auto onDisk = [&folder] { return testenv::entriesOf(folder); };
        // Opens Save as, types the name and presses Return, then waits until the dialog is gone.
        // An ASSERT inside the lambda only returns from the lambda.
        const auto saveAs = [&](const QString &name) {
            QTest::mouseClick(panel->saveAsButton(), Qt::LeftButton);
            TextEditingDialog *d = dialog<TextEditingDialog>(*rig);
            ASSERT_NE(d, nullptr);
            // The name is typed only once the dialog's OK button is showing.
            ASSERT_TRUE(waitFor([&] { return d->okButton()->isVisible(); }));
            d->field()->setText(name);
            QTest::keyClick(d->field(), Qt::Key_Return);
            // The barrier goes by a deferred delete, which only the test's own wait delivers.
            ASSERT_TRUE(QTest::qWaitFor([&] { return rig->window->findChild<TextEditingDialog *>() == nullptr; }, 30000));
        };
        // The user's temporary-looking file is listed like any other.
        ASSERT_TRUE(waitFor([&] { return shown() == QStringList{".tavrik-notes.tmp"}; }));
        StatusRecord status(rig->core());

        // The writer's own leftover name is refused with a write failure, and nothing is added on
        // disk.
        saveAs(testenv::kLeftoverName);
        ASSERT_TRUE(status.waitFor("Fail to write, Please retry."));
        EXPECT_EQ(onDisk(), QStringList{".tavrik-notes.tmp"});

        // A name in the same temporary style, but not the writer's own, is saved.
        saveAs(".tavrik-backup.tmp");
        ASSERT_TRUE(status.waitFor("Preset file saved."));
        ASSERT_TRUE(waitFor([&] { return list->count() == 2; }));
        // Both files are listed in name order.
        EXPECT_EQ(shown(), (QStringList{".tavrik-backup.tmp", ".tavrik-notes.tmp"}));
        const QByteArray saved = testenv::bytesOf(folder + "/.tavrik-backup.tmp");
        EXPECT_TRUE(saved.startsWith("tavrik-" + r.model.toUtf8() + "\n")) << saved.left(40).toStdString();
        EXPECT_EQ(testenv::bytesOf(folder + "/.tavrik-notes.tmp"), "mine");

        // "Save" over the file that was there before: the new one stays.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        // Item 1 is ".tavrik-notes.tmp".
        ASSERT_TRUE(waitFor([&] { return rig->core()->selectedPreset() == 1; }));
        QTest::mouseClick(panel->saveButton(), Qt::LeftButton);
        // Saving writes the current settings over it, so its bytes become those of the earlier
        // save.
        ASSERT_TRUE(waitFor([&] { return testenv::bytesOf(folder + "/.tavrik-notes.tmp") == saved; }));
        EXPECT_EQ(testenv::bytesOf(folder + "/.tavrik-backup.tmp"), saved);
        // No leftover remains beside the two files.
        EXPECT_EQ(onDisk(), (QStringList{".tavrik-backup.tmp", ".tavrik-notes.tmp"}));
        ASSERT_TRUE(waitFor([&] { return shown() == QStringList{".tavrik-backup.tmp", ".tavrik-notes.tmp"}; }));
    }
}

TEST_F(Screens, ThePagesOpenWithTheScreensValues)
{
    auto rig = screenrig::open("quimbel", "std", 0);
    ASSERT_TRUE(rig);
    // Each of these buttons pushes its page onto the stack.
    for (const char *name : {"firmwareUpdate", "stickAdjustment", "macroEditor", "mouseRelatedSetting", "preference"}) {
        SCOPED_TRACE(name);
        QPushButton *b = rig->page()->button(name);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton);
        // The click pushes the page at once: the depth is 2 right after it.
        ASSERT_EQ(rig->stack->depth(), 2);
        QWidget *top = rig->stack->top();
        EXPECT_NE(top, nullptr);
        // Closing through the stack returns to the screen before the next button is tried.
        rig->stack->close(top);
        ASSERT_TRUE(waitFor([&] { return rig->stack->depth() == 1; }));
    }
}

TEST_F(Screens, EachModelShowsItsPartsOfThePage)
{
    struct Row {
        QString model;
        QStringList channels, modes;
        bool stick, oneRow;
        QSize picture;
        int ledMax;
    };
    const QStringList four{"1", "2", "3", "4"};
    const QStringList ten{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    const QStringList trackModes{"Mouse", "Scroll", "Key"};
    const Row rows[] = {
        {"sundra2", four, {}, false, true, QSize(300, 250), 127},
        {"rovane2", ten, trackModes, false, true, QSize(300, 250), 127},
        {"quimbel", four, {"Work", "Game", "Mouse", "Pad"}, true, true, QSize(300, 250), 127},
        {"wenlo", four, {"Game", "Work", "Mouse", "Pad"}, true, true, QSize(300, 250), 127},
        {"gallix", ten, {"Game", "Work", "Mouse", "Pad"}, true, true, QSize(300, 250), 127},
        {"rovane", ten, trackModes, false, false, QSize(270, 240), 31},
        {"fenrik", {"1", "2", "3", "4", "5"}, trackModes, false, false, QSize(270, 270), 31},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.model.toStdString());
        // Each model opens in its first listed direction, on mode 0.
        auto rig = screenrig::open(r.model, screenrig::directions(r.model).first(), 0);
        ASSERT_TRUE(rig);
        SettingPage *p = rig->page();
        EXPECT_EQ(p->channelDropdown()->items(), r.channels);
        // Sundra2 has no modes, so its mode drop-down is hidden.
        EXPECT_EQ(p->modeDropdown()->isVisible(), !r.modes.isEmpty());
        if (!r.modes.isEmpty()) {
            EXPECT_EQ(p->modeDropdown()->items(), r.modes);
        }
        EXPECT_EQ(p->button("stickAdjustment")->isVisible(), r.stick);
        // The picture and its parent have the same size: 300×250 for the five 127-range models,
        // 270×240 for Rovane and 270×270 for Fenrik.
        EXPECT_EQ(p->picture()->parentWidget()->size(), r.picture);
        EXPECT_EQ(p->picture()->size(), r.picture);
        // The LED slider maximum is 127 or 31, depending on the model.
        EXPECT_EQ(p->ledRow(0)->max(), r.ledMax);
        // One row: the mode drop-down beside the channel's; two: under it.
        const int dy = p->modeDropdown()->mapTo(p, QPoint()).y() - p->channelDropdown()->mapTo(p, QPoint()).y();
        if (!r.modes.isEmpty()) {
            // For one-row models the vertical offset dy is 0.
            EXPECT_EQ(dy == 0, r.oneRow) << dy;
        }
        // Every model offers the same four layouts.
        EXPECT_EQ(p->keyboardDropdown()->items(), QStringList({"qwerty", "qwerty-jis", "azerty", "qwertz"}));
        EXPECT_TRUE(p->button("allKeyClear")->isVisible());
    }
}

TEST_F(Screens, UnsetValuesShowWithoutFailure)
{
    QJsonObject unset;
    // Cells "0100" to "0149" are set to 255; rightJustified pads each key to four digits.
    for (int o = 0; o < 50; ++o)
        unset[QString::number(100 + o).rightJustified(4, '0')] = 255;
    for (const QString &model : screenrig::models()) {
        SCOPED_TRACE(model.toStdString());
        // Each model opens in its last listed direction with these cells.
        auto rig = screenrig::open(model, screenrig::directions(model).last(), 0, false, unset);
        ASSERT_TRUE(rig);
        SettingPage *p = rig->page();
        // The raw 255 is shown even though it lies above both slider maximums.
        EXPECT_EQ(p->ledRow(0)->valueText()->text(), "255");
        // swatchComponent is given 2 on 127-range models and 8 on 31-range ones, and the swatch is
        // grey with that component in each channel.
        const int c = swatchComponent(255, p->ledRow(0)->max() == 127 ? 2 : 8);
        EXPECT_EQ(p->swatch()->color(), QColor(c, c, c));
        if (p->modeDropdown()->isVisible()) {
            // A mode value outside the list shows as empty text.
            EXPECT_EQ(p->modeDropdown()->shownText(), "");
        }
        for (KeyButton *b : p->keyButtons())
            EXPECT_EQ(b->text(), b->keyId() + " : ");
        // A choice is still taken.
        const int from = int(sim().writes(portName).size());
        if (p->modeDropdown()->isVisible()) {
            choose(p->modeDropdown(), p->modeDropdown()->items().first());
            // Picking the first mode still writes "01000;" and "complete;".
            EXPECT_EQ(writesAfter(from, 2), QStringList({"01000;", "complete;"}));
        }
    }
}

TEST_F(Screens, TheOverlayCoversTheScreenWhileItReads)
{
    // With the last argument false, the rig comes back while the screen is still reading, which
    // the checks below rely on.
    auto rig = screenrig::open("rovane2", "rh", 0, true, {}, false);
    ASSERT_TRUE(rig);
    ASSERT_TRUE(waitFor([&] { return rig->page()->overlay() && rig->page()->overlay()->isVisible(); }));
    OverlayLoading *o = rig->page()->overlay();
    EXPECT_TRUE(rig->core()->isLoading());
    KeyButton *b = rig->page()->keyButton("1");
    // The point over key button "1", in window coordinates.
    const QPoint at = b->mapTo(rig->window.get(), b->rect().center());
    // The widget found at that point is the overlay, not the button.
    EXPECT_EQ(rig->window->childAt(at), o);
    QTest::mouseClick(rig->window.get(), Qt::LeftButton, {}, at);
    // A click there opens no key page.
    EXPECT_EQ(rig->stack->depth(), 1);
    ASSERT_TRUE(rig->waitLoaded());
    // The overlay hides once the reading ends.
    EXPECT_FALSE(o->isVisible());
}

TEST_F(Screens, LanguageAndDisplayModeSwitch)
{
    auto rig = screenrig::open("quimbel", "std", 1);
    ASSERT_TRUE(rig);
    SettingPage *p = rig->page();
    EXPECT_EQ(p->button("macroEditor")->text(), "Macro Editor");
    // Switching to Japanese updates the open screen's texts without reopening it.
    LocaleSettings::setLocale(AppLocale::ja);
    ASSERT_TRUE(waitFor([&] { return p->button("macroEditor")->text() == QString::fromUtf8("マクロ編集"); }));
    QStringList texts;
    for (TN *t : p->keyArea()->findChildren<TN *>())
        texts << t->text();
    EXPECT_TRUE(texts.contains(QString::fromUtf8("カテゴリ")));
    // The key area's texts change too, with the key id kept as it is in "Fwd2 感度".
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Fwd2 感度")));
    // The dials tab keeps its English text after the switch.
    EXPECT_EQ(p->button(quimbelarea::dialsTab)->text(), "Dials");
    setDisplayMode(1);
    // In mode 1 the preset heading turns white and the key buttons use indigo.
    ASSERT_TRUE(waitFor([&] { return p->presets()->heading()->color() == QColor(Qt::white); }));
    EXPECT_EQ(p->keyButton("1")->color(), keycolor::indigo());
}

} // namespace
