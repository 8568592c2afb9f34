#include "device/profiles/fenrik.h"

#include "common/const/key_catalogue.h"
#include "device/profiles/placeholder_view.h"
#include "input/deviceUnique.h"
#include "device/profiles/profile_lists.h"
#include "device/profiles/profile_parts.h"

QString fenrikDirectionLabel(int direction) { return handednessDirectionLabel(direction); }

QWidget *fenrikViewBuilder(const QString &deviceName, const QString &direction, const QString &address)
{
    return placeholderSettingsView("Fenrik", deviceName, direction, address);
}

const DeviceProfile &fenrikProfile()
{
    static const DeviceProfile profile{
        .channels = profileparts::numberedNames(5),
        .modes = {"Mouse", "Scroll", "Key"},
        .stickModes = profileparts::stickModeNames(),
        .keyNames = profiledata::fenrikKeyNames(),
        .defaultKeys = unassignedKeys(profiledata::fenrikKeyNames()),
        .defaultParams = profiledata::rovaneFenrikDefaultParams(),
        .preferenceIndex = profileparts::preferenceSlots(false),
        .macroCommands = profileparts::macroCommandNames(),
        .macroAddresses = profileparts::blockMacroAddresses(20),
        .keyCodes = keycat::screenCodeList(KeyCatalogue::Extended),
        .firmwareExtension = ".bin",
        .firmwareName = "Tavrik-Fenrik",
        .minFirmwareVersion = 4,
        .hasControl = true,
        .hasAutoChannel = true,
        .channelCount = 5,
        .directionLabel = fenrikDirectionLabel,
        .viewBuilder = fenrikViewBuilder,
        .stkFormat = std::nullopt,
        .updateMethod = "dfu",
        .uniqueKeysBuilder = deviceUniqueFenrik,
        .sensor = "pmw3610",
        .paramIndex = nullptr,
        .keyTableBases = std::nullopt,
        .paramOrder = std::nullopt,
        .isTrackball = true,
    };
    return profile;
}
