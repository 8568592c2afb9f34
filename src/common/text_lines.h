#pragma once
// Line access without splitting a whole text: a server's file may be large.
#include <QString>
#include <optional>

// Line `index` (from 0) of a text whose lines end in "\r\n", "\n" or "\r";
// nothing when the text has fewer lines.
inline std::optional<QString> lineAt(const QString &text, int index)
{
    qsizetype start = 0;
    for (int line = 0;; ++line) {
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
            ++end;
        if (line == index)
            return text.mid(start, end - start);
        if (end >= text.size())
            return std::nullopt;
        start = end + (text[end] == QLatin1Char('\r') && end + 1 < text.size() && text[end + 1] == QLatin1Char('\n') ? 2 : 1);
    }
}
