#include "later_pages.h"

QWidget *makeMouseCursorSettingPage(const QString &address, SharedParamMap params, const QString &deviceName)
{
    return new PlaceholderPage(QStringLiteral("MouseCursorSetting"), address, deviceName);
}
