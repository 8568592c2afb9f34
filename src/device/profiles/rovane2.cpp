#include "device/profiles/rovane2.h"

#include "common/const/key_catalogue.h"
#include "device/profiles/placeholder_view.h"
#include "input/deviceUnique.h"
#include "device/profiles/profile_lists.h"
#include "device/profiles/profile_parts.h"

QString rovane2DirectionLabel(int direction) { return handednessDirectionLabel(direction); }

QWidget *rovane2ViewBuilder(const QString &deviceName, const QString &direction, const QString &address)
{
    return placeholderSettingsView("Rovane2", deviceName, direction, address);
}

const DeviceProfile &rovane2Profile()
{
    static const DeviceProfile profile{
        .channels = profileparts::numberedNames(10),
        .modes = {"Mouse", "Scroll", "Key"},
        .stickModes = profileparts::stickModeNames(),
        .keyNames = profiledata::rovane2KeyNames(),
        .defaultKeys = unassignedKeys(profiledata::rovane2KeyNames()),
        .defaultParams = profiledata::rovane2DefaultParams(),
        .preferenceIndex = profileparts::preferenceSlots(false),
        .macroCommands = profileparts::macroCommandNames(),
        .macroAddresses = profileparts::blockMacroAddresses(60),
        .keyCodes = keycat::screenCodeList(KeyCatalogue::Extended),
        .firmwareExtension = ".uf2",
        .firmwareName = "Tavrik-Rovane2",
        .minFirmwareVersion = 0,
        .hasControl = true,
        .hasAutoChannel = true,
        .channelCount = 10,
        .directionLabel = rovane2DirectionLabel,
        .viewBuilder = rovane2ViewBuilder,
        .stkFormat = std::nullopt,
        .updateMethod = "uf2",
        .uniqueKeysBuilder = deviceUniqueRovane2,
        .sensor = "pmw3610",
        .paramIndex = profileparts::trackballParamIndex(),
        .keyTableBases = profileparts::rp2354KeyTableBases(),
        .paramOrder = profiledata::trackballParamOrder(),
        .isTrackball = true,
    };
    return profile;
}
