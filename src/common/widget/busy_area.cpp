#include "common/widget/busy_area.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

constexpr char kKeeper[] = "busyAreaFocus";

// Lives on the area while it is busy: the control to give the focus back to.
class FocusKeeper : public QObject {
public:
    FocusKeeper(QWidget *area, QWidget *focus) : QObject(area), focus(focus)
    {
        setObjectName(QLatin1String(kKeeper));
    }
    QPointer<QWidget> focus;
};

} // namespace

void setAreaBusy(QWidget *area, bool busy)
{
    // Found by its name: the class has no meta-object of its own to be found by.
    QObject *found = area->findChild<QObject *>(QLatin1String(kKeeper), Qt::FindDirectChildrenOnly);
    auto *keeper = static_cast<FocusKeeper *>(found);
    if (busy) {
        QWidget *focus = area->window()->focusWidget();
        if (!keeper && area->isEnabled() && focus && area->isAncestorOf(focus))
            new FocusKeeper(area, focus);
        area->setEnabled(false);
        return;
    }
    area->setEnabled(true);
    if (!keeper)
        return;
    const QPointer<QWidget> back = keeper->focus;
    delete keeper;
    // Only while the focus went nowhere else meanwhile (a dialog, a click).
    if (back && area->isAncestorOf(back) && back->isVisible() && back->isEnabled() && !area->window()->focusWidget())
        back->setFocus(Qt::OtherFocusReason);
}
