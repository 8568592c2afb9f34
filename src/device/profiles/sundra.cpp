#include "device/profiles/sundra.h"

#include "common/const/key_catalogue.h"
#include "device/profiles/placeholder_view.h"
#include "input/deviceUnique.h"
#include "device/profiles/profile_lists.h"
#include "device/profiles/profile_parts.h"

QString sundraDirectionLabel(int direction) { return mountingDirectionLabel(direction); }

QWidget *sundraViewBuilder(const QString &deviceName, const QString &direction, const QString &address)
{
    return placeholderSettingsView("Sundra", deviceName, direction, address);
}

const DeviceProfile &sundraProfile()
{
    static const DeviceProfile profile{
        .channels = {},
        .modes = {},
        .stickModes = {},
        .keyNames = profiledata::sundraKeyNames(),
        .defaultKeys = unassignedKeys(profiledata::sundraKeyNames()),
        .defaultParams = profiledata::sundraDefaultParams(),
        .preferenceIndex = {},
        .macroCommands = profileparts::macroCommandNames(),
        .macroAddresses = profileparts::twoBankMacroAddresses(),
        .keyCodes = keycat::screenCodeList(KeyCatalogue::Legacy),
        .firmwareExtension = ".hex",
        .firmwareName = "Tavrik-Sundra",
        .minFirmwareVersion = 4,
        .hasControl = false,
        .hasAutoChannel = false,
        .channelCount = 1,
        .directionLabel = sundraDirectionLabel,
        .viewBuilder = sundraViewBuilder,
        .stkFormat = std::nullopt,
        .updateMethod = "avrdude",
        .uniqueKeysBuilder = deviceUniqueSundra,
        .sensor = std::nullopt,
        .paramIndex = nullptr,
        .keyTableBases = std::nullopt,
        .paramOrder = std::nullopt,
        .isTrackball = false,
    };
    return profile;
}
