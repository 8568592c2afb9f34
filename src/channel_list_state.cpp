/*
 * Holds the model of the channel table page: the running applications, the port's entries, the
 * enabled flag and the selection. initState reads the device's channel count and starts the two
 * loads detached. Each edit changes the in-memory list, calls rebuild and then startSave, which
 * rewrites the whole file from enabled_ and processes_. Index 0 is kept as a "Default" entry that
 * cannot be removed.
 */
#include "channel_list_state.h"

#include <QPointer>
#include <algorithm>

#include "appControl.h"
#include "common/async.h"
#include "common/console.h"
#include "common/func.h"
#include "common/kept_file.h"
#include "device/device_profile.h"
#include "device/device_registry.h"

namespace {
const QString kDefault = QStringLiteral("Default");
const QString kNc = QStringLiteral("NC");
const QString kCh = QStringLiteral("CH");
} // namespace

ChannelListState::ChannelListState(QString address, QString deviceName, QObject *parent)
    : QObject(parent), address_(std::move(address)), deviceName_(std::move(deviceName))
{
}

void ChannelListState::initState()
{
    const DeviceProfile *profile = DeviceRegistry::get(deviceName_);
    // An unknown device gives 0 channels, so the drop-downs offer only NC.
    channelCount_ = profile ? profile->channelCount : 0;
    tavrik::startDetached(loadProcessList(), QStringLiteral("loadProcessList"));
    tavrik::startDetached(loadChannelData(), QStringLiteral("loadChannelData"));
}

QString ChannelListState::filePath() const { return channelFilePath(currentFolderPath(), address_); }

QCoro::Task<> ChannelListState::loadProcessList()
{
    // The state can be destroyed with its page while the list loads; the QPointer turns that into
    // an early return.
    QPointer<ChannelListState> self(this);
    isLoading_ = true;
    rebuild();
    QStringList names = co_await getProcessListMac();
    if (!self)
        co_return;
    names.removeDuplicates();
    // Duplicates are dropped and the names sorted, so the list order does not follow the order in
    // which applications run.
    std::sort(names.begin(), names.end());
    runningApps_ = names;
    isLoading_ = false;
    rebuild();
}

QCoro::Task<> ChannelListState::loadChannelData()
{
    const ChannelFileRead read = readChannelFile(filePath());
    if (read.exists) {
        // Values taken before a read error are kept, so a bad table still shows its enabled flag.
        if (read.enabled)
            enabled_ = *read.enabled;
        if (read.processes)
            processes_ = *read.processes;
        if (!read.error.isEmpty()) {
            consolePrint(QStringLiteral("Error loading channel data: ") + read.error);
            // The flag makes the next save move the unreadable file aside before writing a new
            // one.
            keepUnreadableFile_ = true;
        }
        rebuild();
    }
    // Only the first entry counts. A table without "Default" at index 0, including one from a
    // missing file, gets an NC Default prepended and is saved at once; a Default entry elsewhere
    // does not count.
    if (!processes_.isEmpty() && entryProcess(processes_.first()) == kDefault)
        co_return;
    processes_.prepend(channelEntry(kDefault, kNoChange));
    rebuild();
    startSave();
}

QCoro::Task<> ChannelListState::saveChannelData()
{
    const QString path = filePath();
    if (keepUnreadableFile_) {
        // Renamed, not copied: the file may be huge, a pipe or a device, and a
        // link is kept as the link it is.
        const QString copy = path + QStringLiteral(".bad");
        // On failure the flag stays set, so every later save tries the rename again and writes
        // nothing until it succeeds.
        if (!tavrik::renameEntry(path, copy)) {
            consolePrint(QStringLiteral("Error saving channel data: cannot keep the unreadable file as ") + copy
                         + QStringLiteral(", so it is left as it is"));
            co_return;
        }
        keepUnreadableFile_ = false;
    }
    const QString error = writeChannelFile(path, channelFileBytes(enabled_, processes_));
    if (!error.isEmpty())
        consolePrint(QStringLiteral("Error saving channel data: ") + error);
}

void ChannelListState::startSave()
{
    tavrik::startDetached(saveChannelData(), QStringLiteral("saveChannelData"));
}

void ChannelListState::addToListB(const QString &name)
{
    // Adding an application already in the table does nothing; a new one starts on channel 1.
    for (const ChannelEntry &entry : processes_)
        if (entryProcess(entry) == name)
            return;
    processes_.append(channelEntry(name, 1));
    rebuild();
    startSave();
}

void ChannelListState::removeFromListB(int index)
{
    // Index 0, the Default row, is never removed.
    if (index == 0 || !validRow(index))
        return;
    processes_.removeAt(index);
    rebuild();
    startSave();
}

void ChannelListState::updateChannel(int index, int channel)
{
    if (!validRow(index))
        return;
    processes_[index].insert(QStringLiteral("channel"), JsonValue::integer(channel));
    rebuild();
    startSave();
}

void ChannelListState::setEnabled(std::optional<bool> enabled)
{
    // nullopt counts as on, just as a missing "enabled" does when the file is read.
    enabled_ = enabled.value_or(true);
    rebuild();
    startSave();
}

void ChannelListState::selectApp(const QString &name)
{
    // The selection is not saved; it only triggers a rebuild when it changes.
    if (selectedApp_ == name)
        return;
    selectedApp_ = name;
    rebuild();
}

QString ChannelListState::processText(int row) const
{
    if (!validRow(row))
        return QString();
    if (const std::optional<QString> process = entryProcess(processes_[row]))
        return *process;
    const JsonValue *value = processes_[row].find(QStringLiteral("process"));
    // A non-text process is shown as its JSON text; for example, 42 is shown as "42".
    return value ? QString::fromUtf8(writeJson(*value)) : QString();
}

std::optional<QString> ChannelListState::channelText(int row) const
{
    if (!validRow(row))
        return std::nullopt;
    const JsonValue *channel = processes_[row].find(QStringLiteral("channel"));
    if (!channel)
        return std::nullopt;
    if (const std::optional<qint64> n = channel->toInteger())
        return *n == kNoChange ? kNc : kCh + QString::number(*n);
    return QString::fromUtf8(writeJson(*channel));
}

QStringList ChannelListState::channelItems(int row) const
{
    QStringList items;
    for (int n = 1; n <= channelCount_; ++n)
        items << kCh + QString::number(n);
    items << kNc;
    // With 4 channels the list is CH1 to CH4 and NC; a stored "CH7" is appended so the drop-down
    // can still show the current value.
    if (const std::optional<QString> stored = channelText(row); stored && !items.contains(*stored))
        items << *stored;
    return items;
}

std::optional<int> ChannelListState::channelOfItem(const QString &item) const
{
    if (item == kNc)
        return kNoChange;
    // Only offered channel names map back to a number; an appended stored value gives nullopt.
    for (int n = 1; n <= channelCount_; ++n)
        if (item == kCh + QString::number(n))
            return n;
    return std::nullopt;
}
