#pragma once
#include <QString>
#include <QStringList>

#include "device/device_profile.h"

// Device id (the lower-cased answer to "ready;") to the model's profile.
class DeviceRegistry {
public:
    DeviceRegistry() = delete;

    // The profile stored under exactly this id, letter for letter (no case
    // folding, no trimming), or nullptr. The same object on every call.
    static const DeviceProfile *get(const QString &id);

    // The ten device ids in registry order.
    static QStringList ids();
};
