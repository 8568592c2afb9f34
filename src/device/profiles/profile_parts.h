#pragma once
// Pieces that several profiles are made of. Each call makes a new list,
// except the parameter index maps, which are constants shared by the profiles
// with the same parameter order.
#include <QList>
#include <QStringList>
#include <array>
#include <memory>

#include "device/device_profile.h"

namespace profileparts {

QStringList numberedNames(int count); // "1", "2", ... up to count
QStringList stickModeNames();         // "Left Stick", "Right Stick", "Left and View"
QStringList macroCommandNames();      // the six step kinds of the macro editor
QList<int> blockMacroAddresses(int count); // 3000 + 50 x m for m = 0 .. count - 1
QList<int> twoBankMacroAddresses();   // the twelve cells of the two-bank models
// Device-wide slots: "releaseWait" 5, "iMode" 7, "tapHoldThreshold" 8,
// "doubleTapThreshold" 10, and "neutralOverShootGuard" 9 when asked for.
ParamMap preferenceSlots(bool withOvershootGuard);

// The fields each family of models shares; a profile sets the rest.
DeviceProfile rp2354Base();       // Quimbel, Wenlo, Rovane2, Sundra2
DeviceProfile multiChannelBase(); // Gallix, Rovane, Fenrik
DeviceProfile twoBankBase();      // Pirok, Corvel, Sundra
// Sets the key ids and the default key map made of them.
void setKeys(DeviceProfile &profile, const QStringList &keyNames);

std::shared_ptr<const ParamIndex> stickParamIndex();     // Quimbel, Wenlo, Sundra2
std::shared_ptr<const ParamIndex> trackballParamIndex(); // Rovane2
std::array<int, 4> rp2354KeyTableBases();                // 1000, 2000, 7000, 6000

} // namespace profileparts
