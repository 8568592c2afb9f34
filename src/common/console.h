#pragma once
#include <QString>

// Lines that go to the console only, not into the program's log.
void consolePrint(const QString &line);
