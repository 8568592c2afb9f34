/*
 * Holds the program-wide display mode, signals connected widgets when it changes, and builds the
 * colours and Qt style sheets that controls read. Each colour getter picks its dark or light value
 * at the call, so a widget re-colours by calling the getters again from an onDisplayModeChanged
 * callback. The focus ring's colour is chosen by WCAG relative luminance and contrast. The
 * style-sheet builders keep the ring's width in every state, so focus never resizes or shifts a
 * control.
 */
#include "common/theme.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

int currentDisplayMode = 0;

DisplayModeNotifier *DisplayModeNotifier::instance()
{
    static DisplayModeNotifier notifier;
    return &notifier;
}

void setDisplayMode(int mode)
{
    // The mode is written before the signal, so callbacks that call isDarkMode already see the new
    // mode. The signal is sent even when the mode has not changed.
    currentDisplayMode = mode;
    emit DisplayModeNotifier::instance()->changed(mode);
}

QMetaObject::Connection onDisplayModeChanged(QObject *context, std::function<void()> recolour)
{
    // Passing context as the receiver ends the connection when context is destroyed, and it runs
    // the callback in context's thread. The mode argument is dropped because callbacks read it
    // again through the getters.
    return QObject::connect(DisplayModeNotifier::instance(), &DisplayModeNotifier::changed, context,
                            [f = std::move(recolour)](int) { f(); });
}

namespace {
// The dark value comes first. Example: primaryButtonColor gives 0xFF1976D2 in dark mode and
// 0xFF2196F3 in light mode.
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
// This is the one getter that gives the same colour in both modes.
QColor AppTheme::fieldFocusColor() { return QColor::fromRgba(blue); }

QString cssColor(const QColor &c)
{
    // Every channel, alpha included, is an integer from 0 to 255. Example: white70 (0xB3FFFFFF)
    // becomes "rgba(255, 255, 255, 179)".
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

namespace {
double luminance(const QColor &c)
{
    // This is WCAG relative luminance: each sRGB channel is linearised, then the three are
    // weighted toward green.
    auto channel = [](double s) { return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    // The result runs from 1 for equal colours to 21 for white against black, which gives (1 +
    // 0.05) / (0 + 0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

QColor focusRingColor(const QColor &around, const QColor &onFill)
{
    // An invalid colour means the control stands on the page, so the page colour of the current
    // mode is used.
    const QColor surround = around.isValid() ? around : AppTheme::pageBackgroundColor();
    const QColor navy(0x0D, 0x2B, 0x5E), white(Qt::white);
    // The dark ring clears every light-mode fill (the red Clear button is the
    // nearest, at 3.2:1); white clears every dark-mode fill (the blue tabs, 3.1:1).
    const QColor ring = luminance(surround) > 0.18 ? navy : white;
    if (!onFill.isValid())
        return ring;
    // Of the two, one always stands at 3:1 from any colour.
    return contrastRatio(ring, onFill) >= 3.0 ? ring : ring == navy ? white : navy;
}

QString focusRingRule(const QString &selector, const QColor &around)
{
    return QStringLiteral("%1:focus { border: %2px solid %3; }")
        .arg(selector)
        .arg(focusRingWidth)
        .arg(cssColor(focusRingColor(around)));
}

QString filledButtonStyle(const QColor &colour, int radius, const QString &extra)
{
    // The ring's room is kept in every state, so focus never changes the
    // button's size; the fill stays inside it, so that the ring replaces the
    // page alone and not a fill that a ring of the page's colour could match.
    return QStringLiteral("QPushButton { background: %1; background-clip: padding; color: white;"
                          " border: %6px solid transparent; border-radius: %2px; outline: none; %3 }"
                          "QPushButton:hover { background: %4; }"
                          "QPushButton:pressed { background: %5; }")
               .arg(cssColor(colour))
               .arg(radius)
               .arg(extra, cssColor(colour.lighter(115)), cssColor(colour.darker(120)))
               .arg(focusRingWidth)
        + focusRingRule(QStringLiteral("QPushButton"));
}

QString focusRingStyle(const QString &selector, int radius, const QColor &around)
{
    // The ring alone shows the focus: the style's own dotted frame would stand inside it.
    return QStringLiteral("%1 { border: %3px solid transparent; border-radius: %2px; outline: none; }")
               .arg(selector)
               .arg(radius)
               .arg(focusRingWidth)
        + focusRingRule(selector, around);
}

QString framedStyle(const QString &selector, const QColor &edge, int radius, int paddingY, int paddingX,
                    const QColor &around)
{
    return QStringLiteral("%1 { margin: %3px; border: 1px solid %2; border-radius: %4px; padding: %5px %6px; }"
                          "%1:focus { margin: 0; padding: %7px %8px; }")
               .arg(selector, cssColor(edge))
               .arg(focusRingWidth)
               .arg(radius)
               .arg(paddingY)
               .arg(paddingX)
               .arg(paddingY + 1)
               .arg(paddingX + 1)
        + focusRingRule(selector, around);
}

QString framedListStyle(const QString &selector, const QColor &edge, int radius, int padding)
{
    // Both paddings are equal, and the ring is chosen against the page.
    return framedStyle(selector, edge, radius, padding, padding);
}

void paintFocusRing(QPainter &painter, const QRectF &rect, qreal radius, const QColor &around, const QColor &onFill)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(focusRingColor(around, onFill), focusRingWidth));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the path, so an inset of half its width (1 px for 2 px) keeps the
    // whole stroke inside rect.
    const qreal inset = focusRingWidth / 2.0;
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
    painter.restore();
}

void restyle(QWidget *w, const QString &css)
{
    if (w->styleSheet() != css)
        w->setStyleSheet(css);
}
