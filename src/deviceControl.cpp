#include "later_pages.h"

QWidget *makeDeviceControlPage(const QString &address, const QString &deviceName)
{
    return new PlaceholderPage(QStringLiteral("DeviceControl"), address, deviceName);
}
