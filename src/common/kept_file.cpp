#include "common/kept_file.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrik {
namespace {

QByteArray native(const QString &path) { return QFile::encodeName(path); }

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

mode_t readUmask()
{
#ifdef __linux__
    // The kernel tells the mask without it being changed.
    if (FILE *status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return mode_t(mask & 0777);
    }
#endif
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return mask & 0777;
}

std::atomic<mode_t> &savedUmask()
{
    static std::atomic<mode_t> mask{readUmask()};
    return mask;
}

// Read while the program is still one thread, before main.
[[maybe_unused]] const mode_t kReadBeforeMain = savedUmask().load();

// Sixteen hexadecimal digits between a fixed head and tail: no word fits it,
// and "Save as" refuses a name of this form, so a file a user named is never
// taken for one.
const QLatin1StringView kTempHead(".tavrik-write-");
constexpr qsizetype kTempDigits = 16;
const QLatin1StringView kTempTail(".tmp");

QString tempName(quint64 number)
{
    return kTempHead + QStringLiteral("%1").arg(number, int(kTempDigits), 16, QLatin1Char('0')) + kTempTail;
}

// Locks a temporary file just made, for as long as it stays open. False when
// a sweep of the folder came between its making and the lock: it holds the
// lock or has removed the name.
bool lockNewTemp(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        // A file system without locks: no sweep can take one either.
        return errno != EWOULDBLOCK && errno != EINTR;
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_nlink > 0;
}

// Removes the temporary files in the folder that nobody is writing: their
// writer died before it renamed or removed them. The file just committed is
// never one of them. Read with readdir, so that a folder of thousands of
// files costs little on every write.
void removeLeftovers(const QString &folder, const QByteArray &committed)
{
    const QByteArray base = native(folder);
    DIR *dir = ::opendir(base.constData());
    if (!dir)
        return;
    QList<QByteArray> found;
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, kTempHead.data(), size_t(kTempHead.size())) == 0
            && committed != entry->d_name)
            found << QByteArray(entry->d_name);
    }
    ::closedir(dir);
    for (const QByteArray &name : found) {
        if (!isReplacingTempName(QFile::decodeName(name)))
            continue;
        const QByteArray path = base + '/' + name;
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        // Only a regular file, and still the one at the name once it is locked.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::lstat(path.constData(), &named) == 0 && named.st_dev == opened.st_dev
            && named.st_ino == opened.st_ino)
            ::unlink(path.constData());
        ::close(fd);
    }
}

} // namespace

mode_t startingUmask() { return savedUmask().load(); }

void rereadStartingUmask() { savedUmask().store(readUmask()); }

mode_t newFolderMode() { return 0777 & ~startingUmask(); }

bool makeFolders(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QByteArray full = native(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    struct stat st {};
    if (::stat(full.constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    // Each folder from the top down; one that stands already is passed.
    for (qsizetype end = 1; end <= full.size(); ++end) {
        if (end < full.size() && full.at(end) != '/')
            continue;
        const QByteArray part = full.left(end);
        if (::stat(part.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return false;
            continue;
        }
        // Private while it is made, whatever the mask is at this moment, then
        // given its mode.
        if (::mkdir(part.constData(), 0700) == 0) {
            ::chmod(part.constData(), newFolderMode());
            continue;
        }
        // Made by someone else meanwhile.
        if (errno != EEXIST || ::stat(part.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
    }
    return true;
}

bool isReplacingTempName(const QString &name)
{
    if (name.size() != kTempHead.size() + kTempDigits + kTempTail.size() || !name.startsWith(kTempHead)
        || !name.endsWith(kTempTail))
        return false;
    // Exactly as written: lower-case hexadecimal digits only.
    for (qsizetype i = kTempHead.size(); i < kTempHead.size() + kTempDigits; ++i) {
        const QChar c = name.at(i);
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && !(c >= QLatin1Char('a') && c <= QLatin1Char('f')))
            return false;
    }
    return true;
}

QString newReplacingTempName() { return tempName(QRandomGenerator::global()->generate64()); }

void removeDeadWrites(const QString &folder) { removeLeftovers(folder, QByteArray()); }

bool makeFileIfMissing(const QString &path)
{
    if (!makeFolders(QFileInfo(path).absolutePath()))
        return false;
    const QByteArray name = native(path);
    // Private until its mode is set, whatever the mask is at this moment.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        struct stat st {};
        return errno == EEXIST && ::stat(name.constData(), &st) == 0 && S_ISREG(st.st_mode);
    }
    const bool ok = ::fchmod(fd, 0666 & ~startingUmask()) == 0;
    ::close(fd);
    return ok;
}

void narrowToStartingMask(const QString &path)
{
    // The entry itself: a link is never followed to what it points at.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) && (st.st_mode & startingUmask()) != 0)
        ::fchmod(fd, st.st_mode & 07777 & ~startingUmask());
    ::close(fd);
}

ReplacingFile::ReplacingFile(QString path) : path_(std::move(path)) {}

ReplacingFile::~ReplacingFile() { cancelWriting(); }

void ReplacingFile::fail() { error_ = systemError(errno); }

bool ReplacingFile::open()
{
    cancelWriting();
    error_.clear();
    const QFileInfo info(path_);
    if (info.fileName().isEmpty()) {
        error_ = QStringLiteral("no file name");
        return false;
    }
    // That form belongs to the files written beside: a sweep would take it.
    if (isReplacingTempName(info.fileName())) {
        error_ = QStringLiteral("the name is one the program keeps for unfinished writes");
        return false;
    }
    const QString folder = info.absolutePath();
    int error = 0;
    // A fixed short name, so that a long file name still has room beside it.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = folder + QLatin1Char('/') + newReplacingTempName();
        // Private until its mode is set below, whatever the mask is at this moment.
        fd_ = ::open(native(temp_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            error = errno;
            if (error != EEXIST)
                break;
        } else if (!lockNewTemp(fd_)) {
            // A sweep took it: it removes the name itself.
            error = EAGAIN;
            ::close(fd_);
            fd_ = -1;
        }
    }
    if (fd_ < 0) {
        error_ = systemError(error);
        temp_.clear();
        return false;
    }
    // A regular file keeps its permissions; anything else (a link among them)
    // gives way to a new file with the usual ones.
    struct stat old {};
    const bool keep = keepOwnMode_ && ::lstat(native(path_).constData(), &old) == 0 && S_ISREG(old.st_mode);
    ::fchmod(fd_, keep ? old.st_mode & 07777 : newMode_ & 0777 & ~startingUmask());
    return true;
}

qint64 ReplacingFile::write(const QByteArray &bytes)
{
    if (fd_ < 0) {
        if (error_.isEmpty())
            error_ = QStringLiteral("the file is not open");
        return -1;
    }
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            fail();
            return -1;
        }
        done += n;
    }
    return done;
}

bool ReplacingFile::commit()
{
    if (fd_ < 0) {
        if (error_.isEmpty())
            error_ = QStringLiteral("the file is not open");
        return false;
    }
    bool ok = ::fsync(fd_) == 0;
    if (!ok)
        fail();
    // Renamed while still open and locked, so that no sweep takes it for a
    // leftover. rename() replaces the name itself: a link there is not followed.
    if (ok && std::rename(native(temp_).constData(), native(path_).constData()) != 0) {
        fail();
        ok = false;
    }
    if (!ok)
        ::unlink(native(temp_).constData());
    // The data reached the disk at the fsync: a late report of the close changes nothing.
    ::close(fd_);
    fd_ = -1;
    temp_.clear();
    if (ok && sweep_) {
        const QFileInfo info(path_);
        removeLeftovers(info.absolutePath(), native(info.fileName()));
    }
    return ok;
}

void ReplacingFile::cancelWriting()
{
    // Removed before the lock goes with the close.
    if (!temp_.isEmpty()) {
        ::unlink(native(temp_).constData());
        temp_.clear();
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

QString writeWholeFile(const QString &path, const QByteArray &bytes)
{
    ReplacingFile file(path);
    if (!file.open() || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + file.errorString();
    return QString();
}

bool removeFileOrLink(const QString &path)
{
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return ::unlink(native(path).constData()) == 0;
}

bool renameEntry(const QString &from, const QString &to)
{
    return std::rename(native(from).constData(), native(to).constData()) == 0;
}

BoundedRead readBoundedFile(const QString &path, qint64 cap)
{
    BoundedRead read;
    const QByteArray name = native(path);
    struct stat st {};
    // The kind is judged before opening: a device is never opened, a pipe
    // never waited on.
    if (::stat(name.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            read.status = BoundedRead::Status::Missing;
        } else {
            read.status = BoundedRead::Status::Failed;
            read.error = QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + systemError(errno);
        }
        return read;
    }
    const auto notRegular = [&read] {
        read.status = BoundedRead::Status::NotRegular;
        read.error = QStringLiteral("not a regular file");
        return read;
    };
    if (!S_ISREG(st.st_mode))
        return notRegular();
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        read.status = errno == ENOENT ? BoundedRead::Status::Missing : BoundedRead::Status::Failed;
        if (read.status == BoundedRead::Status::Failed)
            read.error = QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + systemError(errno);
        return read;
    }
    // The name may have been given to something else meanwhile: what was opened counts.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return notRegular();
    }
    // Reads until the end or one byte past the cap, whatever size was reported.
    QByteArray bytes;
    qint64 total = 0;
    char buffer[65536];
    for (;;) {
        const qint64 want = std::min<qint64>(qint64(sizeof buffer), cap + 1 - total);
        if (want <= 0)
            break;
        const ssize_t n = ::read(fd, buffer, size_t(want));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            read.status = BoundedRead::Status::Failed;
            read.error = QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + systemError(error);
            return read;
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
        total += n;
    }
    ::close(fd);
    if (total > cap) {
        read.status = BoundedRead::Status::TooLarge;
        read.error = QStringLiteral("the file is larger than %1 bytes").arg(cap);
        return read;
    }
    read.status = BoundedRead::Status::Ok;
    read.bytes = std::move(bytes);
    return read;
}

void sortInNameOrder(QStringList &names)
{
    // The user's collation; the "C" locale has none (it compares code units
    // and ignores the numeric mode), so English stands in for it.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setNumericMode(true);
    // Equal under the collation ("a" and "A" in some locales): the code order settles it.
    std::sort(names.begin(), names.end(), [&collator](const QString &a, const QString &b) {
        const int c = collator.compare(a, b);
        return c != 0 ? c < 0 : a < b;
    });
}

QStringList listInNameOrder(const QString &folder)
{
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    names.removeIf(isReplacingTempName);
    sortInNameOrder(names);
    return names;
}

void relistKeepingSelection(const QString &folder, QStringList &names, int &selected)
{
    makeFolders(folder);
    const QString name = selected >= 0 && selected < names.size() ? names.at(selected) : QString();
    names = listInNameOrder(folder);
    selected = name.isEmpty() ? -1 : int(names.indexOf(name));
}

} // namespace tavrik
