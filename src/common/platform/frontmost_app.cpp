/*
 * Keeps one process-wide FrontmostApps, made from the system's form on first use. Tests may
 * replace it, and passing nothing puts the system's form back. Without macOS or XCB, every query
 * raises.
 */
#include "common/platform/frontmost_app.h"

#include <stdexcept>

namespace {
std::unique_ptr<FrontmostApps> &slot()
{
    // Made on first use, even when that first use is setCurrent.
    static std::unique_ptr<FrontmostApps> apps = FrontmostApps::systemForm();
    return apps;
}
} // namespace

FrontmostApps &FrontmostApps::current() { return *slot(); }

void FrontmostApps::setCurrent(std::unique_ptr<FrontmostApps> apps)
{
    slot() = apps ? std::move(apps) : systemForm();
}

std::unique_ptr<FrontmostApps> FrontmostApps::systemForm()
{
#if defined(Q_OS_MACOS)
    return std::make_unique<OsascriptFrontmostApps>();
#elif defined(TAVRIK_HAVE_XCB)
    return std::make_unique<X11FrontmostApps>();
#else
    return std::make_unique<UnavailableFrontmostApps>(
        QStringLiteral("this system gives no way to tell the application in front"));
#endif
}

QCoro::Task<std::optional<QString>> UnavailableFrontmostApps::frontmostName()
{
    // The co_return only makes this a coroutine; the error surfaces when the task is awaited.
    throw std::runtime_error(reason_.toStdString());
    co_return std::nullopt;
}

QCoro::Task<QStringList> UnavailableFrontmostApps::runningNames()
{
    throw std::runtime_error(reason_.toStdString());
    co_return QStringList();
}
