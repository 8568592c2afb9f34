/*
 * Builds the Rovane2's device profile on first call from the RP2354 base, with ten numbered
 * channels, three modes, key names, defaults and preference slots. Unlike the Rovane, it sets no
 * macro addresses but names the trackball parameter tables, which rp2354Model and the preset image
 * read.
 */
#include "device/profiles/rovane2.h"

#include "device/channel_screen.h"
#include "device/profiles/profile_lists.h"
#include "device/profiles/profile_parts.h"
#include "input/deviceUnique.h"

QString rovane2DirectionLabel(int direction) { return handednessDirectionLabel(direction); }

QWidget *rovane2ViewBuilder(const QString &deviceName, const QString &direction, const QString &address)
{
    return new Rovane2View(deviceName, direction, address);
}

const DeviceProfile &rovane2Profile()
{
    static const DeviceProfile profile = [] {
        DeviceProfile p = profileparts::rp2354Base();
        p.channels = profileparts::numberedNames(10);
        p.modes = {"Mouse", "Scroll", "Key"};
        profileparts::setKeys(p, profiledata::rovane2KeyNames());
        p.defaultParams = profiledata::rovane2DefaultParams();
        p.preferenceIndex = profileparts::preferenceSlots(false);
        p.firmwareName = "Tavrik-Rovane2";
        p.channelCount = 10;
        p.sensor = "pmw3610";
        // paramIndex maps offsets in a channel's 50-cell parameter block to names for the dump
        // reader. paramOrder fixes the order of the preset image's 50 parameter lines.
        p.paramIndex = profileparts::trackballParamIndex();
        p.paramOrder = profiledata::trackballParamOrder();
        p.isTrackball = true;
        p.directionLabel = rovane2DirectionLabel;
        p.viewBuilder = rovane2ViewBuilder;
        p.uniqueKeysBuilder = deviceUniqueRovane2;
        return p;
    }();
    return profile;
}
