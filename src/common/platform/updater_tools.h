#pragma once
// The flashing tools on this platform. The maker's updater archives hold
// macOS programs; on Linux the system's own dfu-util and avrdude (with
// avrdude's configuration) are linked into the updater folder instead.
#include <QSet>
#include <QString>
#include <QStringList>

namespace UpdaterTools {

// The three names the updater folder must hold.
QStringList names();

// Linux: links each of "dfu-util" and "avrdude" found on PATH, and
// "avrdude.conf" found beside avrdude's configuration, into the folder for
// each name missing there; gives the names linked. macOS: nothing.
QStringList linkSystemTools(const QString &updaterFolder);

// The names of the folder that are such links: an archive unpacked there
// leaves them as they are. Empty on macOS.
QSet<QString> linkedNames(const QString &updaterFolder);

} // namespace UpdaterTools
