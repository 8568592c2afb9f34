#pragma once
// The firmware update's surroundings for tests: the maker's server, a PATH
// of stand-in programs and a few system tools only (so that no dfu-util or
// avrdude of the machine is found), the updater folder, a volumes folder and
// simulated devices.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <archive.h>
#include <archive_entry.h>

#include "common/func.h"
#include "support/shell_rig.h"
#include "support/stand_in.h"
#include "support/test_env.h"
#include "support/web_server.h"

namespace firmrig {

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A well-formed UF2 image of n blocks.
inline QByteArray uf2(int blocks)
{
    QByteArray out(512 * blocks, '\0');
    for (int i = 0; i < blocks; ++i) {
        uchar *b = reinterpret_cast<uchar *>(out.data()) + 512 * i;
        qToLittleEndian<quint32>(0x0A324655u, b);
        qToLittleEndian<quint32>(0x9E5D5157u, b + 4);
        qToLittleEndian<quint32>(quint32(i), b + 20);
        qToLittleEndian<quint32>(0x0AB16F30u, b + 508);
        b[200] = uchar(i * 13 + 1);
    }
    return out;
}

struct ZipEntry {
    QString name;
    QByteArray data;
    bool link = false;    // data is the link's target
    unsigned mode = 0644; // unix permissions
};

// Writes a ZIP archive with these entries (deflated, links stored) and gives its bytes.
inline QByteArray zipOf(const QList<ZipEntry> &entries)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/a.zip";
    archive *z = archive_write_new();
    archive_write_set_format_zip(z);
    archive_write_zip_set_compression_deflate(z);
    archive_write_open_filename(z, QFile::encodeName(path).constData());
    for (const ZipEntry &e : entries) {
        archive_entry *h = archive_entry_new();
        archive_entry_set_pathname(h, e.name.toUtf8().constData());
        archive_entry_set_perm(h, e.mode);
        if (e.link) {
            archive_entry_set_filetype(h, AE_IFLNK);
            archive_entry_set_symlink(h, e.data.constData());
        } else if (e.name.endsWith('/')) {
            archive_entry_set_filetype(h, AE_IFDIR);
        } else {
            archive_entry_set_filetype(h, AE_IFREG);
            archive_entry_set_size(h, e.data.size());
        }
        archive_write_header(z, h);
        if (!e.link && !e.data.isEmpty())
            archive_write_data(z, e.data.constData(), size_t(e.data.size()));
        archive_entry_free(h);
    }
    archive_write_close(z);
    archive_write_free(z);
    return readFile(path);
}

// The tools an updater archive holds.
inline QList<ZipEntry> toolEntries()
{
    return {{"dfu-util", "#!/bin/sh\nexit 0\n", false, 0755},
            {"avrdude", "#!/bin/sh\nexit 0\n", false, 0755},
            {"avrdude.conf", "# avrdude configuration\n"}};
}

class Rig {
public:
    Rig()
    {
        // Only these system programs, besides the stand-ins.
        for (const char *tool : {"sh", "cat", "chmod", "date", "sleep", "printf", "echo", "touch", "rm", "mkdir",
                                 "test", "[", "grep", "sed", "head", "tail"}) {
            const QString found = QStandardPaths::findExecutable(QString::fromLatin1(tool));
            if (!found.isEmpty())
                QFile::link(found, system.path() + "/" + tool);
        }
        qputenv("PATH", (bin.folder() + ":" + system.path()).toUtf8());
        qputenv("TAVRIK_VOLUMES_DIR", volumes.path().toUtf8());
        bin.add("uname", "echo x86_64");
    }
    ~Rig() { qunsetenv("TAVRIK_VOLUMES_DIR"); }

    QString updater() const { return currentFolderPath() + "/updater"; }
    QString firmwareFolder(const QString &id) const { return currentFolderPath() + "/user/firmware/" + id; }
    // The three tools present in the updater folder.
    void toolsPresent(const QString &dfuUtilBody = "exit 0", const QString &avrdudeBody = "exit 0") const
    {
        bin.add("dfu-util", dfuUtilBody, updater());
        bin.add("avrdude", avrdudeBody, updater());
        writeFile(updater() + "/avrdude.conf", "# conf\n");
    }
    // A log of each run of a stand-in: one line per argument, runs apart by "--".
    static QString recordArgs(const QString &file)
    {
        return "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + file + "'; done; echo -- >> '" + file + "'";
    }
    static QList<QStringList> runsIn(const QString &file)
    {
        QList<QStringList> runs;
        QStringList current;
        for (const QString &line : QString::fromUtf8(readFile(file)).split('\n')) {
            if (line == "--") {
                runs << current;
                current.clear();
            } else if (!line.isEmpty()) {
                current << line;
            }
        }
        return runs;
    }

    testenv::WebServer server;
    testenv::StandIns bin;
    QTemporaryDir system;
    QTemporaryDir volumes;
};

} // namespace firmrig
