#include "common/zip_extract.h"

#include "common/kept_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kMaxLinkTarget = 4096;
// Far above what the tool archive holds; checked before a name or an entry is kept.
constexpr size_t kMaxName = 4096;
constexpr size_t kMaxFolders = 256;
constexpr size_t kMaxEntries = 10000;
// The folders all names make together: a tool archive makes a few dozen.
constexpr size_t kMaxImpliedFolders = 10000;
// The system's own bound on links followed in one lookup (ELOOP).
constexpr int kMaxLinkHops = 40;
// What checking all the links of one archive may take: a tool archive's few
// short links need a few hundred steps.
constexpr long kMaxLinkSteps = 200000;

using Parts = std::vector<std::string>;

[[noreturn]] void fail(const std::string &why) { throw std::runtime_error(why); }

std::string errorOf(archive *a)
{
    const char *text = archive_error_string(a);
    return text ? text : "unknown error";
}

// The parts between "/", without empty and "." ones.
Parts split(const std::string &path)
{
    Parts parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
        start = end + 1;
    }
    return parts;
}

std::string join(const Parts &parts, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        if (i)
            out += '/';
        out += parts[i];
    }
    return out;
}

[[noreturn]] void failManyEntries() { fail("the archive holds more than " + std::to_string(kMaxEntries) + " entries"); }

// The name up to its first "/".
std::string topOf(const std::string &name) { return name.substr(0, name.find('/')); }

struct Entry {
    std::string name; // its parts joined by "/"
    int type = 0; // AE_IFREG, AE_IFDIR or AE_IFLNK
    la_int64_t size = 0;
    std::string target; // of a link
    mode_t perm = 0;
};

// An entry as the archive states it, or a failure for one that is no plain
// file, folder or link, or whose name could leave the folder.
Entry describe(archive_entry *header)
{
    const char *raw = archive_entry_pathname(header);
    if (!raw || !*raw)
        fail("an entry has no name");
    if (::strnlen(raw, kMaxName + 1) > kMaxName)
        fail("an entry's name is longer than " + std::to_string(kMaxName) + " bytes");
    const std::string name = raw;
    if (name.front() == '/')
        fail("an entry has an absolute name: " + name);
    Entry e;
    e.type = int(archive_entry_filetype(header));
    const Parts parts = split(name);
    if (parts.empty())
        fail("an entry has no name");
    if (parts.size() - (e.type == AE_IFDIR ? 0 : 1) > kMaxFolders)
        fail("an entry's name is deeper than " + std::to_string(kMaxFolders) + " folders");
    if (std::find(parts.begin(), parts.end(), "..") != parts.end())
        fail("an entry leaves the folder: " + name);
    e.name = join(parts, parts.size());
    if (archive_entry_hardlink(header))
        fail("an entry is a hard link: " + name);
    e.perm = archive_entry_perm(header);
    switch (e.type) {
    case AE_IFREG:
        if (!archive_entry_size_is_set(header) || archive_entry_size(header) < 0)
            fail("an entry states no size: " + name);
        e.size = archive_entry_size(header);
        break;
    case AE_IFDIR:
        break;
    case AE_IFLNK: {
        const char *target = archive_entry_symlink(header);
        if (!target || !*target)
            fail("a link has no target: " + name);
        e.target = target;
        if (e.target.size() > kMaxLinkTarget)
            fail("a link target is longer than 4096 bytes: " + name);
        e.size = la_int64_t(e.target.size());
        break;
    }
    default:
        fail("an entry is no file, folder or link: " + name);
    }
    return e;
}

using Archive = std::unique_ptr<archive, int (*)(archive *)>;

Archive openZip(const QString &path)
{
    Archive reader(archive_read_new(), archive_read_free);
    if (!reader)
        fail("out of memory");
    archive_read_support_format_zip_seekable(reader.get());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(path).constData(), 65536) != ARCHIVE_OK)
        fail("not a ZIP archive: " + errorOf(reader.get()));
    return reader;
}

// The next entry's header, or null at the end.
archive_entry *nextHeader(archive *reader)
{
    archive_entry *header = nullptr;
    const int rc = archive_read_next_header(reader, &header);
    if (rc == ARCHIVE_EOF)
        return nullptr;
    if (rc != ARCHIVE_OK)
        fail("the archive is damaged: " + errorOf(reader));
    return header;
}

// Counts the central-directory records the file could hold, wherever the
// end records put the directory and whatever shifts it: every record the
// reader takes in starts with its signature, at a place of its own, so no
// more records can be read than the file holds signatures. Refuses the
// archive once they pass kMaxEntries, before the reader takes them in (the
// reader keeps records that share one local header, yet gives only one).
// The file is read once, in pieces, in time bounded by its size; a real
// archive's data holds the signature by chance only rarely.
void refuseManyEntries(const QString &zipPath)
{
    QFile file(zipPath);
    if (!file.open(QIODevice::ReadOnly))
        fail("cannot read the archive: " + file.errorString().toStdString());
    static constexpr char kSignature[] = "PK\x01\x02";
    constexpr qsizetype kOverlap = 3;
    std::vector<char> buffer(1 << 20);
    qsizetype kept = 0; // bytes carried over from the last piece
    size_t count = 0;
    for (;;) {
        const qint64 n = file.read(buffer.data() + kept, qint64(buffer.size()) - kept);
        if (n < 0)
            fail("cannot read the archive: " + file.errorString().toStdString());
        if (n == 0)
            break;
        const char *begin = buffer.data();
        const char *end = begin + kept + n;
        for (const char *at = begin; (at = static_cast<const char *>(::memmem(at, size_t(end - at), kSignature, 4)));
             at += 4) {
            if (++count > kMaxEntries)
                failManyEntries();
        }
        // A signature cut at the end of this piece is found whole in the next.
        kept = std::min<qsizetype>(kOverlap, end - begin);
        std::memmove(buffer.data(), end - kept, size_t(kept));
    }
}

// "/" sorts before every other byte: each name is then followed by the names below it.
bool sortsBefore(const std::string &a, const std::string &b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto rank = [](char c) { return c == '/' ? 0 : int(static_cast<unsigned char>(c)) + 1; };
        return rank(x) < rank(y);
    });
}

// The folders an entry's name makes: every part of a folder, every part
// but the last of anything else.
size_t foldersOf(const Entry &e)
{
    return size_t(std::count(e.name.begin(), e.name.end(), '/')) + (e.type == AE_IFDIR ? 1 : 0);
}

// The leading folders two names share.
size_t sharedFolders(const Entry &a, const Entry &b)
{
    const std::string &x = a.name;
    const std::string &y = b.name;
    const size_t same = size_t(std::mismatch(x.begin(), x.end(), y.begin(), y.end()).first - x.begin());
    size_t parts = size_t(std::count(x.begin(), x.begin() + ptrdiff_t(same), '/'));
    const auto endsPart = [same](const std::string &s) { return same == s.size() || s[same] == '/'; };
    if (same > 0 && endsPart(x) && endsPart(y))
        ++parts;
    return std::min({parts, foldersOf(a), foldersOf(b)});
}

// Two entries of one name, an entry below a file or a link, or names that
// make more than kMaxImpliedFolders folders together. Sorted, so that no
// folder along a name is kept apart from the names themselves: the names
// below a folder then follow one another, and each name makes only the
// folders it does not share with the one before.
void refuseClashes(const std::vector<Entry> &entries)
{
    std::vector<const Entry *> sorted;
    sorted.reserve(entries.size());
    for (const Entry &e : entries)
        sorted.push_back(&e);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Entry *a, const Entry *b) { return sortsBefore(a->name, b->name); });
    size_t folders = sorted.empty() ? 0 : foldersOf(*sorted.front());
    for (size_t i = 1; i < sorted.size(); ++i) {
        const std::string &above = sorted[i - 1]->name;
        const std::string &next = sorted[i]->name;
        if (next == above)
            fail("two entries of one name: " + above);
        const bool below = next.size() > above.size() && next[above.size()] == '/' && next.starts_with(above);
        if (below && sorted[i - 1]->type != AE_IFDIR)
            fail("a name is both a file and a folder: " + above);
        folders += foldersOf(*sorted[i]) - sharedFolders(*sorted[i - 1], *sorted[i]);
    }
    if (folders > kMaxImpliedFolders)
        fail("the archive's names make more than " + std::to_string(kMaxImpliedFolders) + " folders");
}

// Reads every header, without writing, and checks the archive as a whole.
std::vector<Entry> survey(const QString &zipPath, qint64 maxBytes)
{
    refuseManyEntries(zipPath);
    std::vector<Entry> entries;
    qint64 total = 0;
    Archive reader = openZip(zipPath);
    while (archive_entry *header = nextHeader(reader.get())) {
        if (entries.size() == kMaxEntries)
            failManyEntries();
        Entry e = describe(header);
        if (e.size > maxBytes - total)
            fail("the archive unpacks to more than " + std::to_string(maxBytes) + " bytes");
        total += e.size;
        entries.push_back(std::move(e));
        if (archive_read_data_skip(reader.get()) != ARCHIVE_OK)
            fail("the archive is damaged: " + errorOf(reader.get()));
    }
    refuseClashes(entries);
    return entries;
}

constexpr char kStagePrefix[] = ".updater-unpack-";

// The name mkdtemp gives a folder of ours: the prefix and six letters or digits.
bool isStageName(const std::string &name)
{
    const std::string_view prefix = kStagePrefix;
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix))
        return false;
    return std::all_of(name.begin() + ptrdiff_t(prefix.size()), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// The folder at `path`, opened without following a link and locked for this
// open alone; -1 when it is gone, no folder, or locked by an unpack that runs.
// Where the file system takes no locks, `unlockable` tells so, and the folder
// is opened without one.
int lockFolder(const std::string &path, bool *unlockable = nullptr)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!locked && errno != EWOULDBLOCK && unlockable)
        *unlockable = true;
    // Still the folder at that name once locked: a sweep may have taken it in between.
    struct stat held, there;
    if ((!locked && !(unlockable && *unlockable)) || ::fstat(fd, &held) != 0 || ::lstat(path.c_str(), &there) != 0 ||
        held.st_dev != there.st_dev || held.st_ino != there.st_ino) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Removes what unpacks killed on the way left in `parent`: folders of our
// name that no running unpack, of this program or another, holds locked.
void removeDeadStages(const std::string &parent)
{
    std::error_code ec;
    std::vector<std::string> dead;
    for (std::filesystem::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        if (isStageName(it->path().filename().string()))
            dead.push_back(it->path().string());
    }
    for (const std::string &path : dead) {
        const int fd = lockFolder(path);
        if (fd < 0)
            continue;
        // Held while it goes, so that no unpack takes the name for its own meanwhile.
        std::filesystem::remove_all(path, ec);
        ::close(fd);
    }
}

// A folder of our own, removed with everything in it (links, not their
// targets). Locked while it lives, so that a sweep of another unpack leaves it.
struct Stage {
    std::string path;
    int fd = -1;
    explicit Stage(const std::string &parent)
    {
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            std::string name = parent + '/' + kStagePrefix + "XXXXXX";
            if (!::mkdtemp(name.data()))
                fail("cannot create a temporary folder in " + parent + ": " + std::generic_category().message(errno));
            // A sweep that locked it first removes it itself; where nothing
            // can be locked, no sweep removes anything.
            bool unlockable = false;
            fd = lockFolder(name, &unlockable);
            if (fd >= 0)
                path = name;
        }
        if (fd < 0)
            fail("cannot lock a temporary folder in " + parent);
    }
    ~Stage()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        ::close(fd);
    }
    Stage(const Stage &) = delete;
    Stage &operator=(const Stage &) = delete;
};

void makeFolder(const std::string &path)
{
    if (::mkdir(path.c_str(), 0700) != 0)
        fail("cannot create " + path + ": " + std::generic_category().message(errno));
}

void writeHeader(archive *writer, const std::string &path, const Entry &e)
{
    std::unique_ptr<archive_entry, void (*)(archive_entry *)> out(archive_entry_new(), archive_entry_free);
    archive_entry_set_pathname(out.get(), path.c_str());
    archive_entry_set_filetype(out.get(), unsigned(e.type));
    if (e.type == AE_IFREG) {
        // Readable and writable by the user; execute and read bits as the archive gives them.
        archive_entry_set_perm(out.get(), 0600 | (e.perm & 0155));
        archive_entry_set_size(out.get(), e.size);
    } else if (e.type == AE_IFDIR) {
        archive_entry_set_perm(out.get(), 0755);
    } else {
        archive_entry_set_perm(out.get(), 0777);
        archive_entry_set_symlink(out.get(), e.target.c_str());
    }
    if (archive_write_header(writer, out.get()) != ARCHIVE_OK)
        fail("cannot unpack " + e.name + ": " + errorOf(writer));
}

// Follows the link at `link` (under `root`) as the system would: true when
// every step stays inside `root` and the last one reaches something there.
// Each part visited and each link followed spends one of `budget`, shared by
// all the links of an archive, so long chains of long targets cost no more
// than that many steps.
bool endsInside(const std::string &root, const Parts &link, long &budget)
{
    // The path walked so far, and where each of its parts ends in it.
    std::string path = root;
    std::vector<size_t> ends;
    const auto enter = [&](const std::string &part) {
        path += '/';
        path += part;
        ends.push_back(path.size());
    };
    const auto leave = [&] {
        ends.pop_back();
        path.resize(ends.empty() ? root.size() : ends.back());
    };
    for (size_t i = 0; i + 1 < link.size(); ++i)
        enter(link[i]);
    std::deque<std::string> pending;
    int hops = 0;
    const auto follow = [&](const std::string &at) {
        if (++hops > kMaxLinkHops)
            return false;
        std::string target(kMaxLinkTarget + 1, '\0');
        const ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
        if (n <= 0 || size_t(n) > kMaxLinkTarget || target.front() == '/')
            return false;
        target.resize(size_t(n));
        const Parts parts = split(target);
        pending.insert(pending.begin(), parts.begin(), parts.end());
        return true;
    };
    if (!follow(root + '/' + join(link, link.size())))
        return false;
    while (!pending.empty()) {
        if (--budget < 0)
            fail("the archive's links take more than " + std::to_string(kMaxLinkSteps) + " steps to check");
        const std::string part = pending.front();
        pending.pop_front();
        if (part == "..") {
            if (ends.empty())
                return false;
            leave();
            continue;
        }
        enter(part);
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0)
            return false;
        if (S_ISLNK(st.st_mode)) {
            const std::string at = path;
            leave();
            if (!follow(at))
                return false;
        } else if (!pending.empty() && !S_ISDIR(st.st_mode)) {
            return false;
        }
    }
    return true;
}

// Unpacks every entry under `root`, links last, and checks the links.
void unpack(const QString &zipPath, const std::vector<Entry> &entries, const std::string &root, qint64 maxBytes)
{
    Archive writer(archive_write_disk_new(), archive_write_free);
    if (!writer)
        fail("out of memory");
    // Names are made absolute under `root`, which holds no link, after the
    // archive's own names were refused when absolute.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT);
    Archive reader = openZip(zipPath);
    std::vector<char> buffer(65536);
    std::vector<const Entry *> links;
    qint64 total = 0;
    for (const Entry &e : entries) {
        archive_entry *header = nextHeader(reader.get());
        if (!header)
            fail("the archive is damaged: it ends early");
        const Entry again = describe(header);
        if (again.name != e.name || again.type != e.type || again.size != e.size)
            fail("the archive is damaged at " + e.name);
        if (e.type == AE_IFLNK) {
            links.push_back(&e);
            continue;
        }
        const std::string path = root + '/' + e.name;
        writeHeader(writer.get(), path, e);
        if (e.type == AE_IFREG) {
            la_int64_t written = 0;
            for (;;) {
                // One byte more than is left shows an entry longer than it states.
                const size_t want = size_t(std::min<la_int64_t>(la_int64_t(buffer.size()), e.size - written + 1));
                const la_ssize_t n = archive_read_data(reader.get(), buffer.data(), want);
                if (n < 0)
                    fail("the archive is damaged at " + e.name + ": " + errorOf(reader.get()));
                if (n == 0)
                    break;
                written += n;
                total += n;
                if (written > e.size)
                    fail("an entry is longer than it states: " + e.name);
                if (total > maxBytes)
                    fail("the archive unpacks to more than " + std::to_string(maxBytes) + " bytes");
                if (archive_write_data(writer.get(), buffer.data(), size_t(n)) != n)
                    fail("cannot write " + path + ": " + errorOf(writer.get()));
            }
            if (written != e.size)
                fail("the archive is damaged at " + e.name + ": it is shorter than it states");
        }
        if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK)
            fail("cannot unpack " + e.name + ": " + errorOf(writer.get()));
    }
    if (nextHeader(reader.get()))
        fail("the archive is damaged: it holds more entries than it lists");
    // Made after every file and folder, so no entry was written through one.
    for (const Entry *e : links) {
        writeHeader(writer.get(), root + '/' + e->name, *e);
        if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK)
            fail("cannot unpack " + e->name + ": " + errorOf(writer.get()));
    }
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        fail("cannot unpack: " + errorOf(writer.get()));
    long budget = kMaxLinkSteps;
    for (const Entry *e : links) {
        if (!endsInside(root, split(e->name), budget))
            fail("a link leaves the folder: " + e->name + " -> " + e->target);
    }
}

// Moves each name from `from` into `to`, what had that name in `to` going to
// `aside`; on a failure every move made is undone.
void moveInto(const std::vector<std::string> &names, const std::string &from, const std::string &to,
              const std::string &aside)
{
    struct Move {
        std::string from, to;
    };
    std::vector<Move> done;
    const auto move = [&](const std::string &a, const std::string &b) {
        if (::rename(a.c_str(), b.c_str()) == 0) {
            done.push_back({a, b});
            return;
        }
        const std::string why = std::generic_category().message(errno);
        for (auto it = done.rbegin(); it != done.rend(); ++it)
            ::rename(it->to.c_str(), it->from.c_str());
        fail("cannot move " + a + " to " + b + ": " + why);
    };
    for (const std::string &name : names) {
        struct stat st;
        if (::lstat((to + '/' + name).c_str(), &st) == 0)
            move(to + '/' + name, aside + '/' + name);
        move(from + '/' + name, to + '/' + name);
    }
}

} // namespace

void extractZip(const QString &zipPath, const QString &folder, const QSet<QString> &keep, qint64 maxBytes)
{
    // Two pages opened at once must not interleave their moves.
    static std::mutex oneAtATime;
    const std::lock_guard<std::mutex> lock(oneAtATime);
    const std::vector<Entry> entries = survey(zipPath, maxBytes);

    if (!tavrik::makeFolders(folder))
        fail("cannot create " + folder.toStdString());
    // Beside the folder's real place, so that the moves stay on one file system.
    const QString target = QFileInfo(folder).canonicalFilePath();
    if (target.isEmpty())
        fail("cannot find " + folder.toStdString());
    const std::string to = QFile::encodeName(target).toStdString();
    const std::string parent = QFile::encodeName(QFileInfo(target).path()).toStdString();
    removeDeadStages(parent);
    const Stage stage(parent);
    const std::string root = stage.path + "/new";
    const std::string aside = stage.path + "/old";
    makeFolder(root);
    makeFolder(aside);
    unpack(zipPath, entries, root, maxBytes);

    // Every top-level name once, in archive order, but for the kept ones.
    std::set<std::string> kept;
    for (const QString &name : keep)
        kept.insert(QFile::encodeName(name).toStdString());
    std::vector<std::string> names;
    for (const Entry &e : entries) {
        if (std::string top = topOf(e.name); kept.insert(top).second)
            names.push_back(std::move(top));
    }
    moveInto(names, root, to, aside);
}
