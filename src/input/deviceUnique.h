#pragma once
// The device-specific control-key panels: channel, mode, wheel, sleep and hub
// keys of each model, shown by the numeric pad panel under "Device Control".
// Each profile's uniqueKeysBuilder names one of these builders; every call
// makes a new panel whose key presses report their labels to onSelect.
#include <functional>
#include <memory>

#include "common/ordered_map.h"

class QString;
class QWidget;

using DeviceKeySelect = std::function<void(const QString &)>;

QWidget *deviceUniqueGallix(DeviceKeySelect onSelect, std::shared_ptr<ParamMap> params);
QWidget *deviceUniqueRovane(DeviceKeySelect onSelect, std::shared_ptr<ParamMap> params);
QWidget *deviceUniqueRovane2(DeviceKeySelect onSelect, std::shared_ptr<ParamMap> params);
QWidget *deviceUniqueFenrik(DeviceKeySelect onSelect, std::shared_ptr<ParamMap> params);
QWidget *deviceUniqueQuimbel(DeviceKeySelect onSelect, std::shared_ptr<ParamMap> params);
QWidget *deviceUniqueSundra2(DeviceKeySelect onSelect, std::shared_ptr<ParamMap> params);
QWidget *deviceUniqueCorvel(DeviceKeySelect onSelect, std::shared_ptr<ParamMap> params);
QWidget *deviceUniquePirok(DeviceKeySelect onSelect, std::shared_ptr<ParamMap> params);
QWidget *deviceUniqueSundra(DeviceKeySelect onSelect, std::shared_ptr<ParamMap> params);
