// The model profiles against their published tables, typed here by hand:
// key ids in device order, non-zero defaults, parameter offsets, device-wide
// slots and macro addresses. Nothing here is computed by the program's own
// table functions.
#include <gtest/gtest.h>

#include <QStringList>

#include "device/device_registry.h"
#include "device/model_tables.h"

namespace {

// Splits on a comma followed by a space exactly, so a comma with no space after it stays inside
// one id; ids("1, 2, X") gives {"1", "2", "X"}.
QStringList ids(const char *text) { return QString::fromUtf8(text).split(QStringLiteral(", ")); }

// Counts both ends in, so numbered(1, 14) gives the fourteen texts "1" to "14"; a from larger than
// to gives an empty list.
QStringList numbered(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

// A profile id with its key ids in the order the device numbers its key slots.
struct KeyListCase {
    const char *id;
    QStringList keys;
};

// The entries are read by position in the count check below and by id in the program-wide list
// check, so reordering them means reordering the counts as well.
const KeyListCase kKeyLists[] = {
    {"tavrik-quimbel",
     ids("1, 2, 3, 4, 5, 12, 13, 14, 15, 16, X, Y, B, A, P1, 7, P6, Z1, 8, P5, Z3, 9, 6, Z4, 10, P4, Z2, 11, P3, V1, "
         "D1Right1, D1Right2, D1Right3, D2Right1, D2Right2, D2Right3, D3Right1, D3Right2, D3Right3, Down1, "
         "Down2, Down3, D1Left1, D1Left2, D1Left3, D2Left1, D2Left2, D2Left3, D3Left1, D3Left2, "
         "D3Left3, Up1, Up2, Up3, P2, Fwd, Bwd, Left, Right, Fwd2, Bwd2, Left2, Right2")},
    {"tavrik-wenlo", numbered(1, 14) + ids("V1, V2, P1, Fwd, Bwd, Left, Right, Fwd2, Bwd2, Left2, Right2, P2, "
                                           "Up1, Up2, Up3, Down1, Down2, Down3")},
    {"tavrik-rovane2", ids("1, 2, 3, 4, V1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, P3, 15, 16, P1, V2, "
                           "X, P2, Y, B, A, Up1, Down1, Up2, Down2, Up3, Down3, Fwd, Bwd, Left, Right")},
    {"tavrik-sundra2", numbered(1, 9)},
    {"tavrik-gallix", numbered(1, 10) + ids("11, Z2, 12, 13, 14, 15, 16, Z3, 17, 18, 19, 20, 21, 22, XX, P3, AA, BB, "
                                            "YY, Z4, Y1, Y2, Y3, Y4, P1, Z1, A, B, Y, X, P2, V1, Up1, Down1, Up2, "
                                            "Down2, Up3, Down3, Fwd, Left, Bwd, Right, V2, V3, Fwd2")},
    {"tavrik-rovane", ids("1, 2, 3, 4, P1, 5, 6, 7, 8, P2, 9, 10, 11, 12, Z1, 13, 14, 15, 16, Z2, "
                          "X, Y, B, A, P3, Up1, Down1, Up2, Down2, Up3, Down3, Fwd, Bwd, Left, Right")},
    {"tavrik-fenrik", ids("P2, 1, 2, P3, 4, 3, A, X, P1, B, Y, V1, Up1, Down1, Up2, Down2, Fwd, Bwd, Left, Right")},
    {"tavrik-pirok", numbered(1, 20) + ids("P2, A, B, X, Y, Z3, Z2, Z1, Z4, P1, P3, AA, BB, XX, YY, Up1, Down1, "
                                           "Fwd, Left, Bwd, Right, Up2, Down2, Fwd2")},
    {"tavrik-corvel", numbered(1, 15) + ids("Up, Down, P1, Fwd, Left, Bwd, Right")},
    {"tavrik-sundra", numbered(1, 5)},
};

TEST(ModelAnchors, KeyIdsStandInDeviceOrder)
{
    // One count per kKeyLists entry, in the same order; e.g. tavrik-wenlo is numbered(1, 14) plus
    // 18 typed ids, 32 in all, and tavrik-gallix is 10 plus 45, 55.
    const int counts[] = {63, 32, 35, 9, 55, 35, 20, 44, 22, 5};
    int i = 0;
    for (const KeyListCase &c : kKeyLists) {
        SCOPED_TRACE(c.id);
        // The hand-typed list is checked against its count first, so a slip in the typing fails
        // here rather than showing up as a profile mismatch.
        ASSERT_EQ(c.keys.size(), counts[i++]);
        const DeviceProfile *p = DeviceRegistry::get(QString::fromLatin1(c.id));
        ASSERT_TRUE(p);
        // Whole lists are compared, so a key in the wrong slot fails as surely as a missing one.
        EXPECT_EQ(p->keyNames, c.keys);
        // Equal sizes plus the contains check below mean defaultKeys holds every listed key and
        // nothing else; each default must be an engaged optional holding an empty text, not an
        // absent value.
        EXPECT_EQ(p->defaultKeys.size(), c.keys.size());
        for (const QString &k : c.keys) {
            ASSERT_TRUE(p->defaultKeys.contains(k)) << k.toStdString();
            EXPECT_EQ(p->defaultKeys.value(k), std::optional<QString>(QString()));
        }
    }
}

TEST(ModelAnchors, ProgramWideKeyListsMatchTheProfiles)
{
    // Each profile id paired with the function that returns its program-wide key list.
    const std::pair<const char *, const QStringList &(*)()> lists[] = {
        {"tavrik-gallix", arrayGallixFunction}, {"tavrik-rovane", arrayRovaneFunction},
        {"tavrik-fenrik", arrayFenrikFunction}, {"tavrik-pirok", arrayPirokFunction},
        {"tavrik-corvel", arrayCorvelFunction}, {"tavrik-sundra", arraySundraFunction}};
    for (const auto &[id, list] : lists) {
        // Looks up the typed list by id; the ASSERT stops the test before an end iterator would be
        // dereferenced.
        const auto typed = std::find_if(std::begin(kKeyLists), std::end(kKeyLists),
                                        [&](const KeyListCase &c) { return QLatin1String(c.id) == QLatin1String(id); });
        ASSERT_NE(typed, std::end(kKeyLists));
        EXPECT_EQ(list(), typed->keys) << id;
    }
}

// entries is the size of defaultParams; nonZero must be the complete set of non-zero defaults,
// since their count is checked; zeroSamples are a few entries that must be present and zero.
struct DefaultsCase {
    const char *id;
    int entries;
    std::vector<std::pair<const char *, int>> nonZero;
    std::vector<const char *> zeroSamples;
};

TEST(ModelAnchors, DefaultsHoldTheirCountsAndNonZeroValues)
{
    const DefaultsCase cases[] = {
        {"tavrik-quimbel", 34,
         {{"hole", 1}, {"keyboardLength", 1}, {"releaseWait", 50}, {"mouseVel", 50}, {"senseFwd", 4},
          {"senseBwd", 4}, {"senseLeft", 4}, {"senseRight", 4}, {"tapHoldThreshold", 30},
          {"doubleTapThreshold", 20}, {"debounceTime", 20}},
         {"mode", "ledR", "senseFwd2", "neutralOverShootGuard", "mouseSenseY"}},
        {"tavrik-wenlo", 34,
         {{"hole", 1}, {"keyboardLength", 1}, {"releaseWait", 50}, {"mouseVel", 50}, {"senseFwd", 4},
          {"senseBwd", 4}, {"senseLeft", 4}, {"senseRight", 4}, {"tapHoldThreshold", 30},
          {"doubleTapThreshold", 20}, {"debounceTime", 20}},
         {"jiggler", "stickMode"}},
        {"tavrik-rovane2", 40,
         {{"keyboardLength", 1}, {"mouseVel", 50}, {"tapHoldThreshold", 20}, {"doubleTapThreshold", 20},
          {"debounceTime", 20}, {"cursorScaleX", 1}, {"cursorScaleY", 1}},
         {"releaseWait", "ballVel", "elevationAngle", "ballAngle", "invertScrY"}},
        {"tavrik-sundra2", 21,
         {{"releaseWait", 50}, {"mouseVel", 50}, {"tapHoldThreshold", 30}, {"doubleTapThreshold", 20},
          {"debounceTime", 20}},
         {"keyboardLength", "mouseSenseX"}},
        {"tavrik-gallix", 30,
         {{"hole", 1}, {"keyboardLength", 1}, {"releaseWait", 50}, {"mouseVel", 50}, {"senseFwd", 4},
          {"tapHoldThreshold", 30}, {"doubleTapThreshold", 20}, {"debounceTime", 20}},
         {"senseBwd", "senseLeft", "senseRight", "senseFwd2"}},
        {"tavrik-rovane", 36, {{"keyboardLength", 1}, {"mouseVel", 50}, {"doubleTapThreshold", 20}},
         {"tapHoldThreshold", "releaseWait", "ballVel"}},
        {"tavrik-fenrik", 36, {{"keyboardLength", 1}, {"mouseVel", 50}, {"doubleTapThreshold", 20}},
         {"tapHoldThreshold", "invertScrX"}},
        {"tavrik-pirok", 18,
         {{"mouseVel", 50}, {"senseFwd", 4}, {"senseBwd", 4}, {"senseLeft", 4}, {"senseRight", 4}},
         {"hole", "ledA", "ledB", "keyboardLength", "rotation", "senseFwd2"}},
        {"tavrik-corvel", 14,
         {{"mouseVel", 50}, {"senseFwd", 4}, {"senseBwd", 4}, {"senseLeft", 4}, {"senseRight", 4}},
         {"hole", "rotation", "stickMode"}},
        {"tavrik-sundra", 5, {}, {"keyboard", "keyboardLength", "version", "channel", "wheelVel"}},
    };
    for (const DefaultsCase &c : cases) {
        SCOPED_TRACE(c.id);
        const DeviceProfile *p = DeviceRegistry::get(QString::fromLatin1(c.id));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->defaultParams.size(), c.entries);
        int nonZero = 0;
        // Counting non-zero values over the whole map catches a non-zero default the case does not
        // list; for tavrik-quimbel exactly 11 of its 34 entries may be non-zero.
        for (const auto &[name, value] : p->defaultParams)
            nonZero += value != 0;
        EXPECT_EQ(nonZero, int(c.nonZero.size()));
        for (const auto &[name, value] : c.nonZero) {
            // Presence is asserted before the value, so a missing name cannot pass through a
            // default-constructed value.
            ASSERT_TRUE(p->defaultParams.contains(QString::fromLatin1(name))) << name;
            EXPECT_EQ(p->defaultParams.value(QString::fromLatin1(name)), value) << name;
        }
        for (const char *name : c.zeroSamples) {
            // Without the contains check an absent zero sample would pass as zero.
            ASSERT_TRUE(p->defaultParams.contains(QString::fromLatin1(name))) << name;
            EXPECT_EQ(p->defaultParams.value(QString::fromLatin1(name)), 0) << name;
        }
    }
}

TEST(ModelAnchors, ProgramWideParameterTablesStartFromTheDefaults)
{
    // Puts the program-wide tables back to their start, so values written into these shared maps
    // elsewhere do not leak in.
    resetModelTables();
    // Rovane and Fenrik tables lack "doubleTapThreshold"; the others hold the profile's entries.
    EXPECT_EQ(gallixParams()->size(), 30);
    // The profile has 36 entries; one missing name leaves 35.
    EXPECT_EQ(rovaneParams()->size(), 35);
    EXPECT_EQ(fenrikParams()->size(), 35);
    EXPECT_FALSE(rovaneParams()->contains(QStringLiteral("doubleTapThreshold")));
    EXPECT_EQ(pirokParams()->size(), 18);
    EXPECT_EQ(corvelParams()->size(), 14);
    EXPECT_EQ(sundraParams()->size(), 5);
    // These match the profiles' non-zero defaults: Gallix has senseFwd 4 but senseBwd 0, while
    // Pirok has all four sense entries at 4.
    EXPECT_EQ(gallixParams()->value(QStringLiteral("hole")), 1);
    EXPECT_EQ(gallixParams()->value(QStringLiteral("senseFwd")), 4);
    EXPECT_EQ(gallixParams()->value(QStringLiteral("senseBwd")), 0);
    EXPECT_EQ(pirokParams()->value(QStringLiteral("senseLeft")), 4);
    EXPECT_EQ(rovaneParams()->value(QStringLiteral("mouseVel")), 50);
}

// Offset o of channel c lives in "0" + (100 + 50c + o).
TEST(ModelAnchors, ParameterOffsetsFollowTheirOrders)
{
    // Stick parameter order: a name's index is its offset, so "mode" is 0 and "mouseSenseY" is 22.
    const QStringList stick = ids("mode, led, ledR, ledG, ledB, senseFwd, senseLeft, senseBwd, senseRight, stickMode, "
                                  "wheelVel, mouseVel, senseFwd2, senseLeft2, senseBwd2, senseRight2, tiltVel, "
                                  "jiggler, mouseKeyVel, mouseKeyAcc, mouseKeyVelMax, mouseSenseX, mouseSenseY");
    // Trackball order of 31 names, "cursorScaleY" last at offset 30.
    const QStringList ball = ids("mode, led, ledR, ledG, ledB, ballVel, elevationAngle, ballScrVelX, ballScrVelY, "
                                 "ballScrLock, wheelVel, mouseVel, invertX, invertY, swapXY, ballScrLockDuration, "
                                 "tiltVel, jiggler, mouseKeyVel, mouseKeyAcc, mouseKeyVelMax, ballKeyThreshold, "
                                 "ballKeyContinueFwd, ballKeyContinueBwd, ballKeyContinueLeft, ballKeyContinueRight, "
                                 "invertScrX, invertScrY, ballAngle, cursorScaleX, cursorScaleY");
    ASSERT_EQ(stick.size(), 23);
    ASSERT_EQ(ball.size(), 31);
    for (const char *id : {"tavrik-quimbel", "tavrik-wenlo", "tavrik-sundra2", "tavrik-rovane2"}) {
        SCOPED_TRACE(id);
        const DeviceProfile *p = DeviceRegistry::get(QString::fromLatin1(id));
        // These four profiles must carry both a parameter order and key table bases; checking the
        // pointers first keeps the dereferences below valid.
        ASSERT_TRUE(p && p->paramOrder && p->keyTableBases);
        // tavrik-rovane2 is the one trackball among the four; the other three use the stick order.
        const QStringList &expected = QLatin1String(id) == QLatin1String("tavrik-rovane2") ? ball : stick;
        EXPECT_EQ(*p->paramOrder, expected);
        // Four base addresses, one per key table, in this fixed order.
        EXPECT_EQ(*p->keyTableBases, (std::array<int, 4>{1000, 2000, 7000, 6000}));
    }
    // Anchors: "mode" of channel 0, "mouseSenseY" of channel 3, "cursorScaleY" of channel 9.
    EXPECT_EQ(100 + 50 * 0 + stick.indexOf("mode"), 100);
    // "mouseSenseY" sits at index 22, so channel 3 gives 100 + 150 + 22 = 272.
    EXPECT_EQ(100 + 50 * 3 + stick.indexOf("mouseSenseY"), 272);
    // "cursorScaleY" is index 30, so channel 9 gives 100 + 450 + 30 = 580.
    EXPECT_EQ(100 + 50 * 9 + ball.indexOf("cursorScaleY"), 580);
}

TEST(ModelAnchors, NamesChannelsSlotsAndMacros)
{
    // prefSlots lists preference names with their slots in the order the profile holds them;
    // firstMacro and lastMacro are only checked when macros is not zero.
    struct Case {
        const char *id;
        QStringList channels, modes;
        int channelCount;
        std::vector<std::pair<const char *, int>> prefSlots;
        int macros;
        int firstMacro, lastMacro;
        const char *method;
        int minVersion;
    };
    const QStringList one4 = numbered(1, 4), one10 = numbered(1, 10), one5 = numbered(1, 5);
    // Preference names with their device-wide slot numbers in profile order; the slots are not
    // ascending, so the order is checked exactly as listed.
    const std::vector<std::pair<const char *, int>> five = {
        {"releaseWait", 5}, {"iMode", 7}, {"tapHoldThreshold", 8}, {"doubleTapThreshold", 10},
        {"neutralOverShootGuard", 9}};
    // The first four of those, without "neutralOverShootGuard".
    const std::vector<std::pair<const char *, int>> four(five.begin(), five.begin() + 4);
    // Pirok, Corvel and Sundra have no preference slots; Corvel has no macro addresses, so its 0,
    // 0 pair is never read.
    const Case cases[] = {
        {"tavrik-quimbel", one4, ids("Work, Game, Mouse, Pad"), 4, five, 60, 3000, 5950, "uf2", 0},
        {"tavrik-wenlo", one4, ids("Game, Work, Mouse, Pad"), 4, five, 60, 3000, 5950, "uf2", 0},
        {"tavrik-rovane2", one10, ids("Mouse, Scroll, Key"), 10, four, 60, 3000, 5950, "uf2", 0},
        {"tavrik-sundra2", one4, {}, 4, four, 60, 3000, 5950, "uf2", 0},
        {"tavrik-gallix", one10, ids("Game, Work, Mouse, Pad"), 10, five, 60, 3000, 5950, "dfu", 0},
        {"tavrik-rovane", one10, ids("Mouse, Scroll, Key"), 10, four, 60, 3000, 5950, "dfu", 0},
        {"tavrik-fenrik", one5, ids("Mouse, Scroll, Key"), 5, four, 20, 3000, 3950, "dfu", 4},
        {"tavrik-pirok", ids("A, B"), ids("Game, Work, Mouse, Pad"), 2, {}, 12, 0, 850, "avrdude", 28},
        {"tavrik-corvel", ids("A, B"), ids("Game, Work, Mouse, Pad"), 2, {}, 0, 0, 0, "avrdude", 4},
        {"tavrik-sundra", {}, {}, 1, {}, 12, 0, 850, "avrdude", 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const DeviceProfile *p = DeviceRegistry::get(QString::fromLatin1(c.id));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->channels, c.channels);
        EXPECT_EQ(p->modes, c.modes);
        EXPECT_EQ(p->channelCount, c.channelCount);
        EXPECT_EQ(p->updateMethod, QString::fromLatin1(c.method));
        EXPECT_EQ(p->minFirmwareVersion, c.minVersion);
        // Asserting equal sizes keeps c.prefSlots[i] in range in the loop below.
        ASSERT_EQ(p->preferenceIndex.size(), c.prefSlots.size());
        int i = 0;
        // Walks the profile's entries in its own order and matches each to the typed pair at the
        // same position.
        for (const auto &[name, slot] : p->preferenceIndex) {
            EXPECT_EQ(name, QString::fromLatin1(c.prefSlots[i].first));
            EXPECT_EQ(slot, c.prefSlots[i].second);
            ++i;
        }
        ASSERT_EQ(p->macroAddresses.size(), c.macros);
        // first() and last() need a non-empty list, hence the guard.
        if (c.macros) {
            EXPECT_EQ(p->macroAddresses.first(), c.firstMacro);
            EXPECT_EQ(p->macroAddresses.last(), c.lastMacro);
        }
    }
    const DeviceProfile *pirok = DeviceRegistry::get(QStringLiteral("tavrik-pirok"));
    // Pirok's twelve addresses are spaced unevenly (gaps of 50, 250 and 100 all appear), so the
    // whole list is typed out rather than its ends only.
    EXPECT_EQ(pirok->macroAddresses, (QList<int>{0, 50, 300, 350, 450, 550, 600, 650, 700, 750, 800, 850}));
}

} // namespace
