/*
 * Describes the Gallix model: ten numbered channels on multiChannelBase, mounting-direction labels
 * and the "long" stkFormat. The profile is filled once, on the first call, and the same object is
 * returned afterwards.
 */
#include "device/profiles/gallix.h"

#include "device/channel_screen.h"
#include "device/profiles/profile_lists.h"
#include "device/profiles/profile_parts.h"
#include "input/deviceUnique.h"

QString gallixDirectionLabel(int direction) { return mountingDirectionLabel(direction); }

QWidget *gallixViewBuilder(const QString &deviceName, const QString &direction, const QString &address)
{
    return new GallixView(deviceName, direction, address);
}

const DeviceProfile &gallixProfile()
{
    static const DeviceProfile profile = [] {
        DeviceProfile p = profileparts::multiChannelBase();
        p.channels = profileparts::numberedNames(10);
        p.modes = {"Game", "Work", "Mouse", "Pad"};
        profileparts::setKeys(p, profiledata::gallixKeyNames());
        // These are Gallix's own defaults, not the Quimbel/Wenlo set: senseBwd, senseLeft and
        // senseRight start at 0 here.
        p.defaultParams = profiledata::gallixDefaultParams();
        // Passing true adds the guard, so five keys are mapped: slots 5, 7, 8, 9 and 10.
        p.preferenceIndex = profileparts::preferenceSlots(true);
        // Sixty blocks, from 3000 to 5950, three times the Fenrik count.
        p.macroAddresses = profileparts::blockMacroAddresses(60);
        p.firmwareName = "Tavrik-Gallix";
        p.minFirmwareVersion = 0;
        p.channelCount = 10;
        p.stkFormat = "long";
        p.directionLabel = gallixDirectionLabel;
        p.viewBuilder = gallixViewBuilder;
        p.uniqueKeysBuilder = deviceUniqueGallix;
        return p;
    }();
    return profile;
}
