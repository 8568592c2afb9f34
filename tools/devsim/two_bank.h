// The three-character personality of the simulated devices (Pirok, Corvel,
// Sundra): bank dumps, the layout cell, "hole", "complete" and the preset
// prepare. The handlers are declared in rules.h.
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
    int garbageAfter = -1;         // a line of text after this many dump lines
    int completes = 0;             // "complete;" received
    int prepares = 0;              // "00990;" received
};

bool parseTwoBank(const QJsonValue &value, std::optional<TwoBank> *out, std::string *error);

// The addresses a bank dump holds, ascending (bank base 100 or 200).
std::vector<int> twoBankDumpAddresses(TwoBank::Model model, int bankBase);

} // namespace devsim
