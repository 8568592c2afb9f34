#pragma once
// A list's entry opened alike by the pointer and the keyboard: a double click
// on a row, or Return or Enter (and, where the list asks for it, Space) on
// its current row. The list's own handling of those keys, which differs by
// platform (Return opens nothing on macOS), never runs as well.
#include <functional>

class QAbstractItemView;

namespace listactivation {

enum class Keys {
    Return,        // Return and Enter
    ReturnOrSpace, // Return, Enter and Space
};

// Calls `activate` with the row of the entry; a held key opens it once.
void onActivate(QAbstractItemView *list, std::function<void(int row)> activate, Keys keys = Keys::Return);

} // namespace listactivation
