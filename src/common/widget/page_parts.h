#pragma once
// Pieces every page is made of, whether or not it uses the page frame.
#include <QColor>

class QAbstractScrollArea;
class QToolButton;
class QWidget;

// Paints the widget's whole area in the colour.
void fillBackground(QWidget *widget, const QColor &colour);

// The title bar's back arrow; a press closes the page it belongs to.
QToolButton *makeBackButton(QWidget *page);

// The program's scroll bars: 8 thick, radius 4, a blue thumb on a blue track
// at 20 %, shown only when there is something to scroll.
void styleScrollBars(QAbstractScrollArea *area);
