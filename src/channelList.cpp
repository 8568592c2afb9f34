#include "later_pages.h"

QWidget *makeChannelListPage(const QString &address, const QString &deviceName)
{
    return new PlaceholderPage(QStringLiteral("ChannelList"), address, deviceName);
}
