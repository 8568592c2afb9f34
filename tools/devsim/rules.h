// What a command rule's handler gets, and the handlers that live outside
// device.cpp (the channel personality in channel_device.cpp).
#pragma once
#include "sim.h"

namespace devsim {

struct Context {
    Port &port;
    Device &device;
    std::string command;  // without its ";"
    std::string argument; // what follows the rule's name
    int gapMs = -1;       // set by a handler: time between its blocks (-1: blockGapMs)
};

using Handler = std::optional<Blocks> (*)(Context &);

// Digits only: a cell write (device.cpp).
std::optional<Blocks> storeCell(Context &c);

// "chlchg01" and "channel01" select the channel counted from 1 (device.cpp).
std::optional<Blocks> selectChannel(Context &c);

// Four-character cells with channels (Quimbel, Wenlo, Rovane2, Sundra2, Gallix, Rovane, Fenrik).
std::optional<Blocks> releaseWaitRegister(Context &c);
std::optional<Blocks> keyboardCell(Context &c);
// "channelNN": selects channel NN - 1 and, with the personality, dumps it.
std::optional<Blocks> channelDump(Context &c);
// "setPreset": the stored "/remote/preset.dat" into the current channel.
std::optional<Blocks> setPreset(Context &c);

// Three-character banks (Pirok, Corvel, Sundra), in two_bank.cpp.
// "00990;", the preset prepare: counted, never answered (a cell write on
// four-character devices).
std::optional<Blocks> presetPrepare(Context &c);
std::optional<Blocks> twoBankHole(Context &c);
std::optional<Blocks> twoBankComplete(Context &c);
// "read100;" and "read200;": the bank's cells, one line each, ascending.
std::optional<Blocks> twoBankDump(Context &c);
// "keyboard;" of a three-character bank device: cell 907.
std::optional<Blocks> twoBankKeyboard(Context &c);
// "sreset": touches the port's marker file (boot_device.cpp).
std::optional<Blocks> sreset(Context &c);
// Called on every close: after a 1200-baud setting the board goes to its boot drive.
void closedAfterSettings(Port &port);
// The stick and the device-wide settings (tuning.cpp): "xSTK", "ySTK", the
// "calib..." commands, and "valCheckN" answered from the slot cells.
std::optional<Blocks> stickX(Context &c);
std::optional<Blocks> stickY(Context &c);
std::optional<Blocks> calibCommand(Context &c);
std::optional<Blocks> valCheck(Context &c);

} // namespace devsim
