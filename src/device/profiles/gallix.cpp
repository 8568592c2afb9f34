#include "device/profiles/gallix.h"

#include "common/const/key_catalogue.h"
#include "device/profiles/placeholder_view.h"
#include "input/deviceUnique.h"
#include "device/profiles/profile_lists.h"
#include "device/profiles/profile_parts.h"

QString gallixDirectionLabel(int direction) { return mountingDirectionLabel(direction); }

QWidget *gallixViewBuilder(const QString &deviceName, const QString &direction, const QString &address)
{
    return placeholderSettingsView("Gallix", deviceName, direction, address);
}

const DeviceProfile &gallixProfile()
{
    static const DeviceProfile profile{
        .channels = profileparts::numberedNames(10),
        .modes = {"Game", "Work", "Mouse", "Pad"},
        .stickModes = profileparts::stickModeNames(),
        .keyNames = profiledata::gallixKeyNames(),
        .defaultKeys = unassignedKeys(profiledata::gallixKeyNames()),
        .defaultParams = profiledata::gallixDefaultParams(),
        .preferenceIndex = profileparts::preferenceSlots(true),
        .macroCommands = profileparts::macroCommandNames(),
        .macroAddresses = profileparts::blockMacroAddresses(60),
        .keyCodes = keycat::screenCodeList(KeyCatalogue::Extended),
        .firmwareExtension = ".bin",
        .firmwareName = "Tavrik-Gallix",
        .minFirmwareVersion = 0,
        .hasControl = true,
        .hasAutoChannel = true,
        .channelCount = 10,
        .directionLabel = gallixDirectionLabel,
        .viewBuilder = gallixViewBuilder,
        .stkFormat = "long",
        .updateMethod = "dfu",
        .uniqueKeysBuilder = deviceUniqueGallix,
        .sensor = std::nullopt,
        .paramIndex = nullptr,
        .keyTableBases = std::nullopt,
        .paramOrder = std::nullopt,
        .isTrackball = false,
    };
    return profile;
}
