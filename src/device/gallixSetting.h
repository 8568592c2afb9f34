#pragma once
// The Gallix settings screen's state: the multi-channel core with the Gallix's tables.
#include <QString>
#include <memory>

#include "device/multi_channel_setting.h"

class GallixViewState : public MultiChannelSettingState {
    Q_OBJECT
public:
    static std::shared_ptr<GallixViewState> create(QString deviceName, QString direction, QString address);

private:
    GallixViewState(QString deviceName, QString direction, QString address);
};
