#include "device/profiles/quimbel.h"

#include "common/const/key_catalogue.h"
#include "device/profiles/placeholder_view.h"
#include "input/deviceUnique.h"
#include "device/profiles/profile_lists.h"
#include "device/profiles/profile_parts.h"

QString quimbelDirectionLabel(int direction) { return mountingDirectionLabel(direction); }

QWidget *quimbelViewBuilder(const QString &deviceName, const QString &direction, const QString &address)
{
    return placeholderSettingsView("Quimbel", deviceName, direction, address);
}

const DeviceProfile &quimbelProfile()
{
    static const DeviceProfile profile{
        .channels = profileparts::numberedNames(4),
        // Mode 0 is "Work" here, unlike Wenlo.
        .modes = {"Work", "Game", "Mouse", "Pad"},
        .stickModes = profileparts::stickModeNames(),
        .keyNames = profiledata::quimbelKeyNames(),
        .defaultKeys = unassignedKeys(profiledata::quimbelKeyNames()),
        .defaultParams = profiledata::quimbelWenloDefaultParams(),
        .preferenceIndex = profileparts::preferenceSlots(true),
        .macroCommands = profileparts::macroCommandNames(),
        .macroAddresses = profileparts::blockMacroAddresses(60),
        .keyCodes = keycat::screenCodeList(KeyCatalogue::Extended),
        .firmwareExtension = ".uf2",
        .firmwareName = "Tavrik-Quimbel",
        .minFirmwareVersion = 0,
        .hasControl = true,
        .hasAutoChannel = true,
        .channelCount = 4,
        .directionLabel = quimbelDirectionLabel,
        .viewBuilder = quimbelViewBuilder,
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
