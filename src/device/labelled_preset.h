#pragma once
// The labelled preset text: line 0 the device id, then "id :_ assignment" for
// every key of a model's key list, then "name :_ value" for every saved
// parameter. Pure functions; the screens read and write the files.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "common/ordered_map.h"

namespace labelled_preset {

inline const QString separator = QStringLiteral(" :_ ");

// The largest preset file read (a real one is under 2 KB); a longer one is
// not for any device.
inline constexpr qint64 kFileCap = 1024 * 1024;

// What one model saves, in file order.
struct Layout {
    QString deviceId;       // line 0, written in lower case
    QStringList keyIds;     // one key line each
    QStringList paramNames; // one parameter line each
};

// The multi-channel models' layouts.
const Layout &gallixLayout();
const Layout &rovaneLayout();
const Layout &fenrikLayout();

// One line: a name and a value text.
struct Line {
    QString name;
    QString value;
};

// Line 0 and the lines joined by "\n", no line end after the last.
QString writeLines(const QString &deviceId, const QList<Line> &lines);

// The whole file of a layout from a key map and a parameter map. A key
// missing from the map is saved unassigned; a parameter missing from the map
// is saved as 0, the value a reader gives a missing line.
QString write(const Layout &layout, const KeyMap &keys, const ParamMap &params);

// Lines cut at "\n", "\r\n" or a lone "\r"; a break at the very end adds no
// empty line, and "" has no line at all.
QStringList splitLines(const QString &text);

struct Field {
    QString name;                 // the text before the first separator, or the whole line
    std::optional<QString> value; // the text after it; nothing when the line has none
};
Field splitField(const QString &line);

// A decimal integer with an optional sign, blanks around it allowed; nothing
// for an empty text, any other character, or a number outside int.
std::optional<int> parseInteger(const QString &text);

// Whether line 0, lower-cased, is the device id.
bool isForDevice(const QStringList &lines, const QString &deviceId);

// A file read by the multi-channel rules.
struct Content {
    bool forDevice = false;
    // Values of the key part: entry i belongs to the i-th key id of the
    // layout. A key id alone on its line is the empty assignment.
    QStringList keyValues;
    // One entry per parameter of the layout: 0 past the end of the text;
    // nothing when the value is empty or not a decimal integer (the
    // parameter is then left as it is).
    QList<std::optional<int>> paramValues;
};

// The key part runs from line 1 while the line's name is a key id of the
// layout, at most one line per key; the parameter part is the lines that
// follow it, taken by position (their names are not read).
Content read(const Layout &layout, const QString &text);

} // namespace labelled_preset
