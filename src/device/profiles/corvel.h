#pragma once
#include <QString>

#include "device/device_profile.h"

class QWidget;

// The Corvel model: built on first use, read through DeviceRegistry.
const DeviceProfile &corvelProfile();
QString corvelDirectionLabel(int direction);
QWidget *corvelViewBuilder(const QString &deviceName, const QString &direction, const QString &address);
