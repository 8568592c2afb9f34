/*
 * Checks the labelled preset text format against the model tables. The `write` and `writeLines`
 * functions put the device id on the first line, then one "name :_ value" line per key and per
 * parameter in the Layout's order. `read` takes such text back into a Content of forDevice, key
 * values and parameter values, taking every value by its position. `splitLines`, `splitField` and
 * `parseInteger` are each tested on their own. The per-model tests edit the shared key and
 * parameter maps through references, so they call `resetModelTables` before each model.
 */
#include <gtest/gtest.h>

#include "device/labelled_preset.h"
#include "device/model_tables.h"
#include "support/labelled_orders.h"

using namespace labelled_preset;

namespace {

using testenv::fenrikFileKeys;
using testenv::gallixFileKeys;
using testenv::gallixFileParams;
using testenv::rovaneFileKeys;
using testenv::trackballFileParams;

// One row per model: the table accessors, the expected device id, the expected key and parameter
// order in a file, and the line count of a written file. The line count is one id line plus one
// line per key and per parameter; for Fenrik that is 1 + 20 + 28 = 49.
struct Model {
    const char *name;
    const Layout &(*layout)();
    const std::shared_ptr<KeyMap> &(*keys)();
    const std::shared_ptr<ParamMap> &(*params)();
    QString id;
    QStringList fileKeys;
    QStringList fileParams;
    int lines;
};

// Rovane and Fenrik share one parameter order, so only the key lists and the line counts set them
// apart.
const Model models[] = {
    {"Gallix", gallixLayout, gallixKeys, gallixParams, "tavrik-gallix", gallixFileKeys, gallixFileParams, 75},
    {"Rovane", rovaneLayout, rovaneKeys, rovaneParams, "tavrik-rovane", rovaneFileKeys, trackballFileParams, 64},
    {"Fenrik", fenrikLayout, fenrikKeys, fenrikParams, "tavrik-fenrik", fenrikFileKeys, trackballFileParams, 49},
};

} // namespace

// The Layout is what `write` and `read` follow, so its id and both name lists must match the file
// order lists exactly, element by element.
TEST(LabelledPreset, LayoutsFollowTheFileOrder)
{
    for (const Model &m : models) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(m.layout().deviceId, m.id);
        EXPECT_EQ(m.layout().keyIds, m.fileKeys);
        EXPECT_EQ(m.layout().paramNames, m.fileParams);
    }
}

TEST(LabelledPreset, WriterGivesEachModelsLinesExactly)
{
    for (const Model &m : models) {
        SCOPED_TRACE(m.name);
        resetModelTables();
        KeyMap &keys = *m.keys();
        ParamMap &params = *m.params();
        // Only the first and third keys are assigned, which leaves the second key unassigned for
        // the blank-ended line checked below.
        keys.insert(m.fileKeys.at(0), "L-Ctrl + L-Shift + a");
        keys.insert(m.fileKeys.at(2), "Macro.3");
        params.insert("ledR", -7);
        params.insert("mode", 2);

        QString expected = m.id;
        for (const QString &id : m.fileKeys)
            expected += "\n" + id + " :_ " + keys.value(id).value();
        for (const QString &name : m.fileParams)
            expected += "\n" + name + " :_ " + QString::number(params.value(name).value());

        const QString text = write(m.layout(), keys, params);
        EXPECT_EQ(text, expected);
        const QStringList lines = text.split('\n');
        ASSERT_EQ(lines.size(), m.lines);
        EXPECT_EQ(lines.at(1), m.fileKeys.at(0) + " :_ L-Ctrl + L-Shift + a");
        EXPECT_EQ(lines.at(2), m.fileKeys.at(1) + " :_ "); // unassigned: ends in the blank
        EXPECT_EQ(lines.at(m.fileKeys.size() + 1), "mode :_ 2");
        EXPECT_EQ(lines.at(m.fileKeys.size() + 3), "ledR :_ -7");
        EXPECT_FALSE(text.endsWith('\n'));
    }
}

// `writeLines` lowercases the id ("TAVRIK-Pirok" becomes "tavrik-pirok"), and an empty entry list
// gives the id line alone with no trailing break. With `write`, a key that is absent from the map
// is written with an empty value, and an absent parameter is written as 0.
TEST(LabelledPreset, WriterPieces)
{
    EXPECT_EQ(writeLines("TAVRIK-Pirok", {{"1", "a"}, {"wheelVel", "3"}}), "tavrik-pirok\n1 :_ a\nwheelVel :_ 3");
    EXPECT_EQ(writeLines("tavrik-sundra", {}), "tavrik-sundra");
    // Missing entries: unassigned key, parameter 0.
    const Layout layout{"tavrik-x", {"k1", "k2"}, {"p1", "p2"}};
    EXPECT_EQ(write(layout, KeyMap{{"k2", "b"}}, ParamMap{{"p2", 5}}), "tavrik-x\nk1 :_ \nk2 :_ b\np1 :_ 0\np2 :_ 5");
}

// Each CR, LF or CRLF ends one line. A single break at the very end adds no empty line, so "\n"
// gives one empty line and "" gives none. In "a\r\r\nb" the lone CR and the CRLF are two breaks,
// so one empty line lies between a and b.
TEST(LabelledPreset, LineSplitter)
{
    struct Case {
        const char *name;
        QString text;
        QStringList lines;
    } cases[] = {
        {"empty", "", {}},
        {"one line", "a", {"a"}},
        {"line feeds", "a\nb\nc", {"a", "b", "c"}},
        {"crlf", "a\r\nb\r\nc", {"a", "b", "c"}},
        {"lone cr", "a\rb\rc", {"a", "b", "c"}},
        {"mixed", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"final lf", "a\nb\n", {"a", "b"}},
        {"final crlf", "a\r\nb\r\n", {"a", "b"}},
        {"final cr", "a\rb\r", {"a", "b"}},
        {"inner empty line", "a\n\nb", {"a", "", "b"}},
        {"cr cr lf", "a\r\r\nb", {"a", "", "b"}},
        {"only a break", "\n", {""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(splitLines(c.text), c.lines);
    }
}

// The separator is " :_ " with its trailing blank: "Z1 :_" has no value while "Z1 :_ " has an
// empty one. Only the first separator splits, so later ones stay in the value. `parseInteger`
// allows surrounding whitespace and one sign, and accepts ASCII decimal digits only. It rejects a
// value outside int such as 99999999999, as well as hex, fractions, inner blanks, a doubled sign
// and full-width digits.
TEST(LabelledPreset, FieldsAndIntegers)
{
    EXPECT_EQ(splitField("6 :_ L-Shift + a").name, "6");
    EXPECT_EQ(splitField("6 :_ L-Shift + a").value, "L-Shift + a");
    EXPECT_EQ(splitField("Z1 :_ ").value, "");
    EXPECT_EQ(splitField("a :_ b :_ c").value, "b :_ c"); // the first separator counts
    EXPECT_EQ(splitField("Z1").name, "Z1");
    EXPECT_EQ(splitField("Z1").value, std::nullopt);
    EXPECT_EQ(splitField("Z1 :_").value, std::nullopt);

    struct Case {
        QString text;
        std::optional<int> value;
    } cases[] = {
        {"3", 3},          {"-12", -12},      {"+4", 4},           {" 7 ", 7},       {"\t8", 8},
        {"0", 0},          {"", std::nullopt}, {" ", std::nullopt}, {"-", std::nullopt}, {"1.5", std::nullopt},
        {"0x10", std::nullopt}, {"12a", std::nullopt}, {"a12", std::nullopt}, {"1 2", std::nullopt},
        {"99999999999", std::nullopt}, {"２", std::nullopt}, {"--1", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(parseInteger(c.text), c.value);
    }
}

namespace {

// A Fenrik text from its lines: 20 key lines "<id> :_ k<i>", 28 parameter
// lines "<name> :_ <i+1>".
QStringList fenrikLines()
{
    // Key line i holds "k<i>" and parameter line i holds i+1, so every value shows its own
    // position. In the joined text, index 0 is the id, 1 to 20 are keys and 21 to 48 are
    // parameters.
    QStringList lines{"tavrik-fenrik"};
    for (int i = 0; i < fenrikFileKeys.size(); ++i)
        lines << fenrikFileKeys.at(i) + " :_ k" + QString::number(i);
    for (int i = 0; i < trackballFileParams.size(); ++i)
        lines << trackballFileParams.at(i) + " :_ " + QString::number(i + 1);
    return lines;
}

// Expected key values for the first `count` keys of fenrikLines, "k0" to "k<count-1>".
QStringList keyValues(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << "k" + QString::number(i);
    return out;
}

// Expected parameter list of `total` entries: the first `count` are from, from+1, and so on, and
// the rest are 0. For example, paramValues(1, 4) gives 1, 2, 3, 4 and then 24 zeros.
QList<std::optional<int>> paramValues(int from, int count, int total = 28)
{
    QList<std::optional<int>> out;
    for (int i = 0; i < total; ++i)
        out << (i < count ? std::optional<int>(from + i) : std::optional<int>(0));
    return out;
}

} // namespace

// `with` copies the full Fenrik text and replaces the lines at the given indexes before joining.
// The expectations show that a missing parameter reads as 0, while a present parameter with no
// decimal value reads as no value. The id is compared without regard to case but blanks are kept,
// and a text that is not for the device gives empty lists. Names are never checked, and lines past
// the last parameter are ignored.
TEST(LabelledPreset, ReaderTable)
{
    const QStringList full = fenrikLines();
    auto with = [&](std::initializer_list<std::pair<int, QString>> changes) {
        QStringList l = full;
        for (const auto &[index, line] : changes)
            l[index] = line;
        return l.join('\n');
    };
    const std::optional<int> none;

    // Line 10 names no key: nine keys, then the parameters from line 10 on,
    // whose next ten lines are key lines (no number) and then 1 to 17.
    QList<std::optional<int>> earlyParams{1};
    for (int i = 0; i < 10; ++i)
        earlyParams << none;
    for (int v = 1; v <= 17; ++v)
        earlyParams << v;
    QList<std::optional<int>> bare = paramValues(1, 28);
    bare[2] = 3;
    QList<std::optional<int>> leave = paramValues(1, 28);
    leave[0] = leave[1] = leave[2] = none;
    leave[3] = -4;
    QStringList aloneKeys = keyValues(20);
    aloneKeys[4] = "";
    QStringList mixedKeys = keyValues(20);
    mixedKeys[1] = "L-Shift + :_ x";

    struct Case {
        const char *name;
        QString text;
        bool forDevice;
        QStringList keys;
        QList<std::optional<int>> params;
    } cases[] = {
        {"as saved", full.join('\n'), true, keyValues(20), paramValues(1, 28)},
        {"crlf", full.join("\r\n"), true, keyValues(20), paramValues(1, 28)},
        {"lone cr", full.join('\r'), true, keyValues(20), paramValues(1, 28)},
        {"final break", full.join('\n') + "\n", true, keyValues(20), paramValues(1, 28)},
        {"capitals in the id", with({{0, "TAVRIK-Fenrik"}}), true, keyValues(20), paramValues(1, 28)},
        {"wrong id", with({{0, "tavrik-rovane"}}), false, {}, {}},
        {"id with a blank", with({{0, "tavrik-fenrik "}}), false, {}, {}},
        {"empty", "", false, {}, {}},
        {"only a break", "\n", false, {}, {}},
        {"id only", "tavrik-fenrik", true, {}, paramValues(0, 0)},
        {"key part ending early", with({{10, "mode :_ 1"}}), true, keyValues(9), earlyParams},
        {"wrong names by position", with({{1, "Up1 :_ k0"}, {3, "Right :_ k2"}}), true, keyValues(20),
         paramValues(1, 28)},
        {"second separator", with({{2, "1 :_ L-Shift + :_ x"}}), true, mixedKeys, paramValues(1, 28)},
        {"bare parameter value", with({{23, "3"}}), true, keyValues(20), bare},
        {"missing lines", full.mid(0, 25).join('\n'), true, keyValues(20), paramValues(1, 4)},
        {"key id alone", with({{5, "4"}}), true, aloneKeys, paramValues(1, 28)},
        {"non-decimal values", with({{21, "mode :_ "}, {22, "led :_ x1"}, {23, "ledR :_ 1.5"}, {24, "ledG :_ -4"}}),
         true, keyValues(20), leave},
        {"lines after the parameters", full.join('\n') + "\nextra :_ 9", true, keyValues(20), paramValues(1, 28)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Content content = read(fenrikLayout(), c.text);
        EXPECT_EQ(content.forDevice, c.forDevice);
        EXPECT_EQ(content.keyValues, c.keys);
        EXPECT_EQ(content.paramValues, c.params);
    }
}

// Here the maps are copied rather than referenced, so the edits to the last key and parameter stay
// inside this loop. Each value that is read must equal the written map's value at the same
// position.
TEST(LabelledPreset, WhatTheWriterWritesReadsBack)
{
    for (const Model &m : models) {
        SCOPED_TRACE(m.name);
        resetModelTables();
        KeyMap keys = *m.keys();
        ParamMap params = *m.params();
        keys.insert(m.fileKeys.last(), "R-Alt + Pad1");
        params.insert(m.fileParams.last(), -3);
        const Content content = read(m.layout(), write(m.layout(), keys, params));
        ASSERT_TRUE(content.forDevice);
        ASSERT_EQ(content.keyValues.size(), m.fileKeys.size());
        for (int i = 0; i < m.fileKeys.size(); ++i)
            EXPECT_EQ(content.keyValues.at(i), keys.value(m.fileKeys.at(i)).value());
        ASSERT_EQ(content.paramValues.size(), m.fileParams.size());
        for (int i = 0; i < m.fileParams.size(); ++i)
            EXPECT_EQ(content.paramValues.at(i), params.value(m.fileParams.at(i)));
    }
}
