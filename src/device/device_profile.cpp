/*
 * Pure formatting helpers: two map a direction answer of 1 to its label, and two build zero-padded
 * parameter cells.
 */
#include "device/device_profile.h"

QString mountingDirectionLabel(int direction) { return direction == 1 ? "flip" : "std"; }

QString handednessDirectionLabel(int direction) { return direction == 1 ? "lh" : "rh"; }

QString preferenceCell(int slot) { return ("000" + QString::number(slot)).right(4); }

// Channel 2, offset 3 gives "0203".
QString channelParamCell(int channel, int offset) { return "0" + QString::number(100 + 50 * channel + offset); }
