/*
 * Describes the Quimbel model: four numbered channels on rp2354Base, with mounting-direction
 * labels, 63 key ids and preference slots that include the overshoot guard. The profile is filled
 * once, on the first call, and shared afterwards.
 */
#include "device/profiles/quimbel.h"

#include "device/channel_screen.h"
#include "device/profiles/profile_lists.h"
#include "device/profiles/profile_parts.h"
#include "input/deviceUnique.h"

QString quimbelDirectionLabel(int direction) { return mountingDirectionLabel(direction); }

QWidget *quimbelViewBuilder(const QString &deviceName, const QString &direction, const QString &address)
{
    return new QuimbelView(deviceName, direction, address);
}

const DeviceProfile &quimbelProfile()
{
    static const DeviceProfile profile = [] {
        DeviceProfile p = profileparts::rp2354Base();
        p.channels = profileparts::numberedNames(4);
        // Mode 0 is "Work" here, unlike Wenlo.
        p.modes = {"Work", "Game", "Mouse", "Pad"};
        profileparts::setKeys(p, profiledata::quimbelKeyNames());
        p.defaultParams = profiledata::quimbelWenloDefaultParams();
        p.preferenceIndex = profileparts::preferenceSlots(true);
        p.firmwareName = "Tavrik-Quimbel";
        p.channelCount = 4;
        p.stkFormat = "long";
        // The index and the order are built from the same name list, so offset n in paramIndex
        // names paramOrder[n]. The index object is the one that stickParamIndex returns to every
        // caller.
        p.paramIndex = profileparts::stickParamIndex();
        p.paramOrder = profiledata::stickParamOrder();
        p.directionLabel = quimbelDirectionLabel;
        p.viewBuilder = quimbelViewBuilder;
        p.uniqueKeysBuilder = deviceUniqueQuimbel;
        return p;
    }();
    return profile;
}
