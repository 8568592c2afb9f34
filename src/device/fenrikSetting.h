#pragma once
// The Fenrik settings screen's state: the multi-channel core with the Fenrik's tables.
#include <QString>
#include <memory>

#include "device/multi_channel_setting.h"

class FenrikViewState : public MultiChannelSettingState {
    Q_OBJECT
public:
    static std::shared_ptr<FenrikViewState> create(QString deviceName, QString direction, QString address);

private:
    FenrikViewState(QString deviceName, QString direction, QString address);
};
