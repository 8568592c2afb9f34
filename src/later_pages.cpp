/*
 * Builds a plain page whose title, object name and only text are the page's name; the address and
 * device name it was given are kept as properties for whoever reads them.
 */
#include "later_pages.h"

#include <QVBoxLayout>

#include "common/widget/tn.h"

PlaceholderPage::PlaceholderPage(const QString &pageName, const QString &address, const QString &deviceName,
                                 QWidget *parent)
    : BaseFrame(pageName, nullptr, nullptr, {}, parent), pageName_(pageName)
{
    setObjectName(pageName);
    setProperty("address", address);
    setProperty("deviceName", deviceName);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 24);
    column->addWidget(new TN(pageName, 16, 500, AppTheme::textColor(), body));
    setBody(body);
}
