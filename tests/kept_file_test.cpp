// The kept-file helpers on their own: whole writes that replace a link at the
// file's own name, deletes that remove a link alone, bounded reads of regular
// files only, listings in name order without the writer's temporary files,
// and the modes of what is made whatever the mask of the moment.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <archive.h>
#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "common/kept_file.h"
#include "example_app_state.h"
#include "support/capture.h"
#include "support/kept_files.h"
#include "support/shell_rig.h"
#include "support/test_env.h"

namespace {

using Status = tavrik::BoundedRead::Status;

class KeptFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString test = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        folder = testenv::dataFolder() + "/kept/" + test;
        outside = testenv::home() + "/outside/" + test;
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QDir().mkpath(outside));
        sentinel = outside + "/sentinel";
        testenv::putBytes(sentinel, "keep me");
    }
    QStringList entries() const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    QString folder;
    QString outside;
    QString sentinel;
};

TEST_F(KeptFile, AWriteReplacesALinkAndLeavesItsTargetAlone)
{
    struct Case {
        const char *name;
        QString target;
    };
    const QList<Case> cases = {
        {"a link to a file outside", sentinel},
        {"a link to a link outside", outside + "/second"},
        {"a dangling link", outside + "/nothing-here"},
    };
    ASSERT_TRUE(QFile::link(sentinel, outside + "/second"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + "/preset";
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(c.target, path));
        EXPECT_EQ(tavrik::writeWholeFile(path, "saved"), QString());
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_TRUE(QFileInfo(path).isFile());
        EXPECT_EQ(testenv::bytesOf(path), "saved");
        EXPECT_EQ(testenv::bytesOf(sentinel), "keep me");
        EXPECT_FALSE(QFileInfo::exists(outside + "/nothing-here"));
        EXPECT_EQ(entries(), QStringList{"preset"}) << "nothing left beside it";
    }
}

TEST_F(KeptFile, FoldersAboveAreFollowedAndARegularFileKeepsItsPermissions)
{
    // A data folder that is itself a link is used as the system resolves it.
    ASSERT_TRUE(QFile::link(outside, folder + "/linked"));
    EXPECT_EQ(tavrik::writeWholeFile(folder + "/linked/file", "through the folder"), QString());
    EXPECT_EQ(testenv::bytesOf(outside + "/file"), "through the folder");

    const QString path = folder + "/private";
    testenv::putBytes(path, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    EXPECT_EQ(tavrik::writeWholeFile(path, "new"), QString());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(testenv::bytesOf(path), "new");
}

TEST_F(KeptFile, AStreamedWriteTouchesNothingUntilItIsCommitted)
{
    const QString path = folder + "/download";
    ASSERT_TRUE(QFile::link(sentinel, path));
    {
        tavrik::ReplacingFile file(path);
        ASSERT_TRUE(file.open());
        EXPECT_EQ(file.write("part"), 4);
        EXPECT_TRUE(QFileInfo(path).isSymLink());
        file.cancelWriting();
    }
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(entries(), QStringList{"download"});
    {
        // Given up without a word: the destructor drops the data.
        tavrik::ReplacingFile file(path);
        ASSERT_TRUE(file.open());
        file.write("part");
    }
    EXPECT_EQ(entries(), QStringList{"download"});
    tavrik::ReplacingFile file(path);
    ASSERT_TRUE(file.open());
    EXPECT_EQ(file.write("whole"), 5);
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(testenv::bytesOf(path), "whole");
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(testenv::bytesOf(sentinel), "keep me");
    // A folder in the file's place refuses the rename and leaves nothing.
    ASSERT_TRUE(QDir().mkpath(folder + "/adir"));
    EXPECT_FALSE(tavrik::writeWholeFile(folder + "/adir", "x").isEmpty());
    EXPECT_TRUE(QFileInfo(folder + "/adir").isDir());
    EXPECT_EQ(entries(), (QStringList{"adir", "download"}));
}

TEST_F(KeptFile, ADeleteRemovesALinkAloneAndNeverAFolder)
{
    ASSERT_TRUE(QDir().mkpath(outside + "/dir/inside"));
    ASSERT_TRUE(QFile::link(outside + "/dir", folder + "/to-folder"));
    ASSERT_TRUE(QFile::link(sentinel, folder + "/to-file"));
    ASSERT_TRUE(QFile::link(outside + "/none", folder + "/dangling"));
    ASSERT_TRUE(QDir().mkpath(folder + "/real-folder"));
    testenv::putBytes(folder + "/plain", "x");
    for (const char *name : {"to-folder", "to-file", "dangling", "plain"})
        EXPECT_TRUE(tavrik::removeFileOrLink(folder + "/" + name)) << name;
    EXPECT_FALSE(tavrik::removeFileOrLink(folder + "/real-folder"));
    EXPECT_FALSE(tavrik::removeFileOrLink(folder + "/missing"));
    EXPECT_EQ(entries(), QStringList{"real-folder"});
    EXPECT_TRUE(QFileInfo(outside + "/dir/inside").isDir());
    EXPECT_EQ(testenv::bytesOf(sentinel), "keep me");
}

TEST_F(KeptFile, BoundedReadsTakeRegularFilesUpToTheirCap)
{
    const qint64 cap = 4096;
    testenv::putBytes(outside + "/exact", QByteArray(cap, 'a'));
    testenv::putBytes(outside + "/over", QByteArray(cap + 1, 'a'));
    testenv::putBytes(outside + "/far-over", QByteArray(10 * cap, 'a'));
    ASSERT_TRUE(QFile::link(outside + "/exact", folder + "/link-to-exact"));
    ASSERT_TRUE(QFile::link("/dev/zero", folder + "/zero"));
    ASSERT_TRUE(QFile::link(outside, folder + "/link-to-folder"));
    ASSERT_TRUE(QFile::link(outside + "/none", folder + "/dangling"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/fifo").constData(), 0600), 0);
    struct Case {
        QString path;
        Status status;
        QString error;
    };
    const QString larger = QStringLiteral("the file is larger than 4096 bytes");
    const QString notRegular = QStringLiteral("not a regular file");
    const QList<Case> cases = {
        {outside + "/exact", Status::Ok, {}},
        {folder + "/link-to-exact", Status::Ok, {}},
        {outside + "/over", Status::TooLarge, larger},
        {outside + "/far-over", Status::TooLarge, larger},
        {folder + "/zero", Status::NotRegular, notRegular},
        {"/dev/null", Status::NotRegular, notRegular},
        {folder + "/fifo", Status::NotRegular, notRegular},
        {folder + "/link-to-folder", Status::NotRegular, notRegular},
        {folder + "/dangling", Status::Missing, {}},
        {folder + "/missing", Status::Missing, {}},
    };
    for (const Case &c : cases) {
        const tavrik::BoundedRead read = tavrik::readBoundedFile(c.path, cap);
        EXPECT_EQ(read.status, c.status) << c.path.toStdString();
        EXPECT_EQ(read.error, c.error) << c.path.toStdString();
        EXPECT_EQ(read.bytes, c.status == Status::Ok ? QByteArray(cap, 'a') : QByteArray()) << c.path.toStdString();
    }
}

TEST(NameOrder, NumbersByValueThenText)
{
    QStringList names{"10", "2", "b", "a10", "a9", "01", "B", ".hidden", "1"};
    tavrik::sortInNameOrder(names);
    // Numbers compare by value; the rest follows the collation, every run alike.
    EXPECT_EQ(names.indexOf("2") < names.indexOf("10"), true);
    EXPECT_EQ(names.indexOf("a9") < names.indexOf("a10"), true);
    EXPECT_EQ(names.indexOf("1") < names.indexOf("2"), true);
    QStringList again{"1", ".hidden", "B", "01", "a9", "a10", "b", "2", "10"};
    tavrik::sortInNameOrder(again);
    EXPECT_EQ(again, names);
}

TEST(NameOrder, ARelistKeepsTheSelectionOnItsName)
{
    const QString folder = testenv::dataFolder() + "/relist";
    QStringList names;
    int selected = 5;
    tavrik::relistKeepingSelection(folder, names, selected);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(names.isEmpty());
    EXPECT_EQ(selected, -1);
    for (const char *n : {"b", "10"})
        testenv::putBytes(folder + "/" + n, "1");
    tavrik::relistKeepingSelection(folder, names, selected);
    EXPECT_EQ(names, (QStringList{"10", "b"}));
    selected = 1; // "b"
    for (const char *n : {"2", "a"})
        testenv::putBytes(folder + "/" + n, "1");
    tavrik::relistKeepingSelection(folder, names, selected);
    EXPECT_EQ(names, (QStringList{"2", "10", "a", "b"}));
    EXPECT_EQ(selected, 3);
    QFile::remove(folder + "/b");
    tavrik::relistKeepingSelection(folder, names, selected);
    EXPECT_EQ(selected, -1);
}

// ---------------------------------------------------------------- temporary names

TEST_F(KeptFile, OnlyTheWritersOwnTemporaryNamesAreLeftOutOfAListing)
{
    // The name an unfinished write really has on disk.
    {
        tavrik::ReplacingFile file(folder + "/preset");
        ASSERT_TRUE(file.open());
        const QStringList onDisk = entries();
        ASSERT_EQ(onDisk.size(), 1);
        EXPECT_TRUE(onDisk.first().startsWith(".tavrik-write-") && onDisk.first().endsWith(".tmp"))
            << onDisk.first().toStdString();
        EXPECT_EQ(onDisk.first().size(), 14 + 16 + 4) << onDisk.first().toStdString();
        EXPECT_TRUE(tavrik::isReplacingTempName(onDisk.first()));
        EXPECT_TRUE(tavrik::listInNameOrder(folder).isEmpty());
    }
    struct Case {
        const char *name;
        bool temporary;
    };
    const Case cases[] = {
        {".tavrik-write-2f7c09a1e4b3d865.tmp", true},
        {".tavrik-write-0000000000000000.tmp", true},
        {".tavrik-write-ffffffffffffffff.tmp", true},
        {".tavrik-write-2f7c09a1e4b3d86.tmp", false},   // fifteen digits
        {".tavrik-write-2f7c09a1e4b3d8650.tmp", false}, // seventeen
        {".tavrik-write-2F7C09A1E4B3D865.tmp", false},
        {".tavrik-write-2f7c09a1e4b3d86g.tmp", false},
        {".tavrik-write- f7c09a1e4b3d865.tmp", false},
        {".tavrik-write-2f7c09a1e4b3d865.TMP", false},
        {".tavrik-write-2f7c09a1e4b3d865.tmp~", false},
        {".tavrik-write-2f7c09a1e4b3d865.tmp.tmp", false},
        {".Tavrik-write-2f7c09a1e4b3d865.tmp", false},
        {"tavrik-write-2f7c09a1e4b3d865.tmp", false},
        {".tavrik-2f7c09a1e4b3d865.tmp", false},
        // Words, and what the writer of earlier versions named its files: a user's names.
        {".tavrik-backup.tmp", false},
        {".tavrik-notes.tmp", false},
        {".tavrik-old.tmp", false},
        {".tavrik-write-backup.tmp", false},
        {".tavrik-2kq8x0m1vz7.tmp", false},
        {".tavrik-0.tmp", false},
        {".tavrik-notes.txt", false},
        {".hidden", false},
        {"preset", false},
    };
    QSet<QString> listed;
    for (const Case &c : cases) {
        EXPECT_EQ(tavrik::isReplacingTempName(c.name), c.temporary) << c.name;
        testenv::putBytes(folder + "/" + c.name, "x");
        if (!c.temporary)
            listed << c.name;
    }
    ASSERT_TRUE(QDir().mkpath(folder + "/.tavrik-write-000000000000001b.tmp"));
    const QStringList names = tavrik::listInNameOrder(folder);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()), listed);
    EXPECT_EQ(names.size(), listed.size());
    QStringList relisted;
    int selected = -1;
    tavrik::relistKeepingSelection(folder, relisted, selected);
    EXPECT_EQ(relisted, names);
}

TEST_F(KeptFile, AWriteRemovesWhatDeadWritesLeftInItsFolderAndNothingElse)
{
    const QString leftover = testenv::plantLeftover(folder, "a whole preset");
    const QString elsewhere = testenv::plantLeftover(folder + "/sub", "in another folder");
    const QString link = folder + "/.tavrik-write-000000000000001a.tmp";
    const QString inner = folder + "/.tavrik-write-000000000000002b.tmp";
    ASSERT_TRUE(QFile::link(sentinel, link));
    ASSERT_TRUE(QDir().mkpath(inner));
    const char *mine[] = {".hidden", ".tavrik-notes.txt", ".tavrik-backup.tmp", ".tavrik-2kq8x0m1vz7.tmp", "older"};
    for (const char *name : mine)
        testenv::putBytes(folder + "/" + name, "mine");
    // A write still going on: its file beside stays through the sweep.
    tavrik::ReplacingFile unfinished(folder + "/download");
    ASSERT_TRUE(unfinished.open());
    ASSERT_EQ(unfinished.write("part"), 4);
    const auto temporaries = [this] {
        QStringList out = entries();
        out.removeIf([](const QString &n) { return !tavrik::isReplacingTempName(n); });
        return out;
    };
    ASSERT_EQ(temporaries().size(), 4); // the leftover, the link, the folder, the unfinished write

    EXPECT_EQ(tavrik::writeWholeFile(folder + "/preset", "saved"), QString());
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(testenv::bytesOf(sentinel), "keep me");
    EXPECT_TRUE(QFileInfo(inner).isDir());
    EXPECT_EQ(testenv::bytesOf(elsewhere), "in another folder");
    for (const char *name : mine)
        EXPECT_EQ(testenv::bytesOf(folder + "/" + name), "mine") << name;
    EXPECT_EQ(temporaries().size(), 3);

    EXPECT_TRUE(unfinished.commit());
    EXPECT_EQ(testenv::bytesOf(folder + "/download"), "part");
    EXPECT_EQ(testenv::bytesOf(folder + "/preset"), "saved");
    EXPECT_EQ(temporaries(), (QStringList{QFileInfo(link).fileName(), QFileInfo(inner).fileName()}));
}

// No file is ever written under the writer's own form, so a sweep can never
// take what was saved; any other name, a short word of the old form among
// them, is written and then kept through the saves beside it.
TEST_F(KeptFile, NothingIsWrittenUnderTheWritersFormAndEveryOtherNameStays)
{
    testenv::putBytes(folder + "/.tavrik-notes.tmp", "mine");
    for (const QString &name : {testenv::kLeftoverName, QStringLiteral(".tavrik-write-0000000000000000.tmp")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = folder + "/" + name;
        EXPECT_TRUE(tavrik::writeWholeFile(path, "x").startsWith("Cannot write " + path + ": "));
        tavrik::ReplacingFile file(path);
        EXPECT_FALSE(file.open());
        EXPECT_FALSE(file.errorString().isEmpty());
        EXPECT_EQ(file.write("x"), -1);
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(entries(), QStringList{".tavrik-notes.tmp"});
    }
    for (const char *name : {".tavrik-backup.tmp", ".tavrik-2kq8x0m1vz7.tmp", "plain"})
        EXPECT_EQ(tavrik::writeWholeFile(folder + "/" + name, name), QString()) << name;
    for (const char *name : {".tavrik-backup.tmp", ".tavrik-2kq8x0m1vz7.tmp", "plain"})
        EXPECT_EQ(testenv::bytesOf(folder + "/" + name), name) << name;
    EXPECT_EQ(testenv::bytesOf(folder + "/.tavrik-notes.tmp"), "mine");
    EXPECT_EQ(tavrik::listInNameOrder(folder).size(), 4);
}

// ---------------------------------------------------------------- modes

using testenv::modeOf;
using testenv::StartingMask;

QString settingsFile() { return QSettings().fileName(); }

ino_t inodeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

TEST(FileModes, NewFilesAndFoldersTakeTheStartingMaskNotTheMaskOfTheMoment)
{
    struct Case {
        mode_t mask;
        mode_t file, folder;
    };
    const Case cases[] = {{022, 0644, 0755}, {027, 0640, 0750}, {077, 0600, 0700}, {002, 0664, 0775}};
    const QString base = testenv::dataFolder() + "/modes";
    ASSERT_TRUE(QDir().mkpath(base));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mask);
        const StartingMask starting(c.mask);
        EXPECT_EQ(tavrik::startingUmask(), c.mask);
        // What libarchive's disk writer leaves for a moment.
        const mode_t moment = ::umask(0);
        const QString top = base + "/" + QString::number(c.mask, 8);
        EXPECT_TRUE(tavrik::makeFolders(top + "/a/b"));
        EXPECT_TRUE(tavrik::makeFolders(top + "/a/b"));
        EXPECT_EQ(tavrik::writeWholeFile(top + "/a/b/whole", "x"), QString());
        {
            tavrik::ReplacingFile file(top + "/a/streamed");
            ASSERT_TRUE(file.open());
            EXPECT_EQ(modeOf(top + "/a/streamed"), 07777u) << "nothing at the name before the commit";
            file.write("x");
            EXPECT_TRUE(file.commit());
        }
        QStringList names;
        int selected = -1;
        tavrik::relistKeepingSelection(top + "/listed", names, selected);
        // The settings, made at start before anything writes them, with the
        // mask of the moment still 0: what stands then is what a write keeps.
        const QString settings = settingsFile();
        const QString settingsFolder = QFileInfo(settings).absolutePath();
        QDir(settingsFolder).removeRecursively();
        prefs::prepareStore();
        EXPECT_EQ(modeOf(settingsFolder), c.folder) << "the settings folder made at start";
        EXPECT_EQ(modeOf(settings), c.file) << "the settings file made at start";
        // Left open to others by another program: closed again at the next start.
        ASSERT_EQ(::chmod(QFile::encodeName(settings).constData(), 0666), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(settingsFolder).constData(), 0777), 0);
        prefs::prepareStore();
        EXPECT_EQ(modeOf(settingsFolder), c.folder) << "the settings folder at start";
        EXPECT_EQ(modeOf(settings), c.file) << "the settings file at start";
        EXPECT_TRUE(prefs::write(prefs::displayMode, 1));
        EXPECT_TRUE(prefs::write(prefs::displayMode, 0));
        ::umask(moment);
        for (const char *folder : {"", "/a", "/a/b", "/listed"})
            EXPECT_EQ(modeOf(top + folder), c.folder) << folder;
        for (const char *file : {"/a/b/whole", "/a/streamed"})
            EXPECT_EQ(modeOf(top + file), c.file) << file;
        EXPECT_EQ(modeOf(QFileInfo(settingsFile()).absolutePath()), c.folder) << "the settings folder";
        EXPECT_EQ(modeOf(settingsFile()), c.file) << "the settings file";
        EXPECT_EQ(prefs::read(prefs::displayMode), 0);
    }
    // A folder that stands keeps its mode; a file in the way is no folder.
    const QString kept = base + "/kept";
    ASSERT_TRUE(QDir().mkpath(kept));
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0750), 0);
    EXPECT_TRUE(tavrik::makeFolders(kept + "/new"));
    EXPECT_EQ(modeOf(kept), 0750u);
    testenv::putBytes(base + "/plain", "x");
    EXPECT_FALSE(tavrik::makeFolders(base + "/plain"));
    EXPECT_FALSE(tavrik::makeFolders(base + "/plain/below"));
    EXPECT_FALSE(QFileInfo::exists(base + "/plain/below"));
}

// What stands at the settings file's name decides where the preferences go.
// A link that leads nowhere gives way to a regular file before anything is
// written, so that no file is ever made through it with the mask of the
// moment. A link to a regular file is the user's own (a dotfiles folder): it
// stays, and a write replaces its target whole, there, keeping the target's
// modes less the starting mask. Anything else is never opened: one console
// line says so, and the values live in memory for the run.
TEST(FileModes, WhatStandsAtTheSettingsNameDecidesWhereTheValuesGo)
{
    const QString outside = testenv::home() + "/outside";
    const QByteArray stored = "[General]\ndisplayMode=1\n";
    enum class Kind { Replaced, Kept, InMemory };
    struct Case {
        const char *name;
        QString target; // what the link points at; empty: a folder stands at the name
        Kind kind;
        std::optional<int> read;
    };
    const Case cases[] = {
        {"a dangling link", outside + "/nothing-here", Kind::Replaced, std::nullopt},
        {"a link to settings elsewhere", outside + "/settings", Kind::Kept, 1},
        // A folder of the test's own: no device is ever put where a write through the link would go.
        {"a link to a folder", outside + "/folder", Kind::InMemory, std::nullopt},
        {"a folder", QString(), Kind::InMemory, std::nullopt},
    };
    const StartingMask starting(022);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(outside).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(outside + "/folder"));
        testenv::putBytes(outside + "/settings", stored);
        // Left open to others: the next write closes it.
        ASSERT_EQ(::chmod(QFile::encodeName(outside + "/settings").constData(), 0666), 0);
        const ino_t targetBefore = inodeOf(outside + "/settings");
        const QString settings = settingsFile();
        QDir(QFileInfo(settings).absolutePath()).removeRecursively();
        QDir().mkpath(QFileInfo(settings).absolutePath());
        if (c.target.isEmpty())
            ASSERT_TRUE(QDir().mkpath(settings));
        else
            ASSERT_TRUE(QFile::link(c.target, settings));
        testenv::Capture capture;
        // What libarchive's disk writer leaves for a moment.
        const mode_t moment = ::umask(0);
        EXPECT_EQ(prefs::prepareStore(), settings);
        EXPECT_EQ(prefs::read(prefs::displayMode), c.read);
        EXPECT_EQ(prefs::write(prefs::language, 1), c.kind != Kind::InMemory);
        ::umask(moment);
        EXPECT_EQ(prefs::read(prefs::language), 1) << "in the file or in memory";
        EXPECT_EQ(prefs::read(prefs::displayMode), c.read);
        const QStringList said = capture.linesStarting("Preferences kept for this run only: ");
        EXPECT_EQ(said.size(), c.kind == Kind::InMemory ? 1 : 0) << said.join('\n').toStdString();
        EXPECT_FALSE(QFileInfo::exists(outside + "/nothing-here"));
        EXPECT_TRUE(testenv::entriesOf(outside + "/folder").isEmpty());
        EXPECT_EQ(QFileInfo(settings).isSymLink(), !c.target.isEmpty() && c.kind != Kind::Replaced);
        switch (c.kind) {
        case Kind::Replaced:
            EXPECT_TRUE(QFileInfo(settings).isFile());
            EXPECT_EQ(modeOf(settings), 0644u);
            break;
        case Kind::Kept:
            EXPECT_EQ(QFileInfo(settings).symLinkTarget(), c.target);
            EXPECT_EQ(testenv::bytesOf(outside + "/settings"), "[General]\ndisplayMode=1\nlanguage=1\n");
            EXPECT_EQ(modeOf(outside + "/settings"), 0644u);
            EXPECT_NE(inodeOf(outside + "/settings"), targetBefore) << "replaced whole, not rewritten";
            EXPECT_EQ(testenv::entriesOf(outside), (QStringList{"folder", "settings"}));
            break;
        case Kind::InMemory:
            EXPECT_EQ(QFileInfo(settings).isDir(), true);
            break;
        }
        if (c.kind != Kind::Kept) {
            EXPECT_EQ(testenv::bytesOf(outside + "/settings"), stored);
            EXPECT_EQ(modeOf(outside + "/settings"), 0666u);
        }
    }
    // Once the name holds a file again, the file is the store.
    QDir(QFileInfo(settingsFile()).absolutePath()).removeRecursively();
    EXPECT_EQ(prefs::read(prefs::language), std::nullopt);
}

// The real program at its start: the main window closes to others what
// another program left open in the settings folder; an image window, which
// has no preferences, makes nothing there. A FIFO at the settings name, or a
// link to one, is never opened: opening it would wait for a writer for ever,
// before the first frame.
TEST(FileModes, AtStartTheMainWindowNarrowsTheSettingsAndAnImageWindowMakesNone)
{
    const QString tool = qEnvironmentVariable("TAVRIK_TEST_TOOL");
    ASSERT_FALSE(tool.isEmpty());
    ASSERT_FALSE(testenv::devsimLibrary().isEmpty());
    enum class Before { Nothing, OpenFile, Fifo, LinkToFifo };
    struct Case {
        const char *name;
        QStringList arguments;
        Before before;
        QStringList settingsAfter; // the settings folder and file with their modes, or nothing
        bool inMemory;
    };
    const Case cases[] = {
        {"the main window", {}, Before::OpenFile, {"755", "644"}, false},
        {"an image window", {"multi_window", "1", "{}"}, Before::Nothing, {}, false},
        {"a FIFO at the settings name", {}, Before::Fifo, {"755", "600"}, true},
        {"a link to a FIFO there", {}, Before::LinkToFifo, {"755", "777"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString folder = home.path() + "/.config/tavrik";
        const QString file = folder + "/tavriksettingtool.conf";
        const QString fifo = c.before == Before::LinkToFifo ? home.path() + "/fifo" : file;
        if (c.before != Before::Nothing) {
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.before == Before::OpenFile ? 0777 : 0755), 0);
        }
        if (c.before == Before::OpenFile) {
            testenv::putBytes(file, "[General]\ndisplayMode=0\n");
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0666), 0);
        } else if (c.before == Before::Fifo || c.before == Before::LinkToFifo) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
            if (fifo != file) {
                ASSERT_TRUE(QFile::link(fifo, file));
            }
        }
        QFile config(home.filePath("devices.json"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(R"({"ports": []})");
        config.close();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
        env.insert("LIBSERIALPORT_PATH", testenv::devsimLibrary());
        env.insert("TAVRIK_DEVSIM_CONFIG", config.fileName());
        env.insert("TAVRIK_SERVER_URL", "http://127.0.0.1:1");
        env.insert("TAVRIK_FIRST_PAINT_REPORT", "1");
        p.setProcessEnvironment(env);
        p.setChildProcessModifier([] { ::umask(022); });
        p.start(tool, c.arguments);
        ASSERT_TRUE(p.waitForStarted());
        // The window's first frame comes after everything the start does before its loop.
        QByteArray out;
        const bool painted = shellrig::waitFor([&] {
            out += p.readAllStandardOutput();
            return out.contains("firstPaint ");
        });
        p.kill();
        p.waitForFinished();
        ASSERT_TRUE(painted) << out.toStdString();
        QStringList after;
        if (QFileInfo::exists(folder))
            after << QString::number(modeOf(folder), 8);
        if (QFileInfo::exists(file) || QFileInfo(file).isSymLink())
            after << QString::number(modeOf(file), 8);
        EXPECT_EQ(after, c.settingsAfter);
        EXPECT_EQ(out.count("Preferences kept for this run only: " + QFile::encodeName(file) + " is not a regular file\n"),
                  c.inMemory ? 1 : 0)
            << out.toStdString();
        if (c.inMemory) {
            struct stat st {};
            EXPECT_TRUE(::lstat(QFile::encodeName(fifo).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
        }
    }
}

// libarchive's disk writer sets the mask to 0 for a moment each time one is
// made (it reads the mask that way); files and folders made meanwhile on
// another thread, through the program's own functions, stay closed to others.
TEST(FileModes, NothingMadeWhileDiskWritersAreMadeIsWritableByOthers)
{
    const StartingMask starting(022);
    const QString base = testenv::dataFolder() + "/stress";
    std::atomic<bool> done{false};
    std::atomic<int> writers{0};
    std::thread unpacker([&] {
        while (!done.load()) {
            archive *disk = archive_write_disk_new();
            archive_write_free(disk);
            ++writers;
        }
    });
    struct Join {
        std::atomic<bool> &done;
        std::thread &thread;
        ~Join()
        {
            done = true;
            thread.join();
        }
    } join{done, unpacker};
    // Begins once the other thread is making writers.
    while (writers.load() == 0)
        std::this_thread::yield();
    const int before = writers.load();
    const int rounds = 400;
    int failed = 0;
    for (int i = 0; i < rounds; ++i) {
        // Each round once the other thread has made one more writer.
        const int seen = writers.load();
        while (writers.load() == seen)
            std::this_thread::yield();
        const QString folder = base + "/" + QString::number(i % 20) + "/" + QString::number(i);
        failed += tavrik::makeFolders(folder + "/inner") ? 0 : 1;
        failed += tavrik::writeWholeFile(folder + "/whole", "x").isEmpty() ? 0 : 1;
        tavrik::ReplacingFile file(folder + "/streamed");
        failed += file.open() && file.write("x") == 1 && file.commit() ? 0 : 1;
        QStringList names;
        int selected = -1;
        tavrik::relistKeepingSelection(folder + "/listed", names, selected);
        // The settings too (every fourth round: each write costs a lock and a rename), made anew now and then.
        if (i % 20 == 0)
            QDir(QFileInfo(settingsFile()).absolutePath()).removeRecursively();
        if (i % 4 == 0)
            failed += prefs::write(prefs::displayMode, i % 8 / 4) ? 0 : 1;
    }
    done = true;
    const int during = writers.load() - before;
    EXPECT_EQ(failed, 0);
    EXPECT_GE(during, rounds) << "the writers were made alongside";

    int files = 0, folders = 0;
    QStringList open;
    QDirIterator it(base, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList paths{base};
    while (it.hasNext())
        paths << it.next();
    for (const QString &path : paths) {
        const mode_t mode = modeOf(path);
        (QFileInfo(path).isDir() ? folders : files) += 1;
        if (mode & 022)
            open << path.mid(base.size()) + " " + QString::number(mode, 8);
    }
    EXPECT_EQ(files, 2 * rounds);
    EXPECT_EQ(folders, 1 + 20 + 3 * rounds);
    EXPECT_TRUE(open.isEmpty()) << open.size() << " open to others, first: " << open.value(0).toStdString();
    const QString settings = settingsFile();
    for (const QString &path : {QFileInfo(settings).absolutePath(), settings})
        EXPECT_EQ(modeOf(path) & 022, 0u) << path.toStdString() << " " << QString::number(modeOf(path), 8).toStdString();
    EXPECT_EQ(QDir(QFileInfo(settings).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(settings).fileName()});
}

} // namespace
