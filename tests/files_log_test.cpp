#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <iostream>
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
// stays with its error; nothing outside the data folder changes, and what a
// link points at is copied, never removed, never read when it is no regular
// file.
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
