/*
 * Lists candidate volume folders. These are the sub-folders of TAVRIK_VOLUMES_DIR when it is set,
 * otherwise those of /Volumes on macOS or the mount roots that QStorageInfo reports on Linux.
 */
#include "common/platform/volumes.h"

#include <QDir>
#include <QStorageInfo>

namespace {

QStringList subFolders(const QString &root)
{
    QStringList out;
    const QDir dir(root);
    if (!dir.exists())
        return out;
    // Hidden folders count too. The list is sorted by name and holds absolute paths; a missing
    // root gives an empty list.
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString &name : names)
        out << dir.absoluteFilePath(name);
    return out;
}

} // namespace

QStringList Volumes::list()
{
    const QString override = qEnvironmentVariable("TAVRIK_VOLUMES_DIR");
    if (!override.isEmpty())
        return subFolders(override);
#ifdef Q_OS_MACOS
    return subFolders(QStringLiteral("/Volumes"));
#else
    QStringList out;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || volume.isRoot())
            continue;
        // File systems whose device is not a /dev path, such as kernel pseudo file systems, are
        // skipped.
        if (!volume.device().startsWith("/dev/"))
            continue;
        const QString root = volume.rootPath();
        // A root mounted more than once appears only once, at its first place.
        if (root != QLatin1String("/") && !out.contains(root))
            out << root;
    }
    return out;
#endif
}
