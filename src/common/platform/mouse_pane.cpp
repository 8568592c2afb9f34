/*
 * Holds one replaceable MousePane in a function-local static, built on first use for the build's
 * platform, and opens the system's mouse settings through it. setCurrent swaps in another pane, or
 * a fresh platform one when given null. Both open() forms hand their program to runDetached, which
 * starts terminalProcess as a detached task.
 */
#include "common/platform/mouse_pane.h"

#include <QStandardPaths>

#include "common/async.h"
#include "common/console.h"
#include "common/process_runner.h"

namespace {
// The exit code is not looked at: the runner prints what went wrong.
void runDetached(const QString &program, const QStringList &arguments)
{
    // The lambda captures nothing. Program and arguments are by-value coroutine parameters, so
    // they live in the frame after runDetached has returned.
    auto run = [](QString program, QStringList arguments) -> QCoro::Task<> {
        co_await terminalProcess(std::move(program), std::move(arguments));
    };
    tavrik::startDetached(run(program, arguments), QStringLiteral("mouse settings"));
}

std::unique_ptr<MousePane> platformPane()
{
#ifdef Q_OS_MACOS
    return std::make_unique<MacMousePane>();
#else
    return std::make_unique<LinuxMousePane>();
#endif
}

std::unique_ptr<MousePane> &slot()
{
    static std::unique_ptr<MousePane> pane = platformPane();
    return pane;
}
} // namespace

MousePane &MousePane::current() { return *slot(); }

void MousePane::setCurrent(std::unique_ptr<MousePane> pane)
{
    // The old pane is destroyed here, so references taken from current() before this call no
    // longer hold.
    slot() = pane ? std::move(pane) : platformPane();
}

void MacMousePane::open() { runDetached(QStringLiteral("open"), {kPanePath}); }

const QList<LinuxMousePane::Opener> &LinuxMousePane::openers()
{
    static const QList<Opener> list{
        {QStringLiteral("gnome-control-center"), {QStringLiteral("mouse")}},
        {QStringLiteral("kcmshell6"), {QStringLiteral("kcm_mouse")}},
        {QStringLiteral("kcmshell5"), {QStringLiteral("kcm_mouse")}},
        {QStringLiteral("xfce4-mouse-settings"), {}},
        {QStringLiteral("mate-mouse-properties"), {}},
        {QStringLiteral("lxinput"), {}},
    };
    return list;
}

void LinuxMousePane::open()
{
    // The first listed program that findExecutable resolves is started by its full path, and later
    // ones are not tried.
    for (const Opener &o : openers()) {
        const QString path = QStandardPaths::findExecutable(o.program);
        if (!path.isEmpty()) {
            runDetached(path, o.arguments);
            return;
        }
    }
    consolePrint(QStringLiteral("No mouse settings program found on PATH"));
}
