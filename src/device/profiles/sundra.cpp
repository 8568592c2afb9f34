/*
 * Builds the Sundra's device profile on first call from the two-bank base: key names, defaults,
 * macro command names and two-bank macro addresses, a minimum firmware version of 4 and a single
 * channel. Its direction label reuses the mounting labels, and its view builder makes a fresh
 * SundraView on each call.
 */
#include "device/profiles/sundra.h"

#include "device/sundraSetting.h"
#include "device/profiles/profile_lists.h"
#include "device/profiles/profile_parts.h"
#include "input/deviceUnique.h"

QString sundraDirectionLabel(int direction) { return mountingDirectionLabel(direction); }

QWidget *sundraViewBuilder(const QString &deviceName, const QString &direction, const QString &address)
{
    return new SundraView(deviceName, direction, address);
}

const DeviceProfile &sundraProfile()
{
    // Built once and kept for the program's lifetime; every call returns the same object.
    static const DeviceProfile profile = [] {
        DeviceProfile p = profileparts::twoBankBase();
        // One bank, and no channel, mode or stick-mode names.
        profileparts::setKeys(p, profiledata::sundraKeyNames());
        p.defaultParams = profiledata::sundraDefaultParams();
        p.macroCommands = profileparts::macroCommandNames();
        p.macroAddresses = profileparts::twoBankMacroAddresses();
        p.firmwareName = "Tavrik-Sundra";
        p.minFirmwareVersion = 4;
        p.channelCount = 1;
        p.directionLabel = sundraDirectionLabel;
        p.viewBuilder = sundraViewBuilder;
        p.uniqueKeysBuilder = deviceUniqueSundra;
        return p;
    }();
    return profile;
}
