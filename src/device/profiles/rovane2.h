#pragma once
#include <QString>

#include "device/device_profile.h"

class QWidget;

// The Rovane2 model: built on first use, read through DeviceRegistry.
const DeviceProfile &rovane2Profile();
QString rovane2DirectionLabel(int direction);
QWidget *rovane2ViewBuilder(const QString &deviceName, const QString &direction, const QString &address);
