#pragma once
// The mounted volumes, where a board's boot drive shows up.
#include <QStringList>

namespace Volumes {
// Folder paths in order. macOS: the folders in "/Volumes", by name. Linux:
// the roots of the mounted file systems on a device under "/dev/" (not "/"),
// in mount order. With TAVRIK_VOLUMES_DIR set: its sub-folders, by name.
QStringList list();
} // namespace Volumes
