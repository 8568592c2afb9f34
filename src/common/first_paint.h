#pragma once
// The start-up benchmark's view of a window: with TAVRIK_FIRST_PAINT_REPORT
// set in the environment, the window's first paint prints one line
// "firstPaint <steady clock ns> <resident KiB>" on the standard output.
// Without it nothing is watched.
class QString;
class QWidget;

void reportFirstPaint(QWidget *window);

// VmRSS of a /proc/<pid>/status file, in KiB; -1 when unreadable.
long residentKiB(const QString &statusFile);
