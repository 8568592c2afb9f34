// The key catalogues and the assignment texts built on them.
#include <QSet>
#include <gtest/gtest.h>

#include "common/assignment.h"
#include "common/const/key_catalogue.h"

namespace {

// Both catalogues; each loop over this array runs its checks once per catalogue.
const KeyCatalogue catalogues[] = {KeyCatalogue::Legacy, KeyCatalogue::Extended};

QStringList labels(KeyCatalogue c, int layout) { return *keycat::screenLabelList(c, layout); }

// Decodes the literal's bytes as UTF-8, so the Japanese and accented labels compare equal to the
// catalogue entries.
const QString jp(const char *s) { return QString::fromUtf8(s); }

// Labels that only the qwerty-jis lists carry. KeysALayoutLacks checks that each is present under
// layout 1 and absent under the other three layouts.
const QStringList japaneseKeys{jp("￥"), "|", jp("半全"), jp("カひ"), jp("変換"), jp("無変換")};

} // namespace

// The extended screen list has 306 entries: its 131 catalogue labels plus the 175 function labels.
// The legacy screen list is just its 193 catalogue labels.
TEST(KeyCatalogue, Counts)
{
    EXPECT_EQ(arrayKeyCode().size(), 193);
    EXPECT_EQ(arrayKeyCodeExt().size(), 131);
    EXPECT_EQ(arrayKeyFnCode().size(), 175);
    // The function labels and function codes have equal length, so they pair by index.
    EXPECT_EQ(arrayKeyFn().size(), 175);
    // Every layout of a catalogue has the length of that catalogue's code list, so a label's index
    // picks its code.
    for (int layout = 0; layout < keycat::layoutCount; ++layout) {
        EXPECT_EQ(keycat::layoutLabels(KeyCatalogue::Legacy, layout)->size(), 193);
        EXPECT_EQ(keycat::layoutLabels(KeyCatalogue::Extended, layout)->size(), 131);
        EXPECT_EQ(labels(KeyCatalogue::Legacy, layout).size(), 193);
        EXPECT_EQ(labels(KeyCatalogue::Extended, layout).size(), 306);
    }
    // Codes and labels are joined in the same order, catalogue part first. Index i of the label
    // list therefore matches index i of the code list.
    EXPECT_EQ(keycat::screenCodeList(KeyCatalogue::Extended), arrayKeyCodeExt() + arrayKeyFnCode());
    EXPECT_EQ(keycat::screenCodeList(KeyCatalogue::Legacy), arrayKeyCode());
    EXPECT_EQ(labels(KeyCatalogue::Extended, 1), arrayKeyQwertyJisExt() + arrayKeyFn());
    // The named lists are the layouts in arrayKeyboard order.
    EXPECT_EQ(*keycat::layoutLabels(KeyCatalogue::Legacy, 0), arrayKeyQwerty());
    EXPECT_EQ(*keycat::layoutLabels(KeyCatalogue::Legacy, 1), arrayKeyQwertyJis());
    EXPECT_EQ(*keycat::layoutLabels(KeyCatalogue::Legacy, 2), arrayKeyAzerty());
    EXPECT_EQ(*keycat::layoutLabels(KeyCatalogue::Legacy, 3), arrayKeyQwertz());
    EXPECT_EQ(*keycat::layoutLabels(KeyCatalogue::Extended, 0), arrayKeyQwertyExt());
    EXPECT_EQ(*keycat::layoutLabels(KeyCatalogue::Extended, 1), arrayKeyQwertyJisExt());
    EXPECT_EQ(*keycat::layoutLabels(KeyCatalogue::Extended, 2), arrayKeyAzertyExt());
    EXPECT_EQ(*keycat::layoutLabels(KeyCatalogue::Extended, 3), arrayKeyQwertzExt());
}

// Layouts are indexed 0 to 3. Any other index, negative or large, yields a null pointer or nullopt
// instead of a list.
TEST(KeyCatalogue, LayoutOutsideTheFourGivesNoList)
{
    for (KeyCatalogue c : catalogues)
        for (int layout : {-1, 4, 7, 255}) {
            EXPECT_EQ(keycat::layoutLabels(c, layout), nullptr) << layout;
            EXPECT_EQ(keycat::screenLabelList(c, layout), std::nullopt) << layout;
        }
}

TEST(KeyCatalogue, CodesAreUnique)
{
    const QList<int> ext = keycat::screenCodeList(KeyCatalogue::Extended);
    EXPECT_EQ(QSet<int>(ext.begin(), ext.end()).size(), 306);
    EXPECT_EQ(QSet<int>(arrayKeyCode().begin(), arrayKeyCode().end()).size(), 193);
    EXPECT_EQ(arrayKeyCode().first(), 0);
    EXPECT_EQ(arrayKeyCodeExt().first(), 0);
    // No catalogue uses 255, so decoding 255 finds no label (see CodeToLabel and
    // DecodeInAddressOrder).
    EXPECT_FALSE(arrayKeyCode().contains(255));
    EXPECT_FALSE(arrayKeyCodeExt().contains(255));
    for (int c : arrayKeyCode())
        EXPECT_TRUE(c >= 0 && c < 256) << c;
    for (int c : arrayKeyCodeExt())
        EXPECT_TRUE(c >= 0 && c < 256) << c;
    // Function codes rise from 256 to 510, with gaps.
    const QList<int> &fn = arrayKeyFnCode();
    EXPECT_EQ(fn.first(), 256);
    EXPECT_EQ(fn.last(), 510);
    // A strictly rising order also rules out repeats among the function codes.
    for (int i = 1; i < fn.size(); ++i)
        EXPECT_LT(fn[i - 1], fn[i]) << i;
}

// Every code of a range is used except the known gaps, so a mistyped code
// shows up as a hole or a stray.
TEST(KeyCatalogue, UsedCodesAreTheRangeLessItsGaps)
{
    using Ranges = std::initializer_list<std::pair<int, int>>;
    // Builds the inclusive set from..to and removes each inclusive gap range. For the function
    // codes, 256 to 511 is 256 codes and the gaps hold 5+4+2+6+60+2+1+1 = 81, which leaves the 175
    // codes of arrayKeyFnCode.
    auto used = [](int from, int to, Ranges gaps) {
        QSet<int> codes;
        for (int c = from; c <= to; ++c)
            codes.insert(c);
        for (const auto &[a, b] : gaps)
            for (int c = a; c <= b; ++c)
                codes.remove(c);
        return codes;
    };
    auto set = [](const QList<int> &l) { return QSet<int>(l.begin(), l.end()); };
    EXPECT_EQ(set(arrayKeyFnCode()),
              used(256, 511, {{283, 287}, {348, 351}, {368, 369}, {378, 383}, {420, 479}, {492, 493}, {504, 504},
                              {511, 511}}));
    // 256 codes less the 125 in these gaps gives the 131 extended catalogue codes.
    EXPECT_EQ(set(arrayKeyCodeExt()), used(0, 255, {{9, 31}, {33, 33}, {35, 38}, {40, 42}, {63, 90}, {94, 94},
                                                   {123, 125}, {127, 127}, {136, 175}, {180, 192}, {236, 239},
                                                   {252, 255}}));
    // 256 codes less the 63 in these gaps gives the 193 legacy codes. Unlike the extended
    // catalogue, codes 9 to 31 and 176 to 192 stay in use here.
    EXPECT_EQ(set(arrayKeyCode()), used(0, 255, {{33, 33}, {35, 38}, {40, 42}, {63, 90}, {94, 94}, {123, 125},
                                                {127, 127}, {136, 149}, {158, 159}, {165, 165}, {170, 170},
                                                {175, 175}, {237, 237}, {254, 255}}));
}

TEST(KeyCatalogue, LabelsAreUniqueExceptTheEmptyOne)
{
    for (KeyCatalogue c : catalogues)
        for (int layout = 0; layout < keycat::layoutCount; ++layout) {
            // Adds the layout to every failure message inside this scope, since the same
            // assertions run for each layout.
            SCOPED_TRACE(layout);
            const QStringList list = labels(c, layout); // with the function labels on the extended catalogue
            // Index 0 is the empty entry in every list. Only empty entries may repeat: index 0,
            // plus the Japanese-key entries of the non-jis layouts or the keys qwerty-jis lacks.
            EXPECT_EQ(list.first(), QString());
            QStringList nonEmpty = list;
            nonEmpty.removeAll(QString());
            EXPECT_EQ(QSet<QString>(nonEmpty.begin(), nonEmpty.end()).size(), nonEmpty.size());
            // A label containing the separator would be cut apart by assignment::split, so no
            // label may contain it.
            for (const QString &l : list)
                EXPECT_FALSE(l.contains(assignment::separator)) << l.toStdString();
        }
    // Function labels are never empty, so every function code has a name under every layout.
    EXPECT_FALSE(arrayKeyFn().contains(QString()));
}

TEST(KeyCatalogue, LegacyStartsLikeTheExtendedList)
{
    for (int layout = 0; layout < keycat::layoutCount; ++layout) {
        EXPECT_EQ(keycat::layoutLabels(KeyCatalogue::Legacy, layout)->mid(0, 69),
                  keycat::layoutLabels(KeyCatalogue::Extended, layout)->mid(0, 69));
    }
    EXPECT_EQ(arrayKeyCode().mid(0, 69), arrayKeyCodeExt().mid(0, 69));
}

TEST(KeyCatalogue, FixedPositionsOfEveryLayout)
{
    for (int layout = 0; layout < keycat::layoutCount; ++layout) {
        const QStringList &ext = *keycat::layoutLabels(KeyCatalogue::Extended, layout);
        // The modifier block sits at indices 40 to 45 under every layout. Index 1 changes: it is q
        // for azerty and a for the rest.
        EXPECT_EQ(ext.mid(40, 6), (QStringList{"L-Shift", "R-Shift", "L-Ctrl", "R-Ctrl", "L-Alt", "R-Alt"}));
        EXPECT_EQ(ext.mid(69, 2), (QStringList{"L-Command", "R-Command"}));
        EXPECT_EQ(ext[1], layout == 2 ? "q" : "a");
        // The modifiers have their codes under every layout of both catalogues.
        for (KeyCatalogue c : catalogues) {
            const QStringList list = labels(c, layout);
            const QList<int> codes = keycat::screenCodeList(c);
            // Expected codes in modifierLabels order: L-Shift 129, L-Ctrl 128, L-Alt 130,
            // L-Command 131, R-Shift 133, R-Ctrl 132, R-Alt 134, R-Command 135.
            const QList<int> expected{129, 128, 130, 131, 133, 132, 134, 135};
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(assignment::labelToCode(assignment::modifierLabels()[i], list, codes), expected[i]);
        }
    }
    // The block at 40 to 45 runs L-Shift, R-Shift, L-Ctrl, R-Ctrl, L-Alt, R-Alt. Its codes
    // therefore alternate left and right rather than rising.
    EXPECT_EQ(arrayKeyCodeExt().mid(40, 6), (QList<int>{129, 133, 128, 132, 130, 134}));
    // Index 130 is the last of the 131 extended entries, and it is empty for azerty and qwertz.
    EXPECT_EQ(arrayKeyAzertyExt()[130], QString());
    EXPECT_EQ(arrayKeyQwertzExt()[130], QString());
}

TEST(KeyCatalogue, KeysALayoutLacks)
{
    const QString ro = "\\Ro";
    struct Row {
        int layout;
        QStringList lacked; // qwerty labels whose entry is empty under the layout
    } rows[] = {{0, {}}, {1, {"`", "~"}}, {2, {"~", ro}}, {3, {ro}}};
    for (KeyCatalogue c : catalogues) {
        const QStringList &qwerty = *keycat::layoutLabels(c, 0);
        for (const Row &r : rows) {
            const QStringList &list = *keycat::layoutLabels(c, r.layout);
            QStringList lacked;
            // Only non-empty qwerty entries count, so qwerty's own empty entries never show up as
            // lacked.
            for (int i = 0; i < qwerty.size(); ++i)
                if (!qwerty[i].isEmpty() && list[i].isEmpty())
                    lacked << qwerty[i];
            EXPECT_EQ(lacked, r.lacked) << r.layout;
            // Only qwerty-jis names the Japanese keys.
            for (const QString &key : japaneseKeys)
                EXPECT_EQ(list.contains(key), r.layout == 1) << key.toStdString();
        }
        // The seven Japanese keys are the six in japaneseKeys plus the one labelled "_" under
        // qwerty-jis. Their codes are 1 to 7 in the extended catalogue and 150 to 156 in the
        // legacy one (see EveryRowOfTheLayoutTable).
        EXPECT_EQ(qwerty.count(QString()), 8); // index 0 and the seven Japanese keys
    }
}

// A layout changes the qwerty list only at the keys its column of the layout
// table names: 19 for qwerty-jis, 32 for azerty, 19 for qwertz, the same in
// both catalogues.
TEST(KeyCatalogue, LayoutsDifferFromQwertyOnlyAtTheTablesKeys)
{
    // Counts of differing entries, indexed by layout. For qwerty-jis, 11 printable keys change
    // (":", "[", "]", "+", "\\", "=", "\"", "'", "`", "~", "_"). Eight rows found by code change
    // too: the seven Japanese keys and \Ro. That gives 19.
    const int changed[] = {0, 19, 32, 19};
    for (KeyCatalogue c : catalogues) {
        const QStringList &qwerty = *keycat::layoutLabels(c, 0);
        for (int layout = 0; layout < keycat::layoutCount; ++layout) {
            const QStringList &list = *keycat::layoutLabels(c, layout);
            int differing = 0;
            for (int i = 0; i < qwerty.size(); ++i)
                differing += qwerty[i] != list[i] ? 1 : 0;
            EXPECT_EQ(differing, changed[layout]) << layout;
        }
    }
}

TEST(KeyCatalogue, KeyCodeRule)
{
    // Printable characters are their ASCII codes as the qwerty label shows them.
    for (KeyCatalogue c : catalogues) {
        const QStringList &qwerty = *keycat::layoutLabels(c, 0);
        const QList<int> codes = keycat::screenCodeList(c);
        // A single ASCII qwerty label uses its character code, e.g. "a" is 97 and "+" is 43. Other
        // layouts reuse these codes by position, which is why "q" under azerty is 97.
        for (int i = 0; i < qwerty.size(); ++i)
            if (qwerty[i].size() == 1 && qwerty[i][0].unicode() < 128) {
                EXPECT_EQ(codes[i], qwerty[i][0].unicode()) << qwerty[i].toStdString();
            }
    }
    const QStringList &q = arrayKeyQwertyExt();
    // Named keys of the extended catalogue. Space keeps ASCII 32 and the others lie at 176 and
    // above, clear of the printable range.
    const std::pair<const char *, int> ext[] = {{"Space", 32}, {"Enter", 176}, {"ESC", 177}, {"BS", 178},
                                                {"Tab", 179}, {"CapsLock", 193}, {"F1", 194}, {"F12", 205},
                                                {"PrintScr", 206}, {"DEL", 212}, {"Up", 218}, {"NumLock", 219},
                                                {"Num1", 225}, {"Num0", 234}, {"F13", 240}, {"F24", 251}};
    for (const auto &[label, code] : ext)
        EXPECT_EQ(arrayKeyCodeExt()[q.indexOf(label)], code) << label;
    // The eight keys a US keyboard lacks take 1 to 8.
    int low = 0;
    // Exactly eight extended codes lie in 1 to 8: the seven Japanese keys at 1 to 7 and \Ro at 8.
    for (int code : arrayKeyCodeExt())
        low += (code >= 1 && code <= 8) ? 1 : 0;
    EXPECT_EQ(low, 8);
    // The legacy numeric keypad has codes of its own.
    EXPECT_EQ(arrayKeyCode()[arrayKeyQwerty().indexOf("NumLock")], 15);
    EXPECT_EQ(arrayKeyCode()[arrayKeyQwerty().indexOf("Num.")], 31);
}

TEST(KeyCatalogue, FunctionGroups)
{
    const QStringList &fn = arrayKeyFn();
    const QList<int> &codes = arrayKeyFnCode();
    // Maps a function label to its code through the index that arrayKeyFn and arrayKeyFnCode
    // share.
    auto code = [&](const QString &label) { return codes[fn.indexOf(label)]; };
    // Pads come in two runs. Pad1 to Pad16 are 256 to 271, and Pad17 to Pad32 are 384 to 399
    // (367+17 up to 367+32).
    for (int n = 1; n <= 32; ++n)
        EXPECT_EQ(code("Pad" + QString::number(n)), n <= 16 ? 255 + n : 367 + n) << n;
    // Macro.1 to Macro.60 fill 288 to 347, between the gaps 283 to 287 and 348 to 351.
    for (int n = 1; n <= 60; ++n)
        EXPECT_EQ(code("Macro." + QString::number(n)), 287 + n) << n;
    // Hub1 to Hub10 are 410 to 419, Ch1 to Ch10 are 482 to 491, and the -Alt forms are 494 to 503.
    // Each run borders a gap of the code range.
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(code("Hub" + QString::number(n)), 409 + n);
        EXPECT_EQ(code("Ch" + QString::number(n)), 481 + n);
        EXPECT_EQ(code("Ch" + QString::number(n) + "-Alt"), 493 + n);
    }
    EXPECT_EQ(fn.first(), "Pad1");
    EXPECT_EQ(fn.last(), "Sleep");
    // Lookups match the text exactly, so only the spelling the list holds resolves.
    EXPECT_EQ(code("MadiaFastForward"), 404);
    EXPECT_FALSE(fn.contains("MediaFastForward"));
    EXPECT_EQ(code("Mouse_Left"), 364);
    EXPECT_EQ(code("PadSTK-L-and-V"), 282);
    EXPECT_EQ(code("Ch-"), 480);
    EXPECT_EQ(code("Mode-iOS"), 505);
}

// Label to code and back under each layout of both catalogues.

struct LabelCase {
    KeyCatalogue catalogue;
    int layout;
    const char *label;
    // Empty when the label should have no code in that catalogue and layout.
    std::optional<int> code;
};

// Googletest calls this to print a failing parameter, so the message names the catalogue, layout
// and label.
void PrintTo(const LabelCase &c, std::ostream *os)
{
    *os << (c.catalogue == KeyCatalogue::Legacy ? "legacy" : "extended") << " layout " << c.layout << " \"" << c.label
        << "\"";
}

// Cases are named by their position; the printer shows their data.
std::string caseIndex(const ::testing::TestParamInfo<LabelCase> &info) { return std::to_string(info.index); }

class LabelToCode : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelToCode, UnderItsLayout)
{
    const LabelCase &c = GetParam();
    // Looks up in the screen lists, so function labels resolve in the extended catalogue, where
    // they follow the layout labels.
    EXPECT_EQ(assignment::labelToCode(QString::fromUtf8(c.label), labels(c.catalogue, c.layout),
                                      keycat::screenCodeList(c.catalogue)),
              c.code);
}

// Short aliases that keep each case compact.
constexpr auto L = KeyCatalogue::Legacy;
constexpr auto E = KeyCatalogue::Extended;
const std::optional<int> none = std::nullopt;

// Each case reads catalogue, layout, label, expected code. "+" is 43 under qwerty but 58 under
// qwerty-jis, because the jis list puts "+" at qwerty's ":" entry. "A" finds nothing although "a"
// does, so matching tells case apart. "Channel" resolves only in legacy, and Macro.12 is 299
// extended (287+12) but 253 legacy.
INSTANTIATE_TEST_SUITE_P(
    Catalogues, LabelToCode,
    ::testing::Values(
        LabelCase{E, 0, "", 0}, LabelCase{E, 0, "a", 97}, LabelCase{E, 0, "+", 43}, LabelCase{E, 0, ":", 58},
        LabelCase{E, 0, "_", 95}, LabelCase{E, 0, "Macro.12", 299}, LabelCase{E, 0, "Sleep", 510},
        LabelCase{E, 0, "MadiaFastForward", 404}, LabelCase{E, 0, "MediaFastForward", none},
        LabelCase{E, 0, "￥", none}, LabelCase{E, 0, "Channel", none}, LabelCase{E, 0, "A", none},
        LabelCase{E, 0, "\\Ro", 8}, LabelCase{E, 1, "+", 58}, LabelCase{E, 1, "_", 3}, LabelCase{E, 1, "=", 95},
        LabelCase{E, 1, "￥", 1}, LabelCase{E, 1, "|", 2}, LabelCase{E, 1, "\\", 8}, LabelCase{E, 1, "]", 92},
        LabelCase{E, 1, "@", 91}, LabelCase{E, 1, "~", 43}, LabelCase{E, 1, "`", none}, LabelCase{E, 1, ":", 39},
        LabelCase{E, 1, "*", 34}, LabelCase{E, 1, "^", 61}, LabelCase{E, 1, "半全", 4},
        LabelCase{E, 1, "無変換", 7}, LabelCase{E, 1, "Ch3-Alt", 496}, LabelCase{E, 2, "q", 97},
        LabelCase{E, 2, "a", 113}, LabelCase{E, 2, ",", 109}, LabelCase{E, 2, "M", 58}, LabelCase{E, 2, "&", 49},
        LabelCase{E, 2, "é", 50}, LabelCase{E, 2, "\"", 51}, LabelCase{E, 2, "à", 48}, LabelCase{E, 2, "²", 96},
        LabelCase{E, 2, "°", 95}, LabelCase{E, 2, "ù", 39}, LabelCase{E, 2, "%", 34}, LabelCase{E, 2, "~", none},
        LabelCase{E, 2, "\\Ro", none}, LabelCase{E, 3, "z", 121}, LabelCase{E, 3, "y", 122},
        LabelCase{E, 3, "ß", 45}, LabelCase{E, 3, "-", 47}, LabelCase{E, 3, "Ä", 34}, LabelCase{E, 3, "#", 92},
        LabelCase{E, 3, "´", 61}, LabelCase{E, 3, "°", 126}, LabelCase{E, 3, "?", 95}, LabelCase{E, 3, "`", 43},
        LabelCase{E, 3, "\\Ro", none}, LabelCase{L, 0, "", 0}, LabelCase{L, 0, "Macro.12", 253},
        LabelCase{L, 0, "Sleep", 229}, LabelCase{L, 0, "Macro.3", 221}, LabelCase{L, 0, "Channel", 230},
        LabelCase{L, 0, "Channel-Alt", 236}, LabelCase{L, 0, "NumLock", 15}, LabelCase{L, 0, "Num1", 21},
        LabelCase{L, 0, "Pad15", 238}, LabelCase{L, 0, "Hub5", 164}, LabelCase{L, 0, "\\Ro", 157},
        LabelCase{L, 0, "Ch-", none}, LabelCase{L, 0, "Pad16", none}, LabelCase{L, 0, "Macro.13", none},
        LabelCase{L, 1, "￥", 150}, LabelCase{L, 1, "_", 152}, LabelCase{L, 1, "+", 58},
        LabelCase{L, 1, "\\", 157}, LabelCase{L, 1, "カひ", 154}, LabelCase{L, 2, "a", 113},
        LabelCase{L, 2, "q", 97}, LabelCase{L, 3, "z", 121}, LabelCase{L, 3, "L-Shift", 129}),
    caseIndex);

struct CodeCase {
    KeyCatalogue catalogue;
    int layout;
    int code;
    // Empty when no entry has the code. An empty string when the code exists but its label is
    // empty under the layout.
    std::optional<const char *> label;
};

void PrintTo(const CodeCase &c, std::ostream *os)
{
    *os << (c.catalogue == KeyCatalogue::Legacy ? "legacy" : "extended") << " layout " << c.layout << " code " << c.code;
}

class CodeToLabel : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CodeToLabel, UnderItsLayout)
{
    const CodeCase &c = GetParam();
    const auto got =
        assignment::codeToLabel(c.code, labels(c.catalogue, c.layout), keycat::screenCodeList(c.catalogue));
    // The assertion stops the test before *c.label is read whenever either side is empty.
    ASSERT_EQ(got.has_value(), c.label.has_value());
    if (got) {
        EXPECT_EQ(*got, QString::fromUtf8(*c.label));
    }
}

// Legacy layout 0 with code 150 gives "" rather than nothing, because the code is listed but its
// qwerty entry is empty. By contrast, 255, the gap code 283, 511 and -1 appear in no code list.
INSTANTIATE_TEST_SUITE_P(
    Catalogues, CodeToLabel,
    ::testing::Values(CodeCase{E, 0, 0, ""}, CodeCase{L, 0, 0, ""}, CodeCase{L, 0, 150, ""},
                      CodeCase{L, 1, 150, "￥"}, CodeCase{E, 0, 1, ""}, CodeCase{E, 1, 1, "￥"},
                      CodeCase{E, 1, 95, "="}, CodeCase{E, 1, 96, ""}, CodeCase{E, 0, 290, "Macro.3"},
                      CodeCase{E, 2, 300, "Macro.13"}, CodeCase{E, 2, 97, "q"}, CodeCase{E, 3, 8, ""},
                      CodeCase{E, 0, 255, std::nullopt}, CodeCase{L, 0, 255, std::nullopt},
                      CodeCase{E, 0, 283, std::nullopt}, CodeCase{E, 0, 511, std::nullopt},
                      CodeCase{E, 0, -1, std::nullopt}, CodeCase{L, 0, 290, std::nullopt},
                      CodeCase{L, 0, 221, "Macro.3"}, CodeCase{L, 3, 157, ""}),
    [](const auto &info) { return std::to_string(info.index); });

// Every non-empty label maps to its own code and back. Empty labels are skipped because they
// repeat, and "" resolves to code 0, not to the other empty entries.
TEST(LabelCodeRoundTrip, EveryLabelOfEveryScreenList)
{
    for (KeyCatalogue c : catalogues)
        for (int layout = 0; layout < keycat::layoutCount; ++layout) {
            const QStringList list = labels(c, layout);
            const QList<int> codes = keycat::screenCodeList(c);
            for (int i = 0; i < list.size(); ++i) {
                if (list[i].isEmpty())
                    continue;
                EXPECT_EQ(assignment::labelToCode(list[i], list, codes), codes[i]);
                EXPECT_EQ(assignment::codeToLabel(codes[i], list, codes), list[i]);
            }
        }
}

// "b" sits at index 2 but codes has only two entries, so it gets no code. Likewise 97 is at index
// 1 of codes, but the one-entry list has no label there.
TEST(LabelCodeLookups, ListsOfDifferentLengthsNeverOverrun)
{
    const QStringList list{"", "a", "b"};
    const QList<int> codes{0, 97};
    EXPECT_EQ(assignment::labelToCode("b", list, codes), std::nullopt);
    EXPECT_EQ(assignment::codeToLabel(97, {""}, codes), std::nullopt);
    EXPECT_EQ(assignment::labelToCode("", {}, {}), std::nullopt);
}

// Assignment texts.

TEST(Assignment, Split)
{
    struct Row {
        const char *text, *key;
        // Each modifier is empty when the text has too few parts.
        std::optional<QString> m1, m2;
        bool tooMany;
    } rows[] = {
        {"", "", {}, {}, false},
        {"a", "a", {}, {}, false},
        {"+", "+", {}, {}, false},
        {"L-Shift + a", "a", "L-Shift", {}, false},
        {"L-Shift + +", "+", "L-Shift", {}, false},
        {"L-Shift + ", "", "L-Shift", {}, false},
        {"R-Alt + L-Ctrl + Macro.3", "Macro.3", "L-Ctrl", "R-Alt", false},
        {"A + B + C + a", "a", "B + C", "A", true},
    };
    // split takes the last part as the key, the first of three as modifier2 and the middle one as
    // modifier1. With more parts, modifier1 keeps all the middle parts joined by the separator and
    // tooManyModifiers is set. The separator has spaces around it, so a bare "+" stays a key and
    // "L-Shift + " leaves an empty key.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        const assignment::Parts p = assignment::split(r.text);
        EXPECT_EQ(p.key, r.key);
        EXPECT_EQ(p.modifier1, r.m1);
        EXPECT_EQ(p.modifier2, r.m2);
        EXPECT_EQ(p.tooManyModifiers, r.tooMany);
    }
}

TEST(Assignment, JoinAndPrepend)
{
    EXPECT_EQ(assignment::join("a"), "a");
    EXPECT_EQ(assignment::join("a", "L-Shift"), "L-Shift + a");
    // join writes modifier2 first, then modifier1, then the key, which is the reverse of how split
    // reads them.
    EXPECT_EQ(assignment::join("Macro.3", "L-Ctrl", "R-Alt"), "R-Alt + L-Ctrl + Macro.3");
    EXPECT_EQ(assignment::join("", "L-Shift"), "L-Shift + ");
    // An empty modifier adds nothing, so the text comes back unchanged.
    EXPECT_EQ(assignment::prependModifier("a", ""), "a");
    EXPECT_EQ(assignment::prependModifier("a", "L-Shift"), "L-Shift + a");
}

struct EncodeCase {
    KeyCatalogue catalogue;
    int layout;
    const char *text;
    assignment::EncodeResult::Status status;
    int key, m1, m2;    // catalogue codes, when Ok
    int value, flag;    // what the key-code and flag cells get
    const char *unknown; // the part without a code, when UnknownLabel
};

void PrintTo(const EncodeCase &c, std::ostream *os)
{
    *os << (c.catalogue == KeyCatalogue::Legacy ? "legacy" : "extended") << " layout " << c.layout << " \"" << c.text
        << "\"";
}

class Encode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Encode, Text)
{
    const EncodeCase &c = GetParam();
    // Encodes against the same screen lists that labelToCode uses, so the layout decides which
    // labels resolve.
    const auto r =
        assignment::encode(QString::fromUtf8(c.text), labels(c.catalogue, c.layout), keycat::screenCodeList(c.catalogue));
    ASSERT_EQ(r.status, c.status);
    if (r.ok()) {
        EXPECT_EQ(r.codes.key, c.key);
        EXPECT_EQ(r.codes.modifier1, c.m1);
        EXPECT_EQ(r.codes.modifier2, c.m2);
        // For a function code the key value is the code less 256 with flag 1: Macro.3 (290) gives
        // 34, Sleep (510) gives 254, Pad1 (256) gives 0. Catalogue codes below 256 pass through
        // with flag 0.
        EXPECT_EQ(r.codes.keyValue(), c.value);
        EXPECT_EQ(r.codes.functionKeyFlag(), c.flag);
        EXPECT_EQ(r.codes.isFunctionKey(), c.flag == 1);
    } else if (c.unknown) {
        EXPECT_EQ(r.unknownLabel, QString::fromUtf8(c.unknown));
    }
}

using S = assignment::EncodeResult::Status;

INSTANTIATE_TEST_SUITE_P(
    Texts, Encode,
    ::testing::Values(EncodeCase{E, 0, "", S::Ok, 0, 0, 0, 0, 0, nullptr},
                      EncodeCase{E, 0, "a", S::Ok, 97, 0, 0, 97, 0, nullptr},
                      EncodeCase{E, 0, "L-Shift + +", S::Ok, 43, 129, 0, 43, 0, nullptr},
                      EncodeCase{E, 1, "L-Shift + +", S::Ok, 58, 129, 0, 58, 0, nullptr},
                      EncodeCase{E, 0, "R-Alt + L-Ctrl + Macro.3", S::Ok, 290, 128, 134, 34, 1, nullptr},
                      EncodeCase{L, 0, "R-Alt + L-Ctrl + Macro.3", S::Ok, 221, 128, 134, 221, 0, nullptr},
                      EncodeCase{E, 0, "L-Shift + ", S::Ok, 0, 129, 0, 0, 0, nullptr},
                      EncodeCase{E, 0, "Macro.13", S::Ok, 300, 0, 0, 44, 1, nullptr},
                      EncodeCase{E, 0, "Sleep", S::Ok, 510, 0, 0, 254, 1, nullptr},
                      EncodeCase{E, 0, "Pad1", S::Ok, 256, 0, 0, 0, 1, nullptr},
                      EncodeCase{L, 0, "Sleep", S::Ok, 229, 0, 0, 229, 0, nullptr},
                      EncodeCase{E, 2, "L-Ctrl + q", S::Ok, 97, 128, 0, 97, 0, nullptr},
                      EncodeCase{E, 1, "_", S::Ok, 3, 0, 0, 3, 0, nullptr},
                      EncodeCase{L, 1, "_", S::Ok, 152, 0, 0, 152, 0, nullptr},
                      EncodeCase{E, 0, "Foo", S::UnknownLabel, 0, 0, 0, 0, 0, "Foo"},
                      EncodeCase{E, 0, "L-Shift + Foo", S::UnknownLabel, 0, 0, 0, 0, 0, "Foo"},
                      EncodeCase{E, 0, "Bogus + a", S::UnknownLabel, 0, 0, 0, 0, 0, "Bogus"},
                      EncodeCase{E, 1, "`", S::UnknownLabel, 0, 0, 0, 0, 0, "`"},
                      EncodeCase{E, 1, "~", S::Ok, 43, 0, 0, 43, 0, nullptr},
                      EncodeCase{L, 0, "Ch3-Alt", S::UnknownLabel, 0, 0, 0, 0, 0, "Ch3-Alt"},
                      EncodeCase{E, 0, "a + ", S::Ok, 0, 97, 0, 0, 0, nullptr},
                      EncodeCase{E, 0, "L-Alt + R-Alt + L-Ctrl + a", S::TooManyModifiers, 0, 0, 0, 0, 0, nullptr}),
    [](const auto &info) { return std::to_string(info.index); });

TEST(Assignment, DecodeInAddressOrder)
{
    const QStringList q = labels(E, 0);
    const QList<int> codes = keycat::screenCodeList(E);
    // The arguments are key, modifier1, modifier2, but the text lists modifier2, then modifier1,
    // then the key. For example, (97, 129, 128) reads "L-Ctrl + L-Shift + a".
    auto text = [&](int k, int m1, int m2) { return assignment::decode(k, m1, m2, q, codes); };
    EXPECT_EQ(text(97, 129, 0).text, "L-Shift + a");
    EXPECT_TRUE(text(97, 129, 0).complete());
    EXPECT_EQ(text(97, 129, 128).text, "L-Ctrl + L-Shift + a");
    EXPECT_EQ(text(290, 128, 134).text, "R-Alt + L-Ctrl + Macro.3");
    EXPECT_EQ(text(0, 0, 0).text, "");

    // A modifier without a key reads and writes back unchanged.
    const auto bare = text(0, 129, 0);
    EXPECT_EQ(bare.text, "L-Shift + ");
    // "L-Shift + " splits into an empty key, which encodes to code 0 next to modifier1 129, so the
    // codes survive the round trip.
    const auto back = assignment::encode(bare.text, q, codes);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.codes.key, 0);
    EXPECT_EQ(back.codes.modifier1, 129);
    EXPECT_EQ(back.codes.modifier2, 0);

    // A code without a label is reported, not turned into text.
    const auto unset = text(255, 0, 0);
    // 255 is in no code list, so the part is flagged unknown, left out of the text, and complete()
    // returns false.
    EXPECT_FALSE(unset.keyKnown);
    EXPECT_FALSE(unset.complete());
    EXPECT_EQ(unset.text, "");
    const auto strayModifier = text(97, 255, 0);
    EXPECT_TRUE(strayModifier.keyKnown);
    EXPECT_FALSE(strayModifier.modifier1Known);
    // A zero modifier counts as known, since code 0 carries the empty label.
    EXPECT_TRUE(strayModifier.modifier2Known);
    EXPECT_EQ(strayModifier.text, "a");

    // A Japanese key read under qwerty shows as unassigned; under qwerty-jis by its name.
    const auto yenQwerty = assignment::decode(150, 0, 0, labels(L, 0), keycat::screenCodeList(L));
    // Code 150 is in the legacy list but its qwerty entry is empty, so decoding succeeds with an
    // empty text.
    EXPECT_TRUE(yenQwerty.complete());
    EXPECT_EQ(yenQwerty.text, "");
    EXPECT_EQ(assignment::decode(150, 0, 0, labels(L, 1), keycat::screenCodeList(L)).text, jp("￥"));
}

TEST(Assignment, ModifierLabels)
{
    EXPECT_EQ(assignment::modifierLabels(),
              (QStringList{"L-Shift", "L-Ctrl", "L-Alt", "L-Command", "R-Shift", "R-Ctrl", "R-Alt", "R-Command"}));
    // The separator carries spaces on both sides, which is how split keeps a bare "+" as a key.
    EXPECT_EQ(assignment::separator, " + ");
}

// Every row of the layout table, typed from it: the entry of each layout list
// at the row's qwerty key (`same` keeps the qwerty label, "" is the empty entry).
TEST(KeyCatalogue, EveryRowOfTheLayoutTable)
{
    struct Row {
        QString qwerty;
        // -1 means the row is found by its qwerty label instead of by code.
        int extCode = -1, legacyCode = -1; // the Japanese keys, named by their codes
        QString jis, azerty, qwertz;
    };
    // Marks cells that keep the qwerty label; such a cell is replaced by qwerty[i] before
    // comparing.
    const QString same = QStringLiteral("<unchanged>");
    // Japanese rows have an empty qwerty label, which many entries share, so they are found by
    // code. The \Ro row gives both a label and a code, and the code is used.
    const Row rows[] = {
        {"a", -1, -1, same, "q", same},           {"m", -1, -1, same, ",", same},
        {"q", -1, -1, same, "a", same},           {"w", -1, -1, same, "z", same},
        {"y", -1, -1, same, same, "z"},           {"z", -1, -1, same, "w", "y"},
        {"1", -1, -1, same, "&", same},           {"2", -1, -1, same, jp("é"), same},
        {"3", -1, -1, same, "\"", same},          {"4", -1, -1, same, "'", same},
        {"5", -1, -1, same, "(", same},           {"6", -1, -1, same, "-", same},
        {"7", -1, -1, same, jp("è"), same},       {"8", -1, -1, same, "_", same},
        {"9", -1, -1, same, jp("ç"), same},       {"0", -1, -1, same, jp("à"), same},
        {",", -1, -1, same, ";", same},           {"-", -1, -1, same, ")", jp("ß")},
        {".", -1, -1, same, ":", same},           {"/", -1, -1, same, "!", "-"},
        {";", -1, -1, same, "m", jp("ö")},        {":", -1, -1, "+", "M", jp("Ö")},
        {"[", -1, -1, "@", "^", jp("ü")},         {"]", -1, -1, "[", "$", "+"},
        {"<", -1, -1, same, ".", ";"},            {">", -1, -1, same, "/", ":"},
        {"+", -1, -1, "~", same, "`"},            {"\\", -1, -1, "]", "*", "#"},
        {"=", -1, -1, "^", same, jp("´")},        {"\"", -1, -1, "*", "%", jp("Ä")},
        {"'", -1, -1, ":", jp("ù"), jp("ä")},     {"`", -1, -1, "", jp("²"), "^"},
        {"~", -1, -1, "", "", jp("°")},           {"_", -1, -1, "=", jp("°"), "?"},
        {"", 1, 150, jp("￥"), same, same},       {"", 2, 151, "|", same, same},
        {"", 3, 152, "_", same, same},            {"", 4, 153, jp("半全"), same, same},
        {"", 5, 154, jp("カひ"), same, same},     {"", 6, 155, jp("変換"), same, same},
        {"", 7, 156, jp("無変換"), same, same},   {"\\Ro", 8, 157, "\\", "", ""},
    };
    for (KeyCatalogue c : catalogues) {
        const bool ext = c == KeyCatalogue::Extended;
        const QStringList &qwerty = *keycat::layoutLabels(c, 0);
        const QList<int> &codes = ext ? arrayKeyCodeExt() : arrayKeyCode();
        for (const Row &r : rows) {
            const int code = ext ? r.extCode : r.legacyCode;
            // Looks up by code when the row gives one, otherwise by the qwerty label.
            const qsizetype i = code >= 0 ? codes.indexOf(code) : qwerty.indexOf(r.qwerty);
            // A row that cannot be found ends the whole test, since i would index out of range
            // below.
            ASSERT_GE(i, 0) << r.qwerty.toStdString() << " code " << code;
            // A row found by code with no qwerty label must really be empty under qwerty.
            if (code >= 0 && r.qwerty.isEmpty()) {
                EXPECT_EQ(qwerty[i], QString()) << code;
            }
            const QString cells[] = {r.jis, r.azerty, r.qwertz};
            for (int layout = 1; layout <= 3; ++layout) {
                // Cells holding the marker take the qwerty label at the same index, so one table
                // covers unchanged and changed entries alike.
                const QString expected = cells[layout - 1] == same ? qwerty[i] : cells[layout - 1];
                EXPECT_EQ((*keycat::layoutLabels(c, layout))[i], expected)
                    << (ext ? "extended " : "legacy ") << r.qwerty.toStdString() << " code " << code
                    << " layout " << layout;
            }
        }
    }
}
