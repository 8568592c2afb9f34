#include "common/theme.h"

#include <QPainter>
#include <QWidget>
#include <cmath>

int currentDisplayMode = 0;

DisplayModeNotifier *DisplayModeNotifier::instance()
{
    static DisplayModeNotifier notifier;
    return &notifier;
}

void setDisplayMode(int mode)
{
    currentDisplayMode = mode;
    emit DisplayModeNotifier::instance()->changed(mode);
}

QMetaObject::Connection onDisplayModeChanged(QObject *context, std::function<void()> recolour)
{
    return QObject::connect(DisplayModeNotifier::instance(), &DisplayModeNotifier::changed, context,
                            [f = std::move(recolour)](int) { f(); });
}

namespace {
QColor pick(QRgb dark, QRgb light) { return QColor::fromRgba(isDarkMode() ? dark : light); }
} // namespace

using namespace themecolor;

QColor AppTheme::primaryButtonColor() { return pick(0xFF1976D2, 0xFF2196F3); }
QColor AppTheme::secondaryButtonColor() { return pick(0xFF757575, 0xFF9E9E9E); }
QColor AppTheme::successButtonColor() { return pick(0xFF388E3C, 0xFF4CAF50); }
QColor AppTheme::subTitleButtonColor() { return pick(0xFF1976D2, 0xFF40C4FF); }
QColor AppTheme::dividerColor() { return pick(0xFF616161, 0xFFE0E0E0); }

QColor AppTheme::titleBarColor() { return pick(0xFF1F1F1F, 0xFF2196F3); }
QColor AppTheme::pageBackgroundColor() { return pick(0xFF333333, white); }
QColor AppTheme::textColor() { return pick(white, black54); }
QColor AppTheme::disabledButtonColor() { return pick(0xFF616161, disabledButton); }

QColor AppTheme::dropdownTextColor() { return pick(white, black54); }
QColor AppTheme::dropdownListColor() { return pick(0xFF2D2D2D, white); }
QColor AppTheme::dropdownArrowColor() { return pick(white70, black54); }
QColor AppTheme::dropdownLineColor() { return pick(white70, black87); }

QColor AppTheme::dialogBackgroundColor() { return pick(0xFF2D2D2D, white); }
QColor AppTheme::dialogTextColor() { return pick(white, black54); }
QColor AppTheme::fieldTextColor() { return pick(white, black54); }
QColor AppTheme::fieldUnderlineColor() { return pick(white70, grey); }
QColor AppTheme::fieldFocusColor() { return QColor::fromRgba(blue); }

QString cssColor(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

namespace {
constexpr int kRingWidth = 2;

double luminance(const QColor &c)
{
    auto channel = [](double s) { return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
} // namespace

QColor focusRingColor(const QColor &around)
{
    const QColor surround = around.isValid() ? around : AppTheme::pageBackgroundColor();
    // The dark ring clears every light-mode fill (the red Clear button is the
    // nearest, at 3.2:1); white clears every dark-mode fill (the blue tabs, 3.1:1).
    return luminance(surround) > 0.18 ? QColor(0x0D, 0x2B, 0x5E) : QColor(Qt::white);
}

QString filledButtonStyle(const QColor &colour, int radius, const QString &extra)
{
    // The ring's room is kept in every state, so focus never changes the button's size.
    return QStringLiteral("QPushButton { background: %1; color: white; border: %6px solid transparent;"
                          " border-radius: %2px; outline: none; %3 }"
                          "QPushButton:hover { background: %4; }"
                          "QPushButton:pressed { background: %5; }"
                          "QPushButton:focus { border: %6px solid %7; }")
        .arg(cssColor(colour))
        .arg(radius)
        .arg(extra, cssColor(colour.lighter(115)), cssColor(colour.darker(120)))
        .arg(kRingWidth)
        .arg(cssColor(focusRingColor()));
}

QString focusRingStyle(const QString &selector, int radius, const QColor &around)
{
    // The ring alone shows the focus: the style's own dotted frame would stand inside it.
    return QStringLiteral("%1 { border: %3px solid transparent; border-radius: %2px; outline: none; }"
                          "%1:focus { border: %3px solid %4; }")
        .arg(selector)
        .arg(radius)
        .arg(kRingWidth)
        .arg(cssColor(focusRingColor(around)));
}

QString framedListStyle(const QString &selector, const QColor &edge, int radius, int padding)
{
    return QStringLiteral("%1 { border: 1px solid %2; border-radius: %3px; padding: %4px; }"
                          "%1:focus { border: %6px solid %7; padding: %5px; }")
        .arg(selector, cssColor(edge))
        .arg(radius)
        .arg(padding + kRingWidth - 1)
        .arg(padding)
        .arg(kRingWidth)
        .arg(cssColor(focusRingColor()));
}

void paintFocusRing(QPainter &painter, const QRectF &rect, qreal radius, const QColor &around)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(focusRingColor(around), kRingWidth));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = kRingWidth / 2.0;
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
    painter.restore();
}

void restyle(QWidget *w, const QString &css)
{
    if (w->styleSheet() != css)
        w->setStyleSheet(css);
}
