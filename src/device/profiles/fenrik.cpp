/*
 * Describes the Fenrik trackball: a five-channel profile built on multiChannelBase, with
 * handedness labels for the direction and the pmw3610 sensor. The profile is filled once, on the
 * first call, and shared afterwards.
 */
#include "device/profiles/fenrik.h"

#include "device/channel_screen.h"
#include "device/profiles/profile_lists.h"
#include "device/profiles/profile_parts.h"
#include "input/deviceUnique.h"

QString fenrikDirectionLabel(int direction) { return handednessDirectionLabel(direction); }

QWidget *fenrikViewBuilder(const QString &deviceName, const QString &direction, const QString &address)
{
    return new FenrikView(deviceName, direction, address);
}

const DeviceProfile &fenrikProfile()
{
    static const DeviceProfile profile = [] {
        DeviceProfile p = profileparts::multiChannelBase();
        p.channels = profileparts::numberedNames(5);
        p.modes = {"Mouse", "Scroll", "Key"};
        profileparts::setKeys(p, profiledata::fenrikKeyNames());
        p.defaultParams = profiledata::rovaneFenrikDefaultParams();
        // Passing false leaves out "neutralOverShootGuard", so only slots 5, 7, 8 and 10 are
        // mapped.
        p.preferenceIndex = profileparts::preferenceSlots(false);
        // Twenty blocks 50 apart, starting at 3000; the last one is at 3950.
        p.macroAddresses = profileparts::blockMacroAddresses(20);
        p.firmwareName = "Tavrik-Fenrik";
        p.minFirmwareVersion = 4;
        p.channelCount = 5;
        p.sensor = "pmw3610";
        p.isTrackball = true;
        p.directionLabel = fenrikDirectionLabel;
        p.viewBuilder = fenrikViewBuilder;
        p.uniqueKeysBuilder = deviceUniqueFenrik;
        return p;
    }();
    return profile;
}
