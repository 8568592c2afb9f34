// One whole road: from a settings screen's "Macro Editor" button through a
// step picked on the key selection page to the macro block in the device and
// the file kept for it.
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "keySelection.h"
#include "macroEditor.h"
#include "macro_editor_state.h"
#include "support/screen_rig.h"
#include "support/status_record.h"
#include "support/test_env.h"

using screenrig::portName;
using shellrig::sim;
using shellrig::waitFor;

TEST(MacroRoad, FromTheChannelScreenIntoTheCellsAndTheFile)
{
    ASSERT_TRUE(sim().ok()) << sim().loadError().toStdString();
    auto rig = screenrig::open("quimbel", "std", 0);
    ASSERT_TRUE(rig);
    MacroEditor *editor = screenrig::openMacroEditor(*rig);
    ASSERT_NE(editor, nullptr);
    MacroEditorState &state = editor->state();
    EXPECT_EQ(state.address(), portName);
    EXPECT_EQ(state.deviceName(), "tavrik-quimbel");

    // "Write Key" by a double click, "a" with a modifier picked on the key page.
    screenrig::addWriteKeyStep(editor);
    KeySelection *keys = nullptr;
    ASSERT_TRUE(waitFor([&] { return (keys = qobject_cast<KeySelection *>(rig->stack->top())) != nullptr; }));
    EXPECT_EQ(keys->state().fromMacro(), 1);
    keys->state().setKey("L-Shift + a");
    QTest::mouseClick(keys->findChild<QPushButton *>("okButton"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return state.steps() == QStringList{"Write Key => a"}; }));

    const qsizetype before = sim().writes(portName).size();
    StatusRecord status(&state);
    QTest::mouseClick(editor->macroButtons()[4], Qt::LeftButton);
    ASSERT_TRUE(status.waitFor("Macro has been written.", 20000));
    // Macro 5 starts at 3200; "a" is 97 and no function key.
    EXPECT_EQ(sim().writes(portName).mid(before),
              (QStringList{"32001;", "32011;", "32033;", "320497;", "32050;", "3206000;"}));
    const QJsonObject cells = sim().state(portName)["cells"].toObject();
    EXPECT_EQ(cells["3200"].toInt(-1), 1);
    EXPECT_EQ(cells["3203"].toInt(-1), 3);
    EXPECT_EQ(cells["3204"].toInt(-1), 97);
    EXPECT_EQ(cells["3206"].toInt(-1), 0);
    QFile file(testenv::dataFolder() + "/user/macro/tavrik-quimbel/05");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), "tavrik-quimbel\n1\n1\n0\nWrite Key => a");

    // Back on the screen, which the page did not change.
    // The page takes clicks again once it has shown the end of the write.
    auto *home = editor->findChild<QPushButton *>("backHomeButton");
    ASSERT_TRUE(waitFor([&] { return home->isEnabled(); }));
    QTest::mouseClick(home, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return rig->stack->depth() == 1; }));
}
