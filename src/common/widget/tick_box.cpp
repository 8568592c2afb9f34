/*
 * Paints a check box inside a 24 by 24 hint. Ticked, it is a filled rounded square with a white
 * tick, grey-filled when disabled. Unticked, it is an outline in the theme's text colour. A focus
 * ring is added while it has focus.
 */
#include "common/widget/tick_box.h"

#include <QPainter>
#include <QPainterPath>

#include "common/theme.h"

TickBox::TickBox(const QString &accessibleName, QWidget *parent) : QCheckBox(parent)
{
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize TickBox::sizeHint() const { return {24, 24}; }

void TickBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 4 px inset on each side: the 24 px widget gives a 16 by 16 box.
    const QRectF box = QRectF(rect()).adjusted(4, 4, -4, -4);
    const QColor blue = QColor::fromRgba(themecolor::blue);
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(isEnabled() ? blue : QColor::fromRgba(themecolor::disabledButton));
        p.drawRoundedRect(box, 2, 2);
        QPainterPath tick;
        // The tick's points are fractions of the box, so it scales with the widget.
        tick.moveTo(box.left() + box.width() * 0.2, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.74);
        tick.lineTo(box.left() + box.width() * 0.8, box.top() + box.height() * 0.3);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        p.setPen(QPen(AppTheme::textColor(), 2));
        p.setBrush(Qt::NoBrush);
        // Inset one more pixel so the 2 px pen stays inside the box.
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
    }
    if (hasFocus())
        paintFocusRing(p, rect(), 4);
}
