#include "device/profiles/placeholder_view.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

QWidget *placeholderSettingsView(const QString &modelName, const QString &deviceName, const QString &direction,
                                 const QString &address)
{
    auto *page = new QWidget;
    page->setObjectName(modelName + "View");
    page->setProperty("deviceName", deviceName);
    page->setProperty("direction", direction);
    page->setProperty("address", address);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(modelName, page));
    return page;
}
