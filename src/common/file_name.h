#pragma once
// A name a user typed becomes a file name only when it names one entry of its
// folder: no "/" or NUL, and not "." or "..". Nothing else is changed.
#include <QChar>
#include <QString>

inline bool isSafeFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}
