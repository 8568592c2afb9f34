// The four input panels and the device control-key panels: what each offers
// per model, and that every key any of them reports is a label of the
// model's own key catalogue.
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

#include "common/assignment.h"
#include "common/widget/tn.h"
#include "device/device_registry.h"
#include "input/deviceUnique.h"
#include "input/keyboard.h"
#include "input/macro.h"
#include "input/numPad.h"
#include "input/pad.h"
#include "support/key_input.h"
#include "support/test_env.h"

using namespace keyinput;

namespace {

// Every press a panel reports.
struct Reports {
    // Every string the callback has received, in the order received; it grows until someone clears
    // it.
    QStringList texts;
    // The returned callback captures this, so a Reports object must outlive every panel built with
    // its callback.
    KeySelectCallback callback()
    {
        // Each press appends its text, so a press that reports twice leaves two entries behind.
        return [this](const QString &t) { texts.append(t); };
    }
};

// Collects the text of every TN under the panel, at any depth, so headings and captions can be
// checked by membership regardless of where they sit.
QStringList texts(const QWidget *panel)
{
    QStringList out;
    for (const TN *t : panel->findChildren<TN *>())
        out.append(t->text());
    return out;
}

// Both ends are inclusive: range("F", 1, 12) gives F1 through F12, and range("Ch", 1, 10, "-Alt")
// gives Ch1-Alt through Ch10-Alt. When from is greater than to the list is empty, so a model with
// 0 macros expects no Macro keys at all.
QStringList range(const QString &prefix, int from, int to, const QString &suffix = {})
{
    QStringList names;
    for (int i = from; i <= to; ++i)
        names.append(prefix + QString::number(i) + suffix);
    return names;
}

// Pointer keys expected on the numeric pad panel only for models that are not reduced.
const QStringList kPointerKeys{"Mouse_Left", "Mouse_Up", "Mouse_Right", "Mouse_Down"};
// Media keys that reduced models do not offer; each name is checked exactly as spelled here.
const QStringList kExtendedMedia{"MediaPlayPause", "MediaStop",        "MediaNext",
                                 "MediaPrevious",  "MadiaFastForward", "MediaRewind"};

} // namespace

// ---- keyboard panel ----

TEST(InputKeyboard, JapaneseKeysOnlyUnderQwertyJis)
{
    // Keys that must exist as widgets only under layout 1; under every other layout, and with no
    // layout at all, they are not created.
    const QStringList jisOnly{"カひ", "変換", "無変換", "|", "￥", "\\Ro"};
    // Layouts 0 to 3, plus an empty optional that stands for params with no "keyboard" entry.
    for (std::optional<int> layout : {std::optional<int>(0), std::optional<int>(1), std::optional<int>(2),
                                      std::optional<int>(3), std::optional<int>()}) {
        auto params = paramsFor("tavrik-gallix");
        // The stored layout is replaced or removed, so each pass sees only its own layout.
        if (layout)
            params->insert("keyboard", *layout);
        else
            params->remove("keyboard");
        InputKeyboard panel({}, "", params, 0);
        // An empty optional compares unequal to 1, so a missing layout is treated like a non-JIS
        // one.
        const bool jis = layout == 1;
        for (const QString &name : jisOnly)
            EXPECT_EQ(panel.findChild<KB *>("KB:" + name) != nullptr, jis) << name.toStdString();
        // Unlike the keys above, this key is always created; only its visibility follows the
        // layout.
        const KB *zenkaku = panel.findChild<KB *>("KB:半全");
        ASSERT_TRUE(zenkaku);
        EXPECT_EQ(zenkaku->isVisibleTo(&panel), jis);
        if (jis) {
            // Under JIS the key named "\\Ro" is shown with the label "\\", so name and label
            // differ.
            EXPECT_EQ(panel.findChild<KB *>("KB:\\Ro")->shownLabel(), "\\");
        }
    }
}

TEST(InputKeyboard, OffersEveryKeyOfItsRows)
{
    InputKeyboard panel({}, "", paramsFor("tavrik-gallix"), 0);
    // The expected list follows the panel row by row, top to bottom, so the comparison checks
    // order as well as content.
    const QStringList offered = offeredKeys(&panel);
    QStringList expected{"Home", "End", "PageUp", "PageDown", "PrintScr", "ScrLock", "Pause", "ESC"};
    expected += range("F", 1, 12) + QStringList{"INS", "DEL"} + range("F", 13, 24) + QStringList{"BS"};
    expected += QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "`", "~", "-", "=", "_", "+"};
    expected += QStringList{"Tab", "q", "w", "e", "r", "t", "y", "u", "i", "o", "p", "[", "]", "\\", "Enter"};
    expected += QStringList{"CapsLock", "a", "s", "d", "f", "g", "h", "j", "k", "l", ";", ":", "'", "\"", "R-Shift"};
    expected += QStringList{"L-Shift", "z", "x", "c", "v", "b", "n", "m", ",", ".", "/", "<", ">", "R-Ctrl"};
    expected += QStringList{"L-Ctrl", "L-Command", "L-Alt", "Space", "R-Alt", "R-Command", "Up", "Left", "Down", "Right"};
    EXPECT_EQ(offered, expected);
    const QStringList t = texts(&panel);
    EXPECT_TRUE(t.contains("*Alt corresponds to Option in Mac"));
    EXPECT_TRUE(t.contains("*Command corresponds to Win Key in Windows"));
    EXPECT_TRUE(t.contains("Combination Key 1"));
    EXPECT_TRUE(t.contains("Combination Key 2"));
    // The sixteen combination buttons are present whenever the panel is not a macro step.
    EXPECT_EQ(panel.findChildren<CombinationKeyButton *>().size(), 16);
}

TEST(InputKeyboard, KeysStandWhereAKeyboardHasThem)
{
    // Layout 1 is used so that the JIS-only keys exist and can be located.
    InputKeyboard panel({}, "", paramsFor("tavrik-gallix", 1), 0);
    // Showing the panel lays it out; before that the geometries compared below are not final.
    panel.show();
    // Keys are found by the object name "KB:" followed by the key name.
    auto at = [&](const QString &name) { return panel.findChild<KB *>("KB:" + name)->geometry(); };
    // ESC beside both lines of function keys.
    EXPECT_EQ(at("ESC").top(), at("F1").top());
    EXPECT_EQ(at("ESC").bottom(), at("F13").bottom());
    EXPECT_EQ(at("F1").left(), at("F13").left());
    // ESC sits entirely to the left of the first function key.
    EXPECT_LT(at("ESC").right(), at("F1").left());
    // The Japanese keys end their rows.
    EXPECT_EQ(at("無変換").top(), at("Home").top());
    EXPECT_GT(at("無変換").left(), at("Pause").left());
    EXPECT_GT(at("￥").left(), at("|").left());
    EXPECT_GT(at("|").left(), at("+").left());
    EXPECT_GT(at("R-Ctrl").left(), at("\\Ro").left());
    EXPECT_GT(at("\\Ro").left(), at(">").left());
    // The arrows: "Down" under "Up", between "Left" and "Right".
    EXPECT_NEAR(at("Up").center().x(), at("Down").center().x(), 1);
    EXPECT_LT(at("Up").top(), at("Down").top());
    EXPECT_EQ(at("Left").top(), at("Down").top());
    EXPECT_LT(at("Left").left(), at("Down").left());
    EXPECT_LT(at("Down").left(), at("Right").left());
    EXPECT_EQ(at("Up").top(), at("Space").top());
}

TEST(InputKeyboard, AzertyShowsItsOwnLabels)
{
    // Layout 2 on this model gives the AZERTY labels checked below.
    InputKeyboard panel({}, "", paramsFor("tavrik-corvel", 2), 0);
    EXPECT_EQ(panel.findChild<KB *>("KB:a")->shownLabel(), "q");
    EXPECT_EQ(panel.findChild<KB *>("KB:m")->shownLabel(), ",");
    EXPECT_EQ(panel.findChild<KB *>("KB:1")->shownLabel(), "&");
    EXPECT_EQ(panel.findChild<KB *>("KB:1")->text(), "&&"); // shown as "&", not as a shortcut mark
    // "~" has no place under this layout, so its key exists but stays hidden.
    EXPECT_FALSE(panel.findChild<KB *>("KB:~")->isVisibleTo(&panel));
}

TEST(InputKeyboard, MacroStepHasNoCombinationKeys)
{
    // A last argument of 1 builds the panel for a macro step.
    InputKeyboard panel({}, "a", paramsFor("tavrik-gallix"), 1);
    EXPECT_TRUE(panel.findChildren<CombinationKeyButton *>().isEmpty());
    EXPECT_FALSE(texts(&panel).contains("Combination Key 1"));
}

// ---- numeric pad, game pad and macro panels per model ----

namespace {

// One model's expectations, shared by the three parameterised panel tests.
struct ModelCase {
    const char *device;
    bool reduced;   // update method "avrdude"
    bool stick;     // stkFormat set
    // Number of macro keys the model offers; 0 means the macro panel offers none and has no rows.
    int macros;
    // Whether the numeric pad panel contains a child named "deviceUnique".
    bool controlKeys;
};

class PerModel : public ::testing::TestWithParam<ModelCase> {};

// Names each parameter in the test output; the empty device id is printed as "no profile".
void PrintTo(const ModelCase &c, std::ostream *os) { *os << (*c.device ? c.device : "no profile"); }

} // namespace

TEST_P(PerModel, NumericPadPanel)
{
    const ModelCase &c = GetParam();
    Reports reports;
    // The device id is passed alongside its params because some panels also take the id directly.
    InputNumPad panel(reports.callback(), "a", paramsFor(c.device), c.device, 0);
    const QStringList offered = offeredKeys(&panel);
    for (const QString &k : kPointerKeys)
        EXPECT_EQ(offered.contains(k), !c.reduced) << k;
    if (!c.reduced) {
        // "Mouse_Left", "Mouse_Up", "Mouse_Right" on one line, "Mouse_Down" below "Mouse_Up".
        panel.show();
        auto at = [&](const char *name) { return panel.findChild<KB *>(QString("KB:") + name)->geometry(); };
        EXPECT_EQ(at("Mouse_Left").top(), at("Mouse_Up").top());
        EXPECT_EQ(at("Mouse_Right").top(), at("Mouse_Up").top());
        EXPECT_GT(at("Mouse_Down").top(), at("Mouse_Up").top());
        EXPECT_NEAR(at("Mouse_Down").center().x(), at("Mouse_Up").center().x(), 1);
        EXPECT_LT(at("Mouse_Left").left(), at("Mouse_Up").left());
        EXPECT_LT(at("Mouse_Up").left(), at("Mouse_Right").left());
    }
    for (const QString &k : kExtendedMedia)
        EXPECT_EQ(offered.contains(k), !c.reduced) << k.toStdString();
    for (const char *k : {"L-Click", "M-Click", "R-Click", "WheelFwd", "WheelBwd", "SideFwd", "SideBwd", "TiltLeft",
                             "TiltRight", "VolUp", "VolDown", "VolMute"})
        EXPECT_TRUE(offered.contains(k)) << k;
    // The numeric keys must appear in exactly this order, whatever the model.
    EXPECT_EQ(prefixedKeys(&panel),
              (QStringList{"NumLock", "Num/", "Num*", "Num-", "Num7", "Num8", "Num9", "Num4", "Num5", "Num6", "Num+",
                           "Num1", "Num2", "Num3", "Num0", "Num.", "NumEnter"}));
    // The device control block is present only for models that have a profile.
    EXPECT_EQ(panel.findChild<QWidget *>("deviceUnique") != nullptr, c.controlKeys);
    const QStringList t = texts(&panel);
    for (const char *heading : {"Numeric Key", "Mouse", "Media Control(Win, Mac)", "Device Control",
                                   "Combination Key 1", "Combination Key 2"})
        EXPECT_TRUE(t.contains(heading)) << heading;
}

TEST_P(PerModel, GamePadPanel)
{
    const ModelCase &c = GetParam();
    InputPad panel({}, paramsFor(c.device), c.device);
    const QStringList reported = prefixedKeys(&panel);
    // The nineteen keys every model offers, in panel order; the optional groups below are appended
    // after them.
    QStringList expected{"Pad7", "Pad8", "Pad5", "Pad6", "PadUp", "PadLeft", "PadRight", "PadDown", "Pad11", "Pad12",
                         "Pad13", "Pad14", "Pad15", "Pad9", "Pad10", "Pad2", "Pad1", "Pad4", "Pad3"};
    // Models that are not reduced add Pad16 through Pad32 and a second set of hat directions.
    if (!c.reduced)
        expected += range("Pad", 16, 32) + QStringList{"PadUp2", "PadLeft2", "PadRight2", "PadDown2"};
    // Models with stkFormat set end with the stick-emulation keys.
    if (c.stick)
        expected += QStringList{"PadSTK-L", "PadSTK-R", "PadSTK-L-and-V"};
    EXPECT_EQ(reported, expected);
    const QStringList t = texts(&panel);
    EXPECT_TRUE(t.contains("!!! Currently, Pad mode is not supported for Mac.!!!"));
    for (const char *caption : {"LT", "RT", "LB", "RB", "HatSwitch1", "Back", "Start", "L-Stick", "R-Stick", "X",
                                   "Y", "A", "B"})
        EXPECT_TRUE(t.contains(caption)) << caption;
    EXPECT_EQ(t.contains("Additional Buttons"), !c.reduced);
    EXPECT_EQ(t.contains("HatSwitch2"), !c.reduced);
    EXPECT_EQ(t.contains("Stick Emulation Change"), c.stick);
    EXPECT_TRUE(t.contains("If you would like to use X-Input, you need to use Tavrik-Nubrel.\n"
                           "Please check following YouTube."));
    ASSERT_TRUE(button(&panel, "tutorialVideoButton"));
    EXPECT_EQ(button(&panel, "tutorialVideoButton")->text(), "How to set up Tavrik-Nubrel");
}

TEST_P(PerModel, MacroPanel)
{
    const ModelCase &c = GetParam();
    // Both entry points are checked: from a key (0) and from a macro step (1).
    for (int fromMacro : {0, 1}) {
        InputMacro panel({}, paramsFor(c.device), c.device, fromMacro);
        EXPECT_EQ(prefixedKeys(&panel), range("Macro.", 1, c.macros));
        // Ten macros fill a row, so rows = ceil(macros / 10): 60 gives 6, 20 gives 2, 12 gives (12
        // + 9) / 10 = 2, and 0 gives 0.
        EXPECT_EQ(panel.state().rowCount(), (c.macros + 9) / 10);
        const QStringList t = texts(&panel);
        EXPECT_TRUE(t.contains("Macro"));
        // The caution text appears only when the panel is opened from a key and the model is not
        // reduced.
        const bool caution = fromMacro == 0 && !c.reduced;
        EXPECT_EQ(t.contains("*Macro for Dual trigger must be 'momentaly' mode.\n"
                             "Iteration is one time dispite the configuration."),
                  caution);
    }
}

// The last three cases cover id lookup: the capitalised id resolves to pirok's profile, while the
// empty and unknown ids fall back to the full set of keys, with no stick keys, no macros and no
// control block.
INSTANTIATE_TEST_SUITE_P(
    Models, PerModel,
    ::testing::Values(ModelCase{"tavrik-gallix", false, true, 60, true},
                      ModelCase{"tavrik-rovane", false, false, 60, true},
                      ModelCase{"tavrik-fenrik", false, false, 20, true},
                      ModelCase{"tavrik-quimbel", false, true, 60, true},
                      ModelCase{"tavrik-wenlo", false, true, 60, true},
                      ModelCase{"tavrik-rovane2", false, false, 60, true},
                      ModelCase{"tavrik-sundra2", false, false, 60, true},
                      ModelCase{"tavrik-corvel", true, true, 0, true},
                      ModelCase{"tavrik-pirok", true, true, 12, true},
                      ModelCase{"tavrik-sundra", true, false, 12, true},
                      // a device id in capitals finds its profile; an unknown one has none
                      ModelCase{"TAVRIK-PIROK", true, true, 12, true}, ModelCase{"", false, false, 0, false},
                      ModelCase{"tavrik-unknown", false, false, 0, false}));

TEST(InputMacro, RowsOfTen)
{
    // Expected buttons per row: pirok's 12 macros make rows of 10 and 2; corvel has none, so no
    // rows.
    for (auto [device, rows] : {std::pair{"tavrik-pirok", QList<int>{10, 2}}, {"tavrik-fenrik", {10, 10}},
                                {"tavrik-gallix", {10, 10, 10, 10, 10, 10}}, {"tavrik-corvel", {}}}) {
        InputMacro panel({}, paramsFor(device), device, 0);
        panel.show();
        // Buttons of one row share their height on the panel.
        QMap<int, int> perRow;
        for (const KBP *b : panel.findChildren<KBP *>())
            ++perRow[b->y()];
        EXPECT_EQ(perRow.values(), rows) << device;
    }
}

// ---- device control-key panels ----

namespace {
struct UniqueCase {
    const char *device;
    // Line lengths must add up to the number of keys: gallix has 12 + 10 + 4 + 1 + 2 + 1 = 30
    // lines' worth against 12 channel keys, 10 Alt keys, 4 modes and 4 wide keys.
    QStringList keys; // left block, then right block, line by line
    QList<int> lineLengths;
};

// The four game modes, laid out on one line of four.
QStringList gameModes() { return {"Mode-Game", "Mode-Work", "Mode-Mouse", "Mode-Pad"}; }
QStringList ballModes() { return {"MouseMode", "MouseMode-Alt", "ScrollMode", "ScrollMode-Alt", "KeyMode", "KeyMode-Alt"}; }
// Gives n + 2 keys: channels(10) is Ch-, Ch+ and Ch1 through Ch10, which fills the first line of
// 12.
QStringList channels(int n) { return QStringList{"Ch-", "Ch+"} + range("Ch", 1, n); }

// The key lines of a panel: keys of one line share their top edge and their block.
QList<int> lineLengths(QWidget *panel)
{
    // Keys are taken in the order findChildren returns them. A key extends the previous line only
    // when it has the same parent and the same y; otherwise it starts a new line of length 1.
    QList<int> lengths;
    const KB *previous = nullptr;
    for (const KB *kb : panel->findChildren<KB *>()) {
        if (previous && previous->parentWidget() == kb->parentWidget() && previous->y() == kb->y())
            ++lengths.last();
        else
            lengths.append(1);
        previous = kb;
    }
    return lengths;
}
} // namespace

TEST(DeviceUnique, KeysOfEveryModel)
{
    // The four keys split into lines of 1, 2 and 1, as the expectations below show.
    const QStringList wide{"Mode-iOS", "Wheel2", "Wheel3", "Sleep"};
    const UniqueCase cases[] = {
        {"tavrik-gallix", channels(10) + range("Ch", 1, 10, "-Alt") + gameModes() + wide, {12, 10, 4, 1, 2, 1}},
        {"tavrik-rovane", channels(10) + range("Ch", 1, 10, "-Alt") + ballModes() + wide, {12, 10, 6, 1, 2, 1}},
        {"tavrik-rovane2", channels(10) + range("Ch", 1, 10, "-Alt") + ballModes() + wide, {12, 10, 6, 1, 2, 1}},
        {"tavrik-fenrik", channels(5) + range("Ch", 1, 5, "-Alt") + ballModes() + QStringList{"Mode-iOS", "Wheel2", "Sleep"},
         {12, 6, 1, 1, 1}},
        {"tavrik-quimbel", channels(4) + range("Ch", 1, 4, "-Alt") + gameModes() + wide, {6, 4, 4, 3, 1}},
        {"tavrik-wenlo", channels(4) + range("Ch", 1, 4, "-Alt") + gameModes() + wide, {6, 4, 4, 3, 1}},
        {"tavrik-sundra2", channels(4) + range("Ch", 1, 4, "-Alt") + range("Hub", 1, 10), {6, 4, 5, 5}},
        {"tavrik-corvel", QStringList{"Channel", "Channel-Alt"} + gameModes() + QStringList{"Sleep"}, {2, 4, 1}},
        {"tavrik-pirok", QStringList{"Channel", "Channel-Alt"} + gameModes() + QStringList{"Sleep"}, {2, 4, 1}},
        {"tavrik-sundra", range("Hub", 1, 5), {5}},
    };
    for (const UniqueCase &c : cases) {
        // A model missing from the registry, or without a builder, stops the test here rather than
        // crashing on a null builder.
        const DeviceProfile *profile = DeviceRegistry::get(c.device);
        ASSERT_TRUE(profile && profile->uniqueKeysBuilder) << c.device;
        std::unique_ptr<QWidget> panel(profile->uniqueKeysBuilder({}, paramsFor(c.device)));
        ASSERT_TRUE(panel);
        // The panel is shown so that y positions are laid out before lines are measured.
        panel->show();
        EXPECT_EQ(offeredKeys(panel.get()), c.keys) << c.device;
        EXPECT_EQ(lineLengths(panel.get()), c.lineLengths) << c.device;
    }
}

TEST(DeviceUnique, SharedPanelsAreAlike)
{
    // Builds a panel from the given builder with that device's params and returns its offered
    // keys; the panel is destroyed when the lambda returns.
    auto keysOf = [](auto builder, const char *device) {
        std::unique_ptr<QWidget> w(builder({}, paramsFor(device)));
        return offeredKeys(w.get());
    };
    EXPECT_EQ(keysOf(deviceUniqueRovane2, "tavrik-rovane2"), keysOf(deviceUniqueRovane, "tavrik-rovane"));
    EXPECT_EQ(keysOf(deviceUniquePirok, "tavrik-pirok"), keysOf(deviceUniqueCorvel, "tavrik-corvel"));
    // Wenlo's builder is fetched through the registry, so this checks the registered builder
    // rather than a named function.
    EXPECT_EQ(keysOf(DeviceRegistry::get("tavrik-wenlo")->uniqueKeysBuilder, "tavrik-wenlo"),
              keysOf(deviceUniqueQuimbel, "tavrik-quimbel"));
}

TEST(DeviceUnique, EachCallMakesANewPanel)
{
    const auto &build = DeviceRegistry::get("tavrik-gallix")->uniqueKeysBuilder;
    std::unique_ptr<QWidget> a(build({}, paramsFor("tavrik-gallix")));
    std::unique_ptr<QWidget> b(build({}, paramsFor("tavrik-gallix")));
    // Distinct pointers show the builder makes a fresh widget on every call rather than handing
    // back a shared one.
    EXPECT_NE(a.get(), b.get());
}

// ---- every key of every panel of every model ----

namespace {
// One combination of a registered device id, or the empty id, with a keyboard layout.
struct Walk {
    QString device;
    int layout;
};

class EveryKey : public ::testing::TestWithParam<Walk> {};

void PrintTo(const Walk &w, std::ostream *os)
{
    *os << (w.device.isEmpty() ? "no profile" : w.device.toStdString()) << " layout " << w.layout;
}

// Every registered id plus the empty id, each with layouts 0 to 3, giving 4 × (ids + 1) test
// cases.
std::vector<Walk> allWalks()
{
    std::vector<Walk> walks;
    QStringList devices = DeviceRegistry::ids();
    devices.append(QString());
    for (const QString &d : devices)
        for (int layout = 0; layout < 4; ++layout)
            walks.push_back({d, layout});
    return walks;
}
} // namespace

TEST_P(EveryKey, ReportsALabelOfTheModelsCatalogue)
{
    const Walk &w = GetParam();
    const KeyCatalogue catalogue = catalogueOf(w.device);
    // Labels depend on the layout, while the codes list below does not take a layout.
    const QStringList labels = *keycat::screenLabelList(catalogue, w.layout);
    const QList<int> codes = keycat::screenCodeList(catalogue);
    const SharedParamMap params = paramsFor(w.device, w.layout);
    // Reported by the combination buttons; it stands in the place of the key currently assigned.
    const QString current = "a";

    // Declared before the panels so that it is destroyed after them, which keeps every captured
    // callback valid while the panels live.
    Reports reports;
    std::vector<std::unique_ptr<QWidget>> panels;
    // The keyboard goes first; the layoutFree check below relies on its position at the front.
    panels.emplace_back(new InputKeyboard(reports.callback(), current, params, 0));
    panels.emplace_back(new InputNumPad(reports.callback(), current, params, w.device, 0));
    panels.emplace_back(new InputPad(reports.callback(), params, w.device));
    panels.emplace_back(new InputMacro(reports.callback(), params, w.device, 0));

    QStringList all;
    // Each press must report exactly one string equal to the expected one; every report is then
    // pooled for the encoding check at the end.
    auto pressOnce = [&](QPushButton *b, const QString &expected) {
        reports.texts.clear();
        press(b);
        EXPECT_EQ(reports.texts, QStringList{expected}) << b->objectName();
        all += reports.texts;
    };
    for (const auto &panel : panels) {
        panel->show();
        QSet<QString> seen;
        // Mouse, media and control labels read the same in every layout.
        const bool layoutFree = panel.get() != panels.front().get();
        // The seen set is rebuilt for each panel, so the same label may still appear on two
        // different panels.
        for (KB *kb : panel->findChildren<KB *>()) {
            if (layoutFree) {
                EXPECT_EQ(kb->shownLabel(), kb->baseName());
            }
            // A key the layout lacks is not shown, and every shown key has a label.
            EXPECT_EQ(kb->isVisibleTo(panel.get()), !kb->shownLabel().isEmpty()) << kb->baseName();
            // Hidden keys are not pressed, because their empty label would report nothing.
            if (!kb->isVisibleTo(panel.get()))
                continue;
            pressOnce(kb, kb->shownLabel());
            // No two keys of a panel report the same label.
            EXPECT_FALSE(seen.contains(kb->shownLabel())) << kb->shownLabel();
            seen.insert(kb->shownLabel());
        }
        // Buttons of this kind report their own reported() value rather than their label.
        for (KBP *kbp : panel->findChildren<KBP *>())
            pressOnce(kbp, kbp->reported());
        for (CombinationKeyButton *kbc : panel->findChildren<CombinationKeyButton *>())
            pressOnce(kbc, kbc->row() == 0 ? kbc->label() + " + " + current : current);
    }
    // The four panels together must report more than 150 strings, so a panel that reports nothing
    // cannot pass unnoticed.
    EXPECT_GT(all.size(), 150);
    for (const QString &text : std::as_const(all)) {
        // Every pooled report must encode against this layout's labels and codes; on failure,
        // unknownLabel names the part that has no code.
        const auto encoded = assignment::encode(text, labels, codes);
        EXPECT_TRUE(encoded.ok()) << text << ": no code for " << encoded.unknownLabel;
    }
}

INSTANTIATE_TEST_SUITE_P(Models, EveryKey, ::testing::ValuesIn(allWalks()));
