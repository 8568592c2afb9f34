/*
 * Gives widgets an accessible role and a pointer tooltip through two dynamic properties.
 * setAccessibleRole stores the role and installs, on its first call, a factory that builds a
 * QAccessibleWidget with that role. setPointerTip stores the text and hooks the widget to one
 * filter object under the application, which shows the text on a ToolTip event.
 */
#include "common/widget/accessible_role.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace {

constexpr char kRole[] = "tavrikAccessibleRole";
constexpr char kTip[] = "tavrikPointerTip";
constexpr char kTipShower[] = "pointerTipShower";

// Returning nullptr lets Qt build its usual interface for every widget that lacks the role
// property.
QAccessibleInterface *roleAccessible(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(kRole);
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Role(role.toInt()));
}

class TipShower : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        const QString tip = watched->property(kTip).toString();
        if (tip.isEmpty())
            return false;
        // Returning true consumes the event, so Qt's own tooltip handling does not run as well.
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), tip, static_cast<QWidget *>(watched));
        return true;
    }
};

} // namespace

void setAccessibleRole(QWidget *widget, QAccessible::Role role)
{
    // A function-local static, so the factory is installed on the first call only.
    static const bool installed = [] {
        QAccessible::installFactory(roleAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(kRole, int(role));
    // One made before keeps its old role: it goes, and the next look makes one anew.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
    if (made && made->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void setPointerTip(QWidget *widget, const QString &text)
{
    widget->setProperty(kTip, text);
    // Looked up by object name among the application's direct children, so all widgets share one
    // filter.
    QObject *shower = qApp->findChild<QObject *>(QLatin1String(kTipShower), Qt::FindDirectChildrenOnly);
    if (!shower) {
        shower = new TipShower(qApp);
        shower->setObjectName(QLatin1String(kTipShower));
    }
    // Installed twice, a filter still runs once.
    widget->installEventFilter(shower);
}
