/*
 * Holds the port address and device id of the control page, and derives its channel count from the
 * device's registry profile and its title from both.
 */
#include "device_control_state.h"

#include "device/device_profile.h"
#include "device/device_registry.h"

DeviceControlState::DeviceControlState(QString address, QString deviceName)
    : address_(std::move(address)), deviceName_(std::move(deviceName))
{
}

void DeviceControlState::initState()
{
    const DeviceProfile *profile = DeviceRegistry::get(deviceName_);
    channelCount_ = profile ? profile->channelCount : 0;
}

QString DeviceControlState::title() const
{
    return deviceName_.toUpper() + u'(' + address_ + QStringLiteral(")の操作");
}
