#include "common/widget/focus_in_view.h"

#include <QApplication>
#include <QFocusEvent>
#include <QScrollArea>

namespace {

constexpr char kMarker[] = "keepsFocusInView";
constexpr char kWatcher[] = "focusInViewWatcher";

class FocusWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
            return false;
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
            return false;
        auto *focused = static_cast<QWidget *>(watched);
        for (QWidget *w = focused->parentWidget(); w; w = w->parentWidget()) {
            auto *area = qobject_cast<QScrollArea *>(w);
            if (area && area->property(kMarker).toBool() && area->widget() && area->widget()->isAncestorOf(focused))
                area->ensureWidgetVisible(focused, 16, 48);
        }
        return false;
    }
};

} // namespace

void keepFocusInView(QScrollArea *area)
{
    area->setProperty(kMarker, true);
    if (!qApp || qApp->findChild<QObject *>(QLatin1String(kWatcher), Qt::FindDirectChildrenOnly))
        return;
    auto *watcher = new FocusWatcher(qApp);
    watcher->setObjectName(QLatin1String(kWatcher));
    qApp->installEventFilter(watcher);
}
