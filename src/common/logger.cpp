/*
 * Keeps the program-wide log in one list, trims it to the newest maxEntries lines and sends the
 * whole list through one shared controller after each entry.
 */
#include "common/logger.h"

#include "common/console.h"

#include <QTime>

namespace {
QStringList &store()
{
    static QStringList entries;
    return entries;
}
} // namespace

void AppLogger::log(const QString &message)
{
    QStringList &entries = store();
    entries.append(QStringLiteral("[%1] %2").arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")),
                                                 printableLine(message)));
    // One entry is added per call, so dropping the oldest one keeps the size at maxEntries.
    if (entries.size() > maxEntries)
        entries.removeFirst();
    emit controller()->published(entries);
    consolePrint(message);
}

const QStringList &AppLogger::logs() { return store(); }

AppLogController *AppLogger::controller()
{
    static AppLogController *c = new AppLogController;
    return c;
}
