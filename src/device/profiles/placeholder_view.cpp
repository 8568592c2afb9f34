/*
 * Builds a plain settings page with a single label naming the model, storing the three device
 * texts as dynamic properties on the page.
 */
#include "device/profiles/placeholder_view.h"

#include <QVBoxLayout>
#include <QWidget>

#include "common/theme.h"
#include "common/widget/tn.h"

QWidget *placeholderSettingsView(const QString &modelName, const QString &deviceName, const QString &direction,
                                 const QString &address)
{
    auto *page = new QWidget;
    // For example, modelName "Wenlo" gives the object name "WenloView".
    page->setObjectName(modelName + "View");
    page->setProperty("deviceName", deviceName);
    page->setProperty("direction", direction);
    page->setProperty("address", address);
    auto *layout = new QVBoxLayout(page);
    // Readable on the page colour of either display mode.
    layout->addWidget(new TN(modelName, 16, 500, AppTheme::textColor(), page));
    return page;
}
