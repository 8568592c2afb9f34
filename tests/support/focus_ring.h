#pragma once
// Whether a control shows keyboard focus: its rendering gains pixels of the
// focus ring's colour once it holds the focus, and loses them again.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include "common/theme.h"

namespace focusring {

inline int ringColourPixels(QWidget *w, QRgb ring)
{
    const QImage img = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (ring & 0xFFFFFF);
    return n;
}

// Gives w the focus in its shown, active window and counts the ring's pixels
// before and after; returns {without focus, with focus}. `around`: what the
// control stands on, when not the page.
inline std::pair<int, int> ringPixels(QWidget *w, QWidget *other, const QColor &around = {})
{
    const QRgb ring = focusRingColor(around).rgb();
    QWidget *win = w->window();
    win->show();
    win->activateWindow();
    if (!QTest::qWaitForWindowActive(win))
        return {-1, -1};
    other->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const int before = ringColourPixels(w, ring);
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    if (!w->hasFocus())
        return {-1, -1};
    return {before, ringColourPixels(w, ring)};
}

} // namespace focusring
