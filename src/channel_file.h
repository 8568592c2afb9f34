#pragma once
// The channel table file of one serial port: which channel the device takes
// when an application comes to the front. The channel table page writes it;
// the channel engine reads it at every run.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "common/ordered_json.h"

// One table entry as read: "process" and "channel", and whatever else a
// hand-made file gave it, in its order.
using ChannelEntry = OrderedMap<QString, JsonValue>;

// The channel value that means "no change" ("NC").
inline constexpr int kNoChange = 255;

// user/channel below the data folder.
QString channelFolder(const QString &dataFolder);
// The file of a port: its name with every "/" as "_", and ".dat".
QString channelFilePath(const QString &dataFolder, const QString &portName);

ChannelEntry channelEntry(const QString &process, qint64 channel);
// The entry's "process" when it is a text.
std::optional<QString> entryProcess(const ChannelEntry &entry);

// What a read found. A value is there when it was taken before an error:
// "enabled" stays even when the table fails.
struct ChannelFileRead {
    bool exists = false;
    std::optional<bool> enabled;
    std::optional<QList<ChannelEntry>> processes;
    // Empty when the whole file was read.
    QString error;
    bool ok() const { return exists && error.isEmpty(); }
};

// The largest table read (1 MiB already takes about 85 ms to parse).
inline constexpr qint64 kChannelFileCap = 256 * 1024;

// Reads and checks the whole file: a regular file of at most kChannelFileCap
// bytes holding one object; "enabled" a boolean (missing or null: on);
// "processes" an array of objects.
ChannelFileRead readChannelFile(const QString &path);

// The file's exact bytes: {"enabled":…,"processes":[…]} without blanks.
QByteArray channelFileBytes(bool enabled, const QList<ChannelEntry> &processes);

// Replaces the file whole (written beside it, renamed into place, over a
// link too), making its folder when needed. Gives an error text, empty on success.
QString writeChannelFile(const QString &path, const QByteArray &bytes);
