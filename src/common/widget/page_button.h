#pragma once
// The filled text buttons of the tuning pages: white text on a colour, grey
// when disabled, with a focus frame for keyboard use.
#include <QPushButton>

QPushButton *makePageButton(const QString &objectName, QWidget *parent);
// Sets the colour (again after a display-mode change).
void colourPageButton(QPushButton *button, const QColor &colour);
