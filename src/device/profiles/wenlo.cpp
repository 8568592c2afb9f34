#include "device/profiles/wenlo.h"

#include "common/const/key_catalogue.h"
#include "device/profiles/placeholder_view.h"
#include "input/deviceUnique.h"
#include "device/profiles/profile_lists.h"
#include "device/profiles/profile_parts.h"

QString wenloDirectionLabel(int direction) { return mountingDirectionLabel(direction); }

QWidget *wenloViewBuilder(const QString &deviceName, const QString &direction, const QString &address)
{
    return placeholderSettingsView("Wenlo", deviceName, direction, address);
}

const DeviceProfile &wenloProfile()
{
    static const DeviceProfile profile{
        .channels = profileparts::numberedNames(4),
        .modes = {"Game", "Work", "Mouse", "Pad"},
        .stickModes = profileparts::stickModeNames(),
        .keyNames = profiledata::wenloKeyNames(),
        .defaultKeys = unassignedKeys(profiledata::wenloKeyNames()),
        .defaultParams = profiledata::quimbelWenloDefaultParams(),
        .preferenceIndex = profileparts::preferenceSlots(true),
        .macroCommands = profileparts::macroCommandNames(),
        .macroAddresses = profileparts::blockMacroAddresses(60),
        .keyCodes = keycat::screenCodeList(KeyCatalogue::Extended),
        .firmwareExtension = ".uf2",
        .firmwareName = "Tavrik-Wenlo",
        .minFirmwareVersion = 0,
        .hasControl = true,
        .hasAutoChannel = true,
        .channelCount = 4,
        .directionLabel = wenloDirectionLabel,
        .viewBuilder = wenloViewBuilder,
        .stkFormat = "long",
        .updateMethod = "uf2",
        .uniqueKeysBuilder = deviceUniqueQuimbel,
        .sensor = std::nullopt,
        .paramIndex = profileparts::stickParamIndex(),
        .keyTableBases = profileparts::rp2354KeyTableBases(),
        .paramOrder = profiledata::stickParamOrder(),
        .isTrackball = false,
    };
    return profile;
}
