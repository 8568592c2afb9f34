#include "device/profiles/pirok.h"

#include "common/const/key_catalogue.h"
#include "device/profiles/placeholder_view.h"
#include "input/deviceUnique.h"
#include "device/profiles/profile_lists.h"
#include "device/profiles/profile_parts.h"

QString pirokDirectionLabel(int direction) { return mountingDirectionLabel(direction); }

QWidget *pirokViewBuilder(const QString &deviceName, const QString &direction, const QString &address)
{
    return placeholderSettingsView("Pirok", deviceName, direction, address);
}

const DeviceProfile &pirokProfile()
{
    static const DeviceProfile profile{
        .channels = {"A", "B"},
        .modes = {"Game", "Work", "Mouse", "Pad"},
        .stickModes = profileparts::stickModeNames(),
        .keyNames = profiledata::pirokKeyNames(),
        .defaultKeys = unassignedKeys(profiledata::pirokKeyNames()),
        .defaultParams = profiledata::pirokDefaultParams(),
        .preferenceIndex = {},
        .macroCommands = profileparts::macroCommandNames(),
        .macroAddresses = profileparts::twoBankMacroAddresses(),
        .keyCodes = keycat::screenCodeList(KeyCatalogue::Legacy),
        .firmwareExtension = ".hex",
        .firmwareName = "Tavrik-Pirok",
        .minFirmwareVersion = 28,
        .hasControl = false,
        .hasAutoChannel = false,
        .channelCount = 2,
        .directionLabel = pirokDirectionLabel,
        .viewBuilder = pirokViewBuilder,
        .stkFormat = "short",
        .updateMethod = "avrdude",
        .uniqueKeysBuilder = deviceUniquePirok,
        .sensor = std::nullopt,
        .paramIndex = nullptr,
        .keyTableBases = std::nullopt,
        .paramOrder = std::nullopt,
        .isTrackball = false,
    };
    return profile;
}
