#pragma once
#include <QString>

#include "device/device_profile.h"

class QWidget;

// The Wenlo model: built on first use, read through DeviceRegistry.
const DeviceProfile &wenloProfile();
QString wenloDirectionLabel(int direction);
QWidget *wenloViewBuilder(const QString &deviceName, const QString &direction, const QString &address);
