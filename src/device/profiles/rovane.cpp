#include "device/profiles/rovane.h"

#include "common/const/key_catalogue.h"
#include "device/profiles/placeholder_view.h"
#include "input/deviceUnique.h"
#include "device/profiles/profile_lists.h"
#include "device/profiles/profile_parts.h"

QString rovaneDirectionLabel(int direction) { return handednessDirectionLabel(direction); }

QWidget *rovaneViewBuilder(const QString &deviceName, const QString &direction, const QString &address)
{
    return placeholderSettingsView("Rovane", deviceName, direction, address);
}

const DeviceProfile &rovaneProfile()
{
    static const DeviceProfile profile{
        .channels = profileparts::numberedNames(10),
        .modes = {"Mouse", "Scroll", "Key"},
        .stickModes = profileparts::stickModeNames(),
        .keyNames = profiledata::rovaneKeyNames(),
        .defaultKeys = unassignedKeys(profiledata::rovaneKeyNames()),
        .defaultParams = profiledata::rovaneFenrikDefaultParams(),
        .preferenceIndex = profileparts::preferenceSlots(false),
        .macroCommands = profileparts::macroCommandNames(),
        .macroAddresses = profileparts::blockMacroAddresses(60),
        .keyCodes = keycat::screenCodeList(KeyCatalogue::Extended),
        .firmwareExtension = ".bin",
        .firmwareName = "Tavrik-Rovane",
        .minFirmwareVersion = 0,
        .hasControl = true,
        .hasAutoChannel = true,
        .channelCount = 10,
        .directionLabel = rovaneDirectionLabel,
        .viewBuilder = rovaneViewBuilder,
        .stkFormat = std::nullopt,
        .updateMethod = "dfu",
        .uniqueKeysBuilder = deviceUniqueRovane,
        .sensor = "pmw3360",
        .paramIndex = nullptr,
        .keyTableBases = std::nullopt,
        .paramOrder = std::nullopt,
        .isTrackball = true,
    };
    return profile;
}
