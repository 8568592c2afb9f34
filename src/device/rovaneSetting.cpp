/*
 * Makes Rovane settings states, each in a shared_ptr, over the multi-channel core built with
 * rovaneModel().
 */
#include "device/rovaneSetting.h"

RovaneViewState::RovaneViewState(QString deviceName, QString direction, QString address)
    : MultiChannelSettingState(rovaneModel(), std::move(deviceName), std::move(direction), std::move(address))
{
}

std::shared_ptr<RovaneViewState> RovaneViewState::create(QString deviceName, QString direction, QString address)
{
    // The constructor is private, so this is the only way to make one.
    return std::shared_ptr<RovaneViewState>(new RovaneViewState(std::move(deviceName), std::move(direction), std::move(address)));
}
