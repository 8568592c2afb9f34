// The macro program: its checks and its cells, as a table against the
// examples and limits of the device's macro block.
#include <gtest/gtest.h>

#include "common/const/key_catalogue.h"
#include "device/device_registry.h"
#include "macro_program.h"

// Lets gtest print QString values, both in streamed failure messages and when an EXPECT_EQ on two
// QStrings fails, by converting them to std::string.
inline std::ostream &operator<<(std::ostream &os, const QString &s) { return os << s.toStdString(); }

namespace {

// Looks a device profile up in the registry by its id. A failed lookup is recorded as a test
// failure that names the id.
const DeviceProfile &profile(const char *id)
{
    const DeviceProfile *p = DeviceRegistry::get(QString::fromLatin1(id));
    EXPECT_NE(p, nullptr) << id;
    return *p;
}

// The label list a settings screen hands over under the qwerty layout.
QStringList labelsOf(const char *id)
{
    // Devices updated through avrdude take the Legacy catalogue and all others take the Extended
    // one. A label's position in this list matches its code's position in the profile's keyCodes,
    // which the function-key test relies on when it indexes both by the same position.
    const bool legacy = profile(id).updateMethod == QLatin1String("avrdude");
    return *keycat::screenLabelList(legacy ? KeyCatalogue::Legacy : KeyCatalogue::Extended, 0);
}

// The commands on the wire, in order.
QStringList commandsOf(const macro::Encoding &e)
{
    // Each cell renders as its address, then its value, then a semicolon. For example, Cell{"008",
    // "001"} gives "008001;", so this list is exactly what goes out to the device.
    QStringList out;
    for (const macro::Cell &c : e.cells)
        out << c.command();
    return out;
}

// Encodes with the named device's profile and label list. The macro number defaults to "1", whose
// block starts at 000 on Pirok and at 3000 on Gallix.
macro::Encoding encode(const char *id, const macro::Program &p, const char *number = "1")
{
    return macro::encode(profile(id), p, labelsOf(id), QString::fromLatin1(number));
}

} // namespace

// ---------------------------------------------------------------- worked examples

TEST(MacroEncoding, ShortFormExampleByteForByte)
{
    // Program fields are mode, iteration, steps and wait time. Mode 1 and iteration 3 fill cells
    // 000 and 001, cell 002 is skipped, and each short-form step then takes three cells from 003.
    // Wait msec 30 is raised to 50 and sent as 50 and 001. The terminator lands at 003 + 3 × 3 =
    // 012.
    const auto e = encode("tavrik-pirok", {1, 3, {"Press Key => a", "Wait msec => 30", "Release Key => a"}, 50});
    // The streamed refusal key is only evaluated when the assertion fails, that is, when the
    // program was refused and a refusal is set.
    ASSERT_TRUE(e.ok()) << e.refusal->key;
    EXPECT_EQ(commandsOf(e), (QStringList{"0001;", "0013;", "0031;", "00497;", "005000;", "0064;", "00750;",
                                          "008001;", "0092;", "01097;", "011000;", "012000;"}));
    // Short-form addresses keep three digits, while each value keeps the form it is sent in: the
    // mode is "1", but a wait's second cell is "001".
    EXPECT_EQ(e.cells.first(), (macro::Cell{"000", "1"}));
    EXPECT_EQ(e.cells[7], (macro::Cell{"008", "001"}));
}

TEST(MacroEncoding, LongFormPairExampleByteForByte)
{
    // In the pair modes each step takes nine cells. Press Write is kind 7 at 3003, with key 97 at
    // 3004 and L-Shift as 129 at 3007. Release Write is kind 8 from 3012, and the terminator sits
    // at 3003 + 2 × 9 = 3021.
    const auto e = encode("tavrik-gallix", {2, 1, {"Press Write => L-Shift + a", "Release Write => a"}});
    ASSERT_TRUE(e.ok()) << e.refusal->key;
    EXPECT_EQ(commandsOf(e),
              (QStringList{"30002;", "30011;",
                           "30037;", "300497;", "30050;", "3006000;", "3007129;", "30080;", "3009000;", "3010000;",
                           "3011000;",
                           "30128;", "301397;", "30140;", "3015000;", "30160;", "30170;", "3018000;", "3019000;",
                           "3020000;",
                           "3021000;"}));
}

// ---------------------------------------------------------------- the checks

namespace {

// One row of the check table: a device and program, the refusal key expected for them, and how
// many seconds that message is shown.
struct CheckCase {
    const char *name;
    const char *device;
    macro::Program program;
    const char *key; // "" when the program is written
    int seconds = 5;
};

// Builds n copies of one step, for probing the step-count limits.
QStringList repeated(const QString &step, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << step;
    return out;
}

} // namespace

TEST(MacroEncoding, ChecksInOrder)
{
    const QStringList pair{"Press Write => a", "Release Write => a"};
    const QStringList key{"Press Key => a"};
    // The rows pin down which check wins when several apply. Sixteen steps beat the pair rules, an
    // unmatched trigger kind beats iteration 300, and Pirok's iteration check runs before its wait
    // check. Only unmatched trigger kinds are shown for 10 seconds. Iteration must lie in 0..255,
    // and so must Pirok's wait time, while Gallix lets any wait time through.
    const CheckCase cases[] = {
        {"no steps", "tavrik-gallix", {1, 1, {}}, "macro.errCommand"},
        {"15 steps", "tavrik-gallix", {0, 1, repeated("Press Key => a", 15)}, ""},
        {"16 steps", "tavrik-gallix", {0, 1, repeated("Press Key => a", 16)}, "macro.errCommandLess15"},
        {"16 steps before the pair rules", "tavrik-gallix", {2, 2, repeated("Press Write => a", 16)},
         "macro.errCommandLess15"},
        {"pair mode iteration 2", "tavrik-gallix", {4, 2, {"Tap Write => a", "Press Key => a"}},
         "macro.errIterationMust1"},
        {"pair mode iteration 0", "tavrik-gallix", {2, 0, pair}, "macro.errIterationMust1"},
        {"pair mode one step", "tavrik-gallix", {2, 1, {"Press Write => a"}}, "macro.errCommandLess2"},
        {"pair mode three steps", "tavrik-gallix", {3, 1, {"Hold Write => a", "Tap Write => a", "Tap Write => a"}},
         "macro.errCommandLess2"},
        {"dual trigger first", "tavrik-gallix", {2, 1, {"Release Write => a", "Release Write => a"}},
         "macro.errCommandDualTrigger1"},
        {"dual trigger second", "tavrik-gallix", {2, 1, {"Press Write => a", "Press Write => a"}},
         "macro.errCommandDualTrigger2"},
        {"tap hold swapped", "tavrik-gallix", {3, 1, {"Tap Write => a", "Hold Write => a"}},
         "macro.errCommandTapHold1"},
        {"tap hold second", "tavrik-gallix", {3, 1, {"Hold Write => a", "Press Key => a"}},
         "macro.errCommandTapHold2"},
        {"double tap first", "tavrik-gallix", {4, 1, {"Press Key => a", "DoubleTap Write => a"}},
         "macro.errCommandDoubleTap1"},
        {"double tap second", "tavrik-gallix", {4, 1, {"SingleTap Write => a", "Wait sec => 1"}},
         "macro.errCommandDoubleTap2"},
        {"pair kinds in a dual trigger still holding key steps", "tavrik-gallix", {2, 1, {"Press Key => a", "Release Key => a"}},
         "macro.errCommandDualTrigger1"},
        {"trigger kind in mode 1", "tavrik-gallix", {1, 1, {"Press Key => a", "Press Write => a"}},
         "macro.errCommandUnmatched2", 10},
        {"trigger kind in mode 0 on Pirok", "tavrik-pirok", {0, 1, {"DoubleTap Write => a"}},
         "macro.errCommandUnmatched2", 10},
        {"trigger before iteration", "tavrik-gallix", {1, 300, {"Hold Write => a"}}, "macro.errCommandUnmatched2", 10},
        {"iteration 0", "tavrik-gallix", {1, 0, key}, ""},
        {"iteration 255", "tavrik-gallix", {1, 255, key}, ""},
        {"iteration 256", "tavrik-gallix", {1, 256, key}, "macro.errIterationLess255"},
        {"iteration -1", "tavrik-gallix", {1, -1, key}, "macro.errIterationMore0"},
        {"Pirok wait 255", "tavrik-pirok", {1, 1, key, 255}, ""},
        {"Pirok wait 0", "tavrik-pirok", {1, 1, key, 0}, ""},
        {"Pirok wait 256", "tavrik-pirok", {1, 1, key, 256}, "macro.errWaitless255"},
        {"Pirok wait -1", "tavrik-pirok", {1, 1, key, -1}, "macro.errWaitMore0"},
        {"Pirok iteration before wait", "tavrik-pirok", {1, 256, key, 256}, "macro.errIterationLess255"},
        {"Gallix wait 256 untested", "tavrik-gallix", {1, 1, {"Write Key => a"}, 256}, ""},
        {"Gallix wait -1 untested", "tavrik-gallix", {1, 1, {"Write Key => a"}, -1}, ""},
    };
    for (const CheckCase &c : cases) {
        const auto e = encode(c.device, c.program);
        // An empty key means the program must encode. The ternary prints the refusal key only when
        // a refusal exists, since a successful encoding has none.
        if (QString::fromLatin1(c.key).isEmpty()) {
            EXPECT_TRUE(e.ok()) << c.name << ": " << (e.refusal ? e.refusal->key : QString());
            continue;
        }
        // ASSERT stops at the first row that wrongly encodes, because the next lines read the
        // refusal.
        ASSERT_FALSE(e.ok()) << c.name;
        EXPECT_EQ(e.refusal->key, QString::fromLatin1(c.key)) << c.name;
        EXPECT_EQ(e.refusal->seconds, c.seconds) << c.name;
        // A refused program carries no cells, so a caller that sends e.cells sends nothing.
        EXPECT_TRUE(e.cells.isEmpty()) << c.name << ": nothing is sent";
    }
}

TEST(MacroEncoding, FifteenStepsEndAtTheLastCellOfTheBlock)
{
    // Macro 2 on Gallix starts at 3050. Fifteen Release Key steps give 2 + 15 × 3 + 1 = 48 cells.
    const auto e = encode("tavrik-gallix", {0, 1, repeated("Release Key => a", 15)}, "2");
    ASSERT_TRUE(e.ok());
    ASSERT_EQ(e.cells.size(), 48); // 2 header cells, 45 step cells, the terminator
    // cells[2] is the first step's kind at 3050 + 3, and Release Key is kind 2.
    EXPECT_EQ(e.cells[2].command(), "30532;");
    // The terminator lands at 3050 + 3 + 45 = 3098.
    EXPECT_EQ(e.cells.last().command(), "3098000;");
}

// A step that cannot be written is refused before the first cell.
TEST(MacroEncoding, StepsThatCannotBeWrittenAreRefusedWhole)
{
    struct Case {
        const char *name;
        const char *device;
        macro::Program program;
        const char *number = "1";
    };
    // Unlike the checks, all of these refusals use main2.writeError. They cover unknown kinds and
    // keys, a missing " => ", a combination where a single key is taken, three modifiers, and
    // waits that are not positive whole numbers without blanks. They also cover waits of 65280
    // msec or more, which would need 256 units of 255, macro steps outside 1 to the model's count
    // (Pirok 12, Fenrik 20), modes the model lacks, and bad macro numbers.
    const Case cases[] = {
        {"unknown kind", "tavrik-gallix", {1, 1, {"Press Key => a", "Tap Key => a"}}},
        {"no separator", "tavrik-gallix", {1, 1, {"Press Key"}}},
        {"key not in the list", "tavrik-gallix", {1, 1, {"Press Key => a", "Press Key => NoSuchKey"}}},
        {"combination as a key step", "tavrik-gallix", {1, 1, {"Write Key => L-Shift + a"}}},
        {"modifier not in the list", "tavrik-gallix", {2, 1, {"Press Write => Hyper + a", "Release Write => a"}}},
        {"key of a pair not in the list", "tavrik-gallix", {3, 1, {"Hold Write => a", "Tap Write => L-Shift + Nope"}}},
        {"three modifiers", "tavrik-gallix",
         {2, 1, {"Press Write => L-Alt + L-Ctrl + L-Shift + a", "Release Write => a"}}},
        {"wait not a number", "tavrik-gallix", {1, 1, {"Wait msec => abc"}}},
        {"wait 0", "tavrik-gallix", {1, 1, {"Wait msec => 0"}}},
        {"wait negative", "tavrik-gallix", {1, 1, {"Wait sec => -5"}}},
        {"wait with blanks", "tavrik-gallix", {1, 1, {"Wait sec => 5 "}}},
        {"wait beyond 255 units", "tavrik-gallix", {1, 1, {"Wait msec => 65280"}}},
        {"wait beyond int", "tavrik-gallix", {1, 1, {"Wait msec => 99999999999"}}},
        {"macro 0", "tavrik-gallix", {1, 1, {"Macro => Macro.0"}}},
        {"macro beyond the count", "tavrik-pirok", {1, 1, {"Macro => Macro.13"}}},
        {"macro beyond Fenrik's count", "tavrik-fenrik", {1, 1, {"Macro => Macro.21"}}},
        {"macro without its prefix", "tavrik-gallix", {1, 1, {"Macro => 3"}}},
        {"macro number not a number", "tavrik-gallix", {1, 1, {"Macro => Macro.x"}}},
        {"a mode the model lacks", "tavrik-pirok", {2, 1, {"Press Write => a", "Release Write => a"}}},
        {"a mode of no model", "tavrik-gallix", {7, 1, {"Press Key => a"}}},
        {"macro number 0", "tavrik-gallix", {1, 1, {"Press Key => a"}}, "0"},
        {"macro number past the end", "tavrik-pirok", {1, 1, {"Press Key => a"}}, "13"},
        {"macro number not a number", "tavrik-gallix", {1, 1, {"Press Key => a"}}, "x"},
    };
    for (const Case &c : cases) {
        const auto e = encode(c.device, c.program, c.number);
        ASSERT_FALSE(e.ok()) << c.name;
        EXPECT_EQ(e.refusal->key, "main2.writeError") << c.name;
        // Each of these is shown for 5 seconds, unlike the 10 seconds of an unmatched trigger
        // kind.
        EXPECT_EQ(e.refusal->seconds, 5) << c.name;
        EXPECT_TRUE(e.cells.isEmpty()) << c.name;
    }
}

// ---------------------------------------------------------------- step cells

TEST(MacroEncoding, StepCells)
{
    // Each program holds one step, so its three cells sit at cells 2 to 4, between the two header
    // cells and the terminator.
    struct Case {
        const char *name;
        const char *device;
        QString step;
        QStringList values;
        int waitTime = 50;
    };
    // Waits below 255 msec are raised to at least 50 and sent with 001. From 255 msec they go as
    // whole units of 255 msec, rounded down, so 600 gives 2 and 255. Seconds go as kind 5 with no
    // minimum, and a macro step sends its number less one. The third cell holds the program's wait
    // for Write Key on short-form devices but 0 on Gallix; for Press and Release Key it holds 000
    // on Pirok and 0 on Gallix.
    const Case cases[] = {
        {"short wait", "tavrik-gallix", "Wait msec => 30", {"4", "50", "001"}},
        {"wait 49 msec", "tavrik-gallix", "Wait msec => 49", {"4", "50", "001"}},
        {"wait 50 msec", "tavrik-gallix", "Wait msec => 50", {"4", "50", "001"}},
        {"wait 254", "tavrik-gallix", "Wait msec => 254", {"4", "254", "001"}},
        {"wait 255", "tavrik-gallix", "Wait msec => 255", {"4", "1", "255"}},
        {"wait 600", "tavrik-gallix", "Wait msec => 600", {"4", "2", "255"}},
        {"longest wait", "tavrik-gallix", "Wait msec => 65279", {"4", "255", "255"}},
        {"wait 10 sec", "tavrik-gallix", "Wait sec => 10", {"5", "10", "001"}},
        {"wait 1 sec, no minimum", "tavrik-pirok", "Wait sec => 1", {"5", "1", "001"}},
        {"leading zeros are not sent", "tavrik-gallix", "Wait sec => 007", {"5", "7", "001"}},
        {"macro 1", "tavrik-gallix", "Macro => Macro.1", {"6", "0", "000"}},
        {"macro 12 on Pirok", "tavrik-pirok", "Macro => Macro.12", {"6", "11", "000"}},
        {"press key", "tavrik-gallix", "Press Key => a", {"1", "97", "0"}},
        {"release key", "tavrik-gallix", "Release Key => a", {"2", "97", "0"}},
        {"write key on the long form", "tavrik-gallix", "Write Key => a", {"3", "97", "0"}, 200},
        {"write key on Pirok", "tavrik-pirok", "Write Key => a", {"3", "97", "50"}},
        {"write key on Pirok, wait 255", "tavrik-pirok", "Write Key => a", {"3", "97", "255"}, 255},
        {"write key on Sundra, wait 0", "tavrik-sundra", "Write Key => a", {"3", "97", "0"}, 0},
        {"press key on Pirok", "tavrik-pirok", "Press Key => a", {"1", "97", "000"}, 255},
        {"release key on Pirok", "tavrik-pirok", "Release Key => L-Shift", {"2", "129", "000"}},
    };
    for (const Case &c : cases) {
        const auto e = encode(c.device, {1, 1, {c.step}, c.waitTime});
        ASSERT_TRUE(e.ok()) << c.name << ": " << e.refusal->key;
        // Two header cells, three step cells and the terminator.
        ASSERT_EQ(e.cells.size(), 6) << c.name;
        QStringList values;
        for (int i = 2; i < 5; ++i)
            values << e.cells[i].value;
        EXPECT_EQ(values, c.values) << c.name;
    }
}

TEST(MacroEncoding, FunctionKeyCodesAreSentLess256WithTheFlag)
{
    const DeviceProfile &gallix = profile("tavrik-gallix");
    const QStringList labels = labelsOf("tavrik-gallix");
    // The position of key code 300 in the profile's codes, which is also the position of its label
    // in the screen list.
    const qsizetype at = gallix.keyCodes.indexOf(300);
    ASSERT_GE(at, 0);
    const QString label = labels[at];
    const auto key = macro::encode(gallix, {0, 1, {"Press Key => " + label}}, labels, "1");
    ASSERT_TRUE(key.ok());
    // Code 300 goes out as 300 − 256 = 44 in the key cell, with 1 in the next cell, where ordinary
    // keys have 0.
    EXPECT_EQ(key.cells[3].value, "44");
    EXPECT_EQ(key.cells[4].value, "1");
    // In a Hold step the function key written after R-Alt still takes the key cell, with the flag
    // after it. cells[11] is the Tap step's kind, 10.
    const auto pair = macro::encode(gallix, {3, 1, {"Hold Write => R-Alt + " + label, "Tap Write => a"}}, labels, "1");
    ASSERT_TRUE(pair.ok());
    EXPECT_EQ(pair.cells[2].value, "9");
    EXPECT_EQ(pair.cells[3].value, "44");
    EXPECT_EQ(pair.cells[4].value, "1");
    EXPECT_EQ(pair.cells[11].value, "10");
}

TEST(MacroEncoding, PairModesCodesAndModifiers)
{
    struct Case {
        int mode;
        QStringList steps;
        QString firstCells; // cells s .. s + 8 of the first step, joined by ","
        QString secondCode;
    };
    // Hold is kind 9, Tap 10, SingleTap 11 and DoubleTap 12. Two modifiers fill the fifth and
    // sixth cells of the step with 129, then 128. A lone modifier given as SingleTap's key goes
    // into the key cell and leaves the modifier cells at 0.
    const Case cases[] = {
        {3, {"Hold Write => L-Ctrl + L-Shift + a", "Tap Write => b"}, "9,97,0,000,129,128,000,000,000", "10"},
        {4, {"SingleTap Write => L-Shift", "DoubleTap Write => a"}, "11,129,0,000,0,0,000,000,000", "12"},
    };
    for (const Case &c : cases) {
        const auto e = encode("tavrik-gallix", {c.mode, 1, c.steps});
        ASSERT_TRUE(e.ok()) << c.mode;
        // Two header cells, two steps of nine cells and the terminator.
        ASSERT_EQ(e.cells.size(), 2 + 18 + 1);
        QStringList first;
        for (int i = 2; i < 11; ++i)
            first << e.cells[i].value;
        EXPECT_EQ(first.join(','), c.firstCells) << c.mode;
        EXPECT_EQ(e.cells[11].value, c.secondCode) << c.mode;
        // The mode cell holds the mode number itself.
        EXPECT_EQ(e.cells.first().value, QString::number(c.mode));
        EXPECT_EQ(e.cells.last().command(), "3021000;");
    }
}

TEST(MacroEncoding, BlocksOfTheMacroNumbers)
{
    struct Case {
        const char *device;
        const char *number;
        QStringList firstCommands; // mode, iteration, the first step's cells
    };
    // Pirok's blocks do not follow a single step: macro 2 is at 050 but macro 12 is at 850.
    // Sundra's macro 3 sits at 300. The four-digit models start macro n at 3000 + 50 × (n − 1), so
    // macro 60 is at 5950. The fifth command shows the step's third cell as 000 on Pirok and
    // Sundra and as 0 on the others.
    const Case cases[] = {
        {"tavrik-pirok", "2", {"0500;", "0511;", "0531;", "05497;", "055000;"}},
        {"tavrik-pirok", "12", {"8500;", "8511;", "8531;", "85497;", "855000;"}},
        {"tavrik-sundra", "3", {"3000;", "3011;", "3031;", "30497;", "305000;"}},
        {"tavrik-gallix", "60", {"59500;", "59511;", "59531;", "595497;", "59550;"}},
        {"tavrik-fenrik", "20", {"39500;", "39511;", "39531;", "395497;", "39550;"}},
        {"tavrik-rovane2", "2", {"30500;", "30511;", "30531;", "305497;", "30550;"}},
    };
    for (const Case &c : cases) {
        const auto e = encode(c.device, {0, 1, {"Press Key => a"}}, c.number);
        ASSERT_TRUE(e.ok()) << c.device << " " << c.number;
        EXPECT_EQ(commandsOf(e).mid(0, 5), c.firstCommands) << c.device << " " << c.number;
    }
}

// ---------------------------------------------------------------- macro files

TEST(MacroFiles, TextOfAProgram)
{
    // The lines are the device id, the iteration, the mode, a 0 and one line per step. The
    // program's wait time of 77 is not written.
    EXPECT_EQ(macro::fileText("tavrik-gallix", {1, 3, {"Press Key => a", "Wait msec => 100", "Release Key => a"}, 77}),
              "tavrik-gallix\n3\n1\n0\nPress Key => a\nWait msec => 100\nRelease Key => a");
}

TEST(MacroFiles, WholeFilesLoad)
{
    struct Case {
        const char *name;
        const char *device;
        QString text;
        int iteration;
        QString iterationText;
        int mode;
        QStringList steps;
    };
    // Loading matches the id ignoring case and takes \n, \r\n or lone \r line ends, plus one final
    // line break. It keeps the iteration's text as written beside its number, accepts a negative
    // iteration and a 9 on the fourth line, and takes everything after the first " => " as the
    // argument, empty or not.
    const Case cases[] = {
        {"as written", "tavrik-gallix", "tavrik-gallix\n3\n1\n0\nPress Key => a\nWait msec => 100", 3, "3", 1,
         {"Press Key => a", "Wait msec => 100"}},
        {"id in capitals", "tavrik-gallix", "TAVRIK-GALLIX\n1\n2\n0\nPress Write => a\nRelease Write => a", 1, "1", 2,
         {"Press Write => a", "Release Write => a"}},
        {"a final line break adds no step", "tavrik-gallix", "tavrik-gallix\n1\n0\n0\nPress Key => a\n", 1, "1", 0,
         {"Press Key => a"}},
        {"Windows line ends", "tavrik-pirok", "tavrik-pirok\r\n2\r\n1\r\n0\r\nWait sec => 1\r\n", 2, "2", 1,
         {"Wait sec => 1"}},
        {"old Mac line ends", "tavrik-pirok", "tavrik-pirok\r2\r0\r0\rWait sec => 1", 2, "2", 0, {"Wait sec => 1"}},
        {"the write's refusals still load", "tavrik-gallix",
         "tavrik-gallix\n-4\n3\n9\nPress Key => a\nPress Key => a\nPress Key => nothing", -4, "-4", 3,
         {"Press Key => a", "Press Key => a", "Press Key => nothing"}},
        {"iteration written with leading zeros", "tavrik-gallix", "tavrik-gallix\n007\n1\n0\nMacro => Macro.2", 7,
         "007", 1, {"Macro => Macro.2"}},
        {"any argument", "tavrik-fenrik", "tavrik-fenrik\n1\n4\n0\nSingleTap Write => \nDoubleTap Write =>  => x", 1,
         "1", 4, {"SingleTap Write => ", "DoubleTap Write =>  => x"}},
    };
    for (const Case &c : cases) {
        // The expected id is given apart from the profile. The id is compared with the file's
        // first line, and the profile decides which modes the model takes.
        const auto f = macro::parseFile(c.text, QString::fromLatin1(c.device), profile(c.device));
        ASSERT_TRUE(f.has_value()) << c.name;
        EXPECT_EQ(f->iterationCount, c.iteration) << c.name;
        EXPECT_EQ(f->iterationText, c.iterationText) << c.name;
        EXPECT_EQ(f->mode, c.mode) << c.name;
        EXPECT_EQ(f->steps, c.steps) << c.name;
    }
    // More steps than a block holds still load; the write refuses them.
    const auto sixteen = macro::parseFile("tavrik-pirok\n300\n0\n0\n" + repeated("Wait sec => 2", 16).join('\n'),
                                          "tavrik-pirok", profile("tavrik-pirok"));
    ASSERT_TRUE(sixteen.has_value());
    EXPECT_EQ(sixteen->steps.size(), 16);
    EXPECT_EQ(sixteen->iterationCount, 300);
    // Fifteen steps load and write back the same file.
    const QString fifteen = "tavrik-gallix\n1\n0\n0\n" + repeated("Wait sec => 2", 15).join('\n');
    const auto f = macro::parseFile(fifteen, "tavrik-gallix", profile("tavrik-gallix"));
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->steps.size(), 15);
    // Writing back the loaded mode, iteration and steps reproduces the text exactly, so a
    // fifteen-step file survives a load and a save unchanged.
    EXPECT_EQ(macro::fileText("tavrik-gallix", {f->mode, f->iterationCount, f->steps}), fifteen);
}

TEST(MacroFiles, MalformedFilesAreRefused)
{
    struct Case {
        const char *name;
        const char *device;
        QString text;
    };
    // These are refused: no steps, another device's id, and an iteration that is not plain digits
    // fitting an int. So are a mode such as 5 or −1 or one the model lacks, any empty line beyond
    // one final break, a missing separator, and a kind not spelled exactly, even with only a
    // leading blank.
    const Case cases[] = {
        {"empty", "tavrik-gallix", ""},
        {"another device", "tavrik-gallix", "tavrik-rovane\n1\n1\n0\nPress Key => a"},
        {"only the header", "tavrik-gallix", "tavrik-gallix\n1\n1\n0"},
        {"only the header and a line break", "tavrik-gallix", "tavrik-gallix\n1\n1\n0\n"},
        {"three lines", "tavrik-gallix", "tavrik-gallix\n1\n1"},
        {"iteration not a number", "tavrik-gallix", "tavrik-gallix\nx\n1\n0\nPress Key => a"},
        {"iteration empty", "tavrik-gallix", "tavrik-gallix\n\n1\n0\nPress Key => a"},
        {"iteration with a blank", "tavrik-gallix", "tavrik-gallix\n 1\n1\n0\nPress Key => a"},
        {"iteration beyond int", "tavrik-gallix", "tavrik-gallix\n99999999999\n1\n0\nPress Key => a"},
        {"mode not a number", "tavrik-gallix", "tavrik-gallix\n1\nAlternate\n0\nPress Key => a"},
        {"mode 5", "tavrik-gallix", "tavrik-gallix\n1\n5\n0\nPress Key => a"},
        {"mode -1", "tavrik-gallix", "tavrik-gallix\n1\n-1\n0\nPress Key => a"},
        {"mode 2 on Pirok", "tavrik-pirok", "tavrik-pirok\n1\n2\n0\nPress Write => a\nRelease Write => a"},
        {"an empty line among the steps", "tavrik-gallix", "tavrik-gallix\n1\n1\n0\nPress Key => a\n\nPress Key => a"},
        {"two final line breaks", "tavrik-gallix", "tavrik-gallix\n1\n1\n0\nPress Key => a\n\n"},
        {"a line without its separator", "tavrik-gallix", "tavrik-gallix\n1\n1\n0\nPress Key a"},
        {"a kind of no list", "tavrik-gallix", "tavrik-gallix\n1\n1\n0\nPress key => a"},
        {"the kind with a blank", "tavrik-gallix", "tavrik-gallix\n1\n1\n0\n Press Key => a"},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(macro::parseFile(c.text, QString::fromLatin1(c.device), profile(c.device)).has_value()) << c.name;
}
