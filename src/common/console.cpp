#include "common/console.h"

#include <cstdio>

namespace {
std::function<void(const QString &)> &hook()
{
    static std::function<void(const QString &)> h;
    return h;
}
} // namespace

void consolePrint(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
    if (hook())
        hook()(line);
}

void setConsoleHook(std::function<void(const QString &)> h) { hook() = std::move(h); }
