/*
 * Locates, reads, checks and writes the channel table file of each port. readChannelFile goes
 * through size-capped reading, strict UTF-8 decoding, JSON parsing and shape checks in that order.
 * It stops at the first failure with an error text and keeps whatever it had already taken.
 * channelFileBytes produces the file's bytes, and writeChannelFile stores them after creating the
 * folder.
 */
#include "channel_file.h"

#include "common/kept_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <exception>

QString channelFolder(const QString &dataFolder)
{
    return dataFolder + QStringLiteral("/user/channel");
}

QString channelFilePath(const QString &dataFolder, const QString &portName)
{
    QString name = portName;
    // Example: the port "/dev/ttyUSB0" gives the data folder plus
    // "/user/channel/_dev_ttyUSB0.dat".
    name.replace(u'/', u'_');
    return channelFolder(dataFolder) + u'/' + name + QStringLiteral(".dat");
}

ChannelEntry channelEntry(const QString &process, qint64 channel)
{
    ChannelEntry entry;
    entry.insert(QStringLiteral("process"), JsonValue::string(process));
    entry.insert(QStringLiteral("channel"), JsonValue::integer(channel));
    return entry;
}

std::optional<QString> entryProcess(const ChannelEntry &entry)
{
    const JsonValue *process = entry.find(QStringLiteral("process"));
    // A missing or non-text process gives nullopt, so such an entry never equals a name.
    if (!process || !process->isString())
        return std::nullopt;
    return process->text();
}

ChannelFileRead readChannelFile(const QString &path)
{
    ChannelFileRead read;
    const tavrik::BoundedRead file = tavrik::readBoundedFile(path, kChannelFileCap);
    // Only a missing file reports exists as false; any other read failure counts as an existing
    // file with an error.
    if (file.status == tavrik::BoundedRead::Status::Missing)
        return read;
    read.exists = true;
    if (!file.ok()) {
        read.error = file.error;
        return read;
    }
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString text = utf8.decode(file.bytes);
    if (utf8.hasError()) {
        read.error = QStringLiteral("Invalid UTF-8 in ") + path;
        return read;
    }
    JsonValue root;
    try {
        root = parseJson(text);
    } catch (const std::exception &e) {
        read.error = QStringLiteral("FormatException: ") + QString::fromUtf8(e.what());
        return read;
    }
    if (!root.isObject()) {
        read.error = QStringLiteral("the file does not hold a JSON object");
        return read;
    }
    const JsonValue::Object &members = root.toObject();
    // A missing member and an explicit null both come out as null here, so both mean enabled.
    const JsonValue enabled = members.valueOr(QStringLiteral("enabled"), JsonValue());
    if (enabled.isNull()) {
        read.enabled = true;
    } else if (enabled.isBool()) {
        read.enabled = enabled.toBool();
    } else {
        // On this error enabled stays unset; on any later error below it is already filled.
        read.error = QStringLiteral("\"enabled\" is not a boolean");
        return read;
    }
    const JsonValue *processes = members.find(QStringLiteral("processes"));
    if (!processes || !processes->isArray()) {
        read.error = QStringLiteral("\"processes\" is not an array");
        return read;
    }
    QList<ChannelEntry> entries;
    const JsonValue::Array &items = processes->toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!items[i].isObject()) {
            // The index is zero-based: a string as the third item reports entry 2.
            read.error = QStringLiteral("entry %1 of \"processes\" is not an object").arg(i);
            return read;
        }
        entries.append(items[i].toObject());
    }
    // processes is filled only when every item was an object.
    read.processes = entries;
    return read;
}

QByteArray channelFileBytes(bool enabled, const QList<ChannelEntry> &processes)
{
    JsonValue::Array items;
    for (const ChannelEntry &entry : processes)
        items.append(JsonValue::object(entry));
    JsonValue::Object root;
    root.insert(QStringLiteral("enabled"), JsonValue::boolean(enabled));
    root.insert(QStringLiteral("processes"), JsonValue::array(items));
    // enabled is inserted before processes, so the output always starts with it.
    return writeJson(JsonValue::object(root));
}

QString writeChannelFile(const QString &path, const QByteArray &bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!tavrik::makeFolders(folder))
        return QStringLiteral("Cannot create ") + folder;
    return tavrik::writeWholeFile(path, bytes);
}
