/*
 * Turns arbitrary text into one printable console line, writes it to standard output and flushes
 * at once, then hands the same printable text to the hook if one is set.
 */
#include "common/console.h"

#include <cstdio>

namespace {
std::function<void(const QString &)> &hook()
{
    static std::function<void(const QString &)> h;
    return h;
}
} // namespace

QString printableLine(const QString &text)
{
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), kMaxLineLength) + 8);
    for (const QChar c : text) {
        // The cap counts output characters, so escapes use up several of them. The check runs
        // before each append, which means a final escape can go a few characters past
        // kMaxLineLength before the ellipsis ends the line.
        if (out.size() >= kMaxLineLength) {
            out += QChar(0x2026);
            break;
        }
        const char16_t u = c.unicode();
        // Every character from space upward except DEL passes through, non-ASCII included. Other
        // control characters become lowercase hex, so 0x1B becomes "\x1b".
        if (u >= 0x20 && u != 0x7F) {
            out += c;
            continue;
        }
        switch (u) {
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case 0: out += QStringLiteral("\\0"); break;
        default: out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0')); break;
        }
    }
    return out;
}

void consolePrint(const QString &line)
{
    // Device text cannot cut a line (a NUL) or start a false one (a line break).
    const QString printable = printableLine(line);
    std::fprintf(stdout, "%s\n", printable.toLocal8Bit().constData());
    std::fflush(stdout);
    if (hook())
        hook()(printable);
}

void setConsoleHook(std::function<void(const QString &)> h) { hook() = std::move(h); }
