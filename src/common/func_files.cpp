// The user data folder, whole-file reads, the legacy folder move and the log export.
#include "common/func.h"

#include "common/console.h"
#include "common/kept_file.h"
#include "common/logger.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>
#include <stdexcept>
#include <sys/stat.h>

namespace {

std::runtime_error failure(const QString &text) { return std::runtime_error(text.toStdString()); }

// Strict UTF-8; a byte order mark is kept as the character it is.
QString decodeUtf8(const QByteArray &bytes, const QString &what)
{
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        throw failure(QStringLiteral("Invalid UTF-8 in ") + what);
    return text;
}

// Copies a file whole, the copy given the source's permissions less the
// starting mask (QFile::copy would give it the source's alone). What stands
// at the target (a link as the link it is) is replaced only by the whole
// copy: a failed copy leaves it. The copy removes nothing else in its folder,
// so every file moved stays.
void copyKeptFile(const QString &source, const QString &target)
{
    const auto cannot = [&source](const QString &why) {
        return failure(QStringLiteral("Cannot copy ") + source + QStringLiteral(": ") + why);
    };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw cannot(in.errorString());
    tavrik::ReplacingFile out(target);
    struct stat st {};
    if (::fstat(in.handle(), &st) == 0)
        out.setNewFileMode(st.st_mode & 0777);
    out.setKeepOwnMode(false);
    out.setSweepOnCommit(false);
    if (!out.open())
        throw cannot(out.errorString());
    for (;;) {
        const QByteArray chunk = in.read(65536);
        if (chunk.isEmpty()) {
            if (in.error() != QFileDevice::NoError)
                throw cannot(in.errorString());
            break;
        }
        if (out.write(chunk) != chunk.size())
            throw cannot(out.errorString());
    }
    if (!out.commit())
        throw cannot(out.errorString());
}

// Moves one legacy folder below "user"; raises on the first failure.
void moveLegacyFolder(const QString &oldPath, const QString &newPath)
{
    if (!tavrik::makeFolders(newPath))
        throw failure(QStringLiteral("Cannot create ") + newPath);
    QDirIterator it(oldPath, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext()) {
        const QString source = it.next();
        // A file of an unfinished write (no user name has that form) is no
        // file to keep: it goes with the old folder.
        if (tavrik::isReplacingTempName(it.fileName()))
            continue;
        const QString target = newPath + source.mid(oldPath.size());
        const QString parent = QFileInfo(target).absolutePath();
        if (!tavrik::makeFolders(parent))
            throw failure(QStringLiteral("Cannot create ") + parent);
        copyKeptFile(source, target);
    }
    if (!QDir(oldPath).removeRecursively())
        throw failure(QStringLiteral("Cannot delete ") + oldPath);
}

// The move of one legacy folder as a worker runs it: its error text, or a null text.
QString moveInWorker(const QString &oldPath, const QString &newPath)
{
    try {
        if (!QFileInfo(oldPath).isDir())
            throw failure(QStringLiteral("Not a folder: ") + oldPath);
        moveLegacyFolder(oldPath, newPath);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace

QString currentFolderPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/tavriksettingtool");
}

QCoro::Task<QString> getCurrentFolder() { co_return currentFolderPath(); }

QCoro::Task<QString> ReadFile(QString path, qint64 cap)
{
    const tavrik::BoundedRead read = tavrik::readBoundedFile(path, cap);
    if (read.status == tavrik::BoundedRead::Status::Missing)
        co_return QString();
    if (!read.ok())
        throw failure(read.error);
    co_return decodeUtf8(read.bytes, path);
}

QCoro::Task<> moveOldFolders()
{
    const QString base = currentFolderPath();
    const QString user = base + QStringLiteral("/user");
    if (!tavrik::makeFolders(user))
        throw failure(QStringLiteral("Cannot create ") + user);
    // A named array: a braced list's temporaries do not survive the awaits below (g++ 12).
    static const QString kLegacyNames[] = {QStringLiteral("macro"), QStringLiteral("firmware"),
                                           QStringLiteral("preset")};
    for (const QString &name : kLegacyNames) {
        const QString oldPath = base + QLatin1Char('/') + name;
        if (!QFileInfo::exists(oldPath))
            continue;
        consolePrint(QStringLiteral("フォルダを移動します:") + name);
        // Thousands of files must not hold up the first frame: the copying runs
        // in a worker. Named, not a temporary of the await (g++ 12 destroys
        // such temporaries twice).
        QFuture<QString> work = QtConcurrent::run(moveInWorker, oldPath, user + QLatin1Char('/') + name);
        const QString error = co_await work;
        if (!error.isNull())
            consolePrint(QStringLiteral("移動エラー:") + name + QStringLiteral(" - ") + error);
    }
}

namespace {
QString writeLogExport(const QStringList &entries)
{
    const QString folder = currentFolderPath();
    const QDateTime now = QDateTime::currentDateTime();
    const QString name = QStringLiteral("debug_log_") + QString::number(now.date().year()) +
                         now.toString(QStringLiteral("MMdd_HHmmss")) + QStringLiteral(".txt");
    const QString path = folder + QLatin1Char('/') + name;
    // Written beside and renamed into place: a link of that name is replaced, never written through.
    const QString error = tavrik::writeWholeFile(path, entries.join(QLatin1Char('\n')).toUtf8());
    if (!error.isEmpty())
        throw failure(QStringLiteral("Failed to export log: ") + error);
    return path;
}
} // namespace

QCoro::Task<QString> exportLogToFile(QStringList entries) { co_return writeLogExport(entries); }

QString AppLogger::exportToFile() { return writeLogExport(logs()); }
