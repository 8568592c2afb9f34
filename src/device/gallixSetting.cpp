/*
 * Builds the Gallix settings state by handing the Gallix model's tables to the multi-channel core.
 */
#include "device/gallixSetting.h"

GallixViewState::GallixViewState(QString deviceName, QString direction, QString address)
    : MultiChannelSettingState(gallixModel(), std::move(deviceName), std::move(direction), std::move(address))
{
}

std::shared_ptr<GallixViewState> GallixViewState::create(QString deviceName, QString direction, QString address)
{
    // Plain new, since std::make_shared cannot reach the private constructor.
    return std::shared_ptr<GallixViewState>(new GallixViewState(std::move(deviceName), std::move(direction), std::move(address)));
}
