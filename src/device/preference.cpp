#include "later_pages.h"

QWidget *makePreferencePage(const QString &address, SharedParamMap params, const QString &deviceName)
{
    return new PlaceholderPage(QStringLiteral("Preference"), address, deviceName);
}
