#pragma once
#include <QString>

#include "device/device_profile.h"

class QWidget;

// The Pirok model: built on first use, read through DeviceRegistry.
const DeviceProfile &pirokProfile();
QString pirokDirectionLabel(int direction);
QWidget *pirokViewBuilder(const QString &deviceName, const QString &direction, const QString &address);
