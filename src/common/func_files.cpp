// The user data folder, whole-file reads, the legacy folder move and the log export.
#include "common/func.h"

#include "common/console.h"
#include "common/kept_file.h"
#include "common/logger.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <optional>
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

// A regular file opened for a copy (a link followed to it). Anything else (a
// device, a pipe, a socket) is refused before it is opened, so that a link to
// /dev/zero cannot fill the disk nor a pipe hold the move.
struct OpenedSource {
    OpenedSource() = default;
    OpenedSource(const OpenedSource &) = delete;
    OpenedSource &operator=(const OpenedSource &) = delete;
    ~OpenedSource()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd = -1;
    struct stat st {};
    QString error;
};

QString notRegular(const char *what, const QString &path)
{
    return QLatin1String(what) + QLatin1Char(' ') + path + QStringLiteral(": not a regular file");
}

bool openSource(const QString &path, OpenedSource &source)
{
    if (::stat(native(path).constData(), &source.st) != 0) {
        source.error = failed("Cannot copy", path);
        return false;
    }
    if (S_ISREG(source.st.st_mode))
        source.fd = ::open(native(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (S_ISREG(source.st.st_mode) && source.fd < 0) {
        source.error = failed("Cannot copy", path);
        return false;
    }
    // What was opened counts: the name may have been given to something else meanwhile.
    if (!S_ISREG(source.st.st_mode) || ::fstat(source.fd, &source.st) != 0 || !S_ISREG(source.st.st_mode)) {
        source.error = notRegular("Cannot copy", path);
        return false;
    }
    return true;
}

// Copies the opened file whole, the copy given the source's permissions less
// the starting mask. What stands at the target (a link as the link it is) is
// replaced only by the whole copy: a failed copy leaves it. The copy ends at
// the size the file had when it was opened: /proc/self/pagemap, a regular file
// of size 0, would fill the disk. Empty on success, else the error.
QString copyOpened(const OpenedSource &source, const QString &shownAs, const QString &target)
{
    const auto cannot = [&shownAs](const QString &why) {
        return QStringLiteral("Cannot copy ") + shownAs + QStringLiteral(": ") + why;
    };
    tavrik::ReplacingFile out(target);
    out.setNewFileMode(source.st.st_mode & 0777);
    out.setKeepOwnMode(false);
    // The move sweeps each folder before its first copy there: a commit's sweep would read the folder at every file.
    out.setSweepOnCommit(false);
    if (!out.open())
        return cannot(out.errorString());
    const qint64 size = source.st.st_size;
    qint64 total = 0;
    char buffer[65536];
    for (;;) {
        // Whole blocks: /proc/self/pagemap refuses a read of less than 8 bytes.
        const ssize_t n = ::read(source.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed("Cannot copy", shownAs);
        if (n == 0)
            break;
        total += n;
        if (total > size)
            return cannot(QStringLiteral("the file holds more than its size of %1 bytes").arg(size));
        if (out.write(QByteArray::fromRawData(buffer, n)) != n)
            return cannot(out.errorString());
    }
    if (!out.commit())
        return cannot(out.errorString());
    return QString();
}

// A name as its bytes, each byte that is no part of valid UTF-8 written as "\xNN".
QString shownBytes(const QByteArray &bytes)
{
    QString shown;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto lead = uchar(bytes.at(i));
        // The length a sequence with this first byte has; the decoder judges the rest.
        qsizetype length = 0;
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead >= 0xe0 && lead <= 0xef)
            length = 3;
        else if (lead >= 0xf0 && lead <= 0xf4)
            length = 4;
        if (length > 0 && i + length <= bytes.size()) {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
            const QString character = utf8.decode(bytes.mid(i, length));
            if (!utf8.hasError()) {
                shown += character;
                i += length;
                continue;
            }
        }
        shown += QStringLiteral("\\x%1").arg(uint(lead), 2, 16, QLatin1Char('0'));
        ++i;
    }
    return shown;
}

// A folder's entries read by their bytes, in code order. A name that is not
// UTF-8 (an older system's Shift-JIS) has no path the program can name: it
// is given apart, for its error.
struct Listing {
    QStringList names;
    QList<QByteArray> unnamed;
};

bool listEntries(const QString &folder, Listing &listing)
{
    DIR *dir = ::opendir(native(folder).constData());
    if (!dir)
        return false;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        if (raw == "." || raw == "..")
            continue;
        const QString name = QFile::decodeName(raw);
        if (native(name) == raw)
            listing.names << name;
        else
            listing.unnamed << raw;
    }
    ::closedir(dir);
    std::sort(listing.names.begin(), listing.names.end());
    std::sort(listing.unnamed.begin(), listing.unnamed.end());
    return true;
}

using Key = std::pair<dev_t, ino_t>;
Key keyOf(const struct stat &st) { return {st.st_dev, st.st_ino}; }

// Whether the folder at the path, as the system resolves it, is the one of
// the key or lies below it. "/.." walks up the folders themselves, whatever
// links or mounts led there.
bool liesIn(const QString &path, const std::optional<Key> &key)
{
    if (!key)
        return false;
    QByteArray at = native(path);
    std::optional<Key> below;
    struct stat st {};
    for (int depth = 0; depth < 1024 && ::stat(at.constData(), &st) == 0; ++depth) {
        if (keyOf(st) == *key)
            return true;
        // The root is its own parent.
        if (below == keyOf(st))
            return false;
        below = keyOf(st);
        at += "/..";
    }
    return false;
}

int renameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without that flag.
    struct stat st {};
    if (::lstat(to.constData(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from.constData(), to.constData());
}

// An entry a move takes before it copies it goes into a claim folder beside
// it, a folder of the writer's temporary form (the writer makes no folders):
// the rename asks the system for all that the entry's removal needs, and the
// entry keeps its name there should the program die before it goes. Puts
// back what such a move left in the folder's claim folders and removes
// those; gives the path of one that cannot go (an append-only folder keeps
// it) for the next claim.
QString restoreClaims(const QString &folder, const std::function<void(const QString &, const QString &)> &report)
{
    QString kept;
    Listing listing;
    if (!listEntries(folder, listing))
        return kept;
    for (const QString &name : std::as_const(listing.names)) {
        const QString claims = folder + QLatin1Char('/') + name;
        struct stat st {};
        if (!tavrik::isReplacingTempName(name) || ::lstat(native(claims).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        // By their bytes: a claim keeps any name.
        Listing inside;
        listEntries(claims, inside);
        for (const QString &entry : std::as_const(inside.names))
            inside.unnamed << native(entry);
        for (const QByteArray &entry : std::as_const(inside.unnamed)) {
            if (renameNoReplace(native(claims) + '/' + entry, native(folder) + '/' + entry) != 0)
                report(QFile::decodeName(entry), failed("Cannot put back", folder + QLatin1Char('/') + shownBytes(entry)));
        }
        if (::rmdir(native(claims).constData()) != 0)
            kept = claims;
    }
    return kept;
}

// The move of one legacy folder into its place below "user". Each file goes
// on its own, so that one that fails keeps none of the others back, and a
// file once moved is gone from the old folder: a later start never copies it
// again over what the user saved since. A file is renamed into place; one on
// another file system, one with other names, or what a link points at, is
// copied whole and then removed, and taken first so that it can be. What a
// link points at is never removed; the link itself goes. What cannot be
// moved stays where it was, with its error; nothing moves into the old
// folder itself.
class LegacyMove {
public:
    LegacyMove(QString newRoot, const QString &dataFolder) : newRoot_(std::move(newRoot))
    {
        // A link back to the data folder would copy "user" into itself.
        struct stat st {};
        if (::stat(native(dataFolder).constData(), &st) == 0)
            walking_.insert(keyOf(st));
        if (::stat(native(QFileInfo(newRoot_).absolutePath()).constData(), &st) == 0)
            userKey_ = keyOf(st);
    }

    QStringList run(const QString &oldPath)
    {
        oldPath_ = oldPath;
        struct stat st {};
        const bool found = ::lstat(native(oldPath).constData(), &st) == 0;
        const QString notFound = found ? QString() : failed("Cannot move", oldPath);
        struct stat folder {};
        const bool isFolder = ::stat(native(oldPath).constData(), &folder) == 0 && S_ISDIR(folder.st_mode);
        if (isFolder)
            oldKey_ = keyOf(folder);
        if (!readyFolder(newRoot_))
            return errors_;
        if (!found)
            return {notFound};
        if (S_ISLNK(st.st_mode) && isFolder) {
            const QString holder = QFileInfo(oldPath).absolutePath();
            moveFolderLink(holder, QFileInfo(oldPath).fileName(), QString(), false);
            releaseClaim(holder);
        } else if (S_ISDIR(st.st_mode)) {
            const Walking in(this, st);
            moveLinks(oldPath, QString());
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
        QByteArray relative;
        QByteArray reached;
    };

    // A folder on the way down; a link to one of them adds no file.
    struct Walking {
        Walking(LegacyMove *move, const struct stat &st) : move(move), key(keyOf(st)) { move->walking_.insert(key); }
        ~Walking() { move->walking_.erase(key); }
        LegacyMove *move;
        Key key;
    };

    QString targetOf(const QString &relative) const { return newRoot_ + relative; }

    // Makes the folder where it is missing, unless it lies in the old folder:
    // a move there would give a file's only name to itself and then remove it.
    bool readyFolder(const QString &folder)
    {
        const auto known = ready_.constFind(folder);
        if (known != ready_.cend())
            return *known;
        // Where a missing folder would be made.
        QString existing = folder;
        struct stat st {};
        while (::stat(native(existing).constData(), &st) != 0 && existing != QFileInfo(existing).absolutePath())
            existing = QFileInfo(existing).absolutePath();
        bool ready = true;
        if (liesIn(existing, oldKey_)) {
            errors_ << QStringLiteral("Cannot move into ") + folder + QStringLiteral(": it lies in ") + oldPath_;
            ready = false;
        } else if (!tavrik::makeFolders(folder)) {
            errors_ << QStringLiteral("Cannot create ") + folder;
            ready = false;
        }
        ready_.insert(folder, ready);
        return ready;
    }

    // A link to a folder of the old tree, of "user", or of the way down adds
    // no file: the first move on their own, the second are the user's already.
    bool addsNothing(const QString &link, const struct stat &folder) const
    {
        return walking_.contains(keyOf(folder)) || liesIn(link, oldKey_) || liesIn(link, userKey_);
    }

    // Takes the entry into the claim folder of its folder: its path there, or
    // empty with the error.
    QString claim(const QString &folder, const QString &name)
    {
        const QString path = folder + QLatin1Char('/') + name;
        auto claims = claims_.find(folder);
        if (claims == claims_.end()) {
            QString made;
            for (int attempt = 0; attempt < 100 && made.isEmpty(); ++attempt) {
                const QString candidate = folder + QLatin1Char('/') + tavrik::newReplacingTempName();
                if (::mkdir(native(candidate).constData(), 0700) == 0)
                    made = candidate;
                else if (errno != EEXIST)
                    break;
            }
            if (made.isEmpty()) {
                errors_ << failed("Cannot move", path);
                return QString();
            }
            claims = claims_.insert(folder, made);
        }
        const QString claimed = *claims + QLatin1Char('/') + name;
        if (std::rename(native(path).constData(), native(claimed).constData()) != 0) {
            errors_ << failed("Cannot move", path);
            return QString();
        }
        return claimed;
    }

    void putBack(const QString &folder, const QString &name, const QString &claimed)
    {
        const QString path = folder + QLatin1Char('/') + name;
        if (renameNoReplace(native(claimed), native(path)) != 0)
            errors_ << failed("Cannot put back", path);
    }

    // The claim folder goes once its folder is done; one that cannot (an
    // append-only folder) serves the next claim there.
    void releaseClaim(const QString &folder)
    {
        const auto claims = claims_.find(folder);
        if (claims != claims_.end() && ::rmdir(native(*claims).constData()) == 0)
            claims_.erase(claims);
    }

    void restoreClaimsIn(const QString &folder)
    {
        const QString kept = restoreClaims(folder, [this](const QString &, const QString &error) { errors_ << error; });
        if (!kept.isEmpty())
            claims_.insert(folder, kept);
    }

    // Where the move last looked for dead writes: once in each folder, before its first copy.
    void sweep(const QString &folder)
    {
        if (!swept_.contains(folder)) {
            swept_.insert(folder);
            tavrik::removeDeadWrites(folder);
        }
    }

    bool copyTo(const QString &source, const QString &target)
    {
        const QString folder = QFileInfo(target).absolutePath();
        if (!readyFolder(folder))
            return false;
        OpenedSource opened;
        if (!openSource(source, opened)) {
            errors_ << opened.error;
            return false;
        }
        sweep(folder);
        const QString error = copyOpened(opened, source, target);
        if (!error.isEmpty())
            errors_ << error;
        return error.isEmpty();
    }

    // First every link of the old tree, while what it points at still stands
    // where it pointed: a relative link listed after its target ("z -> s1")
    // would dangle once that had moved.
    void moveLinks(const QString &folder, const QString &relative)
    {
        restoreClaimsIn(folder);
        Listing listing;
        listEntries(folder, listing);
        for (const QString &name : std::as_const(listing.names)) {
            // A claim or a dead write: they are dealt with below.
            if (tavrik::isReplacingTempName(name))
                continue;
            const QString path = folder + QLatin1Char('/') + name;
            const QString below = relative + QLatin1Char('/') + name;
            struct stat st {};
            if (::lstat(native(path).constData(), &st) != 0)
                continue;
            if (S_ISDIR(st.st_mode)) {
                const Walking in(this, st);
                moveLinks(path, below);
            } else if (S_ISLNK(st.st_mode) && ::stat(native(path).constData(), &st) == 0) {
                // A link to nothing, or to what is no file, is reported with the entries.
                if (S_ISREG(st.st_mode))
                    moveOut(folder, name, targetOf(below));
                else if (S_ISDIR(st.st_mode))
                    moveFolderLink(folder, name, below, addsNothing(path, st));
            }
        }
        releaseClaim(folder);
    }

    // The entries of a folder of the legacy tree itself, its links gone
    // already: moved, and the folders they leave empty removed.
    void moveEntries(const QString &folder, const QString &relative)
    {
        Listing listing;
        if (!listEntries(folder, listing)) {
            errors_ << failed("Cannot read", folder);
            return;
        }
        for (const QString &name : std::as_const(listing.names)) {
            const QString path = folder + QLatin1Char('/') + name;
            const QString below = relative + QLatin1Char('/') + name;
            struct stat st {};
            if (::lstat(native(path).constData(), &st) != 0) {
                errors_ << failed("Cannot move", path);
                continue;
            }
            const bool temporary = tavrik::isReplacingTempName(name);
            if (S_ISDIR(st.st_mode) && temporary) {
                // A claim folder: what could not be put back is reported already.
            } else if (S_ISDIR(st.st_mode)) {
                moveEntries(path, below);
                // An empty folder is not made below "user"; one still holding
                // what failed stays, and that says why.
                if (::rmdir(native(path).constData()) != 0) {
                    const QString error = failed("Cannot delete", path);
                    Listing left;
                    if (listEntries(path, left) && left.names.isEmpty() && left.unnamed.isEmpty())
                        errors_ << error;
                }
            } else if (temporary && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
                // A file of an unfinished write (no user name has that form)
                // is no file to keep: it goes with the old folder.
                if (::unlink(native(path).constData()) != 0)
                    errors_ << failed("Cannot delete", path);
            } else if (S_ISREG(st.st_mode)) {
                moveFile(folder, name, st, targetOf(below));
            } else if (S_ISLNK(st.st_mode)) {
                // A link to a file or a folder that is still here said why when it was tried.
                if (::stat(native(path).constData(), &st) != 0)
                    errors_ << failed("Cannot copy", path);
                else if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
                    errors_ << notRegular("Cannot move", path);
            } else {
                errors_ << notRegular("Cannot move", path);
            }
        }
        for (const QByteArray &raw : std::as_const(listing.unnamed))
            errors_ << QStringLiteral("Cannot move ") + folder + QLatin1Char('/') + shownBytes(raw) +
                           QStringLiteral(": its name is not UTF-8");
        releaseClaim(folder);
    }

    void moveFile(const QString &folder, const QString &name, const struct stat &st, const QString &target)
    {
        // A file with other names (a hard link elsewhere) is copied, so that they keep it as it was.
        if (st.st_nlink == 1) {
            if (!readyFolder(QFileInfo(target).absolutePath()))
                return;
            const QString source = folder + QLatin1Char('/') + name;
            if (std::rename(native(source).constData(), native(target).constData()) == 0) {
                // A move keeps what its file allows less the starting mask, as a copy does.
                tavrik::narrowToStartingMask(target);
                return;
            }
            if (errno != EXDEV) {
                errors_ << failed("Cannot move", source);
                return;
            }
        }
        moveOut(folder, name, target);
    }

    // A file, or a link to one, copied whole to its target and then removed;
    // taken first, so that what cannot be removed is never copied.
    void moveOut(const QString &folder, const QString &name, const QString &target)
    {
        const QString path = folder + QLatin1Char('/') + name;
        if (!readyFolder(QFileInfo(target).absolutePath()))
            return;
        OpenedSource source;
        if (!openSource(path, source)) {
            errors_ << source.error;
            return;
        }
        struct stat there {};
        if (::lstat(native(target).constData(), &there) == 0 && keyOf(there) == keyOf(source.st)) {
            // The file stands at its target already, under another name: only this one goes.
            if (::unlink(native(path).constData()) != 0)
                errors_ << failed("Cannot delete", path);
            return;
        }
        const QString claimed = claim(folder, name);
        if (claimed.isEmpty())
            return;
        sweep(QFileInfo(target).absolutePath());
        const QString error = copyOpened(source, path, target);
        if (!error.isEmpty()) {
            errors_ << error;
            putBack(folder, name, claimed);
        } else if (::unlink(native(claimed).constData()) != 0) {
            errors_ << failed("Cannot delete", path);
        }
    }

    // A link to a folder: its files are copied, the link taken first so that
    // none is copied twice. When some could not be, the link gives way to a
    // folder of links to just those, so that the next start copies nothing twice.
    void moveFolderLink(const QString &folder, const QString &name, const QString &relative, bool nothingToAdd)
    {
        const QString path = folder + QLatin1Char('/') + name;
        if (nothingToAdd) {
            if (::unlink(native(path).constData()) != 0)
                errors_ << failed("Cannot delete", path);
            return;
        }
        const QString resolved = QFileInfo(path).canonicalFilePath();
        struct stat st {};
        if (resolved.isEmpty() || ::stat(native(resolved).constData(), &st) != 0) {
            errors_ << failed("Cannot copy", path);
            return;
        }
        const QString claimed = claim(folder, name);
        if (claimed.isEmpty())
            return;
        QList<Left> left;
        {
            const Walking in(this, st);
            copyEntries(resolved, relative, left);
        }
        if (::unlink(native(claimed).constData()) != 0) {
            errors_ << failed("Cannot delete", path);
            return;
        }
        const QByteArray at = native(path);
        const qsizetype skip = native(relative).size();
        for (const Left &entry : std::as_const(left)) {
            const QByteArray link = at + entry.relative.mid(skip);
            if (!tavrik::makeFolders(QFile::decodeName(link.left(link.lastIndexOf('/'))))
                || ::symlink(entry.reached.constData(), link.constData()) != 0)
                errors_ << QStringLiteral("Cannot keep ") + shownBytes(entry.reached) + QStringLiteral(" in ") + path;
        }
    }

    // The entries of a folder reached through a link: copied, never removed.
    void copyEntries(const QString &folder, const QString &relative, QList<Left> &left)
    {
        Listing listing;
        if (!listEntries(folder, listing)) {
            errors_ << failed("Cannot copy", folder);
            left << Left{native(relative), native(folder)};
            return;
        }
        for (const QString &name : std::as_const(listing.names)) {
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
                left << Left{native(below), native(path)};
            } else if (S_ISDIR(st.st_mode)) {
                if (walking_.contains(keyOf(st)) || (isLink && addsNothing(path, st)))
                    continue;
                const Walking in(this, st);
                copyEntries(isLink ? QFileInfo(path).canonicalFilePath() : path, below, left);
            } else if (!S_ISREG(st.st_mode)) {
                errors_ << notRegular("Cannot move", path);
                left << Left{native(below), native(path)};
            } else if (!copyTo(path, targetOf(below))) {
                left << Left{native(below), native(path)};
            }
        }
        for (const QByteArray &raw : std::as_const(listing.unnamed)) {
            errors_ << QStringLiteral("Cannot copy ") + folder + QLatin1Char('/') + shownBytes(raw) +
                           QStringLiteral(": its name is not UTF-8");
            left << Left{native(relative) + '/' + raw, native(folder) + '/' + raw};
        }
    }

    QString newRoot_;
    QString oldPath_;
    std::optional<Key> oldKey_;
    std::optional<Key> userKey_;
    QStringList errors_;
    std::set<Key> walking_;
    QHash<QString, bool> ready_;
    QHash<QString, QString> claims_;
    QSet<QString> swept_;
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
    // An old folder that is a link is taken into a claim folder of the data
    // folder while what it points at is copied: one a move left there comes back first.
    restoreClaims(base, [](const QString &name, const QString &error) {
        consolePrint(QStringLiteral("移動エラー:") + name + QStringLiteral(" - ") + error);
    });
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
