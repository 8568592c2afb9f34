#pragma once
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

// Writes the log's export file and shows its path ("Log Exported") or the
// error ("Log Export Failed"); shows nothing when context has left the screen
// by then. Used by the busy overlay and the raw record page.
QCoro::Task<> exportLogWithDialogs(QPointer<QWidget> context);
