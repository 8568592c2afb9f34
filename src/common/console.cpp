#include "common/console.h"

#include <cstdio>

void consolePrint(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}
