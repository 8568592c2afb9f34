#pragma once
#include <QString>

#include "device/device_profile.h"

class QWidget;

// The Rovane model: built on first use, read through DeviceRegistry.
const DeviceProfile &rovaneProfile();
QString rovaneDirectionLabel(int direction);
QWidget *rovaneViewBuilder(const QString &deviceName, const QString &direction, const QString &address);
