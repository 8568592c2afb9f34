// Writing a macro program into a simulated device: the cells on the wire, the
// open modes, the refusals, the failures and the file kept after a write.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "common/async.h"
#include "common/const/key_catalogue.h"
#include "macro_editor_state.h"
#include "support/link_fixture.h"
#include "support/qtry.h"
#include "support/status_record.h"

// Lets gtest print QString values in failure messages.
inline std::ostream &operator<<(std::ostream &os, const QString &s) { return os << s.toStdString(); }

namespace {

// Two simulated serial ports: Pirok on /dev/ttyLeo with three-digit addresses, and Gallix on
// /dev/ttyR4. SetUp hands these to the device simulation before each test.
const char kConfig[] = R"({"ports": [
  {"name": "/dev/ttyLeo", "product": "Arduino Leonardo", "manufacturer": "Arduino LLC",
   "device": {"id": "tavrik-pirok", "version": 7, "direction": 0, "addressWidth": 3}},
  {"name": "/dev/ttyR4", "product": "UNO R4 Minima", "manufacturer": "Arduino",
   "device": {"id": "tavrik-gallix", "version": 44, "direction": 0}}
]})";

const QString Leo = QStringLiteral("/dev/ttyLeo");
const QString R4 = QStringLiteral("/dev/ttyR4");

constexpr int kWriteOnly = 2; // SP_MODE_WRITE
constexpr int kReadWrite = 3; // SP_MODE_READ_WRITE

QString readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(f.readAll());
}

class MacroWrite : public testenv::DeviceLinkTest {
protected:
    void SetUp() override
    {
        SetUpPorts(kConfig);
        // Scales the device delays down to 5% so retries and pauses finish quickly. TearDown puts
        // the scale back to 1.0 so no later test inherits it.
        tavrik::setDelayScale(0.05);
    }
    void TearDown() override { tavrik::setDelayScale(1.0); }

    // Builds an editor state for one port and device with the label list that device's screens use
    // (Legacy for Pirok). It then waits up to five seconds for the first file listing, counting a
    // listing already emitted during initState.
    std::shared_ptr<MacroEditorState> editor(const QString &port, const QString &id)
    {
        const bool legacy = id == QLatin1String("tavrik-pirok");
        auto s = MacroEditorState::create(port, id,
                                          *keycat::screenLabelList(legacy ? KeyCatalogue::Legacy : KeyCatalogue::Extended, 0),
                                          std::make_shared<ParamMap>());
        QSignalSpy listed(s.get(), &MacroEditorState::filesListed);
        s->initState();
        EXPECT_TRUE(listed.count() > 0 || listed.wait(5000));
        return s;
    }

    // The last message shown: its timer may already have cleared the line.
    static QString lastShown(const StatusRecord &status)
    {
        return status.shown().isEmpty() ? QString() : status.shown().last();
    }
    // Macro files are kept per device id and named by the two-digit macro number, such as 01 or
    // 12.
    static QString macroFile(const QString &id, const QString &name)
    {
        return testenv::dataFolder() + "/user/macro/" + id + "/" + name;
    }

    // Installs a failure description on the simulated port. If the simulator rejects the
    // description, the test fails with the simulator's error.
    static void fail(const QString &port, const char *failure)
    {
        ASSERT_TRUE(sim().setFailure(port, QJsonDocument::fromJson(failure).object())) << sim().lastError();
    }

    // The mode of every open of the port so far, in order. This tells the write-only header opens
    // apart from the read-write exchanges.
    static QList<int> openModes(const QString &port)
    {
        QList<int> modes;
        for (const auto &e : sim().events(port, "open"))
            modes << e.mode;
        return modes;
    }
};

} // namespace

TEST_F(MacroWrite, ShortFormProgramReachesTheCellsAndItsFile)
{
    auto s = editor(Leo, "tavrik-pirok");
    s->setSteps({"Press Key => a", "Wait msec => 30", "Release Key => a"});
    s->setIterationText("3");
    QSignalSpy status(s.get(), &MacroEditorState::statusShown);
    QList<bool> loading;
    // Records only changes of isLoading, so the expected trace {true, false} means the overlay
    // went up once and came down once.
    QObject::connect(s.get(), &MacroEditorState::changed, [&] {
        if (loading.isEmpty() || loading.last() != s->isLoading())
            loading << s->isLoading();
    });

    // Runs the whole write to its end before anything is checked.
    testenv::run(s->flashMacro("1"));

    const QStringList expected{"0001;", "0013;", "0031;", "00497;", "005000;", "0064;",
                               "00750;", "008001;", "0092;", "01097;", "011000;", "012000;"};
    // The same twelve commands, in the same order, as the encoding's short-form worked example.
    EXPECT_EQ(sim().writes(Leo), expected);
    // The header through the retrying write on a write-only port, the rest one exchange each.
    QList<int> modes{kWriteOnly, kWriteOnly};
    for (int i = 2; i < expected.size(); ++i)
        modes << kReadWrite;
    EXPECT_EQ(openModes(Leo), modes);
    EXPECT_FALSE(sim().writes(Leo).contains("complete;"));
    EXPECT_TRUE(sim().events(Leo, "read").isEmpty()) << "no reply is read";
    // Both value forms land in the three-digit cells.
    EXPECT_EQ(sim().cell(Leo, "000"), 1);
    EXPECT_EQ(sim().cell(Leo, "001"), 3);
    EXPECT_EQ(sim().cell(Leo, "004"), 97);
    EXPECT_EQ(sim().cell(Leo, "005"), 0);
    EXPECT_EQ(sim().cell(Leo, "007"), 50);
    EXPECT_EQ(sim().cell(Leo, "008"), 1);
    EXPECT_EQ(sim().cell(Leo, "012"), 0);
    EXPECT_FALSE(sim().cell(Leo, "002").has_value()) << "base + 2 is not written";

    EXPECT_EQ(loading, (QList<bool>{true, false}));
    ASSERT_GE(status.count(), 1);
    EXPECT_EQ(status.last()[0].toString(), "Macro has been written.");
    // The success message stays for 5 seconds. The file is named 01 and records iteration 3 and
    // mode 1.
    EXPECT_EQ(status.last()[1].toInt(), 5);
    EXPECT_EQ(readAll(macroFile("tavrik-pirok", "01")),
              "tavrik-pirok\n3\n1\n0\nPress Key => a\nWait msec => 30\nRelease Key => a");
    QSignalSpy listed(s.get(), &MacroEditorState::filesListed);
    QTRY_VERIFY(s->macroFileNames().contains("01"));
}

TEST_F(MacroWrite, LongFormPairProgramReachesTheCells)
{
    auto s = editor(R4, "tavrik-gallix");
    // DualTrigger is mode 2, which becomes the value of cell 3550.
    s->changeIterationMode("iterationMode", "DualTrigger");
    s->setSteps({"Press Write => L-Shift + a", "Release Write => a"});
    testenv::run(s->flashMacro("12"));

    // Macro 12 starts at 3550.
    const QStringList expected{"35502;",    "35511;",    "35537;",    "355497;",   "35550;",   "3556000;",
                               "3557129;",  "35580;",    "3559000;",  "3560000;",  "3561000;", "35628;",
                               "356397;",   "35640;",    "3565000;",  "35660;",    "35670;",   "3568000;",
                               "3569000;",  "3570000;",  "3571000;"};
    EXPECT_EQ(sim().writes(R4), expected);
    // Only the first three opens are checked: two write-only opens for the header, then
    // read-write.
    EXPECT_EQ(openModes(R4).mid(0, 3), (QList<int>{kWriteOnly, kWriteOnly, kReadWrite}));
    EXPECT_EQ(sim().cell(R4, "3550"), 2);
    // L-Shift's 129 lands in the first modifier cell, 3550 + 7.
    EXPECT_EQ(sim().cell(R4, "3557"), 129);
    EXPECT_EQ(sim().cell(R4, "3571"), 0);
    EXPECT_EQ(readAll(macroFile("tavrik-gallix", "12")),
              "tavrik-gallix\n1\n2\n0\nPress Write => L-Shift + a\nRelease Write => a");
}

TEST_F(MacroWrite, RefusedProgramSendsNothing)
{
    struct Case {
        const char *name;
        QStringList steps;
        QString iteration;
        QString text;
        int seconds;
    };
    // A check refusal shows its message after "Error:" for that check's seconds, while a step that
    // cannot be written shows the general write failure. None of them opens the port, raises the
    // overlay or leaves a file.
    const Case cases[] = {
        {"no steps", {}, "1", "Error:\nInput Macro commands.", 5},
        {"trigger kind in mode 1", {"Press Write => a"}, "1", "Error:\nPress Write & Release write cannot be used.", 10},
        {"iteration 256", {"Press Key => a"}, "256", "Error:\nIteration must be less than 255.", 5},
        {"unknown label", {"Press Key => a", "Press Key => ???"}, "1", "Fail to write, Please retry.", 5},
    };
    for (const Case &c : cases) {
        // Each case gets a fresh editor on the same port, whose open events must stay empty.
        auto s = editor(R4, "tavrik-gallix");
        s->setSteps(c.steps);
        s->setIterationText(c.iteration);
        QSignalSpy status(s.get(), &MacroEditorState::statusShown);
        bool everLoading = false;
        QObject::connect(s.get(), &MacroEditorState::changed, [&] { everLoading |= s->isLoading(); });
        testenv::run(s->flashMacro("1"));
        EXPECT_TRUE(sim().events(R4, "open").isEmpty()) << c.name;
        EXPECT_FALSE(everLoading) << c.name << ": no overlay";
        ASSERT_EQ(status.count(), 1) << c.name;
        EXPECT_EQ(status[0][0].toString(), c.text) << c.name;
        EXPECT_EQ(status[0][1].toInt(), c.seconds) << c.name;
        EXPECT_FALSE(QFile::exists(macroFile("tavrik-gallix", "01"))) << c.name;
    }
}

TEST_F(MacroWrite, HeaderTakesUpToFiveAttempts)
{
    auto s = editor(R4, "tavrik-gallix");
    const StatusRecord status(s.get());
    s->setSteps({"Press Key => a"});
    // Four failed opens leave a fifth attempt for the header, which succeeds, so the whole block
    // is written and the file is kept.
    fail(R4, R"({"openFails": 4})");
    testenv::run(s->flashMacro("1"));
    EXPECT_EQ(sim().writes(R4), (QStringList{"30001;", "30011;", "30031;", "300497;", "30050;", "3006000;"}));
    EXPECT_EQ(lastShown(status), "Macro has been written.");
    EXPECT_TRUE(QFile::exists(macroFile("tavrik-gallix", "01")));
}

TEST_F(MacroWrite, FailedHeaderStopsTheWrite)
{
    auto s = editor(Leo, "tavrik-pirok");
    const StatusRecord status(s.get());
    s->setSteps({"Press Key => a"});
    // Five failed opens use up every attempt, so no cell is written and flashEnded reports false.
    fail(Leo, R"({"openFails": 5})");
    QSignalSpy ended(s.get(), &MacroEditorState::flashEnded);
    testenv::run(s->flashMacro("1"));
    EXPECT_EQ(sim().events(Leo, "open").size(), 5) << "five attempts at the mode cell";
    EXPECT_TRUE(sim().writes(Leo).isEmpty());
    EXPECT_FALSE(s->isLoading());
    EXPECT_EQ(lastShown(status), "Fail to write, Please retry.");
    ASSERT_EQ(ended.count(), 1);
    EXPECT_FALSE(ended[0][0].toBool());
    EXPECT_FALSE(QFile::exists(macroFile("tavrik-pirok", "01")));
}

TEST_F(MacroWrite, FailedWriteOnlyOpensStopTheWriteAtTheHeader)
{
    auto s = editor(R4, "tavrik-gallix");
    const StatusRecord status(s.get());
    s->setSteps({"Press Key => a"});
    // The write-only opens fail five times in a row, and the write gives up before any cell.
    ASSERT_TRUE(sim().addScript(R4, QByteArray(R"({"open": "write", "times": 5})")));
    testenv::run(s->flashMacro("1"));
    EXPECT_EQ(openModes(R4), (QList<int>{kWriteOnly, kWriteOnly, kWriteOnly, kWriteOnly, kWriteOnly}));
    EXPECT_TRUE(sim().writes(R4).isEmpty());
    EXPECT_EQ(lastShown(status), "Fail to write, Please retry.");
    EXPECT_FALSE(QFile::exists(macroFile("tavrik-gallix", "01")));
}

TEST_F(MacroWrite, FailedIterationCellStopsTheWrite)
{
    auto s = editor(Leo, "tavrik-pirok");
    const StatusRecord status(s.get());
    s->setSteps({"Press Key => a"});
    // The mode cell goes through, but the iteration cell fails all five of its attempts. So only
    // 0001; is recorded as written, and no step cell is sent.
    ASSERT_TRUE(sim().addScript(Leo, QByteArray(R"({"command": "0011;", "failWrite": true, "times": 5})")));
    testenv::run(s->flashMacro("1"));
    EXPECT_EQ(sim().writes(Leo), QStringList{"0001;"});
    EXPECT_EQ(sim().events(Leo, "write").size(), 6) << "the mode cell and five attempts at the iteration cell";
    EXPECT_EQ(lastShown(status), "Fail to write, Please retry.");
    EXPECT_FALSE(QFile::exists(macroFile("tavrik-pirok", "01")));
}

// A step cell that fails does not stop the block, but the write is not
// reported as done and no copy is kept.
TEST_F(MacroWrite, FailedStepCellSendsTheRestAndReportsTheFailure)
{
    struct Case {
        const char *name;
        const char *failing;
    };
    const Case cases[] = {{"a step cell", "0064;"}, {"the terminator", "009000;"}};
    for (const Case &c : cases) {
        // The trace and the folder are cleared so one case's writes and file cannot leak into the
        // next.
        sim().clearTrace();
        QDir(testenv::dataFolder() + "/user/macro/tavrik-pirok").removeRecursively();
        auto s = editor(Leo, "tavrik-pirok");
        const StatusRecord status(s.get());
        s->setSteps({"Press Key => a", "Wait msec => 30"});
        ASSERT_TRUE(sim().addScript(Leo, QJsonObject{{"command", c.failing}, {"failWrite", true}}));
        QSignalSpy ended(s.get(), &MacroEditorState::flashEnded);
        testenv::run(s->flashMacro("1"));
        QStringList attempted;
        for (const auto &e : sim().events(Leo, "write"))
            attempted << (e.result < 0 ? QString("failed ") + c.failing : e.text);
        // Pirok macro 1 holds a key step, then a 30 msec wait raised to 50, with the terminator at
        // 009.
        QStringList all{"0001;", "0011;", "0031;", "00497;", "005000;", "0064;", "00750;", "008001;", "009000;"};
        all[all.indexOf(c.failing)] = QString("failed ") + c.failing;
        EXPECT_EQ(attempted, all) << c.name;
        EXPECT_FALSE(s->isLoading()) << c.name;
        EXPECT_EQ(lastShown(status), "Fail to write, Please retry.") << c.name;
        ASSERT_EQ(ended.count(), 1);
        EXPECT_FALSE(ended[0][0].toBool()) << c.name;
        EXPECT_FALSE(QFile::exists(macroFile("tavrik-pirok", "01"))) << c.name;
    }
}

TEST_F(MacroWrite, ClosedPageFinishesTheWriteAndTheFileSilently)
{
    auto s = editor(Leo, "tavrik-pirok");
    s->setSteps({"Write Key => a", "Macro => Macro.12"});
    QSignalSpy status(s.get(), &MacroEditorState::statusShown);
    const std::weak_ptr<MacroEditorState> weak = s;
    // Starts the write without waiting for it, then hides the page and drops the test's own
    // reference. The running write keeps the state alive until it ends.
    tavrik::startDetached(s->flashMacro("7"), "test write");
    s->setShown(false);
    s.reset();
    ASSERT_FALSE(weak.expired()) << "the write keeps its state";
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(macroFile("tavrik-pirok", "07")), 30000);
    // Macro 7 on Pirok starts at 600. Write Key carries 50 in its third cell, and Macro.12 goes
    // out as 11.
    EXPECT_EQ(sim().writes(Leo), (QStringList{"6001;", "6011;", "6033;", "60497;", "60550;", "6066;", "60711;",
                                              "608000;", "609000;"}));
    // Once the write has ended, the state is released, and because the page was hidden no status
    // was shown at all.
    QTRY_VERIFY(weak.expired());
    EXPECT_EQ(status.count(), 0);
}
