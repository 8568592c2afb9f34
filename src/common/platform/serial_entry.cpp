/*
 * Picks the stty flag and listing marker for serial devices and filters an "ls -m /dev" listing
 * with them. The pair is the build platform's unless tests put one in place. The override lives in
 * a function-local optional; setCurrentForTests copies the policy given or, on null, clears it.
 */
#include "common/platform/serial_entry.h"

#include "common/process_runner.h"

#include <optional>

namespace {
std::optional<SerialEntryPolicy> &override()
{
    static std::optional<SerialEntryPolicy> p;
    return p;
}
QStringList lsArguments() { return {QStringLiteral("-m"), QStringLiteral("/dev")}; }
} // namespace

SerialEntryPolicy SerialEntryPolicy::forMacOS() { return {QStringLiteral("-f"), QStringLiteral("cu.")}; }
SerialEntryPolicy SerialEntryPolicy::forLinux() { return {QStringLiteral("-F"), QStringLiteral("ttyACM")}; }

SerialEntryPolicy SerialEntryPolicy::current()
{
    if (override())
        return *override();
#ifdef Q_OS_MACOS
    return forMacOS();
#else
    return forLinux();
#endif
}

void SerialEntryPolicy::setCurrentForTests(const SerialEntryPolicy *policy)
{
    if (policy)
        override() = *policy;
    else
        override().reset();
}

QStringList SerialEntryPolicy::entries(const QString &listing) const
{
    QStringList out;
    const QStringList pieces = listing.split(QLatin1Char(','));
    for (const QString &piece : pieces) {
        // Example with marker "cu.": the listing "Bluetooth, cu.usbmodem1, tty.x" gives "
        // cu.usbmodem1", which keeps its leading blank.
        if (piece.indexOf(entryMarker) >= 1)
            out << piece;
    }
    return out;
}

QCoro::Task<QStringList> SerialEntryPolicy::listEntries() const
{
    // The policy is copied before the await, so the object this was called on need not outlive the
    // coroutine.
    const SerialEntryPolicy self = *this;
    const QString listing = co_await terminalProcessString(QString::fromLatin1("ls"), lsArguments());
    co_return self.entries(listing);
}
