#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <stdexcept>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/platform/updater_tools.h"
#include "common/zip_extract.h"
#include "support/firm_rig.h"
#include "support/time_bounds.h"

using firmrig::readFile;
using firmrig::writeFile;
using firmrig::ZipEntry;

namespace {

constexpr qint64 kCap = 256LL * 1024 * 1024;
constexpr qint64 kGiB = 1024LL * 1024 * 1024;

// Everything under `root`, links not followed: path -> kind, mode, contents or target.
std::map<QString, QByteArray> snapshot(const QString &root)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st;
        ::lstat(QFile::encodeName(path).constData(), &st);
        QByteArray v = QByteArray::number(st.st_mode, 8) + ":";
        if (S_ISLNK(st.st_mode))
            v += QFile::encodeName(QFileInfo(path).symLinkTarget());
        else if (S_ISREG(st.st_mode))
            v += readFile(path);
        out[path.mid(root.size())] = v;
    }
    return out;
}

// A field of this process's status in bytes, 0 when unknown: "VmRSS" (resident
// now) or "VmHWM" (its peak since the last reset).
qint64 memoryField(const QByteArray &key)
{
    for (const QByteArray &line : readFile("/proc/self/status").split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

// The most an unpack may take in. A sanitized build keeps freed blocks
// resident in its quarantine, so there the peak counts all that the unpack
// allocated on its way, not what it held at once: the 10,000 names of 256
// folders measured 45 to 96 MiB in it, and nothing above the start in a plain
// build. The plain build's bound is the one that guards the faults (88 MB and
// more taken in); the sanitized one still stops a survey gone far astray.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kPeakBound = 256LL << 20;
#else
constexpr qint64 kPeakBound = 64LL << 20;
#endif

void resetPeakResident()
{
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// A ZIP whose one entry holds `size` zero bytes, written in pieces (about 1 MB for 1 GiB).
QByteArray zerosArchive(const QString &name, qint64 size)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/z.zip";
    archive *z = archive_write_new();
    archive_write_set_format_zip(z);
    archive_write_zip_set_compression_deflate(z);
    archive_write_set_options(z, "zip:compression-level=1");
    archive_write_open_filename(z, QFile::encodeName(path).constData());
    archive_entry *h = archive_entry_new();
    archive_entry_set_pathname(h, name.toUtf8().constData());
    archive_entry_set_filetype(h, AE_IFREG);
    archive_entry_set_perm(h, 0644);
    archive_entry_set_size(h, size);
    archive_write_header(z, h);
    const QByteArray block(1 << 20, '\0');
    for (qint64 done = 0; done < size; done += block.size())
        archive_write_data(z, block.constData(), size_t(std::min<qint64>(block.size(), size - done)));
    archive_entry_free(h);
    archive_write_close(z);
    archive_write_free(z);
    return readFile(path);
}

// How a hand-made ZIP lays out its records.
struct Layout {
    // From this entry on, the central directory holds bytes that are no record.
    int spoilAfter = -1;
    // One byte before the archive, and one junk byte before the directory:
    // the end record names the junk byte, and a size one byte too long. The
    // reader searches on from there and corrects every offset by one byte.
    bool shifted = false;
    // Every central record names the first entry's local header: the reader
    // takes them all in and gives one entry.
    bool oneLocalHeader = false;
    // A ZIP64 end record, needed or not; with a spoiled signature, placed
    // before the directory, which then ends at a bare end record.
    bool zip64 = false;
    bool spoiledZip64 = false;
    // The name of entry i; "e/<i in base 36>" when none.
    QByteArray (*name)(int) = nullptr;
};

// A ZIP made by hand of `count` empty stored files, without the extra fields
// a writer adds (300,000 of them take 26 MB).
QByteArray emptyEntriesZip(int count, const Layout &layout = {})
{
    const auto put = [](QByteArray &to, auto value) {
        char bytes[sizeof value];
        qToLittleEndian(value, bytes);
        to.append(bytes, sizeof value);
    };
    QByteArray local, central;
    for (int i = 0; i < count; ++i) {
        const QByteArray name = layout.name ? layout.name(i) : "e/" + QByteArray::number(i, 36);
        const auto offset = layout.oneLocalHeader ? 0 : quint32(local.size());
        if (!layout.oneLocalHeader || i == 0) {
            local += "PK\x03\x04";
            for (const quint16 field : {10, 0, 0, 0, 0x21}) // version, flags, stored, time, 1980-01-01
                put(local, field);
            for (const quint32 field : {0, 0, 0}) // crc, sizes
                put(local, field);
            put(local, quint16(name.size()));
            put(local, quint16(0));
            local += name;
        }
        if (layout.spoilAfter >= 0 && i >= layout.spoilAfter) {
            central += QByteArray(46 + name.size(), 'X');
            continue;
        }
        central += "PK\x01\x02";
        for (const quint16 field : {0x031e, 10, 0, 0, 0, 0x21}) // made on Unix, version, flags, stored, time, date
            put(central, field);
        for (const quint32 field : {0, 0, 0}) // crc, sizes
            put(central, field);
        put(central, quint16(name.size()));
        for (const quint16 field : {0, 0, 0, 0}) // extra, comment, disk, internal attributes
            put(central, field);
        put(central, quint32(0100644u << 16));
        put(central, offset);
        central += name;
    }
    const auto zip64Record = [&](const char *signature, quint64 directoryAt) {
        QByteArray r = signature;
        put(r, quint64(44));
        for (const quint16 field : {45, 45})
            put(r, field);
        for (const quint32 field : {0, 0})
            put(r, field);
        for (const quint64 field : {quint64(count), quint64(count), quint64(central.size()), directoryAt})
            put(r, field);
        return r;
    };
    const bool zip64 = layout.zip64 || layout.spoiledZip64 || count > 0xffff;
    QByteArray zip = layout.shifted ? "J" + local + "X" : local;
    quint64 zip64At = 0;
    if (layout.spoiledZip64) {
        zip64At = quint64(zip.size());
        zip += zip64Record("XX\x06\x06", zip64At + 56);
        zip += central;
        zip += "PK\x05\x06" + QByteArray(18, '\0');
    } else {
        zip += central;
        if (zip64) {
            zip64At = quint64(zip.size());
            zip += zip64Record("PK\x06\x06", quint64(local.size() + (layout.shifted ? 1 : 0)));
        }
    }
    if (zip64) {
        zip += "PK\x06\x07";
        put(zip, quint32(0));
        put(zip, zip64At);
        put(zip, quint32(1));
    }
    zip += "PK\x05\x06";
    for (const quint16 field : {0, 0})
        put(zip, field);
    for (int i = 0; i < 2; ++i)
        put(zip, quint16(layout.spoiledZip64 ? 0xffff : std::min(count, 0xffff)));
    if (layout.spoiledZip64) {
        for (int i = 0; i < 2; ++i)
            put(zip, quint32(0xffffffff));
    } else {
        put(zip, quint32(central.size() + (layout.shifted ? 1 : 0)));
        put(zip, quint32(local.size() + (layout.shifted ? 1 : 0)));
    }
    put(zip, quint16(0));
    return zip;
}

// A name `folders` folders deep ("<top>/a/a/.../f").
QString deepName(const QString &top, int folders) { return top + QString("/a").repeated(folders - 1) + "/f"; }

// Entry i's name: 256 folders of its own.
QByteArray ownFolders(int i) { return deepName(QString::number(i, 36), 256).toUtf8(); }

// Names of `count` files, each `folders` folders deep in a folder of its own.
QList<ZipEntry> deepFiles(int count, int folders)
{
    QList<ZipEntry> out;
    for (int i = 0; i < count; ++i)
        out << ZipEntry{deepName("d" + QString::number(i), folders), "x"};
    return out;
}

// Offsets of the central and local headers of the entry called `name`.
struct Headers {
    int central = -1;
    int local = -1;
};
Headers headersOf(const QByteArray &zip, const QByteArray &name)
{
    Headers h;
    for (int i = zip.indexOf("PK\x01\x02"); i >= 0; i = zip.indexOf("PK\x01\x02", i + 4)) {
        const auto *p = reinterpret_cast<const uchar *>(zip.constData()) + i;
        const int nameLength = qFromLittleEndian<quint16>(p + 28);
        if (zip.mid(i + 46, nameLength) == name) {
            h.central = i;
            h.local = int(qFromLittleEndian<quint32>(p + 42));
        }
    }
    return h;
}

// States another unpacked size for the entry, in every header that gives one.
QByteArray withStatedSize(QByteArray zip, const QByteArray &name, quint32 size)
{
    const Headers h = headersOf(zip, name);
    auto *p = reinterpret_cast<uchar *>(zip.data());
    qToLittleEndian<quint32>(size, p + h.central + 24);
    qToLittleEndian<quint32>(size, p + h.local + 22);
    if (qFromLittleEndian<quint16>(p + h.local + 6) & 8) { // sizes also follow the data
        const int data = h.local + 30 + qFromLittleEndian<quint16>(p + h.local + 26) +
                         qFromLittleEndian<quint16>(p + h.local + 28);
        int descriptor = data + int(qFromLittleEndian<quint32>(p + h.central + 20));
        if (zip.mid(descriptor, 4) == "PK\x07\x08")
            descriptor += 4;
        qToLittleEndian<quint32>(size, p + descriptor + 8);
    }
    return zip;
}

// Turns the entry into a link whose target is its data.
QByteArray asLink(QByteArray zip, const QByteArray &name)
{
    const Headers h = headersOf(zip, name);
    qToLittleEndian<quint32>(0120777u << 16, reinterpret_cast<uchar *>(zip.data()) + h.central + 38);
    return zip;
}

// Spoils the compressed data of the entry.
QByteArray damaged(QByteArray zip, const QByteArray &name)
{
    const Headers h = headersOf(zip, name);
    const auto *p = reinterpret_cast<const uchar *>(zip.constData());
    const int data = h.local + 30 + qFromLittleEndian<quint16>(p + h.local + 26) +
                     qFromLittleEndian<quint16>(p + h.local + 28);
    for (int i = 0; i < 4; ++i)
        zip[data + i] = char(0xff);
    return zip;
}

class ZipExtract : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sentinels at every level a link could climb to, from the updater
        // folder and from a temporary folder beside it.
        for (const QString &at : {base.path(), base.path() + "/x", base.path() + "/x/y"})
            writeFile(at + "/.bashrc", "the user's own\n");
        writeFile(updater + "/updater.zip", "the downloaded archive");
        writeFile(updater + "/dfu-util", "old tool");
        writeFile(updater + "/lib/old", "old library");
        writeFile(base.path() + "/system/avrdude", "system avrdude");
        QFile::link(base.path() + "/system/avrdude", updater + "/avrdude"); // as the Linux layer links it
        writeFile(base.path() + "/outside/kept", "outside");
        QFile::link(base.path() + "/outside", updater + "/share");
    }

    // Unpacks the archive saved as updater.zip; the failure's reason, or "".
    // The unpacking's own peak resident memory and time go to peak and took.
    std::string extract(const QByteArray &zip)
    {
        writeFile(updater + "/updater.zip", zip);
        before = snapshot(base.path());
        QSet<QString> keep = UpdaterTools::linkedNames(updater);
        keep << "updater.zip";
        const qint64 start = memoryField("VmRSS");
        resetPeakResident();
        QElapsedTimer clock;
        clock.start();
        std::string reason;
        try {
            extractZip(updater + "/updater.zip", updater, keep, kCap);
        } catch (const std::runtime_error &e) {
            reason = e.what();
        }
        took = clock.elapsed();
        peak = memoryField("VmHWM") - start;
        return reason;
    }

    QTemporaryDir base;
    const QString updater = base.path() + "/x/y/updater";
    std::map<QString, QByteArray> before;
    qint64 peak = 0;
    qint64 took = 0;
};

TEST_F(ZipExtract, ArchivesThatCouldWriteOutsideOrClashAreRefusedAndChangeNothing)
{
    const QByteArray climb = "b/b/b/../../..";
    const QList<ZipEntry> tools = firmrig::toolEntries();
    struct Case {
        const char *name;
        QList<ZipEntry> entries;
        const char *reason;
    };
    const Case cases[] = {
        {"a chain of links, then a file below it",
         tools + QList<ZipEntry>{{"b", ".", true, 0777}, {"home", climb, true, 0777}, {"home/.bashrc", "owned\n"}},
         "a name is both a file and a folder: home"},
        {"a file, then a chain of links above it",
         QList<ZipEntry>{{"home/.bashrc", "owned\n"}, {"b", ".", true, 0777}, {"home", climb, true, 0777}} + tools,
         "a name is both a file and a folder: home"},
        {"a chain of links alone", tools + QList<ZipEntry>{{"b", ".", true, 0777}, {"home", climb, true, 0777}},
         "a link leaves the folder: home -> b/b/b/../../.."},
        {"a link to a folder, then an entry below the link",
         tools + QList<ZipEntry>{{"sub/", "", false, 0755}, {"d", "sub", true, 0777}, {"d/x", "below"}},
         "a name is both a file and a folder: d"},
        {"a link out of the folder", tools + QList<ZipEntry>{{"etc", "/etc", true, 0777}},
         "a link leaves the folder: etc -> /etc"},
        {"a link to nothing", tools + QList<ZipEntry>{{"l", "missing", true, 0777}},
         "a link leaves the folder: l -> missing"},
        {"a link through a file", tools + QList<ZipEntry>{{"l", "avrdude.conf/..", true, 0777}},
         "a link leaves the folder: l -> avrdude.conf/.."},
        {"a link target over 4096 bytes", tools + QList<ZipEntry>{{"l", QByteArray(4097, 'a'), true, 0777}},
         "a link target is longer than 4096 bytes: l"},
        {"two files of one name", tools + QList<ZipEntry>{{"a", "1"}, {"a", "2"}}, "two entries of one name: a"},
        {"two folders of one name", tools + QList<ZipEntry>{{"a/", "", false, 0755}, {"a/", "", false, 0755}},
         "two entries of one name: a"},
        {"a file and a folder of one name", tools + QList<ZipEntry>{{"a", "1"}, {"a/b", "2"}},
         "a name is both a file and a folder: a"},
        {"a name with ..", tools + QList<ZipEntry>{{"lib/../../x", "escape"}},
         "an entry leaves the folder: lib/../../x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(extract(firmrig::zipOf(c.entries)), c.reason);
        EXPECT_EQ(snapshot(base.path()), before); // the sentinels and the updater folder, byte for byte
    }
}

TEST_F(ZipExtract, OversizedLyingAndDamagedArchivesAreRefusedWithBoundedMemory)
{
    const QByteArray gibOfZeros = zerosArchive("zeros", kGiB);
    ASSERT_LT(gibOfZeros.size(), 8 << 20); // a small archive
    const QList<ZipEntry> tools = firmrig::toolEntries();
    QList<ZipEntry> good = tools;
    good << ZipEntry{"long", QByteArray(65536, 'x')};
    const QByteArray deepZip = firmrig::zipOf({{deepName("d", 30000), ""}});
    ASSERT_LT(deepZip.size(), 130 << 10);
    QList<ZipEntry> deepNames;
    for (int i = 0; i < 20; ++i)
        deepNames << ZipEntry{deepName(QString::number(i), 30000), ""};
    const QByteArray twentyDeep = firmrig::zipOf(deepNames);
    ASSERT_LT(twentyDeep.size(), 3 << 20);
    // 39 links, each a target of 4 KB that climbs in and out of a folder
    // 800 times before it names the next: checking every link once walked
    // each chain whole, about 30 million steps.
    QList<ZipEntry> longChain = tools;
    longChain << ZipEntry{"a/", "", false, 0755};
    for (int i = 0; i < 39; ++i) {
        const QByteArray next = i < 38 ? "L" + QByteArray::number(i + 1) : QByteArray("a");
        longChain << ZipEntry{QString("L%1").arg(i), QByteArray("a/../").repeated(800) + next, true, 0777};
    }
    const QByteArray manyEntries = emptyEntriesZip(300000);
    ASSERT_LT(manyEntries.size(), 27 << 20);
    struct Case {
        const char *name;
        QByteArray zip;
        const char *reason;
    };
    const Case cases[] = {
        {"1 GiB of zeros", gibOfZeros, "the archive unpacks to more than 268435456 bytes"},
        {"1 GiB of zeros stating 1 MiB", withStatedSize(gibOfZeros, "zeros", 1 << 20),
         "an entry is longer than it states: zeros"},
        {"a link of 1 GiB", asLink(gibOfZeros, "zeros"),
         "the archive is damaged: Zip file with oversized link entry"},
        // The library itself notices the small one's surplus.
        {"an entry longer than it states", withStatedSize(firmrig::zipOf(good), "long", 100),
         "the archive is damaged at long: ZIP uncompressed data is wrong size"},
        {"a damaged entry after good ones", damaged(firmrig::zipOf(good), "long"), "the archive is damaged at long"},
        {"sizes adding up past the cap",
         withStatedSize(withStatedSize(firmrig::zipOf(tools + QList<ZipEntry>{{"a", "1"}, {"b", "2"}}), "a",
                                       quint32(kCap / 2)),
                        "b", quint32(kCap / 2)),
         "the archive unpacks to more than 268435456 bytes"},
        // Every leading part of a deep name once cost memory and time with the square of its depth.
        {"a name 30,000 folders deep", deepZip, "an entry's name is longer than 4096 bytes"},
        {"twenty names 30,000 folders deep", twentyDeep, "an entry's name is longer than 4096 bytes"},
        {"a name of 4097 bytes in 16 folders",
         firmrig::zipOf(tools + QList<ZipEntry>{{QString(QString(255, 'n') + "/").repeated(16) + "f", "x"}}),
         "an entry's name is longer than 4096 bytes"},
        {"a name 257 folders deep", firmrig::zipOf(tools + QList<ZipEntry>{{deepName("d", 257), "x"}}),
         "an entry's name is deeper than 256 folders"},
        {"a folder 257 folders deep",
         firmrig::zipOf(tools + QList<ZipEntry>{{deepName("d", 256) + "/", "", false, 0755}}),
         "an entry's name is deeper than 256 folders"},
        {"300,000 empty entries", manyEntries, "the archive holds more than 10000 entries"},
        {"39 chained links of long targets", firmrig::zipOf(longChain),
         "the archive's links take more than 200000 steps to check"},
        // Refused for its count: no reader went past its 10,001st entry.
        {"10,001 entries before a spoiled directory", emptyEntriesZip(10100, {.spoilAfter = 10001}),
         "the archive holds more than 10000 entries"},
        // Where the end record points, and where the shift puts it, no record
        // starts: the reader searches on and finds them all (counting its
        // headers alone let it take in 114 MB).
        {"600,000 entries, shifted behind a junk byte", emptyEntriesZip(600000, {.shifted = true}),
         "the archive holds more than 10000 entries"},
        // The reader takes in every record and gives one entry.
        {"300,000 records of one local header, shifted",
         emptyEntriesZip(300000, {.shifted = true, .oneLocalHeader = true}), "the archive holds more than 10000 entries"},
        {"300,000 records of one local header after a spoiled ZIP64 end record",
         emptyEntriesZip(300000, {.oneLocalHeader = true, .spoiledZip64 = true}),
         "the archive holds more than 10000 entries"},
        {"10,000 names of 256 folders each", emptyEntriesZip(10000, {.name = ownFolders}),
         "the archive's names make more than 10000 folders"},
        {"10,001 folders", firmrig::zipOf(tools + deepFiles(40, 250) + QList<ZipEntry>{{"x/", "", false, 0755}}),
         "the archive's names make more than 10000 folders"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(extract(c.zip).substr(0, strlen(c.reason)), c.reason);
        EXPECT_LT(peak, kPeakBound);
        EXPECT_LT(took, 5000 + testenv::kSlowRunMs);
        EXPECT_EQ(snapshot(base.path()), before);
    }
}

TEST_F(ZipExtract, ArchivesAtTheLimitsAreUnpacked)
{
    const QString deepest = deepName("deep", 256);
    const QString last = "e/" + QString::number(9999, 36);
    // What a self-extracting archive puts before its ZIP.
    const QByteArray stub = "#!/bin/sh\nexit 0\n" + QByteArray(65536, '\x7f');
    const struct {
        const char *name;
        QByteArray zip;
        QString probe; // a file it unpacks
        int files = -1; // how many it unpacks into "e", when it does
    } cases[] = {
        {"10,000 entries", emptyEntriesZip(10000), last, 10000},
        {"10,000 entries, shifted behind a junk byte", emptyEntriesZip(10000, {.shifted = true}), last, 10000},
        {"10,000 entries and a ZIP64 end record", emptyEntriesZip(10000, {.zip64 = true}), last, 10000},
        {"10,000 entries after a spoiled ZIP64 end record", emptyEntriesZip(10000, {.spoiledZip64 = true}), last,
         10000},
        {"10,000 records of one local header", emptyEntriesZip(10000, {.oneLocalHeader = true}), "e/0", 1},
        {"the tool archive behind a self-extractor's stub", stub + firmrig::zipOf(firmrig::toolEntries()),
         "avrdude.conf"},
        {"a name 256 folders deep", firmrig::zipOf(firmrig::toolEntries() + QList<ZipEntry>{{deepest, "deep"}}),
         deepest},
        {"10,000 folders", firmrig::zipOf(firmrig::toolEntries() + deepFiles(40, 250)), deepName("d39", 250)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(extract(c.zip), "");
        EXPECT_TRUE(QFileInfo(updater + "/" + c.probe).isFile());
        if (c.files >= 0) {
            EXPECT_EQ(QDir(updater + "/e").entryList(QDir::Files).size(), c.files);
        }
    }
}

// A program killed while it unpacked leaves its temporary folder: the next
// unpack removes it, links in it and not their targets, and leaves every
// other name and the folder of an unpack that still runs.
TEST_F(ZipExtract, FoldersOfKilledUnpacksAreRemovedAndThoseOfRunningOnesStay)
{
    const QString beside = base.path() + "/x/y";
    const QString dead = beside + "/.updater-unpack-Ab3xY9";
    for (int i = 0; i < 2000; ++i)
        writeFile(dead + "/new/lib/" + QString::number(i), "half unpacked");
    QDir().mkpath(dead + "/old");
    QFile::link(base.path() + "/outside", dead + "/new/share");
    QFile::link(base.path() + "/outside/kept", dead + "/old/kept");
    // Names of other forms, a file and a link of that form, and the folder a running unpack holds.
    const QStringList stay = {".updater-unpack-abc", ".updater-unpack-abcdefg", ".updater-unpack-ab_cde",
                              "updater-unpack-abcdef", ".updater-unpack-Held01"};
    for (const QString &name : stay)
        writeFile(beside + "/" + name + "/f", "someone's");
    writeFile(beside + "/.updater-unpack-File01", "a file");
    QFile::link(base.path() + "/outside", beside + "/.updater-unpack-Link01");
    const int held = ::open(QFile::encodeName(beside + "/.updater-unpack-Held01").constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    EXPECT_EQ(extract(firmrig::zipOf(firmrig::toolEntries())), "");
    ::close(held);
    EXPECT_LT(peak, kPeakBound);
    EXPECT_LT(took, 5000 + testenv::kSlowRunMs);
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_EQ(readFile(base.path() + "/outside/kept"), "outside");
    QStringList expected = stay + QStringList{".bashrc", ".updater-unpack-File01", ".updater-unpack-Link01", "updater"};
    expected.sort();
    QStringList there = QDir(beside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    there.sort();
    EXPECT_EQ(there, expected);
    for (const QString &name : stay)
        EXPECT_EQ(readFile(beside + "/" + name + "/f"), "someone's") << name.toStdString();
    EXPECT_EQ(readFile(beside + "/.updater-unpack-File01"), "a file");
    EXPECT_EQ(QFileInfo(updater + "/avrdude.conf").isFile(), true);
}

TEST_F(ZipExtract, TheToolArchiveReplacesWhatItNamesAndKeepsTheSystemsLinks)
{
    QList<ZipEntry> entries = firmrig::toolEntries();
    entries << ZipEntry{"lib/new", "new library"} << ZipEntry{"share/", "", false, 0755}
            << ZipEntry{"share/x", "shared"} << ZipEntry{"b", ".", true, 0777}
            << ZipEntry{"lib/tool", "../b/b/dfu-util", true, 0777} << ZipEntry{"updater.zip", "planted"};
    const QByteArray zip = firmrig::zipOf(entries);
    ASSERT_EQ(extract(zip), "");
    EXPECT_EQ(readFile(updater + "/dfu-util"), "#!/bin/sh\nexit 0\n");
    EXPECT_TRUE(QFileInfo(updater + "/dfu-util").isExecutable());
    EXPECT_EQ(readFile(updater + "/avrdude.conf"), "# avrdude configuration\n");
    EXPECT_EQ(readFile(updater + "/updater.zip"), zip);
    // The system's avrdude stays linked and untouched.
    EXPECT_EQ(QFileInfo(updater + "/avrdude").symLinkTarget(), base.path() + "/system/avrdude");
    EXPECT_EQ(readFile(base.path() + "/system/avrdude"), "system avrdude");
    // A folder of the same name is replaced whole; a link of the same name is replaced, not followed.
    EXPECT_EQ(QDir(updater + "/lib").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              (QStringList{"new", "tool"}));
    EXPECT_FALSE(QFileInfo(updater + "/share").isSymLink());
    EXPECT_EQ(readFile(updater + "/share/x"), "shared");
    EXPECT_EQ(QDir(base.path() + "/outside").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"kept"});
    EXPECT_EQ(readFile(base.path() + "/outside/kept"), "outside");
    // Links that stay inside are made as links.
    EXPECT_TRUE(QFileInfo(updater + "/lib/tool").isSymLink());
    EXPECT_EQ(QFileInfo(updater + "/lib/tool").canonicalFilePath(),
              QFileInfo(updater + "/dfu-util").canonicalFilePath());
    EXPECT_TRUE(QFileInfo(updater + "/b").isSymLink());
    EXPECT_EQ(readFile(updater + "/lib/tool"), "#!/bin/sh\nexit 0\n");
    // Nothing is left beside the updater folder.
    EXPECT_EQ(QDir(base.path() + "/x/y").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{".bashrc", "updater"}));
}

} // namespace
