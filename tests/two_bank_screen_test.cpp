// The Pirok, Corvel and Sundra screens, offscreen: placement, panels by mode
// and version, wiring to the device, out-of-range values, closing mid-dump.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "common/async.h"
#include "common/widget/dialogs.h"
#include "common/widget/dropdown_item.h"
#include "common/widget/overlay_loading.h"
#include "common/widget/page_stack.h"
#include "common/widget/slider_debounce.h"
#include "common/theme.h"
#include "device/corvelSetting.h"
#include "device_check.h"
#include "device/model_tables.h"
#include "device/pirokSetting.h"
#include "device/setting_page.h"
#include "device/sundraSetting.h"
#include "keySelection.h"
#include "support/key_input.h"
#include "support/kept_files.h"
#include "support/link_fixture.h"
#include "support/shell_rig.h"
#include "support/status_record.h"

namespace {

// The port name that the simulated config, every view and every trace lookup share.
const QString Port = QStringLiteral("/dev/ttyLeo");

// Builds the simulator config: one port whose device is the model, with the given version,
// addressWidth 3, starting cells keyed by address, and a "twoBank" object that holds the model and
// a hole of 1.
QByteArray config(const QString &model, int version, const QJsonObject &cells = {})
{
    const QJsonObject device{{"id", "tavrik-" + model}, {"version", version}, {"addressWidth", 3},
                             {"cells", cells}, {"twoBank", QJsonObject{{"model", model}, {"hole", 1}}}};
    const QJsonObject port{{"name", Port}, {"product", "Arduino Leonardo"}, {"device", device}};
    return QJsonDocument(QJsonObject{{"ports", QJsonArray{port}}}).toJson();
}

// The config with scripted replies or failures on its port.
QByteArray withScripts(const QByteArray &cfg, const QJsonArray &scripts)
{
    // QJsonObject and QJsonArray hand out copies, so each nested level is changed and then written
    // back into its parent.
    QJsonObject doc = QJsonDocument::fromJson(cfg).object();
    QJsonArray ports = doc["ports"].toArray();
    QJsonObject port = ports[0].toObject();
    // A "failure" object already present on the port is replaced as a whole.
    port["failure"] = QJsonObject{{"scripts", scripts}};
    ports[0] = port;
    doc["ports"] = ports;
    return QJsonDocument(doc).toJson();
}

// Every wait in this file is bounded at 20 s.
bool waitUntil(const std::function<bool()> &condition) { return shellrig::waitFor(condition, 20000); }

// Top-left corners mapped into the same ancestor let the test compare positions of widgets that
// sit in different nested layouts.
int xOf(QWidget *w, QWidget *in) { return w->mapTo(in, QPoint(0, 0)).x(); }
int yOf(QWidget *w, QWidget *in) { return w->mapTo(in, QPoint(0, 0)).y(); }

} // namespace

class TwoBankScreen : public testenv::DeviceLinkTest {
protected:
    void SetUp() override
    {
        // Program delays run at a quarter of their length, and the model tables start from their
        // reset state in every case.
        tavrik::setDelayScale(0.25);
        resetModelTables();
    }

    // Opens the screen on a page stack and waits until its first read is over.
    template <typename View>
    View *open(const QString &model, int version, const QString &direction = "std", const QJsonObject &cells = {})
    {
        // The simulated port must already exist when the view is built, so the config is applied
        // first.
        SetUpPorts(config(model, version, cells));
        auto *view = new View("tavrik-" + model, direction, Port);
        // A new stack replaces the old one, which destroys any view opened earlier in the same
        // case.
        stack_ = std::make_unique<PageStack>();
        stack_->resize(1400, 1000);
        stack_->setRoot(view);
        stack_->show();
        // The wait for "read100;" comes first: waiting only for isReading() to turn false could
        // pass before reading has even begun.
        EXPECT_TRUE(waitUntil([&] { return sim().writes(Port).contains("read100;"); }));
        EXPECT_TRUE(waitUntil([&] { return !view->state().isReading(); }));
        settle(view);
        return view;
    }

    // The view after a change of the tables, drawn.
    static void set(TwoBankView *view, const QString &param, int value)
    {
        // Only the live map is changed and the view redrawn; nothing is written to the device.
        view->state().params()->insert(param, value);
        view->render();
        settle(view);
    }
    // A new right column is shown and laid out on the next loop turns.
    static void settle(QWidget *view)
    {
        // The first spin lets newly shown widgets post their layout requests, activate() lays them
        // out at once, and the second spin handles whatever that posts.
        testenv::spin(10);
        view->layout()->activate();
        testenv::spin(10);
    }

    static QStringList shownKeys(TwoBankView *view)
    {
        QStringList out;
        for (KeyButton *b : view->keyButtons())
            out << b->keyId();
        // Sorting makes the comparison ignore the order the panels were built in.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Owns the page stack, and resetting it closes the screen.
    std::unique_ptr<PageStack> stack_;
};

TEST_F(TwoBankScreen, PirokPlacementByDirection)
{
    // Each direction gets a freshly opened view, because the stack is reset at the end of each
    // pass.
    for (const char *direction : {"std", "flip"}) {
        const bool flip = QString(direction) == "flip";
        auto *v = open<PirokView>("pirok", 41, direction);
        set(v, "mode", 0);
        // Number rows: "1" to "5" from the left, or "5" to "1".
        for (int r = 0; r < 4; ++r)
            for (int p = 0; p < 4; ++p) {
                // Row r holds keys 5r+1 to 5r+5. With std, r=0 and p=0 compare "1" with "2"; with
                // flip they compare "5" with "4", so each row reads 5 to 1.
                const int left = flip ? 5 * r + 5 - p : 5 * r + p + 1;
                const int right = flip ? left - 1 : left + 1;
                EXPECT_LT(xOf(v->keyButton(QString::number(left)), v), xOf(v->keyButton(QString::number(right)), v))
                    << direction << " row " << r;
                // Keys that are side by side must also share the same top edge.
                EXPECT_EQ(yOf(v->keyButton(QString::number(left)), v), yOf(v->keyButton(QString::number(right)), v));
            }
        // Middle row: P2 column, mode panel, sensitivity panel, Up/Down column, P3 column.
        const QList<int> xs = {xOf(v->keyButton("P2"), v), xOf(v->keyButton("P1"), v),
                               xOf(v->dropdown("senseFwd"), v), xOf(v->keyButton("Up1"), v),
                               xOf(v->keyButton("P3"), v)};
        // xs holds P2, P1, senseFwd, Up1 and P3 in that order, so the flip order 4,3,1,2,0 expects
        // P3, Up1, P1, senseFwd, P2 from left to right.
        const QList<int> order = flip ? QList<int>{4, 3, 1, 2, 0} : QList<int>{0, 1, 2, 3, 4};
        for (int i = 0; i + 1 < order.size(); ++i)
            EXPECT_LT(xs[order[i]], xs[order[i + 1]]) << direction << " middle " << i;
        // The Z row also reverses with the direction.
        const QStringList z = flip ? QStringList{"Z4", "Z3", "Z2", "Z1"} : QStringList{"Z1", "Z2", "Z3", "Z4"};
        for (int i = 0; i + 1 < z.size(); ++i)
            EXPECT_LT(xOf(v->keyButton(z[i]), v), xOf(v->keyButton(z[i + 1]), v)) << direction;
        // Sizes (the widget adds its margin on every side).
        EXPECT_EQ(v->keyButton("1")->buttonSize(), QSize(140, 30));
        // The height of P2 depends on the direction, while the other key sizes stay the same.
        EXPECT_EQ(v->keyButton("P2")->buttonSize(), QSize(140, flip ? 40 : 35));
        EXPECT_EQ(v->keyButton("Z1")->buttonSize(), QSize(140, 35));
        EXPECT_EQ(v->keyButton("P2")->color(), keycolor::lightBlue());
        EXPECT_EQ(v->keyButton("1")->color(), keycolor::indigo());
        EXPECT_EQ(v->keyButton("P3")->color(), keycolor::green());
        EXPECT_EQ(v->keyButton("Up1")->color(), keycolor::purple());
        EXPECT_EQ(v->keyButton("Z1")->color(), keycolor::blueGrey());
        // Number keys over the middle row over the Z row.
        EXPECT_LT(yOf(v->keyButton("16"), v), yOf(v->keyButton("P2"), v));
        EXPECT_LT(yOf(v->keyButton("Y"), v), yOf(v->keyButton("Z1"), v));
        // The view is closed before the next direction opens a new one.
        stack_.reset();
    }
}

TEST_F(TwoBankScreen, PirokPanelsByModeAndVersion)
{
    // What one mode and version pair should show: the keys in mode colours, the optional panels,
    // and the height of P1.
    struct Case {
        int mode, version;
        QStringList modeKeys; // the orange or pink keys
        bool upDown2, fwd2Sense, slider, stickChoice, stickPicture;
        int keyHeight;
    };
    const Case cases[] = {
        {0, 38, {"Bwd", "Fwd", "Fwd2", "Left", "P1", "Right"}, true, true, false, false, false, 35},
        {0, 37, {"Bwd", "Fwd", "Left", "P1", "Right"}, false, false, false, false, false, 40},
        {1, 38, {"Bwd", "Fwd", "Left", "P1", "Right"}, true, false, false, false, false, 40},
        {1, 30, {"Bwd", "Fwd", "Left", "P1", "Right"}, false, false, false, false, false, 40},
        {2, 41, {"P1"}, true, false, true, false, false, 35},
        {3, 41, {"P1"}, true, false, false, true, true, 35},
        {7, 41, {"Bwd", "Fwd", "Left", "P1", "Right"}, true, false, false, false, false, 40},
    };
    // One view serves every case; set() changes the version and the mode without reopening the
    // screen.
    auto *v = open<PirokView>("pirok", 41);
    for (const Case &c : cases) {
        set(v, "version", c.version);
        set(v, "mode", c.mode);
        // The keys drawn orange or pink are collected and sorted, so they can be compared with the
        // case's list.
        QStringList modeKeys;
        for (KeyButton *b : v->keyButtons())
            if (b->color() == keycolor::orange() || b->color() == keycolor::pink())
                modeKeys << b->keyId();
        std::sort(modeKeys.begin(), modeKeys.end());
        EXPECT_EQ(modeKeys, c.modeKeys) << c.mode << "/" << c.version;
        EXPECT_EQ(v->keyButton("Up2") != nullptr, c.upDown2) << c.mode << "/" << c.version;
        EXPECT_EQ(v->keyButton("Down2") != nullptr, c.upDown2);
        EXPECT_EQ(v->dropdown("senseFwd2") != nullptr, c.fwd2Sense) << c.mode << "/" << c.version;
        EXPECT_EQ(v->mouseSlider() != nullptr, c.slider) << c.mode;
        EXPECT_EQ(v->dropdown("stickMode") != nullptr, c.stickChoice) << c.mode;
        EXPECT_EQ(v->rightColumn()->findChild<QLabel *>("stickPicture") != nullptr, c.stickPicture) << c.mode;
        // The size of P1 is checked only in modes below 2 and in mode 7: its width is 150, and its
        // height follows the version.
        if (c.mode < 2 || c.mode == 7) {
            EXPECT_EQ(v->keyButton("P1")->buttonSize(), QSize(150, c.keyHeight)) << c.mode;
        }
        if (c.mode == 3) {
            EXPECT_EQ(v->keyButton("P1")->color(), keycolor::pink());
        }
        // The four sensitivity drop-downs in Game and Work; X/Y in Mouse.
        EXPECT_EQ(v->dropdown("senseBwd") != nullptr, c.mode != 2) << c.mode;
        // senseLeft is present in every mode, Mouse included.
        EXPECT_TRUE(v->dropdown("senseLeft"));
    }
    // A value outside the list shows no entry and does not fail.
    EXPECT_EQ(v->dropdown("mode")->shownText(), "");
    set(v, "wheelVel", 255);
    // The last case left mode at 7, which shows no entry; 255 is also outside the list.
    EXPECT_EQ(v->dropdown("wheelVel")->shownText(), "");
    set(v, "wheelVel", 23);
    // The shown entry is the value plus one: 23 shows "24", and 0 shows "1".
    EXPECT_EQ(v->dropdown("wheelVel")->shownText(), "24");
    set(v, "wheelVel", 0);
    EXPECT_EQ(v->dropdown("wheelVel")->shownText(), "1");
}

TEST_F(TwoBankScreen, PirokLedColourFollowsTheBank)
{
    auto *v = open<PirokView>("pirok", 41);
    set(v, "ledA", 0);
    set(v, "ledB", 1);
    // Channel 0 shows only bank A's LED drop-down, and value 0 reads "Blue".
    EXPECT_EQ(v->dropdown("ledA")->shownText(), "Blue");
    set(v, "channel", 1);
    ASSERT_TRUE(v->dropdown("ledB"));
    EXPECT_EQ(v->dropdown("ledB")->shownText(), "Green");
    // After switching to channel 1, bank B's drop-down replaces bank A's.
    EXPECT_EQ(v->dropdown("ledA"), nullptr);
}

TEST_F(TwoBankScreen, CorvelPanelsAndPlacement)
{
    for (const char *direction : {"std", "flip"}) {
        const bool flip = QString(direction) == "flip";
        auto *v = open<CorvelView>("corvel", 6, direction);
        // Corvel's key height depends on the direction, 35 or 40.
        EXPECT_EQ(v->keyButton("1")->buttonSize(), QSize(140, flip ? 40 : 35));
        // Flip swaps the order of "11" and "15" in the number row.
        EXPECT_LT(xOf(v->keyButton(flip ? "15" : "11"), v), xOf(v->keyButton(flip ? "11" : "15"), v));
        // The lower row keeps its order.
        EXPECT_LT(xOf(v->keyButton("P1"), v), xOf(v->dropdown("senseFwd"), v));
        EXPECT_LT(xOf(v->dropdown("senseFwd"), v), xOf(v->keyButton("Up"), v));
        // Modes 0, 1 and 9 all show the same 22 keys.
        for (int mode : {0, 1, 9}) {
            set(v, "mode", mode);
            EXPECT_EQ(shownKeys(v).size(), 22) << mode;
            EXPECT_TRUE(v->dropdown("senseRight"));
        }
        set(v, "mode", 2);
        // Mouse mode shows 18 keys, the mouse slider, and no backward sensitivity.
        EXPECT_EQ(shownKeys(v).size(), 15 + 2 + 1);
        EXPECT_TRUE(v->mouseSlider());
        EXPECT_EQ(v->dropdown("senseBwd"), nullptr);
        set(v, "mode", 3);
        EXPECT_TRUE(v->dropdown("stickMode"));
        EXPECT_TRUE(v->rightColumn()->findChild<QLabel *>("stickPicture"));
        EXPECT_TRUE(v->dropdown("senseRight"));
        // No LED, no macro editor.
        EXPECT_EQ(v->dropdown("led"), nullptr);
        EXPECT_EQ(v->button("macroEditor"), nullptr);
        EXPECT_TRUE(v->button("stickAdjustment"));
        stack_.reset();
    }
}

TEST_F(TwoBankScreen, SundraKeysInOneRowWhateverTheDirection)
{
    for (const char *direction : {"std", "flip"}) {
        auto *v = open<SundraView>("sundra", 5, direction);
        // Sundra's keys run 1 to 5 from left to right in both directions.
        for (int k = 1; k < 5; ++k)
            EXPECT_LT(xOf(v->keyButton(QString::number(k)), v), xOf(v->keyButton(QString::number(k + 1)), v));
        EXPECT_EQ(v->keyButton("1")->buttonSize(), QSize(140, 40));
        EXPECT_EQ(shownKeys(v).size(), 5);
        EXPECT_EQ(v->button("stickAdjustment"), nullptr);
        EXPECT_EQ(v->dropdown("channel"), nullptr);
        EXPECT_TRUE(v->dropdown("keyboard")->underline());
        EXPECT_TRUE(v->button("macroEditor"));
        EXPECT_TRUE(v->button("firmwareUpdate"));
        stack_.reset();
    }
}

TEST_F(TwoBankScreen, ControlsWriteThroughTheState)
{
    // Cell 100 holding 97 shows as "a" on key "1"; key "2" starts empty.
    auto *v = open<CorvelView>("corvel", 6, "std", {{"100", 97}});
    EXPECT_EQ(v->keyButton("1")->text(), "1 : a");
    EXPECT_EQ(v->keyButton("2")->text(), "2 : ");
    // The trace is cleared so that the comparisons below see only this step's writes.
    sim().clearTrace();
    // A drop-down choice.
    DropdownItem *speed = v->dropdown("wheelVel");
    speed->setCurrentIndex(4);
    // activated is emitted by hand, as a user's pick would emit it, since only activated drives
    // the write.
    emit speed->activated(4);
    ASSERT_TRUE(waitUntil([&] { return sim().writes(Port).contains("complete;"); }));
    EXPECT_EQ(sim().writes(Port), (QStringList{"1424;", "complete;"}));
    // Index 4 shows as "5", the same offset of one as in the mode table above.
    ASSERT_TRUE(waitUntil([&] { return v->dropdown("wheelVel")->shownText() == "5"; }));

    // A key: the key selection page, then the write.
    sim().clearTrace();
    QTest::mouseClick(v->keyButton("2"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return stack_->depth() == 2; }));
    // Closing the key selection page with a value stands for the user's choice of that key.
    stack_->close(stack_->top(), QVariant(QStringLiteral("L-Shift + a")));
    ASSERT_TRUE(waitUntil([&] { return sim().writes(Port).contains("complete;"); }));
    // One key choice sends three writes before "complete;".
    EXPECT_EQ(sim().writes(Port), (QStringList{"10197;", "151129;", "4010;", "complete;"}));
    ASSERT_TRUE(waitUntil([&] { return v->keyButton("2")->text() == "2 : L-Shift + a"; }));

    // Closed without a choice: nothing.
    sim().clearTrace();
    QTest::mouseClick(v->keyButton("3"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return stack_->depth() == 2; }));
    stack_->close(stack_->top());
    // Gives any stray write time to arrive before the trace is checked as empty.
    testenv::spin(50);
    EXPECT_TRUE(sim().writes(Port).isEmpty());

    // The menu pushes its pages without waiting.
    for (const char *name : {"firmwareUpdate", "stickAdjustment"}) {
        QTest::mouseClick(v->button(name), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return stack_->depth() == 2; })) << name;
        stack_->close(stack_->top());
        // The stack must be back to the root before the next button is clicked.
        ASSERT_TRUE(waitUntil([&] { return stack_->depth() == 1; }));
    }
}

TEST_F(TwoBankScreen, AnUnfinishedSaveIsNeverOfferedAndGoesWithTheNextSave)
{
    const QString folder = testenv::dataFolder() + "/user/preset/tavrik-pirok";
    // A file in the form of an unfinished save is planted; its path is kept so that its removal
    // can be checked.
    const QString leftover = testenv::plantLeftover(folder, "tavrik-pirok\nwhole");
    testenv::putBytes(folder + "/kept", "old");
    testenv::putBytes(folder + "/.hidden", "mine");
    auto *v = open<PirokView>("pirok", 41);
    QListWidget *list = v->presets()->list();
    const auto shown = [list] { return testenv::rowTexts(list); };
    // Only the two real files are listed; the leftover is never offered.
    ASSERT_TRUE(waitUntil([&] { return list->count() == 2; }));
    EXPECT_EQ(shown(), (QStringList{".hidden", "kept"}));
    EXPECT_EQ(v->state().presetFileNames(), (QStringList{".hidden", "kept"}));
    // Row 1 of the sorted list is "kept".
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    ASSERT_TRUE(waitUntil([&] { return v->state().selectedPreset() == 1; }));
    StatusRecord status(&v->state());
    QTest::mouseClick(v->presets()->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(status.waitFor("Preset file saved."));
    // The save removes the leftover, rewrites "kept" starting with the model's header line, and
    // leaves ".hidden" alone.
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_TRUE(testenv::bytesOf(folder + "/kept").startsWith("tavrik-pirok\n"));
    EXPECT_EQ(testenv::bytesOf(folder + "/.hidden"), "mine");
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{".hidden", "kept"}));
}

// "Save as" refuses a name of the writer's own form and writes nothing; any
// other name, a short word of the writer's old form too, is saved, listed and
// kept through the saves beside it, as a file of that kind already there is.
TEST_F(TwoBankScreen, SaveAsKeepsEveryUsersNameAndRefusesTheWritersOwnForm)
{
    const QString folder = testenv::dataFolder() + "/user/preset/tavrik-pirok";
    QDir().mkpath(folder);
    // A user's file whose name merely looks temporary must still be listed and kept.
    testenv::putBytes(folder + "/.tavrik-notes.tmp", "mine");
    auto *v = open<PirokView>("pirok", 41);
    QListWidget *list = v->presets()->list();
    const auto shown = [list] { return testenv::rowTexts(list); };
    const auto onDisk = [&folder] { return testenv::entriesOf(folder); };
    const auto saveAs = [&](const QString &name) {
        QTest::mouseClick(v->presets()->saveAsButton(), Qt::LeftButton);
        TextEditingDialog *d = nullptr;
        // The dialog is found as a child of the stack, then the test waits for its OK button to
        // show before typing.
        ASSERT_TRUE(waitUntil([&] { return (d = stack_->findChild<TextEditingDialog *>()) != nullptr; }));
        ASSERT_TRUE(waitUntil([&] { return d->okButton()->isVisible(); }));
        d->field()->setText(name);
        QTest::keyClick(d->field(), Qt::Key_Return);
        // The barrier goes by a deferred delete, which only the test's own wait delivers.
        ASSERT_TRUE(QTest::qWaitFor([&] { return stack_->findChild<TextEditingDialog *>() == nullptr; }, 30000));
    };
    ASSERT_TRUE(waitUntil([&] { return shown() == QStringList{".tavrik-notes.tmp"}; }));
    StatusRecord status(&v->state());

    // kLeftoverName is the writer's own form, so it is refused and nothing is added on disk.
    saveAs(testenv::kLeftoverName);
    ASSERT_TRUE(status.waitFor("Fail to write, Please retry."));
    EXPECT_EQ(onDisk(), QStringList{".tavrik-notes.tmp"});

    // Another name of a temporary look is saved, listed and given the model's header.
    saveAs(".tavrik-backup.tmp");
    ASSERT_TRUE(status.waitFor("Preset file saved."));
    ASSERT_TRUE(waitUntil([&] { return list->count() == 2; }));
    EXPECT_EQ(shown(), (QStringList{".tavrik-backup.tmp", ".tavrik-notes.tmp"}));
    const QByteArray saved = testenv::bytesOf(folder + "/.tavrik-backup.tmp");
    EXPECT_TRUE(saved.startsWith("tavrik-pirok\n")) << saved.left(40).toStdString();
    EXPECT_EQ(testenv::bytesOf(folder + "/.tavrik-notes.tmp"), "mine");

    // "Save" over the file that was there before: the new one stays.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    ASSERT_TRUE(waitUntil([&] { return v->state().selectedPreset() == 1; }));
    QTest::mouseClick(v->presets()->saveButton(), Qt::LeftButton);
    // "Save" overwrites the notes file with the same content the backup holds, and both files
    // stay.
    ASSERT_TRUE(waitUntil([&] { return testenv::bytesOf(folder + "/.tavrik-notes.tmp") == saved; }));
    EXPECT_EQ(testenv::bytesOf(folder + "/.tavrik-backup.tmp"), saved);
    EXPECT_EQ(onDisk(), (QStringList{".tavrik-backup.tmp", ".tavrik-notes.tmp"}));
    ASSERT_TRUE(waitUntil([&] { return shown() == QStringList{".tavrik-backup.tmp", ".tavrik-notes.tmp"}; }));
}

TEST_F(TwoBankScreen, BusyOverlayCoversTheScreenWhileReading)
{
    // The view is built by hand rather than with open(), which would wait out the very reading the
    // overlay must be seen during.
    SetUpPorts(config("pirok", 41, {{"100", 97}}));
    auto *v = new PirokView("tavrik-pirok", "std", Port);
    stack_ = std::make_unique<PageStack>();
    stack_->setRoot(v);
    stack_->show();
    // The overlay may not exist until the read starts, so its presence is checked first.
    ASSERT_TRUE(waitUntil([&] { return v->overlay() && v->overlay()->isLoading(); }));
    ASSERT_TRUE(waitUntil([&] { return !v->overlay()->isLoading(); }));
    EXPECT_EQ(v->keyButton("1")->text(), "1 : a");
}

TEST_F(TwoBankScreen, ClosingMidDumpLeavesTheTablesFilled)
{
    // A script on the "read100;" reply lets the screen close while that reply is still coming in.
    const QJsonObject late{{"command", "read100;"}, {"cuts", QJsonArray{40, 200}}, {"gapMs", 5}};
    SetUpPorts(withScripts(config("pirok", 41, {{"100", 97}, {"140", 113}}), QJsonArray{late}));
    auto *v = new PirokView("tavrik-pirok", "std", Port);
    stack_ = std::make_unique<PageStack>();
    stack_->setRoot(v);
    stack_->show();
    ASSERT_TRUE(waitUntil([&] { return sim().writes(Port).contains("read100;"); }));
    stack_.reset(); // the screen goes while the dump comes in
    // The tables still fill after the view is gone: cell 140 holding 113 gives "q" for "Right".
    ASSERT_TRUE(waitUntil([&] { return pirokKeys()->valueOr("Right", "") == "q"; }));
    EXPECT_EQ(pirokKeys()->valueOr("1", ""), "a");
}

namespace {
// The key button of the page's panel named by its qwerty label.
KB *keyNamed(QWidget *page, const QString &baseName)
{
    // Returns the first key whose base name matches, or nullptr when none does.
    for (KB *kb : page->findChildren<KB *>())
        if (kb->baseName() == baseName)
            return kb;
    return nullptr;
}
} // namespace

TEST_F(TwoBankScreen, KeySelectionOffersTheLabelsTheWriteEncodesWith)
{
    struct Case {
        const char *name;
        int keyboard;       // what the device reports
        bool failLayout;    // then "azerty" is chosen and its write fails
        const char *baseName;
        const char *shown;
        QString write;      // key "1" of bank A
    };
    const Case cases[] = {
        // A layout outside the four keeps the list in use (qwerty-jis at first):
        // a full keyboard whose ":" key is "+", written with the code of ":" (58).
        {"layout 7", 7, false, ":", "+", "10058;"},
        // After a failed "azerty" write the labels stay qwerty: "a" is "a" (97), not "q".
        {"failed layout write", 0, true, "a", "a", "10097;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The layout write "9072;" fails five times over.
        const QJsonObject fail{{"command", "9072;"}, {"failWrite", true}, {"times", 5}};
        SetUpPorts(withScripts(config("pirok", 41, {{"907", c.keyboard}, {"198", 0}}),
                               c.failLayout ? QJsonArray{fail} : QJsonArray{}));
        // Reset again for each case, since SetUp resets the tables only once per test.
        resetModelTables();
        auto *v = new PirokView("tavrik-pirok", "std", Port);
        stack_ = std::make_unique<PageStack>();
        stack_->resize(1400, 1000);
        stack_->setRoot(v);
        stack_->show();
        ASSERT_TRUE(waitUntil([&] { return sim().writes(Port).contains("read100;") && !v->state().isReading(); }));
        if (c.failLayout) {
            // run() drives the coroutine to its end on the event loop and rethrows any error it
            // raised.
            testenv::run(v->state().keyboardUpdate("keyboard", "azerty"));
            // The parameter holds 2 even though the write failed, yet the labels are expected to
            // stay qwerty.
            ASSERT_EQ(v->state().param("keyboard"), 2);
        }
        QTest::mouseClick(v->keyButton("1"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return stack_->depth() == 2; }));
        auto *page = qobject_cast<KeySelection *>(stack_->top());
        ASSERT_NE(page, nullptr);
        // Lets the panel finish building its labels before a key is looked up.
        testenv::spin(10);
        KB *key = keyNamed(page, c.baseName);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->shownLabel(), QString::fromUtf8(c.shown));
        // More than 60 offered keys means a full keyboard is in use.
        EXPECT_GT(keyinput::offeredKeys(page->panel()).size(), 60);
        sim().clearTrace();
        keyinput::pressAndSettle(key);
        keyinput::pressAndSettle(keyinput::button(page, "okButton"));
        ASSERT_TRUE(waitUntil([&] { return sim().writes(Port).contains("complete;"); }));
        // The first write belongs to key "1" of bank A.
        EXPECT_EQ(sim().writes(Port).value(0), c.write);
        // The key table holds the label that was shown, not the one the write encoded with.
        EXPECT_EQ(v->state().keys().valueOr("1", "?"), QString::fromUtf8(c.shown));
        // The view is closed before the next case sets up its ports again.
        stack_.reset();
    }
}

// For screenshots under Xvfb, run by hand: the model in TWO_BANK_SHOT
// ("pirok", "corvel", "sundra"), dark when TWO_BANK_DARK is set; the window
// stays up for TWO_BANK_SHOT_MS.
TEST_F(TwoBankScreen, DISABLED_ShowForAScreenshot)
{
    const QString model = qEnvironmentVariable("TWO_BANK_SHOT", "pirok");
    // A dark display when TWO_BANK_DARK is set at all, a light one otherwise.
    setDisplayMode(qEnvironmentVariableIsSet("TWO_BANK_DARK") ? 1 : 0);
    QJsonObject cells{{"100", 97}, {"150", 129}, {"101", 98}, {"102", 99}, {"400", 128}, {"119", 122},
                      {"120", 32}, {"115", 218}, {"116", 217}, {"441", 49}, {"104", 120}, {"142", 2}, {"907", 0}};
    // Pirok and Corvel both take cell 198 from TWO_BANK_MODE; Sundra gets no such cell.
    if (model == "pirok")
        cells.insert("198", qEnvironmentVariableIntValue("TWO_BANK_MODE"));
    else if (model == "corvel")
        cells.insert("198", qEnvironmentVariableIntValue("TWO_BANK_MODE"));
    // Pirok opens at version 41, and the other models at version 6.
    SetUpPorts(config(model, model == "pirok" ? 41 : 6, cells));
    tavrik::setDelayScale(0.25);
    stack_ = std::make_unique<PageStack>();
    stack_->setWindowTitle("Tavrik-Device Key Setting Tool");
    stack_->resize(1400, 900);
    stack_->setRoot(new DeviceSetting("tavrik-" + model, qEnvironmentVariable("TWO_BANK_DIR", "std"), Port));
    stack_->show();
    // The window stays up for TWO_BANK_SHOT_MS, or for 6000 ms when that is unset or not positive.
    testenv::spin(qEnvironmentVariableIntValue("TWO_BANK_SHOT_MS") > 0 ? qEnvironmentVariableIntValue("TWO_BANK_SHOT_MS")
                                                                     : 6000);
}
