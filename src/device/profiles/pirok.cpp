/*
 * Describes the Pirok model: a two-channel profile on twoBankBase with stick modes, the macro
 * editor's command names and minFirmwareVersion 28. The profile is filled once, on the first call,
 * and shared afterwards.
 */
#include "device/profiles/pirok.h"

#include "device/pirokSetting.h"
#include "device/profiles/profile_lists.h"
#include "device/profiles/profile_parts.h"
#include "input/deviceUnique.h"

QString pirokDirectionLabel(int direction) { return mountingDirectionLabel(direction); }

QWidget *pirokViewBuilder(const QString &deviceName, const QString &direction, const QString &address)
{
    return new PirokView(deviceName, direction, address);
}

const DeviceProfile &pirokProfile()
{
    static const DeviceProfile profile = [] {
        DeviceProfile p = profileparts::twoBankBase();
        p.channels = {"A", "B"};
        p.modes = {"Game", "Work", "Mouse", "Pad"};
        p.stickModes = profileparts::stickModeNames();
        profileparts::setKeys(p, profiledata::pirokKeyNames());
        p.defaultParams = profiledata::pirokDefaultParams();
        p.macroCommands = profileparts::macroCommandNames();
        // The twelve fixed cells, from 0 to 850, rather than the blocks from 3000 that the other
        // families use.
        p.macroAddresses = profileparts::twoBankMacroAddresses();
        p.firmwareName = "Tavrik-Pirok";
        p.minFirmwareVersion = 28;
        p.channelCount = 2;
        p.stkFormat = "short";
        p.directionLabel = pirokDirectionLabel;
        p.viewBuilder = pirokViewBuilder;
        p.uniqueKeysBuilder = deviceUniquePirok;
        return p;
    }();
    return profile;
}
