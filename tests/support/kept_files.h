#pragma once
// What a test puts at a kept file's name to try its writer and its reader: a
// link to a sentinel outside the data folder, a valid file of exactly its cap
// or one byte more, a link to /dev/zero, a pipe.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/kept_file.h"
#include "support/test_env.h"

namespace testenv {

inline const QByteArray kSentinelBytes = "sentinel: never written";

// Makes a sentinel file outside the data folder and a link to it at path;
// gives the sentinel's path.
inline QString linkToSentinel(const QString &path)
{
    const QString outside = home() + QStringLiteral("/outside");
    QDir().mkpath(outside);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString sentinel = outside + QLatin1Char('/') + QFileInfo(path).fileName() + QStringLiteral(".sentinel");
    QFile f(sentinel);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(kSentinelBytes);
    f.close();
    QFile::remove(path);
    EXPECT_TRUE(QFile::link(sentinel, path)) << path.toStdString();
    return sentinel;
}

// A list's rows as shown, top to bottom.
inline QStringList rowTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Everything in a folder, hidden entries too, by name.
inline QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

inline void putBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

inline QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The sentinel kept byte for byte, and a regular file at the saved name.
inline void expectSavedBeside(const QString &path, const QString &sentinel)
{
    EXPECT_EQ(bytesOf(sentinel), kSentinelBytes) << sentinel.toStdString();
    EXPECT_FALSE(QFileInfo(path).isSymLink()) << path.toStdString();
    EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
}

// What stands at a kept file's name for a bounded read.
enum class Oversize { ExactlyTheCap, OneByteMore, LinkToDevZero, Fifo };
inline const Oversize kOversizeCases[] = {Oversize::ExactlyTheCap, Oversize::OneByteMore, Oversize::LinkToDevZero,
                                          Oversize::Fifo};
inline const char *nameOf(Oversize kind)
{
    switch (kind) {
    case Oversize::ExactlyTheCap: return "exactly the cap";
    case Oversize::OneByteMore: return "one byte more";
    case Oversize::LinkToDevZero: return "a link to /dev/zero";
    case Oversize::Fifo: return "a pipe";
    }
    return "";
}

// A name the program's own writer gives the file it writes beside a kept
// file: ".tavrik-write-", sixteen lower-case hexadecimal digits, ".tmp".
inline const QString kLeftoverName = QStringLiteral(".tavrik-write-2f7c09a1e4b3d865.tmp");

// What a save killed between its write and its rename leaves beside the file:
// the whole new content under the temporary name, locked by nobody.
inline QString plantLeftover(const QString &folder, const QByteArray &bytes)
{
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + kLeftoverName;
    putBytes(path, bytes);
    return path;
}

// Sets the process's file mode mask and has the program take it as the one
// it started with; the mask before comes back at the end. Only while no other
// thread makes files.
class StartingMask {
public:
    explicit StartingMask(mode_t mask) : before_(::umask(mask)) { tavrik::rereadStartingUmask(); }
    ~StartingMask()
    {
        ::umask(before_);
        tavrik::rereadStartingUmask();
    }
    StartingMask(const StartingMask &) = delete;
    StartingMask &operator=(const StartingMask &) = delete;

private:
    mode_t before_;
};

// The permission bits of what is at the path (a link itself), 07777 when nothing is.
inline mode_t modeOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 07777;
    return st.st_mode & 07777;
}

// Filler of exactly n bytes: one line of "x", led by a line break.
inline QByteArray lineOfX(qint64 n) { return '\n' + QByteArray(n - 1, 'x'); }

// Puts it at path: the valid text followed by filler, making exactly cap
// bytes (or one more), or a link to /dev/zero, or a pipe.
inline void putAt(const QString &path, Oversize kind, const QByteArray &valid, qint64 cap,
                  QByteArray (*fill)(qint64) = lineOfX)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    if (kind == Oversize::LinkToDevZero) {
        EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        return;
    }
    if (kind == Oversize::Fifo) {
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return;
    }
    const qint64 size = kind == Oversize::ExactlyTheCap ? cap : cap + 1;
    const QByteArray bytes = valid + fill(size - valid.size());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace testenv
