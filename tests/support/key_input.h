#pragma once
// Helpers of the key selection tests: parameter maps per model, finding and
// pressing the key buttons of a panel, and the catalogue of a model.
#include <QCoreApplication>
#include <QList>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <memory>
#include <ostream>

#include "common/const/key_catalogue.h"
#include "common/ordered_map.h"
#include "device/device_registry.h"
#include "input/key_button.h"

// Failure messages show texts as they are.
inline std::ostream &operator<<(std::ostream &os, const QString &s) { return os << s.toStdString(); }

namespace keyinput {

// Runs what the last press queued (the page's rebuild, an opener's resumption).
inline void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

inline void press(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
}

inline void pressAndSettle(QWidget *w)
{
    press(w);
    settle();
}

// The model's own start parameters with the layout given; a device without a
// profile gets the extended lists.
inline SharedParamMap paramsFor(const QString &deviceId, int layout = 0)
{
    auto params = std::make_shared<ParamMap>();
    if (const DeviceProfile *p = DeviceRegistry::get(deviceId))
        *params = p->defaultParams;
    else
        params->insert("keyboardLength", 1);
    params->insert("keyboard", layout);
    return params;
}

inline KeyCatalogue catalogueOf(const QString &deviceId)
{
    const DeviceProfile *p = DeviceRegistry::get(deviceId);
    return p && p->keyCodes.size() == 193 ? KeyCatalogue::Legacy : KeyCatalogue::Extended;
}

// The labels of the key buttons a panel offers, in the order built.
inline QStringList offeredKeys(const QWidget *panel)
{
    QStringList labels;
    for (const KB *kb : panel->findChildren<KB *>())
        if (kb->isVisibleTo(panel))
            labels.append(kb->shownLabel());
    return labels;
}

// The reports of the prefixed key buttons of a panel, in the order built.
inline QStringList prefixedKeys(const QWidget *panel)
{
    QStringList labels;
    for (const KBP *kbp : panel->findChildren<KBP *>())
        labels.append(kbp->reported());
    return labels;
}

inline QPushButton *button(const QWidget *root, const QString &objectName)
{
    return root->findChild<QPushButton *>(objectName);
}

} // namespace keyinput
