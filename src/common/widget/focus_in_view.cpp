/*
 * One application-wide event filter watches every focus-in and, walking outward from the focused
 * control, scrolls each marked scroll area whose content holds it. Where the control sits in a
 * marked group that fits the viewport, the area first scrolls the group into view and then the
 * control. Areas and groups are marked by dynamic properties. holdFocusInPlace raises a shared
 * flag around its own setFocus so that the watcher lets that one focus pass.
 */
#include "common/widget/focus_in_view.h"

#include <QApplication>
#include <QFocusEvent>
#include <QScrollArea>
#include <utility>

namespace {

constexpr char kMarker[] = "keepsFocusInView";
constexpr char kWatcher[] = "focusInViewWatcher";
constexpr char kGroup[] = "keepsTogetherInView";
constexpr int kXMargin = 16;
// The margins passed to ensureWidgetVisible: room kept between the control and the viewport's
// edges.
constexpr int kYMargin = 48;

// Set while a holder takes the focus.
bool holding = false;

// setFocus() with no reason gives OtherFocusReason, so the program's own focus moves count; mouse,
// window activation and popup reasons do not.
bool movedOnPurpose(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason
           || reason == Qt::OtherFocusReason;
}

// The nearest marked group holding the control inside the area's content.
QWidget *groupOf(QWidget *focused, QWidget *content)
{
    // Stops at the content widget, so only a group inside the area is found, and the nearest
    // marked ancestor wins over outer ones.
    for (QWidget *w = focused; w && w != content; w = w->parentWidget())
        if (w->property(kGroup).toBool())
            return w;
    return nullptr;
}

class FocusWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
            return false;
        if (holding || !movedOnPurpose(static_cast<QFocusEvent *>(event)->reason()))
            return false;
        auto *focused = static_cast<QWidget *>(watched);
        // Walks outward from the control, so the innermost area scrolls first, then each marked
        // area around it.
        for (QWidget *w = focused->parentWidget(); w; w = w->parentWidget()) {
            auto *area = qobject_cast<QScrollArea *>(w);
            // The area's scroll bars are its children but not its content's; this keeps only
            // controls inside the content.
            if (!area || !area->property(kMarker).toBool() || !area->widget() || !area->widget()->isAncestorOf(focused))
                continue;
            // The group first, so that its heading shows with the control.
            if (QWidget *group = groupOf(focused, area->widget());
                group && group->height() + 2 * kYMargin <= area->viewport()->height())
                area->ensureWidgetVisible(group, kXMargin, kYMargin);
            // The control comes last so it stays in view. Example: with a 400 px viewport, a 300
            // px group passes (300 + 96 <= 400) but a 320 px group does not.
            area->ensureWidgetVisible(focused, kXMargin, kYMargin);
        }
        return false;
    }
};

} // namespace

void keepFocusInView(QScrollArea *area)
{
    area->setProperty(kMarker, true);
    // The watcher is found by name among qApp's direct children, so later calls only mark their
    // area.
    if (!qApp || qApp->findChild<QObject *>(QLatin1String(kWatcher), Qt::FindDirectChildrenOnly))
        return;
    auto *watcher = new FocusWatcher(qApp);
    watcher->setObjectName(QLatin1String(kWatcher));
    qApp->installEventFilter(watcher);
}

void keepTogetherInView(QWidget *group) { group->setProperty(kGroup, true); }

void holdFocusInPlace(QWidget *holder)
{
    // std::exchange keeps the earlier value, so a nested call leaves the flag set until the outer
    // call ends.
    const bool was = std::exchange(holding, true);
    holder->setFocus(Qt::OtherFocusReason);
    holding = was;
}
