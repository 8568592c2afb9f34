/*
 * Builds the parts every page shares: a solid background, the title bar's back button and the
 * program's scroll bar style. The back button follows locale and display-mode changes through
 * onLocaleChanged and onDisplayModeChanged, and closes its page through PageStack::closePage. That
 * page must therefore lie on a PageStack for the press to do anything.
 */
#include "common/widget/page_parts.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "common/fonts.h"
#include "common/theme.h"
#include "common/widget/page_stack.h"
#include "i18n/control_names.h"
#include "i18n/locale_settings.h"

void fillBackground(QWidget *widget, const QColor &colour)
{
    // The palette is copied, changed and set back, which keeps the widget's other colours.
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
    // Without auto-fill the Window colour is not painted behind the widget.
    widget->setAutoFillBackground(true);
}

QToolButton *makeBackButton(QWidget *page)
{
    auto *back = new QToolButton(page);
    back->setObjectName(QStringLiteral("backButton"));
    back->setAccessibleName(controlnames::back());
    // The button is the context, so the handler ends with it.
    onLocaleChanged(back, [back] { back->setAccessibleName(controlnames::back()); });
    back->setAutoRaise(true);
    back->setFixedSize(48, 48);
    back->setIconSize(QSize(24, 24));
    back->setIcon(glyphIcon(glyph::arrowLeft, GlyphStyle::solid, 20, Qt::white));
    back->setCursor(Qt::PointingHandCursor);
    back->setFocusPolicy(Qt::StrongFocus);
    // The ring takes the form for the title bar's colour, which the display mode sets.
    auto style = [back] {
        restyle(back, focusRingStyle(QStringLiteral("QToolButton"), 24, AppTheme::titleBarColor())
                          + QStringLiteral("QToolButton { background: transparent; }"
                                           "QToolButton:hover { background: rgba(255, 255, 255, 30); }"
                                           "QToolButton:pressed { background: rgba(255, 255, 255, 60); }"));
    };
    // Applied once now; the same lambda runs again on every display-mode change.
    style();
    onDisplayModeChanged(back, style);
    // With page as the context, the connection ends when the page is destroyed. closePage finds
    // the stack above the page and closes it without a result; it does nothing when no stack holds
    // the page.
    QObject::connect(back, &QToolButton::clicked, page, [page] { PageStack::closePage(page); });
    return back;
}

void styleScrollBars(QAbstractScrollArea *area)
{
    const QColor thumb = QColor::fromRgba(themecolor::blue);
    QColor track = thumb;
    // Example: the thumb at full opacity and the track at 0.2 alpha use the same blue.
    track.setAlphaF(0.2);
    const QString style =
        QStringLiteral("QScrollBar { background: %1; border-radius: 4px; margin: 0; }"
                       "QScrollBar:vertical { width: 8px; } QScrollBar:horizontal { height: 8px; }"
                       "QScrollBar::handle { background: %2; border-radius: 4px; }"
                       "QScrollBar::handle:vertical { min-height: 24px; }"
                       "QScrollBar::handle:horizontal { min-width: 24px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
            .arg(cssColor(track), cssColor(thumb));
    // Both bars appear only when the content overflows in that direction.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Set on each bar rather than on the area, so the style does not cascade into the area's
    // content.
    area->verticalScrollBar()->setStyleSheet(style);
    area->horizontalScrollBar()->setStyleSheet(style);
}
