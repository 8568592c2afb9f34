#pragma once
#include <QString>
#include <functional>

// Lines that go to the console only, not into the program's log.
void consolePrint(const QString &line);

// Tests watch the console through this hook: it gets every printed line
// (the log's console copies included). An empty hook removes it.
void setConsoleHook(std::function<void(const QString &)> hook);
