#pragma once
// The Rovane settings screen's state: the multi-channel core with the Rovane's tables.
#include <QString>
#include <memory>

#include "device/multi_channel_setting.h"

class RovaneViewState : public MultiChannelSettingState {
    Q_OBJECT
public:
    static std::shared_ptr<RovaneViewState> create(QString deviceName, QString direction, QString address);

private:
    RovaneViewState(QString deviceName, QString direction, QString address);
};
