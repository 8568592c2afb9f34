#pragma once
// Drawing primitives shared by the picture generator: flat colours, key caps,
// and the small device parts (stick, ball, wheel, dial) the layouts use.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <functional>

namespace draw {

namespace colour {
inline const QColor indigo{0x3F, 0x51, 0xB5};
inline const QColor lightBlue{0x02, 0x88, 0xD1};
inline const QColor purple{0x8E, 0x24, 0xAA};
inline const QColor green{0x43, 0xA0, 0x47};
inline const QColor brown{0x79, 0x55, 0x48};
inline const QColor blueGrey{0x60, 0x7D, 0x8B};
inline const QColor orange{0xEF, 0x6C, 0x00};
inline const QColor pink{0xD8, 0x1B, 0x60};
inline const QColor body{0xEC, 0xEF, 0xF1};
inline const QColor outline{0x37, 0x47, 0x4F};
inline const QColor part{0xB0, 0xBE, 0xC5};
inline const QColor ball{0xC6, 0x28, 0x28};
inline const QColor brand{0x15, 0x65, 0xC0};
inline const QColor text{0x26, 0x32, 0x38};
} // namespace colour

// Key caps are this size unless a layout says otherwise; pitch is size + gap.
constexpr double capW = 64;
constexpr double capH = 34;
constexpr double gap = 6;

QFont font(double pixelSize, bool bold = true);

// A transparent picture of w by h, painted with antialiasing by `paint`.
QImage picture(int w, int h, const std::function<void(QPainter &)> &paint);

// Text centred in a box, shrunk until it fits the box's width.
void fitText(QPainter &p, const QRectF &box, const QString &text, QColor colour, double pixelSize,
             bool bold = true);

void keyCap(QPainter &p, const QRectF &r, const QString &id, QColor fill);
void bodyShape(QPainter &p, const QRectF &r, double radius);
// A stick seen from above: a ring of radius r around c.
void stickRing(QPainter &p, QPointF c, double r);
void trackball(QPainter &p, QPointF c, double r);
// A scroll wheel seen from above, ridged.
void wheel(QPainter &p, const QRectF &r);
// A rotary dial seen from above.
void dial(QPainter &p, QPointF c, double r);
// An arrow from a to b with a filled head.
void arrow(QPainter &p, QPointF a, QPointF b, QColor colour, double width);

// Writes the picture as PNG, creating its folder; false on failure.
bool save(const QImage &img, const QString &path);

} // namespace draw
