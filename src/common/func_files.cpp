// The user data folder, whole-file reads, the legacy folder move and the log export.
#include "common/func.h"

#include "common/console.h"
#include "common/kept_file.h"
#include "common/logger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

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

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QByteArray native(const QString &path) { return QFile::encodeName(path); }

// "<what> <path>: <the system's reason>", errno taken before anything else can change it.
QString failed(const char *what, const QString &path)
{
    const int error = errno;
    return QLatin1String(what) + QLatin1Char(' ') + path + QStringLiteral(": ") + systemError(error);
}

// Copies a regular file whole (a link is followed to it), the copy given the
// source's permissions less the starting mask. Anything else (a device, a
// pipe, a socket) is refused before it is opened, so that a link to
// /dev/zero cannot fill the disk. What stands at the target (a link as the
// link it is) is replaced only by the whole copy: a failed copy leaves it.
// The copy removes nothing else in its folder, so every file moved stays.
// Empty on success, else the error.
QString copyKeptFile(const QString &source, const QString &target)
{
    const auto cannot = [&source](const QString &why) { return QStringLiteral("Cannot copy ") + source + QStringLiteral(": ") + why; };
    const QString notRegular = QStringLiteral("not a regular file");
    struct stat st {};
    if (::stat(native(source).constData(), &st) != 0)
        return failed("Cannot copy", source);
    if (!S_ISREG(st.st_mode))
        return cannot(notRegular);
    const int fd = ::open(native(source).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failed("Cannot copy", source);
    // What was opened counts: the name may have been given to something else meanwhile.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0)
        return failed("Cannot copy", source);
    if (!S_ISREG(st.st_mode))
        return cannot(notRegular);
    tavrik::ReplacingFile out(target);
    out.setNewFileMode(st.st_mode & 0777);
    out.setKeepOwnMode(false);
    out.setSweepOnCommit(false);
    if (!out.open())
        return cannot(out.errorString());
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed("Cannot copy", source);
        if (n == 0)
            break;
        if (out.write(QByteArray::fromRawData(buffer, n)) != n)
            return cannot(out.errorString());
    }
    if (!out.commit())
        return cannot(out.errorString());
    return QString();
}

// The move of one legacy folder into its place below "user". Each file goes
// on its own, so that one that fails keeps none of the others back, and a
// file once moved is gone from the old folder: a later start never copies it
// again over what the user saved since. A file is renamed into place, or on
// another file system copied whole and then removed. What a link points at is
// copied and never removed; the link itself goes. What cannot be moved stays
// where it was, with its error.
class LegacyMove {
public:
    LegacyMove(QString newRoot, const QString &dataFolder) : newRoot_(std::move(newRoot))
    {
        // A link back to the data folder would copy "user" into itself.
        struct stat st {};
        if (::stat(native(dataFolder).constData(), &st) == 0)
            walking_.insert({st.st_dev, st.st_ino});
    }

    QStringList run(const QString &oldPath)
    {
        if (!tavrik::makeFolders(newRoot_))
            return {QStringLiteral("Cannot create ") + newRoot_};
        struct stat st {};
        if (::lstat(native(oldPath).constData(), &st) != 0)
            return {failed("Cannot move", oldPath)};
        if (S_ISLNK(st.st_mode) && QFileInfo(oldPath).isDir()) {
            moveFolderLink(oldPath, QString());
        } else if (S_ISDIR(st.st_mode)) {
            const Walking in(this, st);
            moveEntries(oldPath, QString());
            if (::rmdir(native(oldPath).constData()) != 0 && errors_.isEmpty())
                errors_ << failed("Cannot delete", oldPath);
        } else {
            errors_ << QStringLiteral("Not a folder: ") + oldPath;
        }
        return errors_;
    }

private:
    // What could not be copied from below a folder link: its path below the
    // legacy folder, and the path it was reached at.
    struct Left {
        QString relative;
        QString reached;
    };

    // A folder on the way down; a link to one of them adds no file.
    struct Walking {
        Walking(LegacyMove *move, const struct stat &st) : move(move), key{st.st_dev, st.st_ino}
        {
            move->walking_.insert(key);
        }
        ~Walking() { move->walking_.erase(key); }
        LegacyMove *move;
        std::pair<dev_t, ino_t> key;
    };

    static QStringList namesIn(const QString &folder)
    {
        // Read whole first: the loop below takes entries out of it.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    QString targetOf(const QString &relative) const { return newRoot_ + relative; }

    bool makeParentOf(const QString &target)
    {
        const QString parent = QFileInfo(target).absolutePath();
        if (tavrik::makeFolders(parent))
            return true;
        errors_ << QStringLiteral("Cannot create ") + parent;
        return false;
    }

    bool copy(const QString &source, const QString &target)
    {
        if (!makeParentOf(target))
            return false;
        const QString error = copyKeptFile(source, target);
        if (error.isEmpty())
            return true;
        errors_ << error;
        return false;
    }

    static QString notRegular(const QString &path)
    {
        return QStringLiteral("Cannot move ") + path + QStringLiteral(": not a regular file");
    }

    // The entries of a folder of the legacy tree itself: moved, and the
    // folders they leave empty removed.
    void moveEntries(const QString &folder, const QString &relative)
    {
        for (const QString &name : namesIn(folder)) {
            const QString path = folder + QLatin1Char('/') + name;
            const QString below = relative + QLatin1Char('/') + name;
            struct stat st {};
            if (::lstat(native(path).constData(), &st) != 0) {
                errors_ << failed("Cannot move", path);
                continue;
            }
            if (S_ISDIR(st.st_mode)) {
                {
                    const Walking in(this, st);
                    moveEntries(path, below);
                }
                // An empty folder is not made below "user"; one still holding what failed stays.
                ::rmdir(native(path).constData());
            } else if (tavrik::isReplacingTempName(name) && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
                // A file of an unfinished write (no user name has that form)
                // is no file to keep: it goes with the old folder.
                ::unlink(native(path).constData());
            } else if (S_ISREG(st.st_mode)) {
                moveFile(path, targetOf(below));
            } else if (S_ISLNK(st.st_mode)) {
                moveLink(path, below);
            } else {
                errors_ << notRegular(path);
            }
        }
    }

    void moveFile(const QString &source, const QString &target)
    {
        if (!makeParentOf(target))
            return;
        const QByteArray from = native(source);
        if (std::rename(from.constData(), native(target).constData()) == 0) {
            // Two names of one file: the rename leaves both.
            ::unlink(from.constData());
            // A move keeps what its file allows less the starting mask, as a copy does.
            tavrik::narrowToStartingMask(target);
            return;
        }
        if (errno != EXDEV) {
            errors_ << failed("Cannot move", source);
            return;
        }
        // Copied only when the source can then be removed, so that it is never copied twice.
        if (::access(native(QFileInfo(source).absolutePath()).constData(), W_OK | X_OK) != 0) {
            errors_ << failed("Cannot move", source);
            return;
        }
        if (copy(source, target) && ::unlink(from.constData()) != 0)
            errors_ << failed("Cannot delete", source);
    }

    // A link in the legacy tree: what it points at is copied, then the link goes.
    void moveLink(const QString &path, const QString &relative)
    {
        struct stat st {};
        if (::stat(native(path).constData(), &st) != 0) {
            errors_ << failed("Cannot copy", path);
        } else if (S_ISREG(st.st_mode)) {
            if (copy(path, targetOf(relative)))
                ::unlink(native(path).constData());
        } else if (S_ISDIR(st.st_mode)) {
            moveFolderLink(path, relative);
        } else {
            errors_ << notRegular(path);
        }
    }

    // A link to a folder: its files are copied. When some could not be, the
    // link gives way to a folder of links to just those, so that the next
    // start copies nothing twice.
    void moveFolderLink(const QString &path, const QString &relative)
    {
        QList<Left> left;
        const QString resolved = QFileInfo(path).canonicalFilePath();
        struct stat st {};
        if (resolved.isEmpty() || ::stat(native(resolved).constData(), &st) != 0) {
            errors_ << failed("Cannot copy", path);
            return;
        }
        // A link to a folder on the way down adds nothing.
        if (!walking_.contains({st.st_dev, st.st_ino})) {
            const Walking in(this, st);
            copyEntries(resolved, relative, left);
        }
        const QByteArray link = native(path);
        if (::unlink(link.constData()) != 0) {
            errors_ << failed("Cannot delete", path);
            return;
        }
        for (const Left &entry : std::as_const(left)) {
            const QString at = path + entry.relative.mid(relative.size());
            if (!tavrik::makeFolders(QFileInfo(at).absolutePath())
                || ::symlink(native(entry.reached).constData(), native(at).constData()) != 0)
                errors_ << QStringLiteral("Cannot keep ") + entry.reached + QStringLiteral(" in ") + path;
        }
    }

    // The entries of a folder reached through a link: copied, never removed.
    void copyEntries(const QString &folder, const QString &relative, QList<Left> &left)
    {
        for (const QString &name : namesIn(folder)) {
            const QString path = folder + QLatin1Char('/') + name;
            const QString below = relative + QLatin1Char('/') + name;
            struct stat st {};
            const bool found = ::lstat(native(path).constData(), &st) == 0;
            const bool isLink = found && S_ISLNK(st.st_mode);
            // A file of an unfinished write is not copied; it is not ours to remove there.
            if (found && !S_ISDIR(st.st_mode) && tavrik::isReplacingTempName(name))
                continue;
            if (::stat(native(path).constData(), &st) != 0) {
                errors_ << failed("Cannot copy", path);
                left << Left{below, path};
            } else if (S_ISDIR(st.st_mode)) {
                if (walking_.contains({st.st_dev, st.st_ino}))
                    continue;
                const Walking in(this, st);
                copyEntries(isLink ? QFileInfo(path).canonicalFilePath() : path, below, left);
            } else if (!S_ISREG(st.st_mode)) {
                errors_ << notRegular(path);
                left << Left{below, path};
            } else if (!copy(path, targetOf(below))) {
                left << Left{below, path};
            }
        }
    }

    QString newRoot_;
    QStringList errors_;
    std::set<std::pair<dev_t, ino_t>> walking_;
};

// The move of one legacy folder as a worker runs it: its errors, none when all moved.
QStringList moveInWorker(const QString &oldPath, const QString &newPath, const QString &dataFolder)
{
    return LegacyMove(newPath, dataFolder).run(oldPath);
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
        QFuture<QStringList> work = QtConcurrent::run(moveInWorker, oldPath, user + QLatin1Char('/') + name, base);
        const QStringList errors = co_await work;
        for (const QString &error : errors)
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
