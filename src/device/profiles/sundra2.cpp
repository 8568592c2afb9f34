/*
 * Builds the Sundra2's device profile on first call from the RP2354 base, with four numbered
 * channels, key names, defaults, preference slots and the stick parameter tables. Direction labels
 * come from the mounting labels, and views are fresh Sundra2View widgets.
 */
#include "device/profiles/sundra2.h"

#include "device/channel_screen.h"
#include "device/profiles/profile_lists.h"
#include "device/profiles/profile_parts.h"
#include "input/deviceUnique.h"

QString sundra2DirectionLabel(int direction) { return mountingDirectionLabel(direction); }

QWidget *sundra2ViewBuilder(const QString &deviceName, const QString &direction, const QString &address)
{
    return new Sundra2View(deviceName, direction, address);
}

const DeviceProfile &sundra2Profile()
{
    static const DeviceProfile profile = [] {
        DeviceProfile p = profileparts::rp2354Base();
        p.channels = profileparts::numberedNames(4);
        // With an empty list, ChannelSettingCore::changeStick finds no index for any value and so
        // writes nothing.
        p.stickModes = {}; // no mode or stick-mode names
        profileparts::setKeys(p, profiledata::sundra2KeyNames());
        // Eleven names of the stick order have no default; the channel dump sets them.
        p.defaultParams = profiledata::sundra2DefaultParams();
        p.preferenceIndex = profileparts::preferenceSlots(false);
        p.firmwareName = "Tavrik-Sundra2";
        p.channelCount = 4;
        p.paramIndex = profileparts::stickParamIndex();
        p.paramOrder = profiledata::stickParamOrder();
        p.directionLabel = sundra2DirectionLabel;
        p.viewBuilder = sundra2ViewBuilder;
        p.uniqueKeysBuilder = deviceUniqueSundra2;
        return p;
    }();
    return profile;
}
