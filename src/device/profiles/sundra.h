#pragma once
#include <QString>

#include "device/device_profile.h"

class QWidget;

// The Sundra model: built on first use, read through DeviceRegistry.
const DeviceProfile &sundraProfile();
QString sundraDirectionLabel(int direction);
QWidget *sundraViewBuilder(const QString &deviceName, const QString &direction, const QString &address);
