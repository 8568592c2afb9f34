/*
 * Builds the Fenrik settings state by handing the Fenrik model's tables to the multi-channel core.
 */
#include "device/fenrikSetting.h"

FenrikViewState::FenrikViewState(QString deviceName, QString direction, QString address)
    : MultiChannelSettingState(fenrikModel(), std::move(deviceName), std::move(direction), std::move(address))
{
}

std::shared_ptr<FenrikViewState> FenrikViewState::create(QString deviceName, QString direction, QString address)
{
    // Plain new, since std::make_shared cannot reach the private constructor.
    return std::shared_ptr<FenrikViewState>(new FenrikViewState(std::move(deviceName), std::move(direction), std::move(address)));
}
