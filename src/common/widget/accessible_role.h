#pragma once
// What a reader hears of a widget where Qt's own guess misleads: a window
// made of a plain widget reads as a "filler", a framed card as a "frame"
// (the role of a window), a painted picture as nothing at all.
#include <QAccessible>

class QWidget;

// Gives the widget the role a reader announces for it. Call it before the
// widget is first asked for; a reader that asked before gets the new role
// at its next look.
void setAccessibleRole(QWidget *widget, QAccessible::Role role);

// Shows the text beside the pointer as a tooltip. A tooltip set on the widget
// would also be read as its description, where it only repeats the name.
void setPointerTip(QWidget *widget, const QString &text);
