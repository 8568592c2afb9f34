#include "later_pages.h"

QWidget *makeStickAdjustPage(const QString &address, const QString &deviceName, SharedParamMap params)
{
    return new PlaceholderPage(QStringLiteral("StickAdjust"), address, deviceName);
}
