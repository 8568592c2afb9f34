#pragma once
// Files the program keeps in the user data folder: whole writes that never go
// through a link at the file's own path, deletes that remove a link alone,
// bounded reads of regular files only, and folder listings in name order.
// Links among the folders above a file are followed as the system follows them.
// Every file and folder made here gets its mode from the file mode mask the
// program started with, never from the mask of the moment.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace tavrik {

// The file mode mask as the program started with it, read before main.
// libarchive's disk writer sets the process's mask to 0 for a moment each
// time one is made, so the mask of the moment could leave a new file open to all.
mode_t startingUmask();
// Reads the mask again; only while no other thread can be changing it (a
// test that sets a mask of its own).
void rereadStartingUmask();
// A new folder's mode: 0777 less the starting mask.
mode_t newFolderMode();

// Makes the folder and each missing one above it, every new one with the new
// folder mode. True when the folder is there (a link to a folder counts).
bool makeFolders(const QString &path);

// Whether the name is one that ReplacingFile gives the file it writes beside
// its target: ".tavrik-write-", sixteen lower-case hexadecimal digits, ".tmp".
// Such a file is never offered in a listing, one left by a write that never
// ended goes the next time a file of its folder is written, and no file is
// ever written under such a name.
bool isReplacingTempName(const QString &name);
// A new name of that form, drawn at random.
QString newReplacingTempName();
// Removes what writes that never ended left in the folder (files of that
// form that nobody holds open), as a commit does.
void removeDeadWrites(const QString &folder);

// Makes an empty file with 0666 less the starting mask (and its missing
// folders) when nothing is at the path. True when a regular file is there.
bool makeFileIfMissing(const QString &path);
// Takes from a file or folder (never through a link) the permissions that
// the starting mask leaves out, for what another program made meanwhile.
void narrowToStartingMask(const QString &path);

// A file written beside its final name and renamed over it on commit, so an
// interrupted write leaves the old file and a link at the name is replaced,
// never written through (QSaveFile follows such a link). The file beside is
// locked while it is open, so that a sweep of the folder tells an unfinished
// write from one that died.
class ReplacingFile {
public:
    explicit ReplacingFile(QString path = QString());
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    void setFileName(const QString &path) { path_ = path; }
    // The mode of a new file, less the starting mask (0666 unless set); a
    // regular file at the name keeps its own.
    void setNewFileMode(mode_t mode) { newMode_ = mode; }
    // The new file mode even over a regular file at the name (a copy takes its source's).
    void setKeepOwnMode(bool keep) { keepOwnMode_ = keep; }
    // Whether a commit removes what dead writes left in the folder (it does unless set).
    void setSweepOnCommit(bool sweep) { sweep_ = sweep; }
    const QString &fileName() const { return path_; }
    // Fails for a name of the temporary form, writing nothing.
    bool open();
    bool isOpen() const { return fd_ >= 0; }
    // The number of bytes written, or -1 on failure.
    qint64 write(const QByteArray &bytes);
    // Flushes the data to disk and renames it into place; then removes what
    // writes that never ended left in the folder, never the file committed.
    bool commit();
    // Drops what was written; the file at the name stays as it was.
    void cancelWriting();
    // Why the last step failed, as the system says it.
    const QString &errorString() const { return error_; }

private:
    void fail();

    QString path_;
    QString temp_;
    QString error_;
    mode_t newMode_ = 0666;
    bool keepOwnMode_ = true;
    bool sweep_ = true;
    int fd_ = -1;
};

// Replaces the file whole; "Cannot write <path>: <reason>", or empty on success.
QString writeWholeFile(const QString &path, const QByteArray &bytes);

// Removes a file or a link (the link alone, whatever it points at); a folder
// stays. False when nothing was removed.
bool removeFileOrLink(const QString &path);

// Gives an entry a new name in its folder, replacing what had that name; a
// link is renamed itself. False on failure.
bool renameEntry(const QString &from, const QString &to);

// A read of a whole kept file, at most cap + 1 bytes of it.
struct BoundedRead {
    enum class Status { Ok, Missing, NotRegular, TooLarge, Failed };
    Status status = Status::Missing;
    QByteArray bytes;
    // Why the read gave no content ("the file is larger than 262144 bytes", …).
    QString error;
    bool ok() const { return status == Status::Ok; }
};

// Reads a regular file (after following links) of at most cap bytes. A folder,
// a pipe, a device or a longer file is refused without reading more than
// cap + 1 bytes, whatever size the file system reports.
BoundedRead readBoundedFile(const QString &path, qint64 cap);

// The entries of a folder (files, folders, links and hidden entries; no ".",
// ".." and no file of an unfinished write), in name order: numbers by value,
// so "2" comes before "10".
QStringList listInNameOrder(const QString &folder);
void sortInNameOrder(QStringList &names);
// Makes the folder when missing and lists it into names in one step; the
// selected row moves to the entry of the name it had, or to none (-1) when
// that entry is gone or nothing was selected.
void relistKeepingSelection(const QString &folder, QStringList &names, int &selected);

} // namespace tavrik
