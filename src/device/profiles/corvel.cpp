#include "device/profiles/corvel.h"

#include "common/const/key_catalogue.h"
#include "device/profiles/placeholder_view.h"
#include "input/deviceUnique.h"
#include "device/profiles/profile_lists.h"
#include "device/profiles/profile_parts.h"

QString corvelDirectionLabel(int direction) { return mountingDirectionLabel(direction); }

QWidget *corvelViewBuilder(const QString &deviceName, const QString &direction, const QString &address)
{
    return placeholderSettingsView("Corvel", deviceName, direction, address);
}

const DeviceProfile &corvelProfile()
{
    static const DeviceProfile profile{
        .channels = {"A", "B"},
        .modes = {"Game", "Work", "Mouse", "Pad"},
        .stickModes = profileparts::stickModeNames(),
        .keyNames = profiledata::corvelKeyNames(),
        .defaultKeys = unassignedKeys(profiledata::corvelKeyNames()),
        .defaultParams = profiledata::corvelDefaultParams(),
        .preferenceIndex = {},
        .macroCommands = {},
        .macroAddresses = {},
        .keyCodes = keycat::screenCodeList(KeyCatalogue::Legacy),
        .firmwareExtension = ".hex",
        .firmwareName = "Tavrik-Corvel",
        .minFirmwareVersion = 4,
        .hasControl = false,
        .hasAutoChannel = false,
        .channelCount = 2,
        .directionLabel = corvelDirectionLabel,
        .viewBuilder = corvelViewBuilder,
        .stkFormat = "short",
        .updateMethod = "avrdude",
        .uniqueKeysBuilder = deviceUniqueCorvel,
        .sensor = std::nullopt,
        .paramIndex = nullptr,
        .keyTableBases = std::nullopt,
        .paramOrder = std::nullopt,
        .isTrackball = false,
    };
    return profile;
}
