/*
 * Numbers image windows from 1 upward, one number for each started window. Each window is started
 * through a replaceable process-wide launcher, which by default runs this program's own executable
 * detached.
 */
#include "common/platform/image_window_launcher.h"

#include <QCoreApplication>
#include <QProcess>

std::optional<int> ImageWindowLauncher::open(const QString &jsonArguments)
{
    // The number is kept only when the start succeeds: after window 2, a failed start followed by
    // a successful one gives 3.
    const int number = lastNumber_ + 1;
    if (!startProgram(arguments(number, jsonArguments)))
        return std::nullopt;
    lastNumber_ = number;
    return number;
}

QStringList ImageWindowLauncher::arguments(int windowNumber, const QString &jsonArguments)
{
    return {QStringLiteral("multi_window"), QString::number(windowNumber), jsonArguments};
}

namespace {
std::unique_ptr<ImageWindowLauncher> &slot()
{
    static std::unique_ptr<ImageWindowLauncher> launcher = std::make_unique<ProcessImageWindowLauncher>();
    return launcher;
}
} // namespace

ImageWindowLauncher &ImageWindowLauncher::current() { return *slot(); }

void ImageWindowLauncher::setCurrent(std::unique_ptr<ImageWindowLauncher> launcher)
{
    // Passing nothing puts a fresh default in place, and its numbering starts again at 1.
    slot() = launcher ? std::move(launcher) : std::make_unique<ProcessImageWindowLauncher>();
}

bool ProcessImageWindowLauncher::startProgram(const QStringList &arguments)
{
    return QProcess::startDetached(program_.isEmpty() ? QCoreApplication::applicationFilePath() : program_, arguments);
}
