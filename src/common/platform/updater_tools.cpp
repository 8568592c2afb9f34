/*
 * Links the system's flashing tools into an updater folder on Linux and reports which names there
 * are such links; on macOS both calls do nothing. linkSystemTools finds avrdude and dfu-util on
 * PATH and derives avrdude's configuration from avrdude's real location. It links each found
 * target under its fixed name unless that name is already taken. linkedNames checks the same three
 * names for symbolic links.
 */
#include "common/platform/updater_tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// avrdude's configuration beside the program's own: "etc" under its prefix,
// which for the system's /usr is "/etc" (Debian's /etc/avrdude.conf).
QString avrdudeConfig(const QString &avrdude)
{
    // Example: /usr/bin/avrdude gives prefix /usr and so /etc/avrdude.conf. /opt/avr/bin/avrdude,
    // after symbolic links are resolved, gives /opt/avr/etc/avrdude.conf. When that file is not
    // there, the result is empty.
    const QString prefix =
        QDir::cleanPath(QFileInfo(QFileInfo(avrdude).canonicalFilePath()).dir().absoluteFilePath(".."));
    const QString conf = prefix == QLatin1String("/usr") ? QStringLiteral("/etc/avrdude.conf")
                                                          : prefix + QStringLiteral("/etc/avrdude.conf");
    return QFileInfo(conf).isFile() ? conf : QString();
}

bool present(const QString &folder, const QString &name)
{
    const QFileInfo info(folder + QLatin1Char('/') + name);
    // exists() is false for a link whose target is gone, but isSymLink still counts it as present,
    // so such a name is not linked over.
    return info.exists() || info.isSymLink();
}

} // namespace

QStringList UpdaterTools::names()
{
    return {QStringLiteral("avrdude"), QStringLiteral("dfu-util"), QStringLiteral("avrdude.conf")};
}

QStringList UpdaterTools::linkSystemTools(const QString &updaterFolder)
{
    QStringList linked;
#ifndef Q_OS_MACOS
    const QString avrdude = QStandardPaths::findExecutable(QStringLiteral("avrdude"));
    const QString dfuUtil = QStandardPaths::findExecutable(QStringLiteral("dfu-util"));
    const QString conf = avrdude.isEmpty() ? QString() : avrdudeConfig(avrdude);
    const std::pair<QString, QString> tools[] = {
        {QStringLiteral("dfu-util"), dfuUtil}, {QStringLiteral("avrdude"), avrdude}, {QStringLiteral("avrdude.conf"), conf}};
    for (const auto &[name, target] : tools) {
        // A tool that was not found, or a name already present, is skipped. A link that fails is
        // left out of the result.
        if (target.isEmpty() || present(updaterFolder, name))
            continue;
        if (QFile::link(QFileInfo(target).absoluteFilePath(), updaterFolder + QLatin1Char('/') + name))
            linked << name;
    }
#else
    Q_UNUSED(updaterFolder);
#endif
    return linked;
}

QSet<QString> UpdaterTools::linkedNames(const QString &updaterFolder)
{
    QSet<QString> out;
#ifndef Q_OS_MACOS
    for (const QString &name : names()) {
        if (QFileInfo(updaterFolder + QLatin1Char('/') + name).isSymLink())
            out << name;
    }
#else
    Q_UNUSED(updaterFolder);
#endif
    return out;
}
