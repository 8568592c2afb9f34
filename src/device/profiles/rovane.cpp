/*
 * Builds the Rovane's device profile on first call from the multi-channel base. It fills in ten
 * numbered channels, three modes, key names, defaults, preference slots, macro addresses, firmware
 * name and sensor. Its direction-label and view-builder helpers are stored in the profile, so code
 * holding the profile reaches them there.
 */
#include "device/profiles/rovane.h"

#include "device/channel_screen.h"
#include "device/profiles/profile_lists.h"
#include "device/profiles/profile_parts.h"
#include "input/deviceUnique.h"

QString rovaneDirectionLabel(int direction) { return handednessDirectionLabel(direction); }

QWidget *rovaneViewBuilder(const QString &deviceName, const QString &direction, const QString &address)
{
    return new RovaneView(deviceName, direction, address);
}

const DeviceProfile &rovaneProfile()
{
    // A function-local static set by a lambda is built once, even when first calls overlap, and
    // lives for the rest of the program.
    static const DeviceProfile profile = [] {
        DeviceProfile p = profileparts::multiChannelBase();
        p.channels = profileparts::numberedNames(10);
        p.modes = {"Mouse", "Scroll", "Key"};
        profileparts::setKeys(p, profiledata::rovaneKeyNames());
        p.defaultParams = profiledata::rovaneFenrikDefaultParams();
        p.preferenceIndex = profileparts::preferenceSlots(false);
        p.macroAddresses = profileparts::blockMacroAddresses(60);
        p.firmwareName = "Tavrik-Rovane";
        p.minFirmwareVersion = 0;
        p.channelCount = 10;
        p.sensor = "pmw3360";
        p.isTrackball = true;
        p.directionLabel = rovaneDirectionLabel;
        p.viewBuilder = rovaneViewBuilder;
        p.uniqueKeysBuilder = deviceUniqueRovane;
        return p;
    }();
    return profile;
}
