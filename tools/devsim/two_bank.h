// The three-character personality of the simulated devices: the Pirok, Corvel
// and Sundra command set (bank dumps, the layout cell, the preset prepare).
#pragma once

#include <QJsonValue>

#include <optional>
#include <string>
#include <vector>

namespace devsim {

struct TwoBank {
    enum class Model { Pirok, Corvel, Sundra };
    Model model = Model::Pirok;
    std::optional<int> hole;       // answer to "hole;"; none: no answer
    int unset = 255;               // value of a cell never written
    std::string lineEnd = "\n";    // after every dump line
    std::vector<size_t> cuts;      // byte offsets at which the dump is cut into blocks
    int garbageAfter = -1;         // a line of text after this many dump lines
    int dumpDelayMs = 0;           // extra time before the dump starts
    bool emptyDump = false;        // the dump commands get no answer
    int completes = 0;             // "complete;" received
    int prepares = 0;              // "00990;" received
};

bool parseTwoBank(const QJsonValue &value, std::optional<TwoBank> *out, std::string *error);

struct Port;
struct Device;
using Blocks = std::vector<std::string>;

// Handlers of the rules in device.cpp.
std::optional<Blocks> twoBankKeyboard(Device &d);
std::optional<Blocks> twoBankHole(Device &d);
std::optional<Blocks> twoBankComplete(Device &d);
std::optional<Blocks> twoBankPrepare(Device &d);
std::optional<Blocks> twoBankDump(Port &port, Device &d, int bankBase);

// The addresses a bank dump holds, ascending (bank base 100 or 200).
std::vector<int> twoBankDumpAddresses(TwoBank::Model model, int bankBase);

} // namespace devsim
