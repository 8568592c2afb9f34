/*
 * Builds the Wenlo's device profile on first call from the RP2354 base, with four numbered
 * channels, four modes, key names, preference slots, the long stick format and the stick parameter
 * tables. It takes its default parameters and its unique-keys builder from the Quimbel's.
 */
#include "device/profiles/wenlo.h"

#include "device/channel_screen.h"
#include "device/profiles/profile_lists.h"
#include "device/profiles/profile_parts.h"
#include "input/deviceUnique.h"

QString wenloDirectionLabel(int direction) { return mountingDirectionLabel(direction); }

QWidget *wenloViewBuilder(const QString &deviceName, const QString &direction, const QString &address)
{
    return new WenloView(deviceName, direction, address);
}

const DeviceProfile &wenloProfile()
{
    static const DeviceProfile profile = [] {
        DeviceProfile p = profileparts::rp2354Base();
        p.channels = profileparts::numberedNames(4);
        // changeMode writes a mode's position in this list, so "Game" is 0 and "Pad" is 3.
        // Choosing "Pad" also shows the macPadMode message.
        p.modes = {"Game", "Work", "Mouse", "Pad"};
        profileparts::setKeys(p, profiledata::wenloKeyNames());
        p.defaultParams = profiledata::quimbelWenloDefaultParams();
        p.preferenceIndex = profileparts::preferenceSlots(true);
        p.firmwareName = "Tavrik-Wenlo";
        p.channelCount = 4;
        p.stkFormat = "long";
        p.paramIndex = profileparts::stickParamIndex();
        p.paramOrder = profiledata::stickParamOrder();
        p.directionLabel = wenloDirectionLabel;
        p.viewBuilder = wenloViewBuilder;
        p.uniqueKeysBuilder = deviceUniqueQuimbel;
        return p;
    }();
    return profile;
}
