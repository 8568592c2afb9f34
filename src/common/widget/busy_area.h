#pragma once
// A page's controls (its body, or a part of it) disabled while an operation
// runs, so that no key starts a second one. Qt drops the focus of a control
// it disables; when the area comes back the focus returns to the control
// that held it, the one that started the operation, and Tab goes on from there.
class QWidget;

void setAreaBusy(QWidget *area, bool busy);
