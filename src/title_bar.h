#pragma once
// The plain bars of the pages that do not use the page frame: the about page,
// the image window and the picture shown inside the window.
#include <QColor>
#include <QString>

#include "common/widget/page_parts.h"

class QAbstractButton;
class QLabel;
class QWidget;


// A bar of the given colour and height: the leading button (when given), then
// the title in white.
QWidget *makeTitleBar(QWidget *parent, const QColor &colour, int height, QAbstractButton *leading,
                      const QString &title, int titlePixelSize, QLabel **titleLabel = nullptr);
