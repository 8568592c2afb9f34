#pragma once
// A list's entry opened alike by the pointer and the keyboard: a double click
// on a row, or Return or Enter (and, where the list asks for it, Space) on
// its current row. The list's own handling of those keys, which differs by
// platform (Return opens nothing on macOS), never runs as well. A Space
// typed while the list searches for a row by its name (type-ahead) goes on
// with the search, as in any list.
#include <functional>

class QAbstractItemView;

namespace listactivation {

enum class Keys {
    Return,        // Return and Enter
    ReturnOrSpace, // Return, Enter and Space
};

// Calls `activate` with the row of the entry; a held key opens it once. The
// list is also entered without choosing (below).
void onActivate(QAbstractItemView *list, std::function<void(int row)> activate, Keys keys = Keys::Return);

// A focus that enters the list while no row is current (Tab into it) makes
// none current: Qt would make the first row current, which the list's owner
// takes as the user's choice ("Save" would then write a preset never picked).
void enterWithoutChoosing(QAbstractItemView *list);

} // namespace listactivation
