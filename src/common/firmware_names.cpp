/*
 * Checks a device id against a fixed pattern, and reads the newest firmware number from the first
 * line of a model's version file.
 */
#include "common/firmware_names.h"

#include <QRegularExpression>

#include "common/text_lines.h"

bool isSafeDeviceId(const QString &id)
{
    // The pattern is compiled once, because it is static. It needs at least one character, so an
    // empty id fails.
    static const QRegularExpression safe(QStringLiteral("^[a-z0-9._-]+$"));
    // "." and ".." fit the character class, so they are refused separately.
    return id != QLatin1String(".") && id != QLatin1String("..") && safe.match(id).hasMatch();
}

std::optional<int> latestFirmwareFrom(const QString &versionFile)
{
    if (versionFile.isEmpty())
        return std::nullopt;
    // A missing first line gives an empty string, which the length check below then rejects.
    const QString first = lineAt(versionFile, 0).value_or(QString());
    // Too short a line, or one whose number is no integer, names no firmware.
    if (first.size() < 10)
        return std::nullopt;
    // For a line whose characters from the tenth on are "123;", mid(9) gives "123;" and chopped(1)
    // gives "123". A line of exactly ten characters leaves an empty string, which toInt refuses.
    const QString rest = first.mid(9).chopped(1).trimmed();
    bool ok = false;
    const int version = rest.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return version;
}
