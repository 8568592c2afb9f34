#pragma once
// The Quimbel settings screen's state: the shared RP2354 state as it is.
#include <memory>

#include "device/rp2354_setting_mixin.h"

class QuimbelViewState : public Rp2354SettingMixin {
    Q_OBJECT
public:
    // deviceName, direction, address as the screen holds them; initSetting()
    // is the screen's to call once it is set up.
    static std::shared_ptr<QuimbelViewState> create(const QString &deviceName, const QString &direction,
                                              const QString &address)
    {
        return std::shared_ptr<QuimbelViewState>(new QuimbelViewState(deviceName, direction, address));
    }

    // 0 shows the Keys tab, 1 the Dials tab.
    int selectedTab() const { return selectedTab_; }
    void setSelectedTab(int tab)
    {
        selectedTab_ = tab;
        rebuild();
    }

protected:
    using Rp2354SettingMixin::Rp2354SettingMixin;

private:
    int selectedTab_ = 0;
};
