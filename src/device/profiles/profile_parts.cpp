/*
 * Builds the pieces the profile files combine: name lists, macro address lists, preference slot
 * maps, the shared parameter index maps and three base profiles. A profile copies a base by value
 * and then overwrites or adds its own fields. Any field a base sets is therefore the default for
 * its whole family unless a profile replaces it.
 */
#include "device/profiles/profile_parts.h"

#include "common/const/key_catalogue.h"
#include "device/profiles/profile_lists.h"

namespace profileparts {

namespace {

// Maps each position to its name, so {"mode", "led"} gives 0 to "mode" and 1 to "led".
std::shared_ptr<const ParamIndex> indexOf(const QStringList &order)
{
    auto index = std::make_shared<ParamIndex>();
    for (qsizetype i = 0; i < order.size(); ++i)
        index->insert(int(i), order[i]);
    return index;
}

} // namespace

// numberedNames(3) gives "1", "2", "3"; a count of zero or less gives an empty list.
QStringList numberedNames(int count)
{
    QStringList names;
    for (int n = 1; n <= count; ++n)
        names.append(QString::number(n));
    return names;
}

QStringList stickModeNames() { return {"Left Stick", "Right Stick", "Left and View"}; }

QStringList macroCommandNames()
{
    return {"Press Key", "Release Key", "Write Key", "Wait msec", "Wait sec", "Macro"};
}

QList<int> blockMacroAddresses(int count)
{
    QList<int> addresses;
    // blockMacroAddresses(3) gives 3000, 3050, 3100; a count of 0 gives none.
    for (int m = 0; m < count; ++m)
        addresses.append(3000 + 50 * m);
    return addresses;
}

QList<int> twoBankMacroAddresses() { return {0, 50, 300, 350, 450, 550, 600, 650, 700, 750, 800, 850}; }

ParamMap preferenceSlots(bool withOvershootGuard)
{
    ParamMap slotMap{{"releaseWait", 5}, {"iMode", 7}, {"tapHoldThreshold", 8}, {"doubleTapThreshold", 10}};
    if (withOvershootGuard)
        slotMap.insert("neutralOverShootGuard", 9);
    return slotMap;
}

std::shared_ptr<const ParamIndex> stickParamIndex()
{
    // Built once, on the first call; every later call returns the same shared map, so all profiles
    // with this order share one object.
    static const std::shared_ptr<const ParamIndex> index = indexOf(profiledata::stickParamOrder());
    return index;
}

std::shared_ptr<const ParamIndex> trackballParamIndex()
{
    static const std::shared_ptr<const ParamIndex> index = indexOf(profiledata::trackballParamOrder());
    return index;
}

std::array<int, 4> rp2354KeyTableBases() { return {1000, 2000, 7000, 6000}; }

DeviceProfile rp2354Base()
{
    DeviceProfile p;
    p.stickModes = stickModeNames();
    p.macroCommands = macroCommandNames();
    // Sixty blocks, 3000 to 5950, for every model built on this base unless a profile replaces
    // them.
    p.macroAddresses = blockMacroAddresses(60);
    p.keyCodes = keycat::screenCodeList(KeyCatalogue::Extended);
    p.firmwareExtension = ".uf2";
    p.minFirmwareVersion = 0;
    p.hasControl = true;
    p.hasAutoChannel = true;
    p.updateMethod = "uf2";
    p.keyTableBases = rp2354KeyTableBases();
    return p;
}

DeviceProfile multiChannelBase()
{
    DeviceProfile p;
    p.stickModes = stickModeNames();
    p.macroCommands = macroCommandNames();
    p.keyCodes = keycat::screenCodeList(KeyCatalogue::Extended);
    p.firmwareExtension = ".bin";
    p.hasControl = true;
    p.hasAutoChannel = true;
    p.updateMethod = "dfu";
    return p;
}

DeviceProfile twoBankBase()
{
    DeviceProfile p;
    // The legacy code table itself, shared by the three models.
    p.keyCodes = keycat::screenCodeList(KeyCatalogue::Legacy);
    p.firmwareExtension = ".hex";
    p.hasControl = false;
    p.hasAutoChannel = false;
    p.updateMethod = "avrdude";
    return p;
}

void setKeys(DeviceProfile &profile, const QStringList &keyNames)
{
    profile.keyNames = keyNames;
    // Both fields come from the one list, so calling setKeys again replaces the ids and the
    // default map together.
    profile.defaultKeys = unassignedKeys(keyNames);
}

} // namespace profileparts
