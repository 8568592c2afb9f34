#pragma once
#include <QString>

#include "device/device_profile.h"

class QWidget;

// The Gallix model: built on first use, read through DeviceRegistry.
const DeviceProfile &gallixProfile();
QString gallixDirectionLabel(int direction);
QWidget *gallixViewBuilder(const QString &deviceName, const QString &direction, const QString &address);
