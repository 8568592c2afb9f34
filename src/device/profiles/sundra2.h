#pragma once
#include <QString>

#include "device/device_profile.h"

class QWidget;

// The Sundra2 model: built on first use, read through DeviceRegistry.
const DeviceProfile &sundra2Profile();
QString sundra2DirectionLabel(int direction);
QWidget *sundra2ViewBuilder(const QString &deviceName, const QString &direction, const QString &address);
