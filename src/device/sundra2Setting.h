#pragma once
// The Sundra2 settings screen's state: the shared RP2354 state as it is.
#include <memory>

#include "device/rp2354_setting_mixin.h"

class Sundra2ViewState : public Rp2354SettingMixin {
    Q_OBJECT
public:
    // deviceName, direction, address as the screen holds them; initSetting()
    // is the screen's to call once it is set up.
    static std::shared_ptr<Sundra2ViewState> create(const QString &deviceName, const QString &direction,
                                              const QString &address)
    {
        return std::shared_ptr<Sundra2ViewState>(new Sundra2ViewState(deviceName, direction, address));
    }

protected:
    using Rp2354SettingMixin::Rp2354SettingMixin;
};
