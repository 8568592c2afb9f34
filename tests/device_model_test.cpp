// The ten profiles, the registry, the per-model tables and the option lists.
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

#include "common/const/key_catalogue.h"
#include "common/const/option_lists.h"
#include "device/channel_screen.h"
#include "device/device_registry.h"
#include "device/two_bank_view.h"
#include "device/model_tables.h"

namespace {

// Checks the device profiles served by DeviceRegistry against expected tables written out in this
// file. The tables cover each model's single values, its channel and mode names, key and default
// lists, the uf2 address layout, device-wide slots and macro addresses, and the screen its
// viewBuilder makes. This helper looks an id up and throws on a miss, so a lookup failure is
// reported as an exception in the running test rather than as a null dereference. The ModelTables
// tests call resetModelTables first, because those maps are shared objects that another test may
// have left changed. The OptionLists tests pin the fixed choice lists and the positionOf/entryAt
// lookups, where an entry's position is the value that gets stored.
const DeviceProfile &profile(const QString &id)
{
    const DeviceProfile *p = DeviceRegistry::get(id);
    if (!p)
        throw std::runtime_error(("no profile for " + id).toStdString());
    return *p;
}

// One expected row per model. Besides the profile checks, rows feeds the registry-order test and
// the screen test, so each id here must be exactly the id the registry serves.
struct ProfileRow {
    const char *id;
    const char *model;
    const char *firmwareName;
    const char *extension;
    // Lowest firmware version the profile accepts. It is 0 for most models, 4 for Corvel, Sundra
    // and Fenrik, and 28 for Pirok.
    int minVersion;
    const char *updateMethod;
    int channelCount;
    const char *directionOne;   // label for the answer 1
    const char *directionOther; // label for 0, 2 and 65535
    bool hasControl;
    bool hasAutoChannel;
    const char *stkFormat;      // nullptr: absent
    const char *sensor;         // nullptr: absent
    bool isTrackball;
    // The three counts are compared with the sizes of keyNames, macroAddresses and
    // preferenceIndex. A macroCount of 0 also requires macroCommands to be empty.
    int keyCount;
    int macroCount;
    int preferenceCount;
    // Picks the code list that keyCodes must equal. Legacy also fixes its size at 193 and Extended
    // at 306.
    KeyCatalogue catalogue;
    bool rp2354;
};

// The row order is the order DeviceRegistry::ids() must return. The model column gives the
// expected object name of the built screen, for example "Gallix" becomes "GallixView".
const ProfileRow rows[] = {
    {"tavrik-corvel", "Corvel", "Tavrik-Corvel", ".hex", 4, "avrdude", 2, "flip", "std", false, false, "short", nullptr, false, 22, 0, 0, KeyCatalogue::Legacy, false},
    {"tavrik-sundra", "Sundra", "Tavrik-Sundra", ".hex", 4, "avrdude", 1, "flip", "std", false, false, nullptr, nullptr, false, 5, 12, 0, KeyCatalogue::Legacy, false},
    {"tavrik-sundra2", "Sundra2", "Tavrik-Sundra2", ".uf2", 0, "uf2", 4, "flip", "std", true, true, nullptr, nullptr, false, 9, 60, 4, KeyCatalogue::Extended, true},
    {"tavrik-pirok", "Pirok", "Tavrik-Pirok", ".hex", 28, "avrdude", 2, "flip", "std", false, false, "short", nullptr, false, 44, 12, 0, KeyCatalogue::Legacy, false},
    {"tavrik-rovane", "Rovane", "Tavrik-Rovane", ".bin", 0, "dfu", 10, "lh", "rh", true, true, nullptr, "pmw3360", true, 35, 60, 4, KeyCatalogue::Extended, false},
    {"tavrik-rovane2", "Rovane2", "Tavrik-Rovane2", ".uf2", 0, "uf2", 10, "lh", "rh", true, true, nullptr, "pmw3610", true, 35, 60, 4, KeyCatalogue::Extended, true},
    {"tavrik-quimbel", "Quimbel", "Tavrik-Quimbel", ".uf2", 0, "uf2", 4, "flip", "std", true, true, "long", nullptr, false, 63, 60, 5, KeyCatalogue::Extended, true},
    {"tavrik-wenlo", "Wenlo", "Tavrik-Wenlo", ".uf2", 0, "uf2", 4, "flip", "std", true, true, "long", nullptr, false, 32, 60, 5, KeyCatalogue::Extended, true},
    {"tavrik-fenrik", "Fenrik", "Tavrik-Fenrik", ".bin", 4, "dfu", 5, "lh", "rh", true, true, nullptr, "pmw3610", true, 20, 20, 4, KeyCatalogue::Extended, false},
    {"tavrik-gallix", "Gallix", "Tavrik-Gallix", ".bin", 0, "dfu", 10, "flip", "std", true, true, "long", nullptr, false, 55, 60, 5, KeyCatalogue::Extended, false},
};

// Turns a nullptr column into nullopt so it compares equal to an absent optional field. For
// example, Corvel's stkFormat "short" becomes an optional holding "short", and its nullptr sensor
// becomes nullopt.
std::optional<QString> opt(const char *s) { return s ? std::optional<QString>(s) : std::nullopt; }

} // namespace

// Walks every row. SCOPED_TRACE adds the model id to any failure inside the loop, so one broken
// model is named without stopping the others.
TEST(Profiles, SingleValuesOfEveryModel)
{
    for (const ProfileRow &r : rows) {
        SCOPED_TRACE(r.id);
        const DeviceProfile &p = profile(r.id);
        EXPECT_EQ(p.firmwareName, r.firmwareName);
        EXPECT_EQ(p.firmwareExtension, r.extension);
        EXPECT_EQ(p.minFirmwareVersion, r.minVersion);
        EXPECT_EQ(p.updateMethod, r.updateMethod);
        EXPECT_EQ(p.channelCount, r.channelCount);
        EXPECT_EQ(p.hasControl, r.hasControl);
        EXPECT_EQ(p.hasAutoChannel, r.hasAutoChannel);
        EXPECT_EQ(p.stkFormat, opt(r.stkFormat));
        EXPECT_EQ(p.sensor, opt(r.sensor));
        EXPECT_EQ(p.isTrackball, r.isTrackball);
        EXPECT_EQ(p.keyNames.size(), r.keyCount);
        EXPECT_EQ(p.macroAddresses.size(), r.macroCount);
        EXPECT_EQ(p.preferenceIndex.size(), r.preferenceCount);
        EXPECT_EQ(p.keyCodes, keycat::screenCodeList(r.catalogue));
        // Catalogue size is tied to the update method in the table: all three Legacy rows are
        // avrdude models with 193 codes, and every uf2 or dfu model has 306.
        EXPECT_EQ(p.keyCodes.size(), r.catalogue == KeyCatalogue::Legacy ? 193 : 306);
        // ASSERT rather than EXPECT, so an unset directionLabel ends the test before the calls
        // below use it.
        ASSERT_TRUE(p.directionLabel);
        EXPECT_EQ(p.directionLabel(1), r.directionOne);
        // Only the answer 1 gets directionOne; 0, 2 and even 65535 all fall to the other label.
        // For Rovane, 1 gives "lh" and each of the other three gives "rh".
        for (int answer : {0, 2, 65535})
            EXPECT_EQ(p.directionLabel(answer), r.directionOther) << answer;
        // The uf2 and dfu models offer the device-wide settings; the avrdude ones none.
        EXPECT_EQ(p.preferenceIndex.isEmpty(), p.updateMethod == "avrdude");
        // Macro commands exist exactly when macro addresses do. Corvel, with 0 macros, must have
        // an empty command list; Sundra, with 12, must not.
        EXPECT_EQ(p.macroCommands.isEmpty(), r.macroCount == 0);
        EXPECT_TRUE(p.uniqueKeysBuilder);
        ASSERT_TRUE(p.viewBuilder);
    }
}

TEST(Profiles, NamesOfChannelsModesAndStickModes)
{
    // Name lists shared by several models, so a change to one list shows up in every row that uses
    // it.
    const QStringList gameWork{"Game", "Work", "Mouse", "Pad"};
    const QStringList trackball{"Mouse", "Scroll", "Key"};
    const QStringList stick{"Left Stick", "Right Stick", "Left and View"};
    const QStringList one4{"1", "2", "3", "4"};
    const QStringList one10{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    struct Row {
        const char *id;
        QStringList channels, modes, stickModes;
    } names[] = {
        {"tavrik-corvel", {"A", "B"}, gameWork, stick},
        {"tavrik-sundra", {}, {}, {}},
        {"tavrik-sundra2", one4, {}, {}},
        {"tavrik-pirok", {"A", "B"}, gameWork, stick},
        {"tavrik-rovane", one10, trackball, stick},
        {"tavrik-rovane2", one10, trackball, stick},
        {"tavrik-quimbel", one4, {"Work", "Game", "Mouse", "Pad"}, stick},
        {"tavrik-wenlo", one4, gameWork, stick},
        {"tavrik-fenrik", {"1", "2", "3", "4", "5"}, trackball, stick},
        {"tavrik-gallix", one10, gameWork, stick},
    };
    // Sundra has no names at all and Sundra2 has only channel names. Empty lists are therefore
    // valid expectations here, not missing data.
    for (const Row &r : names) {
        SCOPED_TRACE(r.id);
        const DeviceProfile &p = profile(r.id);
        EXPECT_EQ(p.channels, r.channels);
        EXPECT_EQ(p.modes, r.modes);
        EXPECT_EQ(p.stickModes, r.stickModes);
        // The name count is tied to channelCount only when names exist. Sundra declares one
        // channel but names none, so checking it unconditionally would fail.
        if (!p.channels.isEmpty()) {
            EXPECT_EQ(p.channels.size(), p.channelCount);
        }
    }
}

TEST(Profiles, KeysAndDefaultsAgree)
{
    // Iterates the registry rather than rows, so a profile added to the registry is checked here
    // even before it gets a row.
    for (const QString &id : DeviceRegistry::ids()) {
        SCOPED_TRACE(id.toStdString());
        const DeviceProfile &p = profile(id);
        // removeDuplicates works on a copy and returns how many entries it dropped, so 0 means
        // every key name is unique.
        EXPECT_EQ(QStringList(p.keyNames).removeDuplicates(), 0);
        EXPECT_EQ(p.defaultKeys, unassignedKeys(p.keyNames));
        EXPECT_FALSE(p.defaultParams.isEmpty());
        EXPECT_EQ(p.defaultParams.value("channel"), 0);
        EXPECT_EQ(p.defaultParams.value("keyboard"), 0);
        EXPECT_TRUE(p.defaultParams.contains("version"));
        // Extended-catalogue screens of Gallix to Rovane2 label their key buttons from the extended lists.
        const int keyboardLength = p.defaultParams.valueOr("keyboardLength", -1);
        // Extended code lists mean 1, except on Sundra2, which expects 0 despite its 306 codes.
        // The Legacy models also expect 0.
        const bool extendedButtons = p.keyCodes.size() == 306 && id != "tavrik-sundra2";
        EXPECT_EQ(keyboardLength, extendedButtons ? 1 : 0);
        // Every device-wide setting is a parameter of the model.
        for (const auto &[name, slot] : p.preferenceIndex)
            EXPECT_TRUE(p.defaultParams.contains(name)) << name.toStdString();
    }
}

TEST(Profiles, KeyIndicesFromTheModelLists)
{
    const QStringList &wenlo = profile("tavrik-wenlo").keyNames;
    // Wenlo's Up1 to Down3 sit at consecutive indices 26 to 31, so they are addressed by list
    // position.
    EXPECT_EQ(wenlo.indexOf("Up1"), 26);
    EXPECT_EQ(wenlo.indexOf("Up2"), 27);
    EXPECT_EQ(wenlo.indexOf("Up3"), 28);
    EXPECT_EQ(wenlo.indexOf("Down1"), 29);
    EXPECT_EQ(wenlo.indexOf("Down3"), 31);
    const DeviceProfile &rovane2 = profile("tavrik-rovane2");
    EXPECT_FALSE(rovane2.keyNames.contains("V3"));
    EXPECT_EQ(rovane2.defaultKeys.size(), 35);
    EXPECT_EQ(profile("tavrik-quimbel").keyNames.first(), "1");
    EXPECT_EQ(profile("tavrik-quimbel").keyNames.last(), "Right2");
    // Fenrik lists "4" before "3", at 4 and 5: key indices follow the list order, not the numbers
    // in the names.
    EXPECT_EQ(profile("tavrik-fenrik").keyNames.indexOf("4"), 4);
    EXPECT_EQ(profile("tavrik-fenrik").keyNames.indexOf("3"), 5);
}

TEST(Profiles, Rp2354AddressLayout)
{
    for (const QString &id : DeviceRegistry::ids()) {
        SCOPED_TRACE(id.toStdString());
        const DeviceProfile &p = profile(id);
        // The uf2 update method marks the models checked here: Sundra2, Rovane2, Quimbel and Wenlo
        // in the rows table.
        const bool rp2354 = p.updateMethod == "uf2";
        // paramIndex, keyTableBases and paramOrder must be present on every uf2 model and absent
        // on every other one, so the flags are compared one to one.
        EXPECT_EQ(bool(p.paramIndex), rp2354);
        EXPECT_EQ(p.keyTableBases.has_value(), rp2354);
        EXPECT_EQ(p.paramOrder.has_value(), rp2354);
        if (!rp2354)
            continue;
        // The four key table bases are listed 1000, 2000, 7000, 6000, so the third table lies
        // above the fourth in address.
        EXPECT_EQ(*p.keyTableBases, (std::array<int, 4>{1000, 2000, 7000, 6000}));
        // ASSERT so the loop below cannot index past the shorter of the two.
        ASSERT_EQ(p.paramOrder->size(), p.paramIndex->size());
        // At each position, the index must return the same parameter name as the order list.
        for (int i = 0; i < p.paramOrder->size(); ++i)
            EXPECT_EQ(p.paramIndex->value(i), p.paramOrder->at(i)) << i;
        // No parameter of any channel lies outside "0100" to "0599".
        const QString last = channelParamCell(p.channelCount - 1, int(p.paramOrder->size()) - 1);
        EXPECT_LE(last, QString("0599"));
        // Rovane2's order has 31 names and the other uf2 models 23, which is why its index cannot
        // be the shared one.
        EXPECT_EQ(p.paramOrder->size(), id == "tavrik-rovane2" ? 31 : 23);
        // Every name of the order has a default, except eleven on Sundra2.
        int missing = 0;
        for (const QString &name : *p.paramOrder)
            missing += p.defaultParams.contains(name) ? 0 : 1;
        // Sundra2 alone has order names without defaults, eleven of them, among them "senseFwd"
        // and "tiltVel", checked at the end.
        EXPECT_EQ(missing, id == "tavrik-sundra2" ? 11 : 0);
    }
    // The stick order's index is one constant, shared.
    EXPECT_EQ(profile("tavrik-quimbel").paramIndex, profile("tavrik-wenlo").paramIndex);
    EXPECT_EQ(profile("tavrik-quimbel").paramIndex, profile("tavrik-sundra2").paramIndex);
    EXPECT_NE(profile("tavrik-quimbel").paramIndex, profile("tavrik-rovane2").paramIndex);

    const DeviceProfile &quimbel = profile("tavrik-quimbel");
    // Pins the channel cell mapping with fixed points: Quimbel's "mode" on channel 0 is "0100",
    // its "mouseSenseY" on channel 3 is "0272", and Rovane2's "cursorScaleY" on channel 9 is
    // "0580".
    EXPECT_EQ(channelParamCell(0, int(quimbel.paramOrder->indexOf("mode"))), "0100");
    EXPECT_EQ(channelParamCell(3, int(quimbel.paramOrder->indexOf("mouseSenseY"))), "0272");
    const DeviceProfile &rovane2 = profile("tavrik-rovane2");
    EXPECT_EQ(channelParamCell(9, int(rovane2.paramOrder->indexOf("cursorScaleY"))), "0580");
    EXPECT_FALSE(profile("tavrik-sundra2").defaultParams.contains("senseFwd"));
    EXPECT_FALSE(profile("tavrik-sundra2").defaultParams.contains("tiltVel"));
}

TEST(Profiles, DeviceWideSlotsAndMacros)
{
    // Slot numbers of the five device-wide settings. Gallix, Quimbel and Wenlo use all five; the
    // other uf2 and dfu models lack "neutralOverShootGuard".
    const ParamMap five{{"releaseWait", 5}, {"iMode", 7}, {"tapHoldThreshold", 8}, {"doubleTapThreshold", 10},
                        {"neutralOverShootGuard", 9}};
    ParamMap four = five;
    four.remove("neutralOverShootGuard");
    for (const char *id : {"tavrik-gallix", "tavrik-quimbel", "tavrik-wenlo"})
        EXPECT_EQ(profile(id).preferenceIndex, five) << id;
    for (const char *id : {"tavrik-rovane", "tavrik-fenrik", "tavrik-rovane2", "tavrik-sundra2"})
        EXPECT_EQ(profile(id).preferenceIndex, four) << id;
    // preferenceCell zero-pads the slot to four digits, so 5 gives "0005" and 10 gives "0010".
    EXPECT_EQ(preferenceCell(5), "0005");
    EXPECT_EQ(preferenceCell(10), "0010");

    const QStringList steps{"Press Key", "Release Key", "Write Key", "Wait msec", "Wait sec", "Macro"};
    for (const QString &id : DeviceRegistry::ids()) {
        const DeviceProfile &p = profile(id);
        EXPECT_EQ(p.macroCommands, id == "tavrik-corvel" ? QStringList() : steps) << id.toStdString();
        // Models with at least 20 macros place them in consecutive 50-cell blocks from 3000.
        // Gallix's 60 end at 3000 + 50 × 59 = 5950, and Fenrik's 20 end at 3950. The 12-macro
        // models are skipped here and checked against twoBank instead.
        if (p.macroAddresses.size() >= 20) {
            for (int m = 0; m < p.macroAddresses.size(); ++m)
                EXPECT_EQ(p.macroAddresses[m], 3000 + 50 * m);
        }
    }
    EXPECT_EQ(profile("tavrik-gallix").macroAddresses.last(), 5950);
    EXPECT_EQ(profile("tavrik-fenrik").macroAddresses.last(), 3950);
    const QList<int> twoBank{0, 50, 300, 350, 450, 550, 600, 650, 700, 750, 800, 850};
    EXPECT_EQ(profile("tavrik-pirok").macroAddresses, twoBank);
    EXPECT_EQ(profile("tavrik-sundra").macroAddresses, twoBank);
    // The two-bank macros (blocks of 50 cells) stay clear of the bank cells
    // 100 to 299 and of the blocks at 400 and 500.
    for (int a : twoBank) {
        // With 50-cell blocks, a start from 100 to 299 would overlap the bank cells, and a start
        // at 400 or 500 would overlap those blocks.
        EXPECT_FALSE(a >= 100 && a < 300) << a;
        EXPECT_NE(a, 400);
        EXPECT_NE(a, 500);
        EXPECT_EQ(a % 50, 0) << a;
    }
}

TEST(Profiles, LegacyModelsShareTheLegacyCodeTable)
{
    // Comparing constData pointers checks that the legacy profiles share one stored table rather
    // than holding equal copies of it.
    for (const char *id : {"tavrik-corvel", "tavrik-sundra", "tavrik-pirok"})
        EXPECT_EQ(profile(id).keyCodes.constData(), arrayKeyCode().constData()) << id;
    // The extended table is a list of each profile's own.
    EXPECT_NE(profile("tavrik-gallix").keyCodes.constData(), profile("tavrik-rovane").keyCodes.constData());
}

TEST(Profiles, ViewBuilderMakesTheModelsScreen)
{
    for (const ProfileRow &r : rows) {
        SCOPED_TRACE(r.id);
        // The page is owned by the unique_ptr, so each iteration's screen is deleted before the
        // next is built. Every model gets directionOther and one fixed port path.
        std::unique_ptr<QWidget> page(profile(r.id).viewBuilder(r.id, r.directionOther, "/dev/ttyACM0"));
        ASSERT_TRUE(page);
        // Every model has its settings screen.
        if (auto *screen = qobject_cast<ChannelScreen *>(page.get())) {
            EXPECT_EQ(screen->objectName(), QString(r.model) + "View");
            EXPECT_EQ(screen->deviceName(), r.id);
            EXPECT_EQ(screen->direction(), r.directionOther);
            EXPECT_EQ(screen->address(), "/dev/ttyACM0");
        } else if (auto *view = qobject_cast<TwoBankView *>(page.get())) {
            EXPECT_EQ(view->objectName(), QString(r.model) + "View");
            EXPECT_EQ(view->deviceName(), r.id);
            EXPECT_EQ(view->direction(), r.directionOther);
            EXPECT_EQ(view->address(), "/dev/ttyACM0");
        } else {
            ADD_FAILURE() << "no settings screen";
        }
        // The same three values are also read through Qt properties on the plain QWidget, whatever
        // the concrete class of the screen.
        EXPECT_EQ(page->property("deviceName").toString(), r.id);
        EXPECT_EQ(page->property("direction").toString(), r.directionOther);
        EXPECT_EQ(page->property("address").toString(), "/dev/ttyACM0");
    }
}

TEST(Registry, IdsInOrderAndOneObjectPerId)
{
    QStringList expected;
    for (const ProfileRow &r : rows)
        expected << r.id;
    // The registry's order must match the rows table exactly, not merely hold the same ids.
    EXPECT_EQ(DeviceRegistry::ids(), expected);
    // Two lookups return the same pointer, so the registry keeps one profile object per id rather
    // than building a new one on each call.
    EXPECT_EQ(DeviceRegistry::get("tavrik-gallix"), DeviceRegistry::get("tavrik-gallix"));
    EXPECT_EQ(DeviceRegistry::get("tavrik-gallix")->firmwareName, "Tavrik-Gallix");
}

TEST(Registry, IdsMatchLetterForLetter)
{
    // Lookup is exact: different case, surrounding spaces, a trailing "\n" or "\r\n", an empty
    // string, a partial id or an unknown id all give nullptr.
    for (const char *id : {"TAVRIK-GALLIX", "Tavrik-gallix", "tavrik-gallix ", " tavrik-gallix", "tavrik-gallix\n",
                           "tavrik-gallix\r\n", "", "gallix", "tavrik-nubrel"})
        EXPECT_EQ(DeviceRegistry::get(id), nullptr) << id;
    EXPECT_EQ(DeviceRegistry::get(QString()), nullptr);
}

// The program-wide tables of the multi-channel and two-bank screens.

TEST(ModelTables, KeyListsEqualTheProfiles)
{
    // Only the six avrdude and dfu models have program-wide key lists, and each must match its
    // profile's keyNames entry for entry.
    const std::pair<const char *, const QStringList *> lists[] = {
        {"tavrik-gallix", &arrayGallixFunction()}, {"tavrik-rovane", &arrayRovaneFunction()},
        {"tavrik-fenrik", &arrayFenrikFunction()}, {"tavrik-pirok", &arrayPirokFunction()},
        {"tavrik-corvel", &arrayCorvelFunction()}, {"tavrik-sundra", &arraySundraFunction()},
    };
    for (const auto &[id, list] : lists)
        EXPECT_EQ(*list, profile(id).keyNames) << id;
}

TEST(ModelTables, KeyMapsHoldEveryIdUnassigned)
{
    // Resets first, because SharedByEveryScreenAndResettableInPlace writes into these same shared
    // maps.
    resetModelTables();
    const std::pair<const QStringList *, std::shared_ptr<KeyMap>> maps[] = {
        {&arrayGallixFunction(), gallixKeys()}, {&arrayRovaneFunction(), rovaneKeys()},
        {&arrayFenrikFunction(), fenrikKeys()}, {&arrayPirokFunction(), pirokKeys()},
        {&arrayCorvelFunction(), corvelKeys()}, {&arraySundraFunction(), sundraKeys()},
    };
    for (const auto &[list, map] : maps) {
        QStringList ids = map->keys();
        // Equal sizes, together with each list id mapping to an empty string, mean every key
        // starts unassigned and the map holds no extra ids.
        EXPECT_EQ(ids.size(), list->size());
        for (const QString &id : *list)
            EXPECT_EQ(map->value(id), QString()) << id.toStdString();
    }
    // Addresses follow the list, never the map's order.
    EXPECT_EQ(arrayPirokFunction().at(20), "P2");
    EXPECT_EQ(pirokKeys()->at(20).first, "X");
    EXPECT_EQ(gallixKeys()->at(22).first, "X");
    EXPECT_EQ(rovaneKeys()->keys().mid(16, 4), (QStringList{"X", "Y", "A", "B"}));
    EXPECT_EQ(fenrikKeys()->keys(), arrayFenrikFunction());
    EXPECT_EQ(corvelKeys()->keys(), arrayCorvelFunction());
}

TEST(ModelTables, ParameterTablesEqualTheProfileDefaults)
{
    resetModelTables();
    EXPECT_EQ(*gallixParams(), profile("tavrik-gallix").defaultParams);
    EXPECT_EQ(*pirokParams(), profile("tavrik-pirok").defaultParams);
    EXPECT_EQ(*corvelParams(), profile("tavrik-corvel").defaultParams);
    EXPECT_EQ(*sundraParams(), profile("tavrik-sundra").defaultParams);
    // Rovane and Fenrik must both equal each profile's defaults minus "doubleTapThreshold". The
    // remove returning true shows that each profile does carry that name.
    for (const char *id : {"tavrik-rovane", "tavrik-fenrik"}) {
        ParamMap defaults = profile(id).defaultParams;
        EXPECT_TRUE(defaults.remove("doubleTapThreshold"));
        EXPECT_EQ(*rovaneParams(), defaults) << id;
        EXPECT_EQ(*fenrikParams(), defaults) << id;
    }
    // The sizes catch entries that match the profile but where the profile itself gained or lost
    // names.
    EXPECT_EQ(gallixParams()->size(), 30);
    EXPECT_EQ(rovaneParams()->size(), 35);
    EXPECT_EQ(pirokParams()->size(), 18);
    EXPECT_EQ(corvelParams()->size(), 14);
    EXPECT_EQ(sundraParams()->size(), 5);
    // Gallix starts only "senseFwd" at 4; Pirok and Corvel all four.
    for (const char *name : {"senseFwd", "senseBwd", "senseLeft", "senseRight"}) {
        EXPECT_EQ(gallixParams()->value(name), QString(name) == "senseFwd" ? 4 : 0) << name;
        EXPECT_EQ(pirokParams()->value(name), 4) << name;
        EXPECT_EQ(corvelParams()->value(name), 4) << name;
    }
    // Missing entries say so.
    EXPECT_EQ(gallixParams()->value("rotation"), std::nullopt);
    EXPECT_EQ(fenrikParams()->value("doubleTapThreshold"), std::nullopt);
    EXPECT_EQ(rovaneParams()->value("debounceTime"), std::nullopt);
}

TEST(ModelTables, SharedByEveryScreenAndResettableInPlace)
{
    resetModelTables();
    // Holding the shared_ptr across the reset shows whether reset keeps the object or swaps it for
    // a new one.
    const std::shared_ptr<ParamMap> params = gallixParams();
    params->insert("mode", 3);
    params->insert("rotation", 1);
    gallixKeys()->insert("1", "L-Shift + a");
    EXPECT_EQ(gallixParams()->value("mode"), 3); // the next screen sees what the last one left
    EXPECT_EQ(gallixKeys()->value("1"), "L-Shift + a");
    EXPECT_EQ(gallixParams()->indexOf("mode"), 6);
    // Rovane's and Fenrik's parameter maps are equal in content but are separate objects, so a
    // write to one leaves the other at its default of 0.
    EXPECT_NE(rovaneParams(), fenrikParams());
    rovaneParams()->insert("ballVel", 9);
    EXPECT_EQ(fenrikParams()->value("ballVel"), 0);

    // Reset restores the default values inside the existing objects, so any screen still holding
    // an old shared_ptr sees the defaults too.
    resetModelTables();
    EXPECT_EQ(gallixParams(), params); // the same object, back at its first values
    EXPECT_EQ(*params, profile("tavrik-gallix").defaultParams);
    EXPECT_EQ(gallixKeys()->value("1"), QString());
    EXPECT_EQ(rovaneParams()->value("ballVel"), 0);
}

TEST(OptionLists, Contents)
{
    const QStringList gameWork{"Game", "Work", "Mouse", "Pad"};
    const QStringList trackball{"Mouse", "Scroll", "Key"};
    const QStringList stick{"Left Stick", "Right Stick", "Left and View"};
    // Wheel speeds are the numbers 1 to 24 as text. The channel lists are its first 10 or 5
    // entries.
    QStringList wheel;
    for (int n = 1; n <= 24; ++n)
        wheel << QString::number(n);
    const std::pair<const QStringList *, QStringList> lists[] = {
        {&gallixMode(), gameWork},
        {&corvelMode(), gameWork},
        {&pirokMode(), gameWork},
        {&rovaneMode(), trackball},
        {&fenrikMode(), trackball},
        {&gallixChannel(), wheel.mid(0, 10)},
        {&rovaneChannel(), wheel.mid(0, 10)},
        {&fenrikChannel(), wheel.mid(0, 5)},
        {&pirokChannel(), {"A", "B"}},
        {&corvelChannel(), {"A", "B"}},
        {&gallixStickEmulate(), stick},
        {&corvelStickEmulate(), stick},
        {&pirokStickEmulate(), stick},
        {&pirokLed(), {"Blue", "Green"}},
        {&pirokLedStatus(), {"OFF", "ON", "Only A ON", "Only B ON"}},
        {&arraySensitivity(), {"High4", "High3", "High2", "High1", "Normal", "Low1", "Low2", "Low3", "Low4"}},
        {&arrayFwd2Sensitivity(), {"OFF", "Ex-Low", "Low", "Mid-Low", "Middle", "Mid-High", "High", "Ex-High"}},
        {&arrayWheelSpeed(), wheel},
        {&iterationModeWork(), {"Momentary", "Alternate", "DualTrigger", "TapHold", "DoubleTap"}},
        {&iterationMode(), {"Momentary", "Alternate"}},
        {&dualTriggerItem(), {"Press Write", "Release Write"}},
        {&tapHoldItem(), {"Hold Write", "Tap Write"}},
        {&doubleTapItem(), {"SingleTap Write", "DoubleTap Write"}},
        {&positionAdding(), {"Below", "Avobe"}},
        {&arrayDisplayMode(), {"Light", "Dark"}},
        {&arrayLanguage(), {"English", QString::fromUtf8("日本語")}},
        {&deviceForbidden(), {"Bluetooth", "Port", QString::fromUtf8("ポート")}},
    };
    // On a failure, the joined expected list names the list that differs.
    for (const auto &[list, expected] : lists)
        EXPECT_EQ(*list, expected) << expected.join(", ").toStdString();
    EXPECT_EQ(arrayKeyboard(), (QStringList{"qwerty", "qwerty-jis", "azerty", "qwertz"}));
}

TEST(OptionLists, PositionsAreTheStoredValues)
{
    using options::entryAt;
    using options::positionOf;
    // A position is the index in its list: "Normal" is 4 of the nine sensitivities, and wheel
    // speed "24" is stored as 23.
    EXPECT_EQ(positionOf(arraySensitivity(), "Normal"), 4);
    EXPECT_EQ(positionOf(arraySensitivity(), "Low4"), 8);
    EXPECT_EQ(positionOf(arrayWheelSpeed(), "1"), 0);
    EXPECT_EQ(positionOf(arrayWheelSpeed(), "24"), 23);
    EXPECT_EQ(positionOf(pirokChannel(), "B"), 1);
    EXPECT_EQ(positionOf(arrayFwd2Sensitivity(), "OFF"), 0);
    // Matching is case-sensitive, so "normal" finds nothing.
    EXPECT_EQ(positionOf(arraySensitivity(), "normal"), std::nullopt);
    EXPECT_EQ(entryAt(arraySensitivity(), 4), "Normal");
    // entryAt checks both ends: 9 is one past the last of nine entries, and -1 and 255 are out of
    // range as well.
    EXPECT_EQ(entryAt(arraySensitivity(), 9), std::nullopt);
    EXPECT_EQ(entryAt(arraySensitivity(), -1), std::nullopt);
    EXPECT_EQ(entryAt(pirokLedStatus(), 255), std::nullopt);
}
