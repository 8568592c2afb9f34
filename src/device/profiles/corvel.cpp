/*
 * Describes the Corvel model: a two-channel profile built on twoBankBase, with mounting-direction
 * labels, its own key ids and its own defaults. The profile is filled once, on the first call, and
 * the same object is returned afterwards.
 */
#include "device/profiles/corvel.h"

#include "device/corvelSetting.h"
#include "device/profiles/profile_lists.h"
#include "device/profiles/profile_parts.h"
#include "input/deviceUnique.h"

QString corvelDirectionLabel(int direction) { return mountingDirectionLabel(direction); }

QWidget *corvelViewBuilder(const QString &deviceName, const QString &direction, const QString &address)
{
    return new CorvelView(deviceName, direction, address);
}

const DeviceProfile &corvelProfile()
{
    static const DeviceProfile profile = [] {
        DeviceProfile p = profileparts::twoBankBase();
        p.channels = {"A", "B"};
        p.modes = {"Game", "Work", "Mouse", "Pad"};
        p.stickModes = profileparts::stickModeNames();
        // setKeys fills keyNames and defaultKeys from the same 22-id list, so the default key map
        // is made from exactly these ids.
        profileparts::setKeys(p, profiledata::corvelKeyNames());
        p.defaultParams = profiledata::corvelDefaultParams();
        // A Corvel holds no macros.
        p.firmwareName = "Tavrik-Corvel";
        p.minFirmwareVersion = 4;
        p.channelCount = 2;
        p.stkFormat = "short";
        p.directionLabel = corvelDirectionLabel;
        p.viewBuilder = corvelViewBuilder;
        p.uniqueKeysBuilder = deviceUniqueCorvel;
        return p;
    }();
    return profile;
}
