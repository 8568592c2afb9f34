#include "device/profiles/sundra2.h"

#include "common/const/key_catalogue.h"
#include "device/profiles/placeholder_view.h"
#include "input/deviceUnique.h"
#include "device/profiles/profile_lists.h"
#include "device/profiles/profile_parts.h"

QString sundra2DirectionLabel(int direction) { return mountingDirectionLabel(direction); }

QWidget *sundra2ViewBuilder(const QString &deviceName, const QString &direction, const QString &address)
{
    return placeholderSettingsView("Sundra2", deviceName, direction, address);
}

const DeviceProfile &sundra2Profile()
{
    static const DeviceProfile profile{
        .channels = profileparts::numberedNames(4),
        .modes = {},
        .stickModes = {},
        .keyNames = profiledata::sundra2KeyNames(),
        .defaultKeys = unassignedKeys(profiledata::sundra2KeyNames()),
        // Eleven names of the stick order have no default; the channel dump sets them.
        .defaultParams = profiledata::sundra2DefaultParams(),
        .preferenceIndex = profileparts::preferenceSlots(false),
        .macroCommands = profileparts::macroCommandNames(),
        .macroAddresses = profileparts::blockMacroAddresses(60),
        .keyCodes = keycat::screenCodeList(KeyCatalogue::Extended),
        .firmwareExtension = ".uf2",
        .firmwareName = "Tavrik-Sundra2",
        .minFirmwareVersion = 0,
        .hasControl = true,
        .hasAutoChannel = true,
        .channelCount = 4,
        .directionLabel = sundra2DirectionLabel,
        .viewBuilder = sundra2ViewBuilder,
        .stkFormat = std::nullopt,
        .updateMethod = "uf2",
        .uniqueKeysBuilder = deviceUniqueSundra2,
        .sensor = std::nullopt,
        .paramIndex = profileparts::stickParamIndex(),
        .keyTableBases = profileparts::rp2354KeyTableBases(),
        .paramOrder = profiledata::stickParamOrder(),
        .isTrackball = false,
    };
    return profile;
}
