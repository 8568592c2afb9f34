// The macro editor page driven as a user would: its columns per model, step
// editing with the key selection page and the dialogs, reordering, the fields,
// the macro files, and a write from its buttons.
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "common/async.h"
#include "common/fonts.h"
#include "common/const/key_catalogue.h"
#include "common/theme.h"
#include "common/widget/dialogs.h"
#include "common/widget/overlay_loading.h"
#include "common/widget/page_stack.h"
#include "device/device_registry.h"
#include "i18n/locale_settings.h"
#include "keySelection.h"
#include "later_pages.h"
#include "macroEditor.h"
#include "macro_editor_state.h"
#include "support/devsim_client.h"
#include "support/kept_files.h"
#include "support/qtry.h"
#include "support/status_record.h"
#include "support/test_env.h"

// Drives the macro editor page in a shown window through real clicks, keys and dialogs, then
// checks its state object, its widgets and the macro files on disk. The Editor fixture builds a
// window holding a PageStack, and open() makes the page for a device id, pushes it, attaches a
// StatusRecord to its state and waits for the macro folder; every other helper needs open() to
// have run first. Helpers answer the text dialog, the yes/no dialog and the key selection page the
// editor raises, and each waits until its answer has been taken. EditorWrite adds a device
// simulator on one port so the numbered buttons can write. TearDown resets the display mode,
// locale and delay scale that tests change for the whole process.
inline std::ostream &operator<<(std::ostream &os, const QString &s) { return os << s.toStdString(); }

namespace {

// The palette every model offers in its starting mode and in Momentary; the trigger modes replace
// it with pairs of their own kinds.
const QStringList kMacroKinds{"Press Key", "Release Key", "Write Key", "Wait msec", "Wait sec", "Macro"};

// Six rounds of the event queue let work that is queued from work of an earlier round run too;
// nothing here sleeps, so a timer not yet due stays pending.
void settle()
{
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
}

// One fixture window per test; loops inside a test open and close the page repeatedly on the same
// stack.
class Editor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 1280 is the width ColumnsAndOverlayAsShown later holds the body's size hint to.
        window.resize(1280, 800);
        auto *l = new QVBoxLayout(&window);
        l->setContentsMargins(0, 0, 0, 0);
        stack = new PageStack;
        l->addWidget(stack);
        // A plain widget at the root means the editor is always pushed above something and is
        // never the stack's root.
        stack->setRoot(new QWidget);
        window.show();
        // A fatal assertion here stops the test, because every click below needs a mapped, exposed
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        // These settings are process-wide and some tests change them (display mode and locale in
        // the screenshot test, locale in the fields test, delay scale in EditorWrite), so they are
        // put back here or they would carry into later tests.
        setDisplayMode(0);
        LocaleSettings::setLocale(AppLocale::en);
        tavrik::setDelayScale(1.0);
    }

    // The address defaults to a port name with no simulator behind it; only EditorWrite passes the
    // simulated port.
    MacroEditor *open(const QString &id, const QString &address = "/dev/ttyNone")
    {
        const DeviceProfile *p = DeviceRegistry::get(id);
        // An unknown id gives a null profile, which counts as not legacy and also skips the folder
        // wait below.
        const bool legacy = p && p->updateMethod == QLatin1String("avrdude");
        auto params = std::make_shared<ParamMap>();
        params->insert("keyboard", 0);
        // Legacy profiles get the Legacy key catalogue and a keyboardLength of 0; all others get
        // the Extended catalogue and 1.
        params->insert("keyboardLength", legacy ? 0 : 1);
        QWidget *made = makeMacroEditorPage(
            address, id, *keycat::screenLabelList(legacy ? KeyCatalogue::Legacy : KeyCatalogue::Extended, 0), params);
        // EXPECT rather than ASSERT, since gtest's fatal assertions only compile in functions
        // returning void; a failure leaves page null and the next use crashes the test.
        page = qobject_cast<MacroEditor *>(made);
        EXPECT_NE(page, nullptr);
        stack->open(page);
        // Made after the page so it records only this page's messages; each open replaces the
        // previous record along with the page it watched.
        record_ = std::make_unique<StatusRecord>(&page->state());
        if (p) {
            // The folder name may not be set yet when the page is made, so this polls for up to 30
            // s; without a profile it stays empty, which WithoutAProfileThePageIsAnEmptyFrame
            // relies on.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !page->state().macroFolder().isEmpty(); }, 30000));
        }
        settle();
        return page;
    }
    MacroEditorState &state() { return page->state(); }

    // Built from the state's device name, so it is only valid once open() has run.
    QString folder() const { return testenv::dataFolder() + "/user/macro/" + page->state().deviceName(); }
    QString fileText(const QString &name) const
    {
        QFile f(folder() + "/" + name);
        // A readable marker instead of an assertion, so a missing file shows up as a failed text
        // comparison.
        if (!f.open(QIODevice::ReadOnly))
            return "<missing>";
        return QString::fromUtf8(f.readAll());
    }
    void putFile(const QString &name, const QByteArray &text)
    {
        // The folder may not exist before the first save, so it is created before writing into it.
        QDir().mkpath(folder());
        QFile f(folder() + "/" + name);
        // A fatal assertion here returns from this helper only and the test carries on; gtest
        // records the failure all the same.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Files written straight to disk by putFile or the testenv helpers only show once the state
    // lists the folder again; running loadFiles through testenv::run finishes the listing before
    // the list widget is settled.
    void relist() { testenv::run(state().loadFiles()); settle(); }

    QPushButton *button(const QString &name) const
    {
        // Looked up by object name; a wrong name is reported with the name and a null button is
        // returned.
        auto *b = page->findChild<QPushButton *>(name);
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    void press(const QString &name)
    {
        QTest::mouseClick(button(name), Qt::LeftButton);
        settle();
    }
    // The centre of the row's visual rectangle, in viewport coordinates, which is where the clicks
    // below are sent.
    static QPoint rowCentre(QListWidget *list, int row) { return list->visualItemRect(list->item(row)).center(); }
    void clickRow(QListWidget *list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, row));
        settle();
    }
    void doubleClickRow(QListWidget *list, int row)
    {
        // A plain click first selects the row, as a user's first click would, before the double
        // click that edits or loads it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, row));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, row));
        settle();
    }
    void addKind(const QString &kind)
    {
        // Looked up in the current mode's palette, so a kind from another mode fails here; for
        // example "Wait msec" is absent under DualTrigger.
        const int row = int(state().commandPalette().indexOf(kind));
        ASSERT_GE(row, 0) << kind;
        // A double click on a palette row is what adds a step and raises its dialog or the key
        // page.
        doubleClickRow(page->paletteList(), row);
    }
    void pick(DropdownItem *dd, const QString &text)
    {
        // The 30 ms spin gives the popup time to show and lay out its view before the row's
        // rectangle is measured.
        dd->showPopup();
        testenv::spin(30);
        QAbstractItemView *v = dd->view();
        // The row is chosen by the dropdown's own item list, so the text must match an entry
        // exactly, "Avobe" included.
        const QRect r = v->visualRect(v->model()->index(dd->items().indexOf(text), 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
        settle();
    }

    // ---- answering what the page asks
    template <typename D>
    D *dialog()
    {
        // Polls the window's children for up to 30 s; on timeout the failure is recorded and null
        // is returned, which callers turn into a fatal assertion.
        D *d = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (d = window.findChild<D *>()) != nullptr; }, 30000));
        return d;
    }
    void answerText(const std::optional<QString> &answer, QString *label = nullptr, QString *initial = nullptr)
    {
        auto *d = dialog<TextEditingDialog>();
        ASSERT_NE(d, nullptr);
        // The label and the offered text are read before answering, because typing replaces the
        // field's text.
        if (label)
            *label = d->labelText()->text();
        if (initial)
            *initial = d->field()->text();
        // nullopt dismisses the dialog with Escape; any string, the empty one too, is typed and
        // confirmed with OK, which the tests call cancelling when it is empty.
        if (!answer) {
            QTest::keyClick(d->field(), Qt::Key_Escape);
        } else {
            d->field()->setText(*answer);
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        }
        // Waits until the dialog is gone so a later dialog<>() cannot find this one again.
        QTRY_VERIFY(window.findChild<TextEditingDialog *>() == nullptr);
        settle();
    }
    void answerYesNo(bool yes)
    {
        auto *d = dialog<GeneralDialog>();
        ASSERT_NE(d, nullptr);
        // The prompt is compared as the page shows it, word for word.
        EXPECT_EQ(d->messageText()->text(), "Are you sure you wan to delete?");
        QTest::mouseClick(yes ? d->okButton() : d->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(window.findChild<GeneralDialog *>() == nullptr);
        settle();
    }
    // Picks on the key selection page; nothing leaves it with Cancel.
    void answerKey(const std::optional<QString> &answer, QString *initial = nullptr, int *fromMacro = nullptr)
    {
        KeySelection *ks = nullptr;
        // The key page is pushed onto the same stack, so this waits until it is on top rather than
        // searching the window's children.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (ks = qobject_cast<KeySelection *>(stack->top())) != nullptr; }, 30000));
        // Read before answering: AddingAStepAsksByKind expects fromMacro 1 for the key kinds and 0
        // for the trigger kinds.
        if (initial)
            *initial = ks->state().initialText();
        if (fromMacro)
            *fromMacro = ks->state().fromMacro();
        if (answer) {
            // The key is set on the key page's state directly, then confirmed through its OK
            // button as a user would.
            ks->state().setKey(*answer);
            QTest::mouseClick(ks->findChild<QPushButton *>("okButton"), Qt::LeftButton);
        } else {
            QTest::mouseClick(ks->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
        }
        // Returns only once the editor is on top again, so the step the answer produced can be
        // checked next.
        QTRY_VERIFY(stack->top() == page);
        settle();
    }
    // The live text of the line, which a timer may already have cleared; sawStatus does not depend
    // on that.
    QString status() const { return page->statusLine()->text(); }
    // Waits for the message among those the page's state showed after the
    // last one waited for: the line itself may already be empty, cleared by
    // an older message's timer.
    bool sawStatus(const QString &message, int ms = 30000) { return record_->waitFor(message, ms); }
    // The messages shown since the last one waited for.
    QStringList unseenStatus() const { return record_->unseen(); }

    // Owns the layout and, through it, the stack and every page opened on it.
    QWidget window;
    PageStack *stack = nullptr;
    // The page opened last; tests that loop close it at the end of each round so the next open
    // starts from the root.
    MacroEditor *page = nullptr;
    // Replaced by each open() so it always watches the current page's state.
    std::unique_ptr<StatusRecord> record_;
};

} // namespace

// ---------------------------------------------------------------- per model

TEST_F(Editor, ModelsOfferTheirModesFieldAndButtons)
{
    // releaseWait is whether the model has the release-wait field; rowSizes is the number of macro
    // buttons in each row, from the top.
    struct Case {
        const char *device;
        QStringList modes;
        bool releaseWait;
        QList<int> rowSizes;
    };
    const QStringList five{"Momentary", "Alternate", "DualTrigger", "TapHold", "DoubleTap"};
    // Pirok and Sundra have two modes, the wait field and 12 buttons; Gallix and Rovane2 have 60
    // and Fenrik 20, all with five modes and no wait field.
    const Case cases[] = {
        {"tavrik-pirok", {"Momentary", "Alternate"}, true, {10, 2}},
        {"tavrik-sundra", {"Momentary", "Alternate"}, true, {10, 2}},
        {"tavrik-gallix", five, false, {10, 10, 10, 10, 10, 10}},
        {"tavrik-fenrik", five, false, {10, 10}},
        {"tavrik-rovane2", five, false, {10, 10, 10, 10, 10, 10}},
    };
    for (const Case &c : cases) {
        open(c.device);
        EXPECT_EQ(page->title(), "Macro Editor") << c.device;
        EXPECT_EQ(page->modeDropdown()->items(), c.modes) << c.device;
        // Every model starts in Alternate, the five-mode ones included.
        EXPECT_EQ(page->modeDropdown()->shownText(), "Alternate") << c.device;
        EXPECT_EQ(page->iterationField()->text(), "1") << c.device;
        // Only the right-alignment bit is compared, so other alignment flags do not matter.
        EXPECT_EQ(page->iterationField()->alignment() & Qt::AlignRight, Qt::AlignRight);
        EXPECT_EQ(state().commandPalette(), kMacroKinds) << c.device;
        QStringList palette;
        for (int i = 0; i < page->paletteList()->count(); ++i)
            palette << page->paletteList()->item(i)->text();
        EXPECT_EQ(palette, kMacroKinds) << c.device;
        EXPECT_EQ(page->positionDropdown()->items(), (QStringList{"Below", "Avobe"}));
        EXPECT_EQ(page->positionDropdown()->shownText(), "Below");
        ASSERT_EQ(page->waitField() != nullptr, c.releaseWait) << c.device;
        if (c.releaseWait) {
            EXPECT_EQ(page->waitField()->text(), "50");
        }
        // The buttons "1" to N, ten a row.
        const auto buttons = page->macroButtons();
        // The expected count is the sum of the rows, for example 6 × 10 = 60 on Gallix.
        int total = 0;
        for (int n : c.rowSizes)
            total += n;
        ASSERT_EQ(buttons.size(), total) << c.device;
        QList<int> rows;
        // A new row begins each time a button's top differs from the one before, so Pirok's
        // buttons give {10, 2}; this relies on the buttons coming in reading order.
        int lastY = -1;
        for (int i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]->text(), QString::number(i + 1));
            const int y = buttons[i]->mapTo(page, QPoint()).y();
            if (y != lastY) {
                rows << 0;
                lastY = y;
            }
            ++rows.last();
        }
        EXPECT_EQ(rows, c.rowSizes) << c.device;
        // Closed so the next model's page is opened fresh on the root.
        stack->close(page);
        settle();
    }
}

TEST_F(Editor, ChangingTheModeChangesThePaletteAndKeepsTheSteps)
{
    open("tavrik-gallix");
    // Set straight on the state, without dialogs, since only their survival across mode changes is
    // checked.
    state().setSteps({"Press Key => a"});
    struct Case {
        const char *mode;
        QStringList palette;
    };
    // The last case goes back to Momentary, whose palette is the starting one again.
    const Case cases[] = {{"DualTrigger", {"Press Write", "Release Write"}},
                          {"TapHold", {"Hold Write", "Tap Write"}},
                          {"DoubleTap", {"SingleTap Write", "DoubleTap Write"}},
                          {"Momentary", kMacroKinds}};
    for (const Case &c : cases) {
        pick(page->modeDropdown(), c.mode);
        EXPECT_EQ(page->modeDropdown()->shownText(), c.mode);
        EXPECT_EQ(state().commandPalette(), c.palette) << c.mode;
        EXPECT_EQ(page->paletteList()->count(), c.palette.size());
        // The step stays even in modes whose palette has no "Press Key".
        EXPECT_EQ(state().steps(), QStringList{"Press Key => a"});
    }
    // Picking Momentary leaves the mode index at 0, its position in the list; Alternate, the
    // starting mode, is 1.
    EXPECT_EQ(state().macroMode(), 0);
}

TEST_F(Editor, WithoutAProfileThePageIsAnEmptyFrame)
{
    // No profile exists for this id, so open() does not wait for a macro folder.
    open("tavrik-unknown");
    EXPECT_EQ(page->title(), "Macro Editor");
    EXPECT_TRUE(page->modeDropdown()->items().isEmpty());
    EXPECT_EQ(page->paletteList()->count(), 0);
    EXPECT_TRUE(page->macroButtons().isEmpty());
    EXPECT_EQ(page->waitField(), nullptr);
    // None of the four buttons may raise a dialog or create a folder when the page has no model.
    press("saveButton");
    press("saveAsButton");
    press("deleteButton");
    press("deleteCommandButton");
    EXPECT_EQ(window.findChild<TextEditingDialog *>(), nullptr);
    EXPECT_FALSE(QDir(testenv::dataFolder() + "/user/macro/tavrik-unknown").exists());
}

// ---------------------------------------------------------------- adding steps

TEST_F(Editor, AddingAStepAsksByKind)
{
    // prompt holds either the text dialog's label or, for the key page, its fromMacro value as
    // text; initial is the text each offers first.
    struct Case {
        const char *name;
        const char *device;
        const char *mode; // nullptr: the mode the page starts in
        QString kind;
        std::optional<QString> answer;
        QStringList steps;
        QString prompt;  // of the text dialog, or the key page's fromMacro as a number
        QString initial; // the initial text offered
    };
    // Wait times must be positive whole numbers, and "007" is stored as 7; Macro targets run from
    // 1 to the model's button count, 20 on Fenrik and 12 on Pirok; key kinds drop a modifier while
    // trigger kinds keep all of theirs; a "Macro.N" pick from the key page turns the new step into
    // a Macro step.
    const Case cases[] = {
        {"wait abc", "tavrik-gallix", nullptr, "Wait msec", "abc", {}, "Input wait time(msec)", "0"},
        {"wait 0", "tavrik-gallix", nullptr, "Wait msec", "0", {}, "Input wait time(msec)", "0"},
        {"wait -5", "tavrik-gallix", nullptr, "Wait msec", "-5", {}, "Input wait time(msec)", "0"},
        {"wait 007", "tavrik-gallix", nullptr, "Wait msec", "007", {"Wait msec => 7"}, "Input wait time(msec)", "0"},
        {"wait sec", "tavrik-pirok", nullptr, "Wait sec", "10", {"Wait sec => 10"}, "Input wait time(sec)", "0"},
        {"wait dismissed", "tavrik-pirok", nullptr, "Wait sec", std::nullopt, {}, "Input wait time(sec)", "0"},
        {"wait cancelled", "tavrik-pirok", nullptr, "Wait sec", "", {}, "Input wait time(sec)", "0"},
        {"macro 21 on Fenrik", "tavrik-fenrik", nullptr, "Macro", "21", {}, "Input target Macro number.(1 - 20)", "1"},
        {"macro 20 on Fenrik", "tavrik-fenrik", nullptr, "Macro", "20", {"Macro => Macro.20"},
         "Input target Macro number.(1 - 20)", "1"},
        {"macro 0", "tavrik-pirok", nullptr, "Macro", "0", {}, "Input target Macro number.(1 - 12)", "1"},
        {"key with modifier", "tavrik-gallix", nullptr, "Press Key", "L-Shift + a", {"Press Key => a"}, "1", ""},
        {"macro from the key page", "tavrik-gallix", nullptr, "Release Key", "Macro.3", {"Macro => Macro.3"}, "1", ""},
        {"key page left", "tavrik-pirok", nullptr, "Write Key", std::nullopt, {}, "1", ""},
        {"key page cleared", "tavrik-pirok", nullptr, "Write Key", "", {}, "1", ""},
        {"write key", "tavrik-pirok", nullptr, "Write Key", "b", {"Write Key => b"}, "1", ""},
        {"trigger with modifiers", "tavrik-gallix", "DualTrigger", "Press Write", "L-Ctrl + L-Shift + a",
         {"Press Write => L-Ctrl + L-Shift + a"}, "0", ""},
        {"tap write", "tavrik-gallix", "TapHold", "Tap Write", "c", {"Tap Write => c"}, "0", ""},
        {"double tap left", "tavrik-gallix", "DoubleTap", "DoubleTap Write", std::nullopt, {}, "0", ""},
    };
    for (const Case &c : cases) {
        open(c.device);
        if (c.mode)
            pick(page->modeDropdown(), c.mode);
        addKind(c.kind);
        QString prompt, initial;
        // Key and trigger kinds are answered on the key page; waits and Macro go through the text
        // dialog.
        if (macro::isKeyKind(c.kind) || macro::isTriggerKind(c.kind)) {
            int fromMacro = -1;
            answerKey(c.answer, &initial, &fromMacro);
            prompt = QString::number(fromMacro);
        } else {
            answerText(c.answer, &prompt, &initial);
        }
        EXPECT_EQ(prompt, c.prompt) << c.name;
        EXPECT_EQ(initial, c.initial) << c.name;
        // Polled because the step is added once the answer has been taken, which may be after the
        // dialog closes.
        QTRY_COMPARE(state().steps(), c.steps);
        QStringList shown;
        for (int i = 0; i < page->stepList()->count(); ++i)
            shown << page->stepList()->item(i)->text();
        EXPECT_EQ(shown, c.steps) << c.name;
        // The double click also leaves the kind's palette row selected.
        EXPECT_EQ(state().selectedCommand(), state().commandPalette().indexOf(c.kind)) << c.name;
        stack->close(page);
        settle();
    }
}

TEST_F(Editor, NewStepsGoBelowOrAboveTheSelectedStep)
{
    struct Case {
        const char *name;
        // 5 is past the end of the three steps, so it is set on the state directly since there is
        // no row to click.
        int selected; // -1: none; 5: past the end
        const char *position;
        QStringList steps;
    };
    // With the second step selected, Avobe inserts at index 1 and Below at 2; with no selection,
    // or one past the end, either position appends.
    const Case cases[] = {
        {"above the second", 1, "Avobe", {"Wait sec => 1", "Wait sec => 9", "Wait sec => 2", "Wait sec => 3"}},
        {"below the second", 1, "Below", {"Wait sec => 1", "Wait sec => 2", "Wait sec => 9", "Wait sec => 3"}},
        {"above, none selected", -1, "Avobe", {"Wait sec => 1", "Wait sec => 2", "Wait sec => 3", "Wait sec => 9"}},
        {"below, none selected", -1, "Below", {"Wait sec => 1", "Wait sec => 2", "Wait sec => 3", "Wait sec => 9"}},
        {"selection past the end", 5, "Avobe", {"Wait sec => 1", "Wait sec => 2", "Wait sec => 3", "Wait sec => 9"}},
    };
    for (const Case &c : cases) {
        open("tavrik-gallix");
        state().setSteps({"Wait sec => 1", "Wait sec => 2", "Wait sec => 3"});
        settle();
        if (c.selected == 5)
            state().selectStep(5);
        else if (c.selected >= 0)
            clickRow(page->stepList(), c.selected);
        pick(page->positionDropdown(), c.position);
        // The state keeps Avobe as 1 and Below as 0.
        EXPECT_EQ(state().addPosition(), QString(c.position) == "Avobe" ? 1 : 0);
        addKind("Wait sec");
        answerText("9");
        QTRY_COMPARE(state().steps(), c.steps);
        // The selected index does not move with the insert; after "above the second" index 1 holds
        // the new "Wait sec => 9".
        EXPECT_EQ(state().selectedStep(), c.selected) << c.name;
        if (c.selected == 1) {
            EXPECT_EQ(page->stepList()->currentRow(), 1) << c.name;
        }
        stack->close(page);
        settle();
    }
}

// ---------------------------------------------------------------- editing and deleting

TEST_F(Editor, EditingAStepAsksWithItsCurrentArgument)
{
    struct Case {
        const char *name;
        const char *device;
        const char *mode;
        QString step;
        std::optional<QString> answer;
        QString result;
        QString initial;
    };
    // Text kinds keep their value when the answer is not a positive number or the dialog is
    // dismissed, and "0250" becomes 250; Macro's dialog offers "Macro.3" and refuses 13 on Pirok's
    // 12 buttons; Press and Release Write offer an empty text while Hold and DoubleTap Write offer
    // their current key.
    const Case cases[] = {
        {"wait kept on no number", "tavrik-gallix", nullptr, "Wait msec => 100", "abc", "Wait msec => 100", "100"},
        {"wait dismissed keeps it", "tavrik-gallix", nullptr, "Wait msec => 100", std::nullopt, "Wait msec => 100", "100"},
        {"wait changed", "tavrik-gallix", nullptr, "Wait msec => 100", "0250", "Wait msec => 250", "100"},
        {"wait 0 leaves it", "tavrik-gallix", nullptr, "Wait sec => 4", "0", "Wait sec => 4", "4"},
        {"macro out of range", "tavrik-pirok", nullptr, "Macro => Macro.3", "13", "Macro => Macro.3", "Macro.3"},
        {"macro changed", "tavrik-pirok", nullptr, "Macro => Macro.3", "12", "Macro => Macro.12", "Macro.3"},
        {"key changed", "tavrik-gallix", nullptr, "Press Key => a", "L-Shift + b", "Press Key => b", "a"},
        {"key to macro", "tavrik-gallix", nullptr, "Release Key => a", "Macro.2", "Macro => Macro.2", "a"},
        {"key left", "tavrik-gallix", nullptr, "Write Key => a", std::nullopt, "Write Key => a", "a"},
        {"press write starts empty", "tavrik-gallix", "DualTrigger", "Press Write => a", "R-Alt + c",
         "Press Write => R-Alt + c", ""},
        {"release write starts empty", "tavrik-gallix", "DualTrigger", "Release Write => a", std::nullopt,
         "Release Write => a", ""},
        {"hold write starts from its key", "tavrik-gallix", "TapHold", "Hold Write => L-Shift + a", "d",
         "Hold Write => d", "L-Shift + a"},
        {"double tap left", "tavrik-gallix", "DoubleTap", "DoubleTap Write => e", std::nullopt, "DoubleTap Write => e",
         "e"},
    };
    for (const Case &c : cases) {
        open(c.device);
        if (c.mode)
            pick(page->modeDropdown(), c.mode);
        // A fixed first step checks that the edit changes only its own row, here row 1.
        state().setSteps({"Wait sec => 1", c.step});
        settle();
        // The double click selects row 1 and raises the editor for that step's kind.
        doubleClickRow(page->stepList(), 1);
        EXPECT_EQ(state().selectedStep(), 1);
        QString initial;
        // The kind of the step, not of the palette selection, decides which way the answer is
        // given.
        const QString kind = macro::splitStep(c.step).kind;
        if (macro::isKeyKind(kind) || macro::isTriggerKind(kind))
            answerKey(c.answer, &initial);
        else
            answerText(c.answer, nullptr, &initial);
        EXPECT_EQ(initial, c.initial) << c.name;
        settle();
        EXPECT_EQ(state().steps(), (QStringList{"Wait sec => 1", c.result})) << c.name;
        stack->close(page);
        settle();
    }
}

TEST_F(Editor, DeletingAStep)
{
    struct Case {
        const char *name;
        int steps;
        int selected; // -1 none, 9 past the end
        bool yes;
        int left;
        int selectedAfter;
        QString message;
    };
    // Deleting the last of three moves the selection to the new last row (2 to 1); deleting the
    // first keeps 0; deleting the only step leaves -1; answering no changes nothing; with no
    // selection or one past the end there is no dialog, only the error.
    const Case cases[] = {
        {"the last of three", 3, 2, true, 2, 1, ""},
        {"the first of three", 3, 0, true, 2, 0, ""},
        {"the only step", 1, 0, true, 0, -1, ""},
        {"answered no", 3, 1, false, 3, 1, ""},
        {"nothing selected", 3, -1, true, 3, -1, "Error:\nSelect target command."},
        {"selection past the end", 2, 9, true, 2, 9, "Error:\nSelect target command."},
    };
    for (const Case &c : cases) {
        open("tavrik-gallix");
        QStringList steps;
        for (int i = 0; i < c.steps; ++i)
            steps << "Wait sec => " + QString::number(i + 1);
        state().setSteps(steps);
        settle();
        if (c.selected == 9)
            state().selectStep(9);
        else if (c.selected >= 0)
            clickRow(page->stepList(), c.selected);
        press("deleteCommandButton");
        // When an error is expected no dialog is answered, and the check after it confirms none
        // was left open.
        if (c.message.isEmpty())
            answerYesNo(c.yes);
        EXPECT_EQ(window.findChild<GeneralDialog *>(), nullptr) << c.name;
        EXPECT_EQ(state().steps().size(), c.left) << c.name;
        EXPECT_EQ(state().selectedStep(), c.selectedAfter) << c.name;
        // A deletion or a refusal in the dialog shows no status message at all.
        if (c.message.isEmpty())
            EXPECT_EQ(unseenStatus(), QStringList()) << c.name;
        else
            EXPECT_TRUE(sawStatus(c.message)) << c.name;
        if (c.yes && c.message.isEmpty()) {
            // The steps are numbered from 1, so the deleted row's own text is "Wait sec =>
            // selected + 1".
            EXPECT_FALSE(state().steps().contains("Wait sec => " + QString::number(c.selected + 1))) << c.name;
        }
        stack->close(page);
        settle();
    }
}

TEST_F(Editor, DraggedStepsMoveAndTheSelectionStays)
{
    open("tavrik-gallix");
    const QStringList abcd{"Wait sec => 1", "Wait sec => 2", "Wait sec => 3", "Wait sec => 4"};
    struct Case {
        int from;
        int onto;
        bool lowerHalf;
        QStringList steps;
    };
    // Dropping on the lower half of a row puts the step after it and the upper half before it: 0
    // below 3 moves it to the end, 0 above 2 lands it at index 1 once it is taken out, 3 above 0
    // brings it to the front, and a row dropped on itself stays.
    const Case cases[] = {
        {0, 3, true, {"Wait sec => 2", "Wait sec => 3", "Wait sec => 4", "Wait sec => 1"}},
        {0, 2, false, {"Wait sec => 2", "Wait sec => 1", "Wait sec => 3", "Wait sec => 4"}},
        {3, 0, false, {"Wait sec => 4", "Wait sec => 1", "Wait sec => 2", "Wait sec => 3"}},
        {2, 2, true, abcd},
    };
    for (const Case &c : cases) {
        state().setSteps(abcd);
        settle();
        MacroStepList *list = page->stepList();
        clickRow(list, c.from);
        const QRect r = list->visualItemRect(list->item(c.onto));
        // Two pixels inside the row's top or bottom edge decide which half the drop falls in.
        const QPoint at(r.center().x(), c.lowerHalf ? r.bottom() - 2 : r.top() + 2);
        // The mime data comes from the view's own model, as a drag from the list would carry it.
        QMimeData *mime = list->model()->mimeData({list->model()->index(c.from, 0)});
        QDropEvent drop(QPointF(at), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        // Delivered as the view gets it at the end of a drag (a drag of its own
        // runs a loop of the system's, which a test cannot drive).
        list->dropEvent(&drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(drop.dropAction(), Qt::IgnoreAction) << "the view removes no row itself";
        // The event does not take the mime data, so the test frees it after the drop.
        delete mime;
        settle();
        EXPECT_EQ(state().steps(), c.steps) << c.from << " onto " << c.onto;
        // The selected index stays the one clicked, even though after the move it names another
        // step.
        EXPECT_EQ(state().selectedStep(), c.from);
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        EXPECT_EQ(shown, c.steps);
    }
    // By keys the step moves and takes the selection along.
    state().setSteps(abcd);
    settle();
    clickRow(page->stepList(), 1);
    // Alt+Down swaps the selected step with the one below and the selection follows, 1 to 2.
    QTest::keyClick(page->stepList(), Qt::Key_Down, Qt::AltModifier);
    settle();
    EXPECT_EQ(state().steps(), (QStringList{"Wait sec => 1", "Wait sec => 3", "Wait sec => 2", "Wait sec => 4"}));
    EXPECT_EQ(state().selectedStep(), 2);
    // Two Alt+Up from index 2 move the same step to 1 and then 0, to the front.
    QTest::keyClick(page->stepList(), Qt::Key_Up, Qt::AltModifier);
    QTest::keyClick(page->stepList(), Qt::Key_Up, Qt::AltModifier);
    settle();
    EXPECT_EQ(state().steps(), (QStringList{"Wait sec => 2", "Wait sec => 1", "Wait sec => 3", "Wait sec => 4"}));
    EXPECT_EQ(state().selectedStep(), 0);
}

// ---------------------------------------------------------------- fields

TEST_F(Editor, FieldsTakeIntegersAsTyped)
{
    open("tavrik-pirok");
    struct Case {
        bool iteration;
        QString typed;
        int value;
        QString error;
    };
    // The cases run in order on the same two fields: text that is not a number shows the error and
    // keeps the last good value (12, 200, then -1); negative numbers are taken, and "007" is read
    // as 7.
    const Case cases[] = {
        {true, "12", 12, ""},     {true, "abc", 12, "Enter the number."}, {true, "", 12, "Enter the number."},
        {true, "-3", -3, ""},     {true, "007", 7, ""},                   {false, "200", 200, ""},
        {false, "", 200, "Enter the number."}, {false, "-1", -1, ""}, {false, "x1", -1, "Enter the number."},
    };
    for (const Case &c : cases) {
        // Pirok is one of the models with a wait field, so waitField() is not null here.
        QLineEdit *field = c.iteration ? page->iterationField() : page->waitField();
        // Cleared by keys, as a user would, rather than by setText.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, c.typed);
        settle();
        EXPECT_EQ(c.iteration ? state().iterationCount() : state().waitTime(), c.value) << c.typed;
        TN *error = page->findChild<TN *>(c.iteration ? "iterationError" : "waitError");
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->text(), c.error) << c.typed;
    }
    // In Japanese the release-wait message follows the language; the iteration's stays.
    LocaleSettings::setLocale(AppLocale::ja);
    settle();
    page->iterationField()->clear();
    QTest::keyClicks(page->iterationField(), "x");
    settle();
    EXPECT_EQ(page->findChild<TN *>("iterationError")->text(), "Enter the number.");
    // The wait error is looked up in the translations, so it shows the Japanese text.
    EXPECT_EQ(page->findChild<TN *>("waitError")->text(), textOf("macro.enterNumber"));
    EXPECT_EQ(page->waitField()->text(), "x1") << "the typed text survives the rebuild";
}

// ---------------------------------------------------------------- files

TEST_F(Editor, SaveSaveAsLoadAndDelete)
{
    open("tavrik-gallix");
    // Nothing to save yet.
    press("saveButton");
    EXPECT_TRUE(sawStatus("Error:\nInput Macro commands."));
    press("saveAsButton");
    EXPECT_TRUE(sawStatus("Error:\nInput Macro commands."));

    state().setSteps({"Press Key => a", "Wait msec => 100", "Release Key => a"});
    page->iterationField()->clear();
    QTest::keyClicks(page->iterationField(), "3");
    settle();
    // With steps but no file selected, Save asks for a target file instead of a name.
    press("saveButton");
    EXPECT_TRUE(sawStatus("Error:\nSelect target file."));

    // Save as: cancelled and dismissed do nothing.
    press("saveAsButton");
    answerText("");
    press("saveAsButton");
    answerText(std::nullopt);
    // Neither an empty answer nor a dismissed dialog wrote any file.
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());

    QString label;
    press("saveAsButton");
    // The leading space is kept in the file name as typed.
    answerText(" my macro", &label);
    EXPECT_EQ(label, "Input File name");
    QTRY_COMPARE(state().macroFileNames(), QStringList{" my macro"});
    EXPECT_TRUE(sawStatus("Macro file saved."));
    // The new file is not selected after Save as.
    EXPECT_EQ(state().selectedFile(), -1);
    // Written as the device name, the iteration count (3), the mode index (1, Alternate), a 0,
    // then one line per step, with no newline at the end.
    EXPECT_EQ(fileText(" my macro"), "tavrik-gallix\n3\n1\n0\nPress Key => a\nWait msec => 100\nRelease Key => a");

    // Save onto the selected file.
    clickRow(page->fileList(), 0);
    EXPECT_EQ(state().selectedFile(), 0);
    state().setSteps({"Wait sec => 2"});
    press("saveButton");
    // Save rewrites only the steps; the iteration and mode lines stay 3 and 1.
    QTRY_COMPARE(fileText(" my macro"), QString("tavrik-gallix\n3\n1\n0\nWait sec => 2"));

    // Load it back over another program.
    putFile("other", "TAVRIK-GALLIX\n0\n4\n0\nSingleTap Write => a\nDoubleTap Write => L-Shift + b\n");
    relist();
    // Looked up by name because the listing's order decides which row "other" is in.
    const int other = int(state().macroFileNames().indexOf("other"));
    ASSERT_GE(other, 0);
    doubleClickRow(page->fileList(), other);
    QTRY_COMPARE(state().steps(), (QStringList{"SingleTap Write => a", "DoubleTap Write => L-Shift + b"}));
    EXPECT_TRUE(sawStatus("Macro file loaded."));
    EXPECT_EQ(page->iterationField()->text(), "0");
    EXPECT_EQ(state().iterationCount(), 0);
    EXPECT_EQ(page->modeDropdown()->shownText(), "DoubleTap");
    EXPECT_EQ(state().commandPalette(), (QStringList{"SingleTap Write", "DoubleTap Write"}));

    // Delete: no keeps it, yes removes it and selects the row before when it was the last.
    clickRow(page->fileList(), 1);
    const QString second = state().macroFileNames()[1];
    press("deleteButton");
    answerYesNo(false);
    EXPECT_TRUE(QFile::exists(folder() + "/" + second));
    press("deleteButton");
    answerYesNo(true);
    QTRY_VERIFY(!state().macroFileNames().contains(second));
    EXPECT_FALSE(QFile::exists(folder() + "/" + second));
    EXPECT_TRUE(sawStatus("Macro file deleted."));
    EXPECT_EQ(state().selectedFile(), 0);
    press("deleteButton");
    answerYesNo(true);
    QTRY_VERIFY(state().macroFileNames().isEmpty());
    EXPECT_EQ(state().selectedFile(), -1);
    press("deleteButton");
    EXPECT_TRUE(sawStatus("Error:\nSelect target file."));
}

TEST_F(Editor, AnUnfinishedSaveIsNeverOfferedAndGoesWithTheNextSave)
{
    const QString macros = testenv::dataFolder() + "/user/macro/tavrik-gallix";
    // A file in the form of the writer's unfinished saves; the listing must not show it.
    const QString leftover = testenv::plantLeftover(macros, "tavrik-gallix\n1\n0\n0\nPress Key => a");
    testenv::putBytes(macros + "/kept", "old");
    testenv::putBytes(macros + "/.hidden", "mine");
    open("tavrik-gallix");
    QListWidget *list = page->fileList();
    const auto shown = [list] { return testenv::rowTexts(list); };
    // Names starting with a dot are listed like any other and sorted first.
    QTRY_COMPARE(shown(), (QStringList{".hidden", "kept"}));
    EXPECT_EQ(state().macroFileNames(), (QStringList{".hidden", "kept"}));
    state().setSteps({"Wait sec => 2"});
    clickRow(list, 1);
    EXPECT_EQ(state().selectedFile(), 1);
    press("saveButton");
    EXPECT_TRUE(sawStatus("Macro file saved."));
    // The next save, even into another file, removes the leftover.
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_TRUE(fileText("kept").startsWith("tavrik-gallix\n")) << fileText("kept");
    EXPECT_TRUE(fileText("kept").endsWith("\nWait sec => 2")) << fileText("kept");
    EXPECT_EQ(fileText(".hidden"), QString("mine"));
    // Only the two user files remain on disk, the hidden one unchanged.
    EXPECT_EQ(QDir(macros).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{".hidden", "kept"}));
    QTRY_COMPARE(shown(), (QStringList{".hidden", "kept"}));
}

// "Save as" refuses a name of the writer's own form and writes nothing; any
// other name, a short word of the writer's old form too, is saved, listed and
// kept through the saves beside it, as a file of that kind already there is.
TEST_F(Editor, SaveAsKeepsEveryUsersNameAndRefusesTheWritersOwnForm)
{
    const QString macros = testenv::dataFolder() + "/user/macro/tavrik-gallix";
    QDir().mkpath(macros);
    testenv::putBytes(macros + "/.tavrik-notes.tmp", "mine");
    open("tavrik-gallix");
    QListWidget *list = page->fileList();
    const auto shown = [list] { return testenv::rowTexts(list); };
    const auto onDisk = [&macros] { return testenv::entriesOf(macros); };
    QTRY_COMPARE(shown(), QStringList{".tavrik-notes.tmp"});
    state().setSteps({"Wait sec => 2"});

    press("saveAsButton");
    // A name of the writer's own form is refused with the write error, and the folder still holds
    // only the first file.
    answerText(testenv::kLeftoverName);
    EXPECT_TRUE(sawStatus("Fail to write, Please retry."));
    EXPECT_EQ(onDisk(), QStringList{".tavrik-notes.tmp"});

    press("saveAsButton");
    answerText(".tavrik-backup.tmp");
    EXPECT_TRUE(sawStatus("Macro file saved."));
    QTRY_COMPARE(shown(), (QStringList{".tavrik-backup.tmp", ".tavrik-notes.tmp"}));
    // A name that only looks like a temporary is saved as usual, here with iteration 1 and mode 1.
    EXPECT_EQ(fileText(".tavrik-backup.tmp"), QString("tavrik-gallix\n1\n1\n0\nWait sec => 2"));
    EXPECT_EQ(fileText(".tavrik-notes.tmp"), QString("mine"));

    // "Save" over the file that was there before: the new one stays.
    clickRow(list, 1);
    press("saveButton");
    EXPECT_TRUE(sawStatus("Macro file saved."));
    EXPECT_EQ(fileText(".tavrik-notes.tmp"), fileText(".tavrik-backup.tmp"));
    EXPECT_EQ(onDisk(), (QStringList{".tavrik-backup.tmp", ".tavrik-notes.tmp"}));
    QTRY_COMPARE(shown(), (QStringList{".tavrik-backup.tmp", ".tavrik-notes.tmp"}));
}

TEST_F(Editor, UnsafeNamesAreRefused)
{
    open("tavrik-pirok");
    state().setSteps({"Press Key => a"});
    // Names with a slash, the two dot names, an absolute path, a NUL, a parent path, and a long
    // temporary-looking name are all refused.
    const QString names[] = {"a/b", "..", ".", "/x", QString("x") + QChar(u'\0') + "y", "../up",
                             ".tavrik-write-0123456789abcdef.tmp"};
    for (const QString &name : names) {
        press("saveAsButton");
        answerText(name);
        EXPECT_TRUE(sawStatus("Fail to write, Please retry.")) << name;
        // The macro folder stays empty after every refused name.
        EXPECT_TRUE(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()) << name;
    }
    // The parent-path name did not write into the folder above either.
    EXPECT_FALSE(QFile::exists(testenv::dataFolder() + "/user/macro/up"));
}

TEST_F(Editor, MalformedFilesChangeNothing)
{
    open("tavrik-pirok");
    // Each is refused: empty, another model's name, no steps, an iteration that is not a number,
    // mode 2 which Pirok's two modes do not have, a blank line between steps, a step with no
    // argument, an unknown kind, and bytes that are not text.
    const QByteArray bad[] = {
        "",
        "tavrik-rovane\n1\n1\n0\nPress Key => a",
        "tavrik-pirok\n1\n1\n0",
        "tavrik-pirok\nx\n1\n0\nPress Key => a",
        "tavrik-pirok\n1\n2\n0\nPress Write => a\nRelease Write => a",
        "tavrik-pirok\n1\n1\n0\nPress Key => a\n\nWait sec => 1",
        "tavrik-pirok\n1\n1\n0\nPress Key",
        "tavrik-pirok\n1\n1\n0\nPush Key => a",
        "\xff\xfe not text",
    };
    state().setSteps({"Wait sec => 1"});
    int i = 0;
    // The files are named "0" onwards, one per case.
    for (const QByteArray &text : bad)
        putFile(QString::number(i++), text);
    // A folder inside is listed too, which is why the list has one name more than the files
    // written.
    QDir().mkpath(folder() + "/a folder");
    relist();
    const QStringList names = state().macroFileNames();
    ASSERT_EQ(names.size(), i + 1);
    for (int row = 0; row < names.size(); ++row) {
        doubleClickRow(page->fileList(), row);
        // Loading the folder fails with the same message as the bad files.
        ASSERT_TRUE(sawStatus("Error:\nThe Macro file is not for this device."));
        EXPECT_EQ(state().steps(), QStringList{"Wait sec => 1"}) << names[row];
        // The page's starting values (steps, mode 1, iteration 1) survive every failed load.
        EXPECT_EQ(state().macroMode(), 1) << names[row];
        EXPECT_EQ(state().iterationCount(), 1) << names[row];
        EXPECT_EQ(page->iterationField()->text(), "1");
    }
    // A folder is never saved over or deleted.
    clickRow(page->fileList(), int(names.indexOf("a folder")));
    press("saveButton");
    EXPECT_TRUE(sawStatus("Fail to write, Please retry."));
    press("deleteButton");
    // Even answered yes, the folder is kept, and the list and selection do not change.
    answerYesNo(true);
    EXPECT_TRUE(sawStatus("Fail to write, Please retry."));
    EXPECT_TRUE(QFileInfo(folder() + "/a folder").isDir());
    EXPECT_EQ(state().macroFileNames(), names);
    EXPECT_EQ(state().selectedFile(), int(names.indexOf("a folder")));
}

// Steps of exactly n bytes (n of 224 or more): lines of 15 and 16 bytes.
static QByteArray waitSteps(qint64 n)
{
    // longer counts the 16-byte lines and shorter the 15-byte ones, so 15 × shorter + 16 × longer
    // = n; for n = 1000, longer = 10 and shorter = (1000 − 160) / 15 = 56, giving 840 + 160 bytes.
    const qint64 longer = n % 15;
    // (n − longer) is a multiple of 15, so this divides exactly; shorter = (n − longer) / 15 −
    // longer is never negative once n ≥ 224, since for longer = 14 that needs (n − 14) / 15 ≥ 14.
    const qint64 shorter = (n - 16 * longer) / 15;
    QByteArray out;
    for (qint64 i = 0; i < shorter; ++i)
        out += "\nWait msec => 1";
    for (qint64 i = 0; i < longer; ++i)
        out += "\nWait msec => 10";
    return out;
}

TEST_F(Editor, OnlyARegularFileUpToOneMebibyteLoads)
{
    open("tavrik-pirok");
    // What the status line showed, as it showed it: a slow read may outlast an
    // earlier message's timer, which then clears the line early.
    QStringList shown;
    // Every message is kept in order as it is shown, whatever the line shows by the time it is
    // checked.
    QObject::connect(&state(), &MacroEditorState::statusShown, page,
                     [&](const QString &message) { shown << message; });
    // Each kind is placed at the folder's "m" by putAt against a cap of 1 MiB, with waitSteps
    // given as the way to pad the file to an exact byte count; only ExactlyTheCap is expected to
    // load.
    for (const testenv::Oversize kind : testenv::kOversizeCases) {
        SCOPED_TRACE(testenv::nameOf(kind));
        state().setSteps({"Wait sec => 1"});
        testenv::putAt(folder() + "/m", kind, "tavrik-pirok\n3\n1\n0\nPress Key => a", 1024 * 1024, waitSteps);
        relist();
        ASSERT_EQ(state().macroFileNames(), QStringList{"m"});
        // Cleared just before the load so only this load's message is compared.
        shown.clear();
        doubleClickRow(page->fileList(), 0);
        QTRY_VERIFY(!shown.isEmpty());
        if (kind == testenv::Oversize::ExactlyTheCap) {
            EXPECT_EQ(shown, QStringList{"Macro file loaded."});
            EXPECT_EQ(state().steps().value(0), "Press Key => a");
            EXPECT_EQ(state().iterationCount(), 3);
            // The file that loads needs none of the refusal checks below.
            continue;
        }
        EXPECT_EQ(shown, QStringList{"Error:\nThe Macro file is not for this device."});
        EXPECT_EQ(state().steps(), QStringList{"Wait sec => 1"});
    }
}

TEST_F(Editor, SavesReplaceALinkAndADeleteRemovesALinkAlone)
{
    open("tavrik-gallix");
    // The saves go through links: Save to the selected "linked", and Save as onto the existing
    // "named"; expectSavedBeside then checks each path against the target its link had.
    const QString sentinel = testenv::linkToSentinel(folder() + "/linked");
    const QString second = testenv::linkToSentinel(folder() + "/named");
    const QString outside = testenv::home() + "/outside-macros";
    QDir().mkpath(outside + "/inside");
    // A link to a folder outside the macros folder shows up as one more name.
    ASSERT_TRUE(QFile::link(outside, folder() + "/to-folder"));
    relist();
    ASSERT_EQ(state().macroFileNames(), (QStringList{"linked", "named", "to-folder"}));
    state().setSteps({"Press Key => a"});
    clickRow(page->fileList(), 0);
    press("saveButton");
    EXPECT_TRUE(sawStatus("Macro file saved."));
    press("saveAsButton");
    answerText("named");
    EXPECT_TRUE(sawStatus("Macro file saved."));
    for (const auto &[name, target] : {std::pair{"linked", sentinel}, std::pair{"named", second}}) {
        testenv::expectSavedBeside(folder() + "/" + name, target);
        EXPECT_EQ(fileText(name), "tavrik-gallix\n1\n1\n0\nPress Key => a");
    }
    // Row 2 is "to-folder"; deleting it removes only the link, and the outside folder and its
    // contents remain.
    clickRow(page->fileList(), 2);
    press("deleteButton");
    answerYesNo(true);
    EXPECT_TRUE(sawStatus("Macro file deleted."));
    EXPECT_FALSE(QFileInfo(folder() + "/to-folder").isSymLink());
    EXPECT_TRUE(QFileInfo(outside + "/inside").isDir());
    QTRY_COMPARE(state().macroFileNames(), (QStringList{"linked", "named"}));
}

TEST_F(Editor, AVanishedFileIsNotReportedDeleted)
{
    open("tavrik-gallix");
    putFile("gone", "tavrik-gallix\n1\n1\n0\nPress Key => a");
    relist();
    clickRow(page->fileList(), 0);
    // The file is removed behind the page's back after it was listed and selected.
    QFile::remove(folder() + "/gone");
    press("deleteButton");
    answerYesNo(true);
    EXPECT_TRUE(sawStatus("Fail to write, Please retry."));
    // A failed delete changes neither the list nor the selection.
    EXPECT_EQ(state().macroFileNames(), QStringList{"gone"});
    EXPECT_EQ(state().selectedFile(), 0);
    // The next listing drops the name and the selection with it.
    relist();
    EXPECT_TRUE(state().macroFileNames().isEmpty());
    EXPECT_EQ(state().selectedFile(), -1);
}

TEST_F(Editor, FifteenStepsLoadAndSaveTheSameFile)
{
    open("tavrik-gallix");
    // Iteration 2 and mode 0 (Momentary) before the fifteen steps, each written with no trailing
    // newline.
    QStringList lines{"tavrik-gallix", "2", "0", "0"};
    for (int i = 1; i <= 15; ++i)
        lines << "Wait msec => " + QString::number(i * 10);
    putFile("fifteen", lines.join('\n').toUtf8());
    relist();
    // The double click loads the file and also selects it, so the Save below writes back into
    // "fifteen".
    doubleClickRow(page->fileList(), 0);
    QTRY_COMPARE(state().steps().size(), 15);
    press("saveButton");
    ASSERT_TRUE(sawStatus("Macro file saved."));
    // Loading and saving give back the same bytes.
    EXPECT_EQ(fileText("fifteen"), lines.join('\n'));
}

TEST_F(Editor, StatusMessagesClearThemselves)
{
    open("tavrik-gallix");
    QElapsedTimer t;
    t.start();
    press("saveButton");
    EXPECT_EQ(status(), "Error:\nInput Macro commands.");
    // The message clears within 15 s but not before about 5 s; 4900 ms allows for timer slack.
    QTRY_COMPARE_WITH_TIMEOUT(status(), QString(), 15000);
    EXPECT_GE(t.elapsed(), 4900);
}

// Timers are never cancelled: an older message's timer clears a newer message.
TEST_F(Editor, AnOlderTimerClearsANewerMessage)
{
    open("tavrik-gallix");
    // One due before the first message's timer, one after it and before the
    // second's: timers fire in the order they fall due however late the loop runs.
    std::optional<QString> atHalf, atThree;
    QObject guard; // ends the timers with the test
    // The 500 ms read falls after "second" was shown and before the first message's timer.
    QTimer::singleShot(500, Qt::PreciseTimer, &guard, [&] { atHalf = state().statusText(); });
    // The second argument is how long the message stays, in seconds, as the 3 s read below shows:
    // the 1 s timer has cleared the line, and the 5 s one has not yet fired.
    state().textUpdate("first", 1);
    QTimer::singleShot(3000, Qt::PreciseTimer, &guard, [&] { atThree = state().statusText(); });
    state().textUpdate("second", 5);
    // Both messages were shown, one after the other, before any timer ran.
    EXPECT_EQ(unseenStatus(), (QStringList{"first", "second"}));
    QTRY_VERIFY_WITH_TIMEOUT(atThree.has_value(), 8000);
    // The earlier read is due before the later one, so it has run once the later one has.
    ASSERT_TRUE(atHalf.has_value());
    EXPECT_EQ(*atHalf, "second");
    EXPECT_EQ(*atThree, QString()) << "cleared by the first message's timer";
    // The second message's own timer leaves the line empty as well.
    QTRY_COMPARE_WITH_TIMEOUT(status(), QString(), 8000);
}

// ---------------------------------------------------------------- writing from the page

class EditorWrite : public Editor {
protected:
    void SetUp() override
    {
        Editor::SetUp();
        // The shared simulator client must be ready, shared with the program, and reset before a
        // port is configured, so state from one test cannot reach the next.
        auto &sim = devsim::Client::instance();
        ASSERT_TRUE(sim.ok()) << sim.loadError().toStdString();
        sim.shareWithProgram();
        ASSERT_TRUE(sim.reset());
        // A single port, "/dev/ttyLeo", with a Pirok behind it; the tests open the page on that
        // address.
        ASSERT_TRUE(sim.loadConfig(QByteArray(R"({"ports": [{"name": "/dev/ttyLeo", "device":
            {"id": "tavrik-pirok", "version": 7, "direction": 0, "addressWidth": 3}}]})")));
        // Shortens the write's delays; TearDown puts the scale back to 1.0.
        tavrik::setDelayScale(0.05);
    }
};

TEST_F(EditorWrite, AButtonWritesItsMacroUnderTheOverlay)
{
    auto &sim = devsim::Client::instance();
    open("tavrik-pirok", "/dev/ttyLeo");
    addKind("Write Key");
    answerKey("a");
    addKind("Wait msec");
    answerText("30");
    ASSERT_EQ(state().steps(), (QStringList{"Write Key => a", "Wait msec => 30"}));
    // Button 3 starts the write; its saved copy is named "03" below.
    QTest::mouseClick(page->macroButtons()[2], Qt::LeftButton);
    QTRY_VERIFY(page->overlay()->isLoading());
    EXPECT_TRUE(page->overlay()->isVisible());
    // The back button stays usable while the overlay covers the body.
    EXPECT_TRUE(page->backButton()->isEnabled());
    EXPECT_FALSE(page->macroButtons()[0]->isEnabled()) << "no second write by keys either";
    ASSERT_TRUE(sawStatus("Macro has been written."));
    settle(); // the page's redraw after the write
    EXPECT_FALSE(page->overlay()->isLoading());
    EXPECT_TRUE(page->macroButtons()[0]->isEnabled());
    // The exact sequence the simulator received on the port, in order.
    EXPECT_EQ(sim.writes("/dev/ttyLeo"), (QStringList{"3001;", "3011;", "3033;", "30497;", "30550;", "3064;",
                                                      "30750;", "308001;", "309000;"}));
    // After the write a copy of the macro is saved under the button's number, zero-padded to two
    // digits.
    QTRY_VERIFY(state().macroFileNames().contains("03"));
    EXPECT_EQ(fileText("03"), "tavrik-pirok\n1\n1\n0\nWrite Key => a\nWait msec => 30");
}

// A write started by keyboard: the page takes no keys while it runs, and
// then the focus is back on the button that started it, Tab going on from there.
TEST_F(EditorWrite, AWriteByKeyboardGivesTheFocusBackToItsButton)
{
    open("tavrik-pirok", "/dev/ttyLeo");
    state().setSteps({"Write Key => a"});
    window.activateWindow();
    // The window must be active, or the focus checks below would not hold.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QPushButton *third = page->macroButtons()[2];
    third->setFocus(Qt::TabFocusReason);
    QTest::keyClick(third, Qt::Key_Space);
    // The write is already running when the key event returns.
    ASSERT_TRUE(state().isLoading());
    settle();
    EXPECT_FALSE(page->body()->isEnabled());
    // The body is disabled while the write runs, so the button loses the focus.
    EXPECT_FALSE(third->hasFocus());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().isLoading(); }, 30000));
    settle();
    EXPECT_TRUE(page->body()->isEnabled());
    // Once the write ends the focus returns to the button that started it.
    EXPECT_EQ(QApplication::focusWidget(), third);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Tab goes from there to the next button, number 4.
    EXPECT_EQ(QApplication::focusWidget(), page->macroButtons()[3]);
    QTRY_VERIFY(state().macroFileNames().contains("03"));
}

// The copy saved after a write lands before the selected file in the list;
// the selection stays on its file, so "Save" writes only that one.
TEST_F(EditorWrite, TheSelectionStaysOnItsFileAfterTheCopyIsSaved)
{
    open("tavrik-pirok", "/dev/ttyLeo");
    putFile("B_mixed", "tavrik-pirok\n1\n1\n0\nPress Key => b");
    putFile("F_15", "tavrik-pirok\n1\n1\n0\nPress Key => f");
    // "02" starts as a link, and the write from button 2 saves its copy there.
    const QString sentinel = testenv::linkToSentinel(folder() + "/02");
    relist();
    // Loading B_mixed selects its row, index 1 after "02".
    doubleClickRow(page->fileList(), int(state().macroFileNames().indexOf("B_mixed")));
    ASSERT_TRUE(sawStatus("Macro file loaded."));
    state().setSteps({"Write Key => a"});
    QTest::mouseClick(page->macroButtons()[1], Qt::LeftButton);
    ASSERT_TRUE(sawStatus("Macro has been written."));
    settle(); // the page's redraw after the write
    // The link at "02" is replaced by a regular file holding the copy.
    QTRY_VERIFY(!QFileInfo(folder() + "/02").isSymLink());
    testenv::expectSavedBeside(folder() + "/02", sentinel);
    EXPECT_EQ(fileText("02"), "tavrik-pirok\n1\n1\n0\nWrite Key => a");
    EXPECT_EQ(state().macroFileNames(), (QStringList{"02", "B_mixed", "F_15"}));
    // The selection is still B_mixed after the copy is saved.
    EXPECT_EQ(state().selectedFile(), 1);
    // Save with new steps now writes B_mixed alone; F_15 and the copy stay as they were.
    state().setSteps({"Write Key => z"});
    press("saveButton");
    EXPECT_TRUE(sawStatus("Macro file saved."));
    EXPECT_EQ(fileText("B_mixed"), "tavrik-pirok\n1\n1\n0\nWrite Key => z");
    EXPECT_EQ(fileText("F_15"), "tavrik-pirok\n1\n1\n0\nPress Key => f");
    EXPECT_EQ(fileText("02"), "tavrik-pirok\n1\n1\n0\nWrite Key => a");
}

TEST_F(EditorWrite, ThePageClosedMidWriteLetsTheWriteFinish)
{
    auto &sim = devsim::Client::instance();
    open("tavrik-pirok", "/dev/ttyLeo");
    state().setSteps({"Press Key => a", "Release Key => a"});
    // A weak pointer lets the test see when the page's state is destroyed without keeping it
    // alive.
    const std::weak_ptr<MacroEditorState> weak = page->sharedState();
    // Button 12, so its copy is saved as "12".
    QTest::mouseClick(page->macroButtons()[11], Qt::LeftButton);
    QTRY_VERIFY(!sim.writes("/dev/ttyLeo").isEmpty());
    // The page is closed with its back button once the first command has reached the port.
    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    QTRY_VERIFY(stack->top() != page);
    // The write goes on after the page is gone and still saves its copy.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(testenv::dataFolder() + "/user/macro/tavrik-pirok/12"), 30000);
    EXPECT_EQ(sim.writes("/dev/ttyLeo").last(), "859000;");
    // The state is released only after the write finishes.
    QTRY_VERIFY(weak.expired());
}

// ---------------------------------------------------------------- the page as shown

// The four columns side by side, the overlay over the body only; held on the
// screen for a picture when TAVRIK_SCREENSHOT_HOLD_MS is set.
TEST_F(Editor, ColumnsAndOverlayAsShown)
{
    installFonts();
    // 0 when the variable is unset, which skips the hold.
    const int hold = qEnvironmentVariableIntValue("TAVRIK_SCREENSHOT_HOLD_MS");
    struct Shot {
        const char *device;
        int displayMode;
        AppLocale locale;
        bool busy;
    };
    // Pirok in display mode 0, Gallix in mode 1, Fenrik in Japanese, and Gallix once more with a
    // write running.
    const Shot shots[] = {{"tavrik-pirok", 0, AppLocale::en, false},
                          {"tavrik-gallix", 1, AppLocale::en, false},
                          {"tavrik-fenrik", 0, AppLocale::ja, false},
                          {"tavrik-gallix", 0, AppLocale::en, true}};
    for (const Shot &s : shots) {
        setDisplayMode(s.displayMode);
        LocaleSettings::setLocale(s.locale);
        open(s.device);
        // The contents only fill the file list; they are never loaded.
        putFile("01", "x");
        putFile("my macro", "x");
        relist();
        clickRow(page->fileList(), 0);
        state().setSteps({"Press Key => L-Shift", "Wait msec => 100", "Write Key => a", "Release Key => L-Shift",
                          "Macro => Macro.2"});
        settle();
        clickRow(page->stepList(), 2);
        clickRow(page->paletteList(), 3);
        // Saves into "01", the selected row, so the status line shows a message in the picture.
        press("saveButton");
        if (s.busy) {
            // A write that cannot open its port shows the overlay through its retries.
            QTest::mouseClick(page->macroButtons()[0], Qt::LeftButton);
            QTRY_VERIFY(page->overlay()->isLoading());
        }
        settle();
        // Columns left to right, tops aligned.
        const int files = page->fileList()->mapTo(page, QPoint()).x();
        const int palette = page->paletteList()->mapTo(page, QPoint()).x();
        const int steps = page->stepList()->mapTo(page, QPoint()).x();
        const int iteration = page->iterationField()->mapTo(page, QPoint()).x();
        EXPECT_LT(files, palette);
        // Each column ends before the next one starts, left to right.
        EXPECT_LT(palette + page->paletteList()->width(), steps);
        EXPECT_LT(steps + page->stepList()->width(), iteration);
        // The three lists start within 2 px of the same height.
        EXPECT_NEAR(page->fileList()->mapTo(page, QPoint()).y(), page->stepList()->mapTo(page, QPoint()).y(), 2);
        EXPECT_NEAR(page->fileList()->mapTo(page, QPoint()).y(), page->paletteList()->mapTo(page, QPoint()).y(), 2);
        EXPECT_LE(page->body()->sizeHint().width(), 1280) << "the page fits the window's first width";
        if (s.busy) {
            const QRect over(page->overlay()->mapTo(page, QPoint()), page->overlay()->size());
            // The overlay starts below the title bar, so the back arrow stays usable during a
            // write.
            EXPECT_GE(over.top(), page->titleBar()->height()) << "the title bar and back arrow stay free";
            EXPECT_TRUE(over.contains(page->stepList()->mapTo(page, QPoint(5, 5))));
        }
        if (hold > 0) {
            fprintf(stderr, "holding %s\n", s.device);
            fflush(stderr);
            testenv::spin(hold);
        }
        if (s.busy) {
            // Waits for the retries to end so the next shot does not open while this write is
            // still running.
            QTRY_VERIFY_WITH_TIMEOUT(!page->overlay()->isLoading(), 15000);
        }
        stack->close(page);
        settle();
    }
}
