#pragma once
#include <QString>

#include "device/device_profile.h"

class QWidget;

// The Quimbel model: built on first use, read through DeviceRegistry.
const DeviceProfile &quimbelProfile();
QString quimbelDirectionLabel(int direction);
QWidget *quimbelViewBuilder(const QString &deviceName, const QString &direction, const QString &address);
