// The legacy folder move once, as a start runs it, in a process of its own:
// tests run it as a user who is not root, or have the system kill it part way.
#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <exception>
#include <qcoro/qcorotask.h>

#include "common/func.h"

namespace {
QCoro::Task<> moveOnce(int *result)
{
    try {
        co_await moveOldFolders();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        *result = 1;
    }
}
} // namespace

int main(int argc, char **argv)
{
    // Whether it starts at all as the user it is run as.
    if (argc > 1 && std::strcmp(argv[1], "--probe") == 0)
        return 0;
    QCoreApplication app(argc, argv);
    int result = 0;
    QCoro::waitFor(moveOnce(&result));
    return result;
}
