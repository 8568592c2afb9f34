#pragma once
#include <QString>

#include "device/device_profile.h"

class QWidget;

// The Fenrik model: built on first use, read through DeviceRegistry.
const DeviceProfile &fenrikProfile();
QString fenrikDirectionLabel(int direction);
QWidget *fenrikViewBuilder(const QString &deviceName, const QString &direction, const QString &address);
