#pragma once
// The two key catalogues: device key codes and their labels under the four
// keyboard layouts. Every list is made on first use and never changes.
#include <QList>
#include <QStringList>
#include <optional>

// Layout names; the index is the device's "keyboard" value (0 to 3).
const QStringList &arrayKeyboard();

// Legacy catalogue (avrdude models): 193 one-byte codes, one label list per layout.
const QList<int> &arrayKeyCode();
const QStringList &arrayKeyQwerty();
const QStringList &arrayKeyQwertyJis();
const QStringList &arrayKeyAzerty();
const QStringList &arrayKeyQwertz();

// Extended catalogue: 131 keyboard codes with one label list per layout ...
const QList<int> &arrayKeyCodeExt();
const QStringList &arrayKeyQwertyExt();
const QStringList &arrayKeyQwertyJisExt();
const QStringList &arrayKeyAzertyExt();
const QStringList &arrayKeyQwertzExt();
// ... and 175 function codes (256 to 510) whose labels are the same in every layout.
const QStringList &arrayKeyFn();
const QList<int> &arrayKeyFnCode();

enum class KeyCatalogue { Legacy, Extended };

namespace keycat {

constexpr int layoutCount = 4;
// Codes of 256 and more are function keys: sent less 256 with the flag set.
constexpr int functionCodeBase = 256;

// The label list of one layout (0 qwerty, 1 qwerty-jis, 2 azerty, 3 qwertz),
// without the function labels; nullptr for any other layout value.
const QStringList *layoutLabels(KeyCatalogue catalogue, int layout);

// A settings screen's label list: the layout's list, followed by the function
// labels on the extended catalogue. Nothing for a layout outside 0 to 3.
std::optional<QStringList> screenLabelList(KeyCatalogue catalogue, int layout);

// The code list parallel to screenLabelList: a new list of the extended
// keyboard codes followed by the function codes (306), or the legacy list
// itself (193, shared).
QList<int> screenCodeList(KeyCatalogue catalogue);

// The layout whose label list a screen's list begins with (the function
// labels may follow it); nothing when it is none of the four.
std::optional<int> layoutOfLabels(KeyCatalogue catalogue, const QStringList &labels);

} // namespace keycat
