#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <linux/fs.h>
#include <map>
#include <optional>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "common/async.h"
#include "common/func.h"
#include "common/kept_file.h"
#include "common/logger.h"
#include "support/capture.h"
#include "support/kept_files.h"
#include "support/test_env.h"

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Log, EntriesCarryTheTimeAndTheLast500AreKept)
{
    int published = 0;
    // Connected for this case alone: the lambda writes into its frame.
    QObject scope;
    QObject::connect(AppLogger::controller(), &AppLogController::published, &scope,
                     [&](const QStringList &logs) { published = int(logs.size()); });
    for (int i = 1; i <= 600; ++i)
        AppLogger::log(QStringLiteral("entry %1").arg(i));
    const QStringList &logs = AppLogger::logs();
    ASSERT_EQ(logs.size(), 500);
    EXPECT_EQ(published, 500);
    static const QRegularExpression form(QStringLiteral("^\\[([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]\\] entry 101$"));
    EXPECT_TRUE(form.match(logs.first()).hasMatch()) << logs.first().toStdString();
    EXPECT_TRUE(logs.last().endsWith(QStringLiteral("] entry 600")));
}

TEST(Log, EntryIsAlsoPrintedWithoutItsTime)
{
    testenv::Capture capture;
    AppLogger::log(QStringLiteral("openError"));
    EXPECT_EQ(capture.console(), QStringList{QStringLiteral("openError")});
}

TEST(LogExport, WritesTheEntriesUnderTheTimeStampedName)
{
    QDir().mkpath(testenv::dataFolder());
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QString path = testenv::run(exportLogToFile({QStringLiteral("[09:05:03] openError"), QStringLiteral("[09:05:04] ü")}));
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    EXPECT_EQ(QFileInfo(path).absolutePath(), testenv::dataFolder());
    static const QRegularExpression name(QStringLiteral("^debug_log_(\\d{8}_\\d{6})\\.txt$"));
    const auto m = name.match(QFileInfo(path).fileName());
    ASSERT_TRUE(m.hasMatch()) << path.toStdString();
    const QDateTime stamp = QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMdd_HHmmss"));
    EXPECT_GE(stamp, before.addMSecs(-before.time().msec()));
    EXPECT_LE(stamp, after);
    EXPECT_EQ(readBytes(path), QByteArray("[09:05:03] openError\n[09:05:04] \xc3\xbc"));
}

TEST(LogExport, EmptyLogGivesEmptyFileAndLoggerExportsItsOwnEntries)
{
    QDir().mkpath(testenv::dataFolder());
    const QString empty = testenv::run(exportLogToFile({}));
    EXPECT_TRUE(QFileInfo::exists(empty));
    EXPECT_EQ(readBytes(empty), QByteArray());
    QFile::remove(empty);

    AppLogger::log(QStringLiteral("first"));
    AppLogger::log(QStringLiteral("second"));
    const QString path = AppLogger::exportToFile();
    EXPECT_EQ(QString::fromUtf8(readBytes(path)), AppLogger::logs().join(QLatin1Char('\n')));
}

// The export's name stands for this second: links planted at the names of the
// next few seconds are replaced, their target untouched.
TEST(LogExport, ALinkAtTheExportNameIsReplacedNotWrittenThrough)
{
    QDir().mkpath(testenv::dataFolder());
    const QDateTime now = QDateTime::currentDateTime();
    QStringList sentinels;
    for (int s = 0; s < 5; ++s) {
        const QDateTime t = now.addSecs(s);
        const QString name = "debug_log_" + QString::number(t.date().year()) + t.toString("MMdd_HHmmss") + ".txt";
        sentinels << testenv::linkToSentinel(testenv::dataFolder() + "/" + name);
    }
    const QString path = testenv::run(exportLogToFile({QStringLiteral("entry")}));
    EXPECT_EQ(readBytes(path), QByteArray("entry"));
    const int at = int(sentinels.indexOf(testenv::home() + "/outside/" + QFileInfo(path).fileName() + ".sentinel"));
    ASSERT_GE(at, 0) << path.toStdString();
    testenv::expectSavedBeside(path, sentinels[at]);
    for (const QString &sentinel : sentinels)
        EXPECT_EQ(testenv::bytesOf(sentinel), testenv::kSentinelBytes);
}

TEST(LogExport, MissingDataFolderRaisesTheExportError)
{
    ASSERT_FALSE(QFileInfo::exists(testenv::dataFolder()));
    try {
        testenv::run(exportLogToFile({QStringLiteral("x")}));
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Failed to export log: "))) << e.what();
    }
    EXPECT_THROW(AppLogger::exportToFile(), std::runtime_error);
    EXPECT_FALSE(QFileInfo::exists(testenv::dataFolder()));
}

TEST(Files, DataFolderIsBelowTheDocumentsFolder)
{
    EXPECT_EQ(testenv::run(getCurrentFolder()), testenv::documents() + QStringLiteral("/tavriksettingtool"));
    EXPECT_FALSE(QFileInfo::exists(testenv::dataFolder()));
}

TEST(Files, ReadFileGivesTheTextOrNothing)
{
    const QString path = testenv::home() + QStringLiteral("/a.txt");
    EXPECT_EQ(testenv::run(ReadFile(path, 1024)), QString());
    writeFile(path, "caf\xc3\xa9\nline;\r\n");
    EXPECT_EQ(testenv::run(ReadFile(path, 1024)), QStringLiteral("café\nline;\r\n"));
    writeFile(path, "bad \xff byte");
    EXPECT_THROW(testenv::run(ReadFile(path, 1024)), std::exception);
}

TEST(LegacyFolders, AreMovedIntoUserWithTheirFiles)
{
    const QString base = testenv::dataFolder();
    writeFile(base + QStringLiteral("/preset/tavrik-corvel/set1"), QByteArray("\x00\x01preset", 8));
    writeFile(base + QStringLiteral("/macro/tavrik-gallix/01"), "macro one");
    QDir().mkpath(base + QStringLiteral("/macro/empty-sub"));
    writeFile(base + QStringLiteral("/user/macro/tavrik-gallix/01"), "older copy");
    writeFile(base + QStringLiteral("/user/macro/tavrik-gallix/02"), "kept");

    testenv::Capture capture;
    testenv::run(moveOldFolders());

    EXPECT_EQ(readBytes(base + QStringLiteral("/user/preset/tavrik-corvel/set1")), QByteArray("\x00\x01preset", 8));
    EXPECT_EQ(readBytes(base + QStringLiteral("/user/macro/tavrik-gallix/01")), QByteArray("macro one"));
    EXPECT_EQ(readBytes(base + QStringLiteral("/user/macro/tavrik-gallix/02")), QByteArray("kept"));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/preset")));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/macro")));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/user/macro/empty-sub")));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/user/firmware")));
    EXPECT_EQ(capture.consoleOnly(),
              (QStringList{QStringLiteral("フォルダを移動します:macro"), QStringLiteral("フォルダを移動します:preset")}));
}

// The copies keep what their files allow less the starting mask, whatever
// the mask is while they are made.
TEST(LegacyFolders, CopiesKeepTheirPermissionsLessTheStartingMask)
{
    const QString base = testenv::dataFolder();
    struct Case {
        const char *name;
        mode_t before, after;
    };
    const Case cases[] = {{"open", 0666, 0644}, {"private", 0600, 0600}, {"tool", 0775, 0755}, {"read-only", 0444, 0444}};
    for (const Case &c : cases) {
        const QString path = base + "/firmware/tavrik-gallix/" + c.name;
        writeFile(path, c.name);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.before), 0);
    }
    const testenv::StartingMask starting(022);
    // What libarchive's disk writer leaves for a moment.
    const mode_t moment = ::umask(0);
    testenv::run(moveOldFolders());
    ::umask(moment);
    for (const char *folder : {"/user", "/user/firmware", "/user/firmware/tavrik-gallix"})
        EXPECT_EQ(testenv::modeOf(base + folder), 0755u) << folder;
    for (const Case &c : cases) {
        const QString path = base + "/user/firmware/tavrik-gallix/" + c.name;
        EXPECT_EQ(readBytes(path), QByteArray(c.name)) << c.name;
        EXPECT_EQ(testenv::modeOf(path), c.after) << c.name;
    }
    EXPECT_FALSE(QFileInfo::exists(base + "/firmware"));
}

TEST(LegacyFolders, WithoutAnyOnlyUserIsCreated)
{
    testenv::Capture capture;
    testenv::run(moveOldFolders());
    EXPECT_TRUE(QFileInfo(testenv::dataFolder() + QStringLiteral("/user")).isDir());
    EXPECT_EQ(QDir(testenv::dataFolder() + QStringLiteral("/user")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList());
    EXPECT_TRUE(capture.console().isEmpty());
}

// A folder whose move fails is reported, stays where it was, and the others
// still move: a file in the way of its new folder, or a plain file in place
// of the legacy folder.
TEST(LegacyFolders, AFailedFolderIsReportedAndTheOthersStillMove)
{
    struct Case {
        const char *name;
        std::vector<std::pair<QString, QByteArray>> files;
        QString kept; // what stays in place after the failure
    };
    const Case cases[] = {
        {"firmware",
         {{"/firmware/tavrik-pirok/fw.hex", "hex"}, {"/user/firmware", "in the way"}},
         "/firmware/tavrik-pirok/fw.hex"},
        {"macro", {{"/macro", "not a folder"}}, "/macro"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString base = testenv::dataFolder();
        QDir(base).removeRecursively();
        for (const auto &[path, bytes] : c.files)
            writeFile(base + path, bytes);
        writeFile(base + QStringLiteral("/preset/p"), "p");

        testenv::Capture capture;
        testenv::run(moveOldFolders());

        const QStringList errors = capture.linesStarting(QStringLiteral("移動エラー:"));
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].startsWith(QStringLiteral("移動エラー:") + QLatin1String(c.name) + QStringLiteral(" - ")))
            << errors[0].toStdString();
        EXPECT_TRUE(QFileInfo::exists(base + c.kept));
        EXPECT_EQ(readBytes(base + QStringLiteral("/user/preset/p")), QByteArray("p"));
        EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/preset")));
    }
}

// Every file a user put in a legacy folder is moved and stays, hidden ones
// and short words of the writer's old form among them, through the copies
// and through a later save in its folder; what stood at a target and was not
// in the legacy folder stays too. A file of the writer's own form is a write
// that never ended: it goes with the old folder.
TEST(LegacyFolders, EveryFileAUserPutThereIsMovedAndKept)
{
    const QString base = testenv::dataFolder();
    const QStringList names{".tavrik-backup.tmp", ".tavrik-notes.tmp", ".tavrik-2kq8x0m1vz7.tmp", ".hidden", "set1"};
    for (const QString &name : names)
        writeFile(base + "/preset/tavrik-corvel/" + name, name.toUtf8());
    testenv::plantLeftover(base + "/preset/tavrik-corvel", "dead write");
    writeFile(base + "/user/preset/tavrik-corvel/.tavrik-old.tmp", "already there");

    testenv::Capture capture;
    testenv::run(moveOldFolders());
    EXPECT_TRUE(capture.linesStarting(QStringLiteral("移動エラー:")).isEmpty());

    const QString moved = base + "/user/preset/tavrik-corvel";
    const auto expectKept = [&] {
        for (const QString &name : names)
            EXPECT_EQ(readBytes(moved + "/" + name), name.toUtf8()) << name.toStdString();
        EXPECT_EQ(readBytes(moved + "/.tavrik-old.tmp"), "already there");
        EXPECT_EQ(QDir(moved).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
                  names.size() + 1);
    };
    expectKept();
    EXPECT_FALSE(QFileInfo::exists(base + "/preset"));
    EXPECT_EQ(tavrik::writeWholeFile(moved + "/set1", "set1"), QString());
    expectKept();
    EXPECT_EQ(tavrik::listInNameOrder(moved).size(), names.size() + 1);
}

// A copy that fails part way (the source cannot be read: /proc/self/mem
// refuses a read at offset 0) leaves the file at its target as it was, and
// nothing beside it; the old folder stays for the next start.
TEST(LegacyFolders, AFailedCopyKeepsTheFileAtItsTarget)
{
    const QString base = testenv::dataFolder();
    const QString source = base + "/macro/tavrik-gallix/01";
    QDir().mkpath(QFileInfo(source).absolutePath());
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), source));
    {
        QFile unreadable(source);
        ASSERT_TRUE(unreadable.open(QIODevice::ReadOnly));
        ASSERT_TRUE(unreadable.read(16).isEmpty());
        ASSERT_NE(unreadable.error(), QFileDevice::NoError) << "the source must fail its read";
    }
    const QString target = base + "/user/macro/tavrik-gallix/01";
    writeFile(target, "the user's macro");

    testenv::Capture capture;
    testenv::run(moveOldFolders());

    const QStringList errors = capture.linesStarting(QStringLiteral("移動エラー:"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("移動エラー:macro - "))) << errors[0].toStdString();
    EXPECT_EQ(readBytes(target), "the user's macro");
    EXPECT_EQ(QDir(QFileInfo(target).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"01"});
    EXPECT_TRUE(QFileInfo(source).isSymLink());
}

namespace {

// Everything below a path, links not followed: "relative kind", a file with
// its mode and bytes, a link with what it points at. Nothing when it is missing.
QStringList treeOf(const QString &top)
{
    QStringList out;
    const std::function<void(const QString &, const QString &)> walk = [&](const QString &path, const QString &rel) {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return;
        const QString mode = QString::number(st.st_mode & 07777, 8);
        if (S_ISLNK(st.st_mode)) {
            out << rel + " link " + QFile::symLinkTarget(path);
        } else if (S_ISREG(st.st_mode)) {
            out << rel + " file " + mode + " " + QString::fromUtf8(readBytes(path));
        } else if (S_ISDIR(st.st_mode)) {
            out << rel + " folder " + mode;
            for (const QString &name : testenv::entriesOf(path))
                walk(path + "/" + name, rel + "/" + name);
        } else {
            out << rel + " other";
        }
    };
    walk(top, QString());
    return out;
}

// Bytes this process has handed to write() so far; -1 where the system does not say.
qint64 bytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// Caps the size of any file the process writes, so that a copy of an endless
// device fails instead of filling the disk; the limit before comes back at the end.
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit cap = before_;
        cap.rlim_cur = std::min(bytes, before_.rlim_max);
        ::setrlimit(RLIMIT_FSIZE, &cap);
    }
    ~FileSizeCap()
    {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeCap(const FileSizeCap &) = delete;
    FileSizeCap &operator=(const FileSizeCap &) = delete;

private:
    rlimit before_ {};
    void (*oldHandler_)(int) = SIG_DFL;
};

bool makeSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (size_t(name.size()) >= sizeof address.sun_path) {
        ::close(fd);
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const bool ok = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

} // namespace

// An old folder whose move cannot be finished, two starts in a row: every
// file that can be moved leaves the old folder at the first, so the second
// copies nothing over what the user saved meanwhile; what cannot be moved
// stays with its error; nothing outside the data folder changes (a second
// name of a file there keeps its mode), and what a link points at is copied,
// never removed, never read past its size or when it is no regular file. A
// link is copied before the file it names moves; one to a folder of "user" or
// of the old folder adds nothing.
TEST(LegacyFolders, APartialMoveNeverUndoesALaterSave)
{
    const QString base = testenv::dataFolder();
    const QString outside = testenv::home() + "/outside";
    const QString old = base + "/preset";
    const QString device = "/tavrik-sundra2";
    const auto putPresets = [](const QString &folder) {
        for (int i = 0; i < 12; ++i)
            writeFile(folder + QStringLiteral("/p%1.dat").arg(i, 2, 10, QLatin1Char('0')),
                      QStringLiteral("old %1").arg(i).toUtf8());
    };
    const auto link = [](const QString &target, const QString &path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(QFile::link(target, path)) << path.toStdString();
    };
    // As written: a relative link stays relative.
    const auto relativeLink = [](const QByteArray &target, const QString &path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_EQ(::symlink(target.constData(), QFile::encodeName(path).constData()), 0) << path.toStdString();
    };
    const QString ePreset = QRegularExpression::escape("移動エラー:preset - ");
    const auto esc = [](const QString &text) { return QRegularExpression::escape(text); };
    QTemporaryDir otherFileSystem(QStringLiteral("/dev/shm/tavrik-test-XXXXXX"));
    struct Case {
        const char *name;
        std::function<void()> plant;
        // What the old folder holds after each start.
        QStringList stays;
        // The error lines of each start, as patterns.
        QStringList errors;
        // What else is copied below user/preset.
        QStringList copied = {};
    };
    const QString missing = outside + "/missing";
    const QString outsideReal = QFileInfo(testenv::home()).canonicalFilePath() + "/outside";
    const Case cases[] = {
        {"a link to a missing file",
         [&] {
             putPresets(old + device);
             link(missing, old + device + "/broken.dat");
         },
         {" folder 755", device + " folder 755", device + "/broken.dat link " + missing},
         {ePreset + esc("Cannot copy " + old + device + "/broken.dat: No such file or directory")}},
        {"a file that cannot be read, and one of mode 0",
         [&] {
             putPresets(old + device);
             ASSERT_EQ(::chmod(QFile::encodeName(old + device + "/p03.dat").constData(), 0), 0);
             link("/proc/self/mem", old + device + "/unreadable.dat");
         },
         {" folder 755", device + " folder 755", device + "/unreadable.dat link /proc/self/mem"},
         {ePreset + esc("Cannot copy " + old + device + "/unreadable.dat: ") + ".+"}},
        {"a link to /dev/zero, a pipe, a socket and a link to the pipe",
         [&] {
             putPresets(old + device);
             link("/dev/zero", old + device + "/zero.dat");
             ASSERT_EQ(::mkfifo(QFile::encodeName(old + device + "/fifo").constData(), 0644), 0);
             link(old + device + "/fifo", old + device + "/fifo.dat");
             ASSERT_TRUE(makeSocket(old + device + "/socket"));
         },
         {" folder 755", device + " folder 755", device + "/fifo other", device + "/fifo.dat link " + old + device + "/fifo",
          device + "/socket other", device + "/zero.dat link /dev/zero"},
         {ePreset + esc("Cannot move " + old + device + "/fifo: not a regular file"),
          ePreset + esc("Cannot move " + old + device + "/fifo.dat: not a regular file"),
          ePreset + esc("Cannot move " + old + device + "/socket: not a regular file"),
          ePreset + esc("Cannot move " + old + device + "/zero.dat: not a regular file")}},
        {"an old folder that is a link to a folder elsewhere",
         [&] {
             putPresets(outside + "/presets" + device);
             writeFile(outside + "/presets/sub/deeper/file", "deep");
             QDir().mkpath(outside + "/presets/empty");
             link(outside + "/presets", old);
         },
         {},
         {},
         {"/sub folder 755", "/sub/deeper folder 755", "/sub/deeper/file file 644 deep"}},
        {"that folder holding a link to a missing file",
         [&] {
             putPresets(outside + "/presets" + device);
             link(missing, outside + "/presets" + device + "/broken.dat");
             link(outside + "/presets", old);
         },
         // The link gives way to a folder that keeps only what is left.
         {" folder 755", device + " folder 755", device + "/broken.dat link " + outsideReal + "/presets" + device + "/broken.dat"},
         {ePreset + esc("Cannot copy ") + "(" + esc(outside + "/presets") + "|" + esc(old) + ")" +
          esc(device + "/broken.dat: No such file or directory")}},
        {"links to a file and to a folder elsewhere, and a link back up",
         [&] {
             putPresets(old + device);
             writeFile(outside + "/extra.dat", "extra");
             writeFile(outside + "/shared/s.dat", "shared");
             link(outside + "/extra.dat", old + "/extra.dat");
             link(outside + "/shared", old + "/shared");
             link(old, old + device + "/up");
             link(missing, old + "/broken.dat");
         },
         {" folder 755", "/broken.dat link " + missing},
         {ePreset + esc("Cannot copy " + old + "/broken.dat: No such file or directory")},
         {"/extra.dat file 644 extra", "/shared folder 755", "/shared/s.dat file 644 shared"}},
        {"a relative link listed after the file it names",
         [&] {
             putPresets(old + device);
             writeFile(old + "/sub/s1", "s1");
             relativeLink("s1", old + "/sub/z");
         },
         {},
         {},
         {"/sub folder 755", "/sub/s1 file 644 s1", "/sub/z file 644 s1"}},
        {"links to folders of user and of the old folder",
         [&] {
             putPresets(old + device);
             writeFile(old + "/sub/x", "x");
             link(base + "/user", old + "/to-user");
             relativeLink("../../user/preset", old + device + "/to-user-preset");
             relativeLink("sub", old + "/to-sub");
         },
         {},
         {},
         {"/sub folder 755", "/sub/x file 644 x"}},
        {"a link to /proc/self/pagemap, a regular file of size 0",
         [&] {
             putPresets(old + device);
             link("/proc/self/pagemap", old + device + "/pagemap.dat");
         },
         {" folder 755", device + " folder 755", device + "/pagemap.dat link /proc/self/pagemap"},
         {ePreset + esc("Cannot copy " + old + device + "/pagemap.dat: the file holds more than its size of 0 bytes")}},
        {"a file with a second name outside the data folder",
         [&] {
             putPresets(old + device);
             writeFile(outside + "/hard.dat", "hard");
             ASSERT_EQ(::chmod(QFile::encodeName(outside + "/hard.dat").constData(), 0666), 0);
             ASSERT_EQ(::link(QFile::encodeName(outside + "/hard.dat").constData(),
                              QFile::encodeName(old + "/hard.dat").constData()), 0);
         },
         {},
         {},
         {"/hard.dat file 644 hard"}},
        {"the new folder on another file system",
         [&] {
             putPresets(old + device);
             link(missing, old + device + "/broken.dat");
             link(otherFileSystem.path(), base + "/user/preset");
         },
         {" folder 755", device + " folder 755", device + "/broken.dat link " + missing},
         {ePreset + esc("Cannot copy " + old + device + "/broken.dat: No such file or directory")}},
    };
    const testenv::StartingMask starting(022);
    // Far above what the presets take; a copy of /dev/zero stops here.
    const FileSizeCap cap(32 << 20);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(base).removeRecursively();
        QDir(outside).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(outside));
        const bool another = QLatin1String(c.name) == QLatin1String("the new folder on another file system");
        if (another) {
            struct stat here {}, there {};
            if (!otherFileSystem.isValid() || ::stat(QFile::encodeName(outside).constData(), &here) != 0
                || ::stat(QFile::encodeName(otherFileSystem.path()).constData(), &there) != 0
                || here.st_dev == there.st_dev) {
                std::cout << "[ SKIPPED  ] " << c.name << ": no second file system at /dev/shm\n";
                continue;
            }
            QDir(otherFileSystem.path()).removeRecursively();
            QDir().mkpath(otherFileSystem.path());
        }
        c.plant();
        const QStringList outsideBefore = treeOf(outside);
        const QString moved = base + "/user/preset" + device;
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start == 1 ? "first start" : "second start");
            testenv::Capture capture;
            const qint64 before = bytesWritten();
            testenv::run(moveOldFolders());
            const qint64 written = bytesWritten() - before;
            if (before >= 0) {
                EXPECT_LT(written, 1 << 20) << "bytes written";
            }
            const QStringList errors = capture.linesStarting(QStringLiteral("移動エラー:"));
            ASSERT_EQ(errors.size(), c.errors.size()) << errors.join('\n').toStdString();
            for (qsizetype i = 0; i < errors.size(); ++i)
                EXPECT_TRUE(QRegularExpression("^" + c.errors[i] + "$").match(errors[i]).hasMatch())
                    << errors[i].toStdString();
            EXPECT_EQ(treeOf(old), c.stays);
            EXPECT_EQ(treeOf(outside), outsideBefore) << "nothing outside the data folder changes";
            for (int i = 0; i < 12; ++i) {
                const QString name = QStringLiteral("/p%1.dat").arg(i, 2, 10, QLatin1Char('0'));
                const bool saved = start == 2 && (i == 7 || i == 9 || i == 11);
                // A file of mode 0 moves too; only its owner's privileges read it.
                if (QFileInfo(moved + name).isReadable()) {
                    EXPECT_EQ(readBytes(moved + name), (saved ? QStringLiteral("new %1") : QStringLiteral("old %1")).arg(i).toUtf8())
                        << name.toStdString();
                } else {
                    EXPECT_TRUE(QFileInfo(moved + name).isFile()) << name.toStdString();
                }
            }
            QStringList rest = treeOf(base + "/user/preset");
            rest.removeIf([&](const QString &line) { return line.startsWith(device) || line.startsWith(" "); });
            EXPECT_EQ(rest, c.copied);
            // The user saves three presets anew.
            if (start == 1) {
                for (int i : {7, 9, 11})
                    EXPECT_EQ(tavrik::writeWholeFile(moved + QStringLiteral("/p%1.dat").arg(i, 2, 10, QLatin1Char('0')),
                                                     QStringLiteral("new %1").arg(i).toUtf8()),
                              QString());
            }
        }
        if (another) {
            EXPECT_TRUE(QFileInfo(base + "/user/preset").isSymLink());
            EXPECT_TRUE(QFileInfo(otherFileSystem.path() + device + "/p00.dat").isFile());
        }
    }
}

// A new folder that leads back into the old one (a link at user/macro, at
// user, or at a device folder below) moves nothing: a file renamed onto
// itself would have its only name removed. Each start says why, and what
// the user saves meanwhile stays.
TEST(LegacyFolders, ANewFolderLeadingBackIntoTheOldOneMovesNothing)
{
    const QString base = testenv::dataFolder();
    const QString old = base + "/macro";
    struct Case {
        const char *name;
        QString link;
        QByteArray target;
        QString refused; // the folder named in the error
    };
    const Case cases[] = {
        {"user/macro a link to ../macro", base + "/user/macro", "../macro", base + "/user/macro"},
        {"user a link to the data folder", base + "/user", QFile::encodeName(base), base + "/user/macro"},
        {"a device folder of user/macro a link into the old one", base + "/user/macro/tavrik-gallix",
         "../../macro/tavrik-gallix", base + "/user/macro/tavrik-gallix"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(base).removeRecursively();
        writeFile(old + "/tavrik-gallix/01", "one");
        writeFile(old + "/tavrik-gallix/02", "two");
        QDir().mkpath(QFileInfo(c.link).absolutePath());
        ASSERT_EQ(::symlink(c.target.constData(), QFile::encodeName(c.link).constData()), 0);
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start == 1 ? "first start" : "second start");
            testenv::Capture capture;
            testenv::run(moveOldFolders());
            EXPECT_EQ(capture.linesStarting(QStringLiteral("移動エラー:")),
                      QStringList{"移動エラー:macro - Cannot move into " + c.refused + ": it lies in " + old});
            EXPECT_EQ(readBytes(old + "/tavrik-gallix/01"), "one");
            EXPECT_EQ(readBytes(old + "/tavrik-gallix/02"), start == 1 ? "two" : "new two");
            EXPECT_EQ(testenv::entriesOf(old + "/tavrik-gallix"), (QStringList{"01", "02"}));
            // The user saves a macro anew, where the program keeps it.
            if (start == 1) {
                EXPECT_EQ(tavrik::writeWholeFile(base + "/user/macro/tavrik-gallix/02", "new two"), QString());
            }
        }
    }
}

// A name from an older system that is not UTF-8 (Shift-JIS) has no path the
// program could use: that file stays, named in the error by its bytes, and
// the others move.
TEST(LegacyFolders, ANameThatIsNotUtf8StaysAndIsNamed)
{
    const QString base = testenv::dataFolder();
    const QString old = base + "/macro/tavrik-gallix";
    writeFile(old + "/01", "one");
    const QByteArray unnamed = QFile::encodeName(old) + "/\x83\x7d\x83\x4e\x83\x8d"; // マクロ
    {
        const int fd = ::open(unnamed.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "sjis", 4), 4);
        ::close(fd);
    }
    // Removed by its bytes: the next case's fresh home could not name it.
    struct Remove {
        const QByteArray &path;
        ~Remove() { ::unlink(path.constData()); }
    } remove{unnamed};
    const QString moved = base + "/user/macro/tavrik-gallix/01";
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start == 1 ? "first start" : "second start");
        testenv::Capture capture;
        testenv::run(moveOldFolders());
        EXPECT_EQ(capture.linesStarting(QStringLiteral("移動エラー:")),
                  QStringList{"移動エラー:macro - Cannot move " + old + "/\\x83}\\x83N\\x83\\x8d: its name is not UTF-8"});
        struct stat st {};
        EXPECT_EQ(::stat(unnamed.constData(), &st), 0);
        EXPECT_EQ(st.st_size, 4);
        EXPECT_FALSE(QFileInfo::exists(old + "/01"));
        EXPECT_EQ(readBytes(moved), start == 1 ? "one" : "new one");
        if (start == 1) {
            EXPECT_EQ(tavrik::writeWholeFile(moved, "new one"), QString());
        }
    }
}

namespace {

// Sets or clears an inode flag (immutable, append-only); false where the
// system refuses it (no privilege, a file system without such flags).
bool setInodeFlag(const QString &path, int flag, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? flags | flag : flags & ~flag;
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Gives everything below a path (links themselves) to the user.
void giveTo(const QString &path, uid_t user)
{
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), user, user), 0) << path.toStdString();
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
        for (const QString &name : testenv::entriesOf(path))
            giveTo(path + "/" + name, user);
}

// A second file system for the new folder: /dev/shm where it is one.
bool isAnotherFileSystem(const QString &path, const QString &than)
{
    struct stat here {}, there {};
    return ::stat(QFile::encodeName(than).constData(), &here) == 0
           && ::stat(QFile::encodeName(path).constData(), &there) == 0 && here.st_dev != there.st_dev;
}

// The move run by the helper program in a process of its own, with HOME at
// home: as a user who is not root when one is given (through setpriv), and
// under the limits the modifier sets. Its console lines, and whether it ended
// by itself.
struct MoveProcess {
    QStringList lines;
    bool exited = false;
    int exitCode = -1;
};
MoveProcess runMoveProcess(const QString &home, std::optional<uid_t> user, std::function<void()> modifier = {},
                           const QStringList &arguments = {})
{
    const QString helper = qEnvironmentVariable("TAVRIK_TEST_LEGACY_MOVE");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    p.setProcessEnvironment(env);
    if (modifier)
        p.setChildProcessModifier(modifier);
    if (user) {
        const QString id = QString::number(*user);
        p.start("setpriv", QStringList{"--reuid=" + id, "--regid=" + id, "--clear-groups", helper} + arguments);
    } else {
        p.start(helper, arguments);
    }
    MoveProcess run;
    // Far above what a move of a few files takes on a loaded machine.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    run.exited = p.exitStatus() == QProcess::NormalExit && p.error() != QProcess::FailedToStart;
    run.exitCode = p.exitCode();
    run.lines = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    return run;
}

QStringList moveErrors(const QStringList &lines)
{
    QStringList errors = lines;
    errors.removeIf([](const QString &line) { return !line.startsWith(QStringLiteral("移動エラー:")); });
    return errors;
}

} // namespace

// A source the move cannot remove is never copied, so that no later start
// copies it again over what the user saved since: old folders owned by root
// with mode 0555 (a start with sudo leaves them) and the program run as the
// user, an immutable file, a file in an append-only folder; a file, a link
// to a file and a link to a folder each, on one file system and across two.
// Every start says why each stays.
TEST(LegacyFolders, ASourceThatCannotGoIsNeverCopied)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("TAVRIK_TEST_LEGACY_MOVE"));
    const bool root = ::geteuid() == 0;
    // The unprivileged user the move runs as; without root, this one.
    const std::optional<uid_t> user = root ? std::optional<uid_t>(65534) : std::nullopt;
    const uid_t owner = user.value_or(::geteuid());
    const MoveProcess probe = runMoveProcess(QDir::tempPath(), user, {}, {"--probe"});
    if (!probe.exited || probe.exitCode != 0)
        GTEST_SKIP() << "the move cannot run as an unprivileged user here: " << probe.lines.join('\n').toStdString();
    enum class Kind { RootOwned, Immutable, AppendOnly };
    struct Case {
        const char *name;
        Kind kind;
        bool otherFileSystem;
        QStringList failing; // what stays in the old device folder, in the order of its errors
    };
    const QStringList all{"dir", "file.dat", "p.dat"};
    const Case cases[] = {
        {"old folders owned by root, mode 0555", Kind::RootOwned, false, all},
        {"old folders owned by root, mode 0555, the new folder on another file system", Kind::RootOwned, true, all},
        {"an immutable file, the new folder on another file system", Kind::Immutable, true, {"p.dat"}},
        {"an append-only folder, the new folder on another file system", Kind::AppendOnly, true, all},
    };
    const testenv::StartingMask starting(022);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Reachable by the user the move runs as.
        QTemporaryDir home(QDir::tempPath() + "/tavrik-move-XXXXXX");
        QTemporaryDir otherFileSystem(QStringLiteral("/dev/shm/tavrik-move-XXXXXX"));
        ASSERT_TRUE(home.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(home.path()).constData(), 0755), 0);
        if (c.otherFileSystem && (!otherFileSystem.isValid() || !isAnotherFileSystem(otherFileSystem.path(), home.path()))) {
            std::cout << "[ SKIPPED  ] " << c.name << ": no second file system at /dev/shm\n";
            continue;
        }
        const QString base = home.path() + "/Documents/tavriksettingtool";
        const QString outside = home.path() + "/outside";
        const QString device = base + "/preset/tavrik-sundra2";
        const QString moved = base + "/user/preset/tavrik-sundra2";
        writeFile(device + "/p.dat", "old p");
        writeFile(outside + "/file.dat", "linked file");
        writeFile(outside + "/dir/f.dat", "linked folder");
        ASSERT_TRUE(QFile::link(outside + "/file.dat", device + "/file.dat"));
        ASSERT_TRUE(QFile::link(outside + "/dir", device + "/dir"));
        QDir().mkpath(base + "/user");
        if (c.otherFileSystem) {
            ASSERT_TRUE(QFile::link(otherFileSystem.path(), base + "/user/preset"));
        }
        // What each entry becomes below "user", and what the user saves there.
        const auto targetOf = [&](const QString &name) { return moved + "/" + name + (name == "dir" ? "/f.dat" : ""); };
        const std::map<QString, QByteArray> linked{{"dir", "linked folder"}, {"file.dat", "linked file"}, {"p.dat", "old p"}};
        giveTo(base, owner);
        if (c.otherFileSystem)
            giveTo(otherFileSystem.path(), owner);
        // Modes and flags come back before the folders go.
        struct Undo {
            std::vector<std::function<void()>> steps;
            ~Undo()
            {
                for (auto step = steps.rbegin(); step != steps.rend(); ++step)
                    (*step)();
            }
        } undo;
        if (c.kind == Kind::RootOwned) {
            if (root)
                giveTo(base + "/preset", 0);
            for (const QString &folder : {device, base + "/preset"}) {
                ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
                undo.steps.push_back([folder] { ::chmod(QFile::encodeName(folder).constData(), 0755); });
            }
        } else {
            const QString path = c.kind == Kind::Immutable ? device + "/p.dat" : device;
            const int flag = c.kind == Kind::Immutable ? FS_IMMUTABLE_FL : FS_APPEND_FL;
            if (!setInodeFlag(path, flag, true)) {
                std::cout << "[ SKIPPED  ] " << c.name << ": the system sets no such flag here\n";
                continue;
            }
            undo.steps.push_back([path, flag] { setInodeFlag(path, flag, false); });
        }
        const QString reason = QString::fromLocal8Bit(std::strerror(c.kind == Kind::RootOwned ? EACCES : EPERM));
        QStringList expected;
        for (const QString &name : c.failing)
            expected << "移動エラー:preset - Cannot move " + device + "/" + name + ": " + reason;
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start == 1 ? "first start" : "second start");
            const MoveProcess run = runMoveProcess(home.path(), user);
            ASSERT_TRUE(run.exited && run.exitCode == 0) << run.lines.join('\n').toStdString();
            EXPECT_EQ(moveErrors(run.lines), expected);
            for (const QString &name : all) {
                const bool stays = c.failing.contains(name);
                EXPECT_EQ(QFileInfo::exists(device + "/" + name), stays) << name.toStdString();
                // What stays was not copied; what left was copied once, and the user's save since is kept.
                const QByteArray expectedBytes = start == 2 ? "new " + name.toUtf8() : stays ? QByteArray() : linked.at(name);
                EXPECT_EQ(readBytes(targetOf(name)), expectedBytes) << name.toStdString();
            }
            EXPECT_EQ(readBytes(outside + "/file.dat"), "linked file");
            EXPECT_EQ(readBytes(outside + "/dir/f.dat"), "linked folder");
            if (start == 1) {
                for (const QString &name : all) {
                    ASSERT_TRUE(tavrik::makeFolders(QFileInfo(targetOf(name)).absolutePath()));
                    EXPECT_EQ(tavrik::writeWholeFile(targetOf(name), "new " + name.toUtf8()), QString());
                }
                giveTo(base + "/user", owner);
                if (c.otherFileSystem)
                    giveTo(otherFileSystem.path(), owner);
            }
        }
    }
}

// A copy across file systems killed part way (by the system, at a file size
// limit) leaves a dead temporary beside its target and the source taken
// aside (a file of the old folder, or the old folder itself when it is a
// link): the next start puts the source back, sweeps the temporary and moves
// the file whole, and the one after copies nothing over a newer save.
TEST(LegacyFolders, AKilledCopyLeavesNothingBehind)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("TAVRIK_TEST_LEGACY_MOVE"));
    QTemporaryDir otherFileSystem(QStringLiteral("/dev/shm/tavrik-move-XXXXXX"));
    if (!otherFileSystem.isValid() || !isAnotherFileSystem(otherFileSystem.path(), testenv::home()))
        GTEST_SKIP() << "no second file system at /dev/shm";
    const QString base = testenv::dataFolder();
    const QString outside = testenv::home() + "/outside";
    const QString device = "/tavrik-sundra2";
    const QString moved = otherFileSystem.path() + device;
    QByteArray big(4 << 20, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + i / 4096);
    // Every entry of the program's own temporary forms below the path.
    const std::function<QStringList(const QString &)> temporaries = [&](const QString &top) {
        QStringList found;
        for (const QString &name : testenv::entriesOf(top)) {
            if (name.startsWith(QStringLiteral(".tavrik-")))
                found << top + "/" + name;
            if (QFileInfo(top + "/" + name).isDir() && !QFileInfo(top + "/" + name).isSymLink())
                found << temporaries(top + "/" + name);
        }
        return found;
    };
    for (const bool oldFolderIsALink : {false, true}) {
        SCOPED_TRACE(oldFolderIsALink ? "an old folder that is a link" : "a file of the old folder");
        QDir(base).removeRecursively();
        QDir(outside).removeRecursively();
        QDir(otherFileSystem.path()).removeRecursively();
        QDir().mkpath(otherFileSystem.path());
        const QString holder = oldFolderIsALink ? outside + "/presets" : base + "/preset";
        writeFile(holder + device + "/big.dat", big);
        writeFile(holder + device + "/p.dat", "old p");
        QDir().mkpath(base);
        if (oldFolderIsALink) {
            ASSERT_TRUE(QFile::link(holder, base + "/preset"));
        }
        QDir().mkpath(base + "/user");
        ASSERT_TRUE(QFile::link(otherFileSystem.path(), base + "/user/preset"));

        // The system ends the move once the copy passes 1 MiB.
        const MoveProcess killed = runMoveProcess(testenv::home(), std::nullopt, [] {
            ::signal(SIGXFSZ, SIG_DFL);
            const rlimit size{1 << 20, 1 << 20};
            ::setrlimit(RLIMIT_FSIZE, &size);
            const rlimit core{0, 0};
            ::setrlimit(RLIMIT_CORE, &core);
        });
        ASSERT_FALSE(killed.exited) << killed.lines.join('\n').toStdString();
        QStringList dead = testenv::entriesOf(moved);
        dead.removeIf([](const QString &name) { return !tavrik::isReplacingTempName(name); });
        ASSERT_EQ(dead.size(), 1) << "a temporary of the killed copy";

        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start == 1 ? "the start after" : "the next start");
            testenv::Capture capture;
            testenv::run(moveOldFolders());
            EXPECT_TRUE(capture.linesStarting(QStringLiteral("移動エラー:")).isEmpty())
                << capture.console().join('\n').toStdString();
            EXPECT_FALSE(QFileInfo::exists(base + "/preset") || QFileInfo(base + "/preset").isSymLink());
            EXPECT_EQ(temporaries(base) + temporaries(otherFileSystem.path()), QStringList());
            EXPECT_TRUE(readBytes(moved + "/big.dat") == big);
            EXPECT_EQ(readBytes(moved + "/p.dat"), start == 1 ? "old p" : "new p");
            if (start == 1) {
                EXPECT_EQ(tavrik::writeWholeFile(moved + "/p.dat", "new p"), QString());
            }
        }
        // What the link pointed at stays as it was.
        if (oldFolderIsALink) {
            EXPECT_TRUE(readBytes(holder + device + "/big.dat") == big);
            EXPECT_EQ(readBytes(holder + device + "/p.dat"), "old p");
        }
    }
}

namespace {
// A coroutine of its own, not a lambda's: a lambda's captures die with the
// lambda while the coroutine still runs.
QCoro::Task<> moveThenMark(bool *done)
{
    co_await moveOldFolders();
    *done = true;
}

} // namespace

// The copying happens off the user-interface loop: a timer keeps firing while
// thousands of files move.
TEST(LegacyFolders, ALargeMoveLeavesTheLoopFree)
{
    const QString base = testenv::dataFolder();
    constexpr int kFiles = 1500;
    for (int i = 0; i < kFiles; ++i)
        writeFile(base + QStringLiteral("/firmware/dev%1/f%2").arg(i % 30).arg(i), QByteArray(512, 'x'));

    int ticks = 0;
    bool done = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    tavrik::startDetached(moveThenMark(&done), QStringLiteral("move"));
    const int ticksAtStart = ticks;
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(ticksAtStart, 0);  // the move did not finish before the loop ran
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(QDir(base + QStringLiteral("/user/firmware/dev7")).entryList(QDir::Files).size(), kFiles / 30);
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/firmware")));
}

// Device text cannot cut a console line or start a false log entry.
TEST(Log, ControlCharactersAreWrittenEscapedAndEntriesAreCapped)
{
    testenv::Capture capture;
    AppLogger::log(QStringLiteral("DeviceName:") + QString::fromLatin1("tavrik-gallix\0../../etc", 23));
    AppLogger::log(QStringLiteral("reply:12\r\n[00:00:00] forged\tentry\x01"));
    AppLogger::log(QString(5000, QLatin1Char('x')));
    const QStringList &logs = AppLogger::logs();
    ASSERT_GE(logs.size(), 3);
    EXPECT_TRUE(logs[logs.size() - 3].endsWith(QStringLiteral("DeviceName:tavrik-gallix\\0../../etc")));
    EXPECT_TRUE(logs[logs.size() - 2].endsWith(QStringLiteral("reply:12\\r\\n[00:00:00] forged\\tentry\\x01")));
    EXPECT_FALSE(logs[logs.size() - 2].contains(QLatin1Char('\n')));
    const QString capped = logs.last().section(QLatin1Char(' '), 1);
    EXPECT_EQ(capped, QString(4096, QLatin1Char('x')) + QChar(0x2026));
    EXPECT_EQ(capture.console().first(), QStringLiteral("DeviceName:tavrik-gallix\\0../../etc"));
}
