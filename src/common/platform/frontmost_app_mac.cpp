// The macOS form: System Events through "osascript", on the awaited runner.
#include "common/platform/frontmost_app.h"

#include <stdexcept>

#include "common/process_runner.h"

namespace {
const QString kOsascript = QStringLiteral("osascript");

// The script's output as text, or nothing when the program said no (a
// non-zero exit status). Raises when it could not be run at all.
QCoro::Task<std::optional<QString>> runScript(QString script)
{
    const QStringList arguments{QStringLiteral("-e"), script};
    const tavrik::ProcessOutcome outcome = co_await tavrik::runProcess(kOsascript, arguments);
    if (!outcome.ran)
        throw std::runtime_error(outcome.error.toStdString());
    if (outcome.exitCode != 0)
        co_return std::nullopt;
    co_return QString::fromUtf8(outcome.standardOutput);
}
} // namespace

QString OsascriptFrontmostApps::frontmostScript()
{
    return QStringLiteral(
        "tell application \"System Events\" to get name of first application process whose frontmost is true");
}

QString OsascriptFrontmostApps::runningScript()
{
    return QStringLiteral(
        "tell application \"System Events\" to get name of every application process whose background only is false");
}

QCoro::Task<std::optional<QString>> OsascriptFrontmostApps::frontmostName()
{
    co_return co_await runScript(frontmostScript());
}

QCoro::Task<QStringList> OsascriptFrontmostApps::runningNames()
{
    const std::optional<QString> output = co_await runScript(runningScript());
    QStringList names;
    if (!output)
        co_return names;
    const QString all = output->trimmed();
    if (all.isEmpty())
        co_return names;
    for (const QString &piece : all.split(QStringLiteral(", "))) {
        const QString name = piece.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    co_return names;
}
