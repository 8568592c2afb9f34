#pragma once
// Names the device card and the firmware page both take from outside: a
// device's id and the newest firmware its model's version file names.
#include <QString>
#include <optional>

// A device's answer to "ready;" may name paths and addresses only when it is
// one safe name: lower-case letters, digits, "-", "_" and "."; not "." or "..".
bool isSafeDeviceId(const QString &id);

// The first line of a model's version file names the newest firmware from
// its tenth character to its last but one; nothing when it names none.
std::optional<int> latestFirmwareFrom(const QString &versionFile);
