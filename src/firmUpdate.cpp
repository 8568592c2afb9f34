#include "later_pages.h"

QWidget *makeFirmUpdatePage(const QString &address, const QString &deviceName)
{
    return new PlaceholderPage(QStringLiteral("FirmUpdate"), address, deviceName);
}
