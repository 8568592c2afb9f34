#pragma once
// A scroll area brings the control that takes the keyboard focus into view.
// Qt does so only for a Tab that starts inside the area; a Tab from outside
// it (the main window's "Reload" into the device cards) could land on a
// control scrolled out of sight, its focus ring with it.
class QScrollArea;
class QWidget;

// Marks the area; the first call also starts the one watcher of the program.
// Nested areas scroll the innermost first. Only a focus moved on purpose
// scrolls: Tab, Backtab, a shortcut and the program's own setFocus. A click
// moves nothing, so that the release lands where the press did; nor does the
// focus that comes back with the window or from a closed popup, so that a
// page stays where the user had scrolled it.
void keepFocusInView(QScrollArea *area);

// Marks a group whose heading belongs with its controls (a device card): a
// focus moved into it brings the whole group into view when it fits.
void keepTogetherInView(QWidget *group);

// Gives the widget the focus without scrolling any area: a holder that keeps
// the focus while the controls around it are made anew.
void holdFocusInPlace(QWidget *holder);
