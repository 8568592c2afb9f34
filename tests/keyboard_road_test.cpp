// The screens by keyboard alone, on real pages and simulated devices: a key
// assigned from a screen's key button through the key selection page to the
// bytes the device receives, a preset applied by Return on each kind of
// screen, and macro steps added, loaded and edited from the editor's lists.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <limits>
#include <optional>
#include <gtest/gtest.h>

#include "common/const/key_catalogue.h"
#include "common/theme.h"
#include "common/widget/dialogs.h"
#include "common/widget/list_activation.h"
#include "common/widget/page_stack.h"
#include "device/model_tables.h"
#include "device/setting_page.h"
#include "device/sundraSetting.h"
#include "i18n/locale_settings.h"
#include "input/key_button.h"
#include "keySelection.h"
#include "later_pages.h"
#include "macroEditor.h"
#include "macro_editor_state.h"
#include "support/recording_launcher.h"
#include "support/screen_rig.h"
#include "support/status_record.h"
#include "support/test_env.h"

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using shellrig::sim;
using shellrig::waitFor;

namespace {

QString focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "none"; }

// A key typed on whatever holds the focus, then what it queued.
void type(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget *w = QApplication::focusWidget();
    ASSERT_TRUE(w) << "nothing holds the focus";
    QTest::keyClick(w, key, modifiers);
    testenv::spin(20);
}

// Tabs on until the focus is on `name`; false when a whole round never came to it.
bool tabTo(const QString &name, int most = 300)
{
    for (int i = 0; i < most && focused() != name; ++i) {
        QWidget *w = QApplication::focusWidget();
        if (!w)
            return false;
        QTest::keyClick(w, Qt::Key_Tab);
        testenv::spin(5);
    }
    return focused() == name;
}

bool activate(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

void writeFile(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(text.toUtf8());
}

class KeyboardRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        setDisplayMode(0);
        LocaleSettings::setLocale(AppLocale::en);
        ASSERT_TRUE(sim().ok()) << sim().loadError().toStdString();
    }
    void TearDown() override { tavrik::setDelayScale(1.0); }
};

} // namespace

// ---------------------------------------------------------------- the shared list keys

TEST(ListActivation, ADoubleClickOrTheKeysOpenTheCurrentRowOnce)
{
    struct Case {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        listactivation::Keys keys;
        bool autoRepeat;
        QList<int> opened;
    };
    using K = listactivation::Keys;
    const Case cases[] = {
        {"Return", Qt::Key_Return, {}, K::Return, false, {1}},
        {"Enter on the keypad", Qt::Key_Enter, Qt::KeypadModifier, K::Return, false, {1}},
        {"Space where it adds", Qt::Key_Space, {}, K::ReturnOrSpace, false, {1}},
        {"Space elsewhere", Qt::Key_Space, {}, K::Return, false, {}},
        {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, K::Return, false, {}},
        {"a held Return", Qt::Key_Return, {}, K::Return, true, {}},
        {"a letter", Qt::Key_A, {}, K::ReturnOrSpace, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QListWidget list;
        list.addItems({"zero", "one", "two"});
        QList<int> opened;
        listactivation::onActivate(&list, [&](int row) { opened << row; }, c.keys);
        list.show();
        list.setCurrentRow(1);
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, c.key == Qt::Key_Space ? " " : "", c.autoRepeat);
        QApplication::sendEvent(&list, &press);
        // Qt's own Return handling (its activated signal) does not run as well.
        EXPECT_EQ(opened, c.opened);
    }
    QListWidget list;
    list.addItems({"zero", "one"});
    QList<int> opened;
    listactivation::onActivate(&list, [&](int row) { opened << row; });
    list.show();
    // No current row: nothing to open.
    list.setCurrentRow(-1);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_TRUE(opened.isEmpty());
    const QPoint second = list.visualItemRect(list.item(1)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(opened, QList<int>{1});
}

// Tab into a list with no current row makes none current, so that its owner
// hears of no choice; a list that has one keeps it.
TEST(ListActivation, TabIntoAListChoosesNoRow)
{
    struct Case {
        const char *name;
        bool opens; // through onActivate, else enterWithoutChoosing alone
        int current;
    };
    const Case cases[] = {{"a list that opens", true, -1}, {"a list that only selects", false, -1},
                          {"a current row", true, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *before = new QPushButton("before");
        column->addWidget(before);
        auto *list = new QListWidget;
        list->setObjectName("list");
        list->addItems({"zero", "one", "two"});
        column->addWidget(list);
        if (c.opens)
            listactivation::onActivate(list, [](int) {});
        else
            listactivation::enterWithoutChoosing(list);
        list->setCurrentRow(c.current);
        QList<int> chosen;
        QObject::connect(list, &QListWidget::currentRowChanged, list, [&](int row) { chosen << row; });
        window.show();
        ASSERT_TRUE(activate(&window));
        before->setFocus(Qt::TabFocusReason);
        type(Qt::Key_Tab);
        ASSERT_EQ(focused(), "list");
        EXPECT_EQ(list->currentRow(), c.current);
        EXPECT_TRUE(chosen.isEmpty());
    }
}

// The preset list starts the keyboard from its highlighted row, also after
// the list was filled anew: Tab into it moves nothing, Return applies that row.
TEST(ListActivation, TheKeyboardStartsFromTheHighlightedPreset)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *before = new QPushButton("before");
    column->addWidget(before);
    QStringList calls;
    PresetPanel::Actions actions;
    actions.select = [&](int i) { calls << QStringLiteral("select %1").arg(i); };
    actions.activate = [&](int i) { calls << QStringLiteral("activate %1").arg(i); };
    auto *panel = new PresetPanel(actions);
    column->addWidget(panel);
    window.show();
    ASSERT_TRUE(activate(&window));
    for (const QStringList &names : {QStringList{"a", "b", "c"}, QStringList{"0", "a", "b", "c"}}) {
        SCOPED_TRACE(names.size());
        panel->setPresets(names, 2);
        calls.clear();
        before->setFocus(Qt::TabFocusReason);
        type(Qt::Key_Tab);
        ASSERT_EQ(focused(), "presetList");
        type(Qt::Key_Return);
        EXPECT_EQ(calls, QStringList{"activate 2"});
    }
}

// ---------------------------------------------------------------- a key

// Tab to a key button of the screen, Space opens the key selection page; Tab
// into its keys, arrows, Space on a key, Return on a modifier, Space on OK:
// the device receives the key's four cells and "complete;".
TEST_F(KeyboardRoad, AKeyIsAssignedByKeyboardAlone)
{
    auto rig = screenrig::open("gallix", "std", 0);
    ASSERT_TRUE(rig);
    ASSERT_TRUE(activate(rig->window.get()));
    const QString keyId = "Fwd2";
    const int index = int(screenrig::keySlots("gallix").indexOf(keyId));
    ASSERT_EQ(index, 54);
    KeyButton *keyButton = rig->page()->keyButton(keyId);
    ASSERT_TRUE(keyButton);
    rig->window->setFocus(Qt::TabFocusReason);
    QTest::keyClick(rig->window.get(), Qt::Key_Tab);
    ASSERT_TRUE(tabTo("key:" + keyId));
    const int from = int(sim().writes(screenrig::portName).size());
    type(Qt::Key_Space);
    KeySelection *page = nullptr;
    ASSERT_TRUE(waitFor([&] { return (page = qobject_cast<KeySelection *>(rig->stack->top())) != nullptr; }));
    testenv::spin(20);
    // The page opens on the key's assignment, the focus on its first control.
    EXPECT_EQ(page->state().selection(), "L-Shift + " + QString(QChar('a' + index % 26)));
    ASSERT_TRUE(page->isAncestorOf(QApplication::focusWidget())) << focused().toStdString();
    ASSERT_TRUE(tabTo("KB:Home", 20));
    const struct {
        Qt::Key key;
        const char *focus;
        const char *selection;
    } steps[] = {
        {Qt::Key_Down, "KB:ESC", nullptr},
        {Qt::Key_Down, "KB:1", nullptr},
        {Qt::Key_Down, "KB:Tab", nullptr},
        {Qt::Key_Down, "KB:CapsLock", nullptr},
        {Qt::Key_Right, "KB:a", nullptr},
        {Qt::Key_Right, "KB:s", nullptr},
        {Qt::Key_Right, "KB:d", nullptr},
        {Qt::Key_Space, "KB:d", "d"},
        {Qt::Key_Tab, "KBC0:L-Shift", "d"},
        {Qt::Key_Right, "KBC0:L-Ctrl", "d"},
        {Qt::Key_Return, "KBC0:L-Ctrl", "L-Ctrl + d"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.focus);
        type(step.key);
        EXPECT_EQ(focused(), step.focus);
        if (step.selection) {
            EXPECT_EQ(page->state().selection(), step.selection);
        }
    }
    // Nothing is written while the page is open.
    EXPECT_EQ(sim().writes(screenrig::portName).size(), from);
    ASSERT_TRUE(tabTo("okButton", 20));
    type(Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return rig->stack->depth() == 1; }));
    ASSERT_TRUE(waitFor([&] { return sim().writes(screenrig::portName).size() >= from + 5; }));
    // "d" is 100, L-Ctrl 128; no second modifier, no extra code.
    EXPECT_EQ(sim().writes(screenrig::portName).mid(from),
              QStringList({"1054100;", "2054128;", "70540;", "60540;", "complete;"}));
    ASSERT_TRUE(waitFor([&] { return rig->page()->keyButton(keyId)->assignment() == "L-Ctrl + d"; }));
    // Back on the screen, the focus is on the key button again.
    EXPECT_EQ(focused(), "key:" + keyId);
}

// ---------------------------------------------------------------- presets

namespace {

QString rp2354Image()
{
    QStringList image{"tavrik-sundra2"};
    for (int i = 0; i < 450; ++i)
        image << "255";
    return image.join('\n');
}

QString fenrikPreset()
{
    QStringList lines{"tavrik-fenrik"};
    for (const QString &id : arrayFenrikFunction())
        lines << id + " :_ ";
    for (int i = 0; i < 28; ++i)
        lines << "p :_ 0";
    return lines.join('\n');
}

// Tabs into the preset list, moves to its second row and presses the key:
// the second preset is selected and applied.
void applySecondByKeyboard(QListWidget *list, Qt::Key key, Qt::KeyboardModifiers modifiers,
                           const std::function<int()> &selected)
{
    ASSERT_TRUE(waitFor([&] { return list->count() == 2; }));
    ASSERT_TRUE(tabTo(list->objectName()));
    for (int i = 0; i < 3 && selected() != 1; ++i)
        type(Qt::Key_Down);
    ASSERT_EQ(selected(), 1);
    type(key, modifiers);
}

} // namespace

TEST_F(KeyboardRoad, APresetIsAppliedByReturnOnAChannelScreen)
{
    struct Row {
        QString model, direction, content, firstWrite;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // An RP2354 screen uploads the file; a multi-channel screen replays it.
    const Row rows[] = {{"sundra2", "std", rp2354Image(), "FS:WRITE:/remote/preset.dat:", Qt::Key_Return, {}},
                        {"fenrik", "rh", fenrikPreset(), "00990;", Qt::Key_Enter, Qt::KeypadModifier}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.model.toStdString());
        const QString folder = testenv::dataFolder() + "/user/preset/tavrik-" + r.model;
        for (const char *name : {"first", "second"})
            writeFile(folder + "/" + name, r.content);
        auto rig = screenrig::open(r.model, r.direction, 0);
        ASSERT_TRUE(rig);
        ASSERT_TRUE(activate(rig->window.get()));
        rig->window->setFocus(Qt::TabFocusReason);
        QTest::keyClick(rig->window.get(), Qt::Key_Tab);
        const int from = int(sim().writes(screenrig::portName).size());
        StatusRecord status(rig->core());
        applySecondByKeyboard(rig->page()->presets()->list(), r.key, r.modifiers,
                              [&] { return rig->core()->selectedPreset(); });
        ASSERT_TRUE(waitFor([&] { return sim().writes(screenrig::portName).size() > from; }));
        EXPECT_TRUE(sim().writes(screenrig::portName).value(from).startsWith(r.firstWrite))
            << sim().writes(screenrig::portName).value(from).toStdString();
        ASSERT_TRUE(status.waitFor("Preset file loaded.", 20000));
        EXPECT_EQ(rig->core()->presetFileNames().value(rig->core()->selectedPreset()), "second");
        ASSERT_TRUE(waitFor([&] { return !rig->core()->isLoading(); }));
    }
}

// Tab into the preset list of a screen that has picked none picks none, and
// "Save" then asks for a file instead of writing the first one.
TEST_F(KeyboardRoad, TabIntoThePresetsPicksNoneAndSaveWritesNone)
{
    const QString folder = testenv::dataFolder() + "/user/preset/tavrik-sundra2";
    writeFile(folder + "/first", rp2354Image());
    writeFile(folder + "/second", rp2354Image());
    auto rig = screenrig::open("sundra2", "std", 0);
    ASSERT_TRUE(rig);
    ASSERT_TRUE(activate(rig->window.get()));
    QListWidget *list = rig->page()->presets()->list();
    ASSERT_TRUE(waitFor([&] { return list->count() == 2; }));
    ASSERT_EQ(rig->core()->selectedPreset(), -1);
    rig->window->setFocus(Qt::TabFocusReason);
    QTest::keyClick(rig->window.get(), Qt::Key_Tab);
    ASSERT_TRUE(tabTo("presetList"));
    EXPECT_EQ(rig->core()->selectedPreset(), -1);
    EXPECT_EQ(list->currentRow(), -1);
    QStringList shown;
    QObject::connect(rig->core(), &ChannelSettingCore::statusShown, rig->window.get(),
                     [&](const QString &message) { shown << message; });
    ASSERT_TRUE(tabTo("save", 5));
    type(Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, QStringList{textOf("main2.errFileSelect")});
    for (const char *name : {"first", "second"}) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(f.readAll()), rp2354Image()) << name;
    }
}

namespace {

const QString kSundraPort = QStringLiteral("/dev/ttyKeys");

// A Sundra screen on its own stack, its first read done and the keyboard in
// it; the presets are those in its folder now.
SundraView *showSundra(PageStack &stack)
{
    const QJsonObject device{{"id", "tavrik-sundra"}, {"version", 5}, {"addressWidth", 3},
                             {"cells", QJsonObject{}}, {"twoBank", QJsonObject{{"model", "sundra"}, {"hole", 1}}}};
    if (!shellrig::load(QJsonArray{shellrig::port(kSundraPort, device)})) {
        ADD_FAILURE() << sim().lastError().toStdString();
        return nullptr;
    }
    resetModelTables();
    auto *view = new SundraView("tavrik-sundra", "std", kSundraPort);
    stack.resize(1400, 1000);
    stack.setRoot(view);
    stack.show();
    const bool ready = waitFor([&] { return sim().writes(kSundraPort).contains("read100;"); })
                       && waitFor([&] { return !view->state().isReading(); }) && activate(&stack);
    if (!ready) {
        ADD_FAILURE() << "the screen did not come up";
        return nullptr;
    }
    stack.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&stack, Qt::Key_Tab);
    return view;
}

} // namespace

TEST_F(KeyboardRoad, APresetIsAppliedByReturnOnATwoBankScreen)
{
    const QString port = kSundraPort;
    tavrik::setDelayScale(0.25);
    const QString folder = testenv::dataFolder() + "/user/preset/tavrik-sundra";
    writeFile(folder + "/first", "tavrik-sundra\n1 :_ b\n2 :_ \n3 :_ \n4 :_ \n5 :_ \nwheelVel :_ 3");
    writeFile(folder + "/second", "tavrik-sundra\n1 :_ a\n2 :_ \n3 :_ \n4 :_ \n5 :_ \nwheelVel :_ 7");
    PageStack stack;
    SundraView *view = showSundra(stack);
    ASSERT_TRUE(view);
    const int from = int(sim().writes(port).size());
    StatusRecord status(&view->state());
    applySecondByKeyboard(view->presets()->list(), Qt::Key_Return, {}, [&] { return view->state().selectedPreset(); });
    ASSERT_TRUE(status.waitFor("Preset file loaded."));
    const QStringList sent = sim().writes(port).mid(from);
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.first(), "00990;");
    EXPECT_EQ(sent.count("complete;"), 5);
    EXPECT_EQ(view->state().keys().valueOr("1", QString()), "a");
    EXPECT_EQ(view->state().param("wheelVel"), 7);
}

// ---------------------------------------------------------------- the device picture

// The picture stands above the presets on every kind of screen: Tab reaches
// it right before the preset list, and Space opens its image window.
TEST_F(KeyboardRoad, ThePictureComesBeforeThePresetsAndSpaceOpensIt)
{
    QList<QStringList> started;
    ImageWindowLauncher::setCurrent(std::make_unique<RecordingLauncher>(&started));
    const struct {
        const char *model, *direction;
    } screens[] = {{"gallix", "std"}, {"rovane", "rh"}, {"fenrik", "lh"}};
    for (const auto &sc : screens) {
        SCOPED_TRACE(sc.model);
        auto rig = screenrig::open(sc.model, sc.direction, 0);
        ASSERT_TRUE(rig);
        ASSERT_TRUE(activate(rig->window.get()));
        rig->window->setFocus(Qt::TabFocusReason);
        QTest::keyClick(rig->window.get(), Qt::Key_Tab);
        ASSERT_TRUE(tabTo("deviceView"));
        auto *picture = QApplication::focusWidget();
        EXPECT_EQ(picture->accessibleName(),
                  QStringLiteral("TAVRIK-%1 - %2").arg(QString(sc.model).toUpper(), QString(sc.direction).toUpper()));
        const qsizetype before = started.size();
        type(Qt::Key_Space);
        EXPECT_EQ(started.size(), before + 1);
        type(Qt::Key_Tab);
        EXPECT_EQ(focused(), "presetList");
        type(Qt::Key_Backtab);
        EXPECT_EQ(focused(), "deviceView");
    }
    {
        SCOPED_TRACE("sundra");
        PageStack stack;
        ASSERT_TRUE(showSundra(stack));
        ASSERT_TRUE(tabTo("deviceView"));
        const qsizetype before = started.size();
        type(Qt::Key_Space);
        EXPECT_EQ(started.size(), before + 1);
        type(Qt::Key_Tab);
        EXPECT_EQ(focused(), "presetList");
    }
    ImageWindowLauncher::setCurrent(nullptr);
}

// ---------------------------------------------------------------- the macro editor

namespace {

class MacroByKeyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(1280, 800);
        auto *l = new QVBoxLayout(&window);
        l->setContentsMargins(0, 0, 0, 0);
        stack = new PageStack;
        l->addWidget(stack);
        stack->setRoot(new QWidget);
        window.show();
        ASSERT_TRUE(activate(&window));
        auto params = std::make_shared<ParamMap>();
        params->insert("keyboard", 0);
        params->insert("keyboardLength", 1);
        page = qobject_cast<MacroEditor *>(makeMacroEditorPage(
            "/dev/ttyNone", "tavrik-gallix", *keycat::screenLabelList(KeyCatalogue::Extended, 0), params));
        ASSERT_TRUE(page);
        stack->open(page);
        ASSERT_TRUE(waitFor([&] { return !page->state().macroFolder().isEmpty(); }));
        testenv::spin(20);
    }
    void TearDown() override
    {
        while (stack->depth() > 1)
            PageStack::closePage(stack->pageAt(stack->depth() - 1));
        testenv::spin(20);
    }
    // Tabs into the list and moves down to the row.
    void goTo(QListWidget *list, int row)
    {
        page->findChild<QPushButton *>("backHomeButton")->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(tabTo(list->objectName(), 60));
        for (int i = 0; i < 20 && list->currentRow() != row; ++i)
            type(list->currentRow() < row ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(list->currentRow(), row);
    }
    // Types the answer into the text dialog and Return.
    void answer(const QString &text)
    {
        TextEditingDialog *d = nullptr;
        ASSERT_TRUE(waitFor([&] { return (d = window.findChild<TextEditingDialog *>()) != nullptr; }));
        ASSERT_TRUE(d->field()->hasFocus());
        d->field()->selectAll();
        QTest::keyClicks(d->field(), text);
        QTest::keyClick(d->field(), Qt::Key_Return);
        // The closed dialog goes with the deferred deletions, which qWaitFor runs.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.findChild<TextEditingDialog *>() == nullptr; }, 30000));
        testenv::spin(20);
    }

    QWidget window;
    PageStack *stack = nullptr;
    MacroEditor *page = nullptr;
};

} // namespace

TEST_F(MacroByKeyboard, ACommandIsAddedByReturnEnterOrSpace)
{
    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *answer;
    } cases[] = {{"Return", Qt::Key_Return, {}, "250"},
                 {"Enter", Qt::Key_Enter, Qt::KeypadModifier, "7"},
                 {"Space", Qt::Key_Space, {}, "30"}};
    const int waitMsec = int(page->state().commandPalette().indexOf("Wait msec"));
    ASSERT_GE(waitMsec, 0);
    QStringList expected;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        goTo(page->paletteList(), waitMsec);
        type(c.key, c.modifiers);
        answer(c.answer);
        expected << QStringLiteral("Wait msec => ") + c.answer;
        EXPECT_EQ(page->state().steps(), expected);
    }
    // A key kind by keyboard too: the key selection page, a key, OK.
    goTo(page->paletteList(), int(page->state().commandPalette().indexOf("Write Key")));
    type(Qt::Key_Return);
    KeySelection *keys = nullptr;
    ASSERT_TRUE(waitFor([&] { return (keys = qobject_cast<KeySelection *>(stack->top())) != nullptr; }));
    testenv::spin(20);
    ASSERT_TRUE(tabTo("KB:Home", 20));
    type(Qt::Key_Right);
    type(Qt::Key_Return);
    EXPECT_EQ(keys->state().selection(), "End");
    ASSERT_TRUE(tabTo("okButton", 20));
    type(Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return stack->top() == page; }));
    testenv::spin(20);
    expected << "Write Key => End";
    EXPECT_EQ(page->state().steps(), expected);
}

TEST_F(MacroByKeyboard, ReturnLoadsAFileAndEditsAStep)
{
    const QString folder = page->state().macroFolder();
    writeFile(folder + "/one", "tavrik-gallix\n1\n0\n200\nWait msec => 5\nWrite Key => a\n");
    testenv::run(page->state().loadFiles());
    testenv::spin(20);
    ASSERT_EQ(page->state().macroFileNames(), QStringList{"one"});
    goTo(page->fileList(), 0);
    type(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return page->state().steps().size() == 2; }));
    EXPECT_EQ(page->state().steps(), (QStringList{"Wait msec => 5", "Write Key => a"}));
    // Return on a step asks for its argument again.
    goTo(page->stepList(), 0);
    type(Qt::Key_Return);
    answer("40");
    EXPECT_EQ(page->state().steps(), (QStringList{"Wait msec => 40", "Write Key => a"}));
}

// Typing on the command list searches it by name, a Space within the name
// too: nothing is added and no dialog opens; Return then adds the row reached.
TEST_F(MacroByKeyboard, TypingACommandsNameAddsNothing)
{
    // Every key falls within the search's interval, however slow the run.
    struct Interval {
        int was = QApplication::keyboardInputInterval();
        Interval() { QApplication::setKeyboardInputInterval(std::numeric_limits<int>::max()); }
        ~Interval() { QApplication::setKeyboardInputInterval(was); }
    };
    std::optional<Interval> longSearch(std::in_place);
    const struct {
        const char *typed;
        const char *reached;
    } cases[] = {{"Wait s", "Wait sec"}, {"Release W", "Release Key"}, {"Wait msec", "Wait msec"}};
    QListWidget *palette = page->paletteList();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        goTo(palette, 0);
        // A search starts afresh.
        palette->keyboardSearch(QString());
        for (const QChar ch : QString(c.typed)) {
            QTest::keyClick(palette, ch.toLatin1());
            testenv::spin(5);
        }
        testenv::spin(20);
        EXPECT_EQ(palette->currentItem() ? palette->currentItem()->text() : QString(), c.reached);
        EXPECT_TRUE(page->state().steps().isEmpty());
        EXPECT_EQ(window.findChild<TextEditingDialog *>(), nullptr);
        EXPECT_EQ(stack->top(), page);
    }
    longSearch.reset();
    type(Qt::Key_Return);
    answer("5");
    EXPECT_EQ(page->state().steps(), QStringList{"Wait msec => 5"});
}

// A page that closes while the control that opened it is disabled gives the
// focus to the control after it, not to nothing.
TEST_F(MacroByKeyboard, ADisabledOpenerHandsTheFocusOn)
{
    goTo(page->paletteList(), int(page->state().commandPalette().indexOf("Write Key")));
    type(Qt::Key_Return);
    KeySelection *keys = nullptr;
    ASSERT_TRUE(waitFor([&] { return (keys = qobject_cast<KeySelection *>(stack->top())) != nullptr; }));
    testenv::spin(20);
    page->paletteList()->setEnabled(false);
    ASSERT_TRUE(tabTo("cancelButton", 20));
    type(Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return stack->top() == page; }));
    testenv::spin(20);
    EXPECT_EQ(focused(), "addPosition");
    page->paletteList()->setEnabled(true);
    type(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), "paletteList");
}
