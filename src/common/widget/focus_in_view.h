#pragma once
// A scroll area brings the control that takes the keyboard focus into view.
// Qt does so only for a Tab that starts inside the area; a Tab from outside
// it (the main window's "Reload" into the device cards) could land on a
// control scrolled out of sight, its focus ring with it.
class QScrollArea;

// Marks the area; the first call also starts the one watcher of the program.
// Nested areas scroll the innermost first. A focus given by a click moves
// nothing, so that the release lands where the press did.
void keepFocusInView(QScrollArea *area);
