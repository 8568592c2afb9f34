#pragma once
// The Rovane2 settings screen's state: the shared RP2354 state as it is.
#include <memory>

#include "device/rp2354_setting_mixin.h"

class Rovane2ViewState : public Rp2354SettingMixin {
    Q_OBJECT
public:
    // deviceName, direction, address as the screen holds them; initSetting()
    // is the screen's to call once it is set up.
    static std::shared_ptr<Rovane2ViewState> create(const QString &deviceName, const QString &direction,
                                              const QString &address)
    {
        return std::shared_ptr<Rovane2ViewState>(new Rovane2ViewState(deviceName, direction, address));
    }

protected:
    using Rp2354SettingMixin::Rp2354SettingMixin;
};
