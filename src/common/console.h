#pragma once
#include <QString>
#include <functional>

// The longest line the console and the log keep; a longer one ends in "…".
inline constexpr qsizetype kMaxLineLength = 4096;

// The text as one printable line: control characters written as "\n", "\r",
// "\t", "\0" or "\xNN", cut after kMaxLineLength characters.
QString printableLine(const QString &text);

// Lines that go to the console only, not into the program's log.
void consolePrint(const QString &line);

// Tests watch the console through this hook: it gets every printed line
// (the log's console copies included). An empty hook removes it.
void setConsoleHook(std::function<void(const QString &)> hook);
