/*
 * Tests FirmUpdateState without widgets: what opening does (the device's version, update.dat, the
 * firmware download and the tool folder, linked from PATH or fetched as an archive and unpacked),
 * and the three flashing runs, DFU, avrdude and uf2, including failures and a page closed mid-run.
 * device() loads one simulated port, open() creates a state, calls initState and settles, and
 * record() attaches a StatusRecord so lastShown can report a message even after its timer cleared
 * the line. Tool scripts written by the rig record their arguments to log files that tests read
 * back with runsIn. dispose() waits until the state is freed, so one case's operations cannot land
 * in the next.
 */
#include <QDir>
#include <QElapsedTimer>
#include <map>
#include <memory>
#include <gtest/gtest.h>

#include "common/async.h"
#include "common/platform/serial_entry.h"
#include "firm_update_state.h"
#include "i18n/locale_settings.h"
#include "support/kept_files.h"
#include "support/capture.h"
#include "support/firm_rig.h"
#include "support/status_record.h"

using firmrig::readFile;
using firmrig::writeFile;

namespace {

const QString kPort = "/dev/cu.usbmodem1101";
const QString kGallix = "tavrik-gallix";
const QString kPirok = "tavrik-pirok";
const QString kQuimbel = "tavrik-quimbel";

// Declared here so the fixture can use it; the definition further down sits in the same unnamed
// namespace, and the default exit code is given only here.
QString dfuUtil(const QString &marker, const QString &log, int exitCode = 0);

class FirmUpdateFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testenv::devsimLibrary().size());
        // The 5 s status timer and the 30 s download limit checked below are not shortened by this
        // scale.
        tavrik::setDelayScale(0.05);
    }
    void TearDown() override
    {
        tavrik::setDelayScale(1.0);
        // Clears the serial entry policy the avrdude tests set, so the next test gets the default
        // again.
        SerialEntryPolicy::setCurrentForTests(nullptr);
    }

    // One device on kPort, answering "version;" with its version.
    bool device(const QString &id, int version, const QJsonObject &boot = {}, const QJsonObject &failure = {})
    {
        QJsonObject p = shellrig::port(kPort, shellrig::device(id, version, 0), "Arduino", "Arduino Leonardo");
        // Boot and failure settings are added only when given; the tests use keys such as
        // sresetMarker, volumesDir, hideMs, silent and openFails.
        if (!boot.isEmpty())
            p["boot"] = boot;
        if (!failure.isEmpty())
            p["failure"] = failure;
        return shellrig::load(QJsonArray{p});
    }

    // Opens the state and waits until its three starts have settled.
    std::shared_ptr<FirmUpdateState> open(const QString &id)
    {
        // Recording starts before initState, so messages from the opening steps are captured too.
        auto s = record(FirmUpdateState::create(kPort, id));
        s->initState();
        settle(*s);
        return s;
    }
    // Records the messages the state's status line shows.
    std::shared_ptr<FirmUpdateState> record(std::shared_ptr<FirmUpdateState> s)
    {
        records_[s.get()] = std::make_unique<StatusRecord>(s.get());
        return s;
    }
    // The last message shown: its timer may already have cleared the line.
    QString lastShown(const FirmUpdateState &s) const
    {
        const auto it = records_.find(&s);
        // Empty when the state was never recorded or has shown nothing yet.
        return it == records_.end() || it->second->shown().isEmpty() ? QString() : it->second->shown().last();
    }
    static void settle(FirmUpdateState &s, int ms = 15000)
    {
        // Every start has run once the busy flag is down and stays down a moment.
        QElapsedTimer quiet;
        quiet.start();
        shellrig::waitFor(
            [&] {
                // The quiet timer is restarted while loading, so settling needs 400 ms without
                // loading in a row; a timeout, 15 s by default, only ends the wait and fails
                // nothing.
                if (s.isLoading())
                    quiet.restart();
                return quiet.elapsed() > 400;
            },
            ms);
    }
    // Disposes the state and waits until the operations it started, which
    // hold it, have ended: nothing of this case then lands in the next.
    static void dispose(std::shared_ptr<FirmUpdateState> &s)
    {
        const std::weak_ptr<FirmUpdateState> weak = s;
        // dispose runs before the test's own reference is dropped; the weak pointer then expires
        // only once the operations still holding the state let go, within 20 s.
        s->dispose();
        s.reset();
        EXPECT_TRUE(shellrig::waitFor([&] { return weak.expired(); }, 20000));
    }
    // Runs update() to its end; returns whether the main screen was asked for.
    bool runUpdate(FirmUpdateState &s)
    {
        bool back = false;
        // Connected with the state as context, so the connection goes when the state is destroyed.
        QObject::connect(&s, &FirmUpdateState::returnToMainScreen, &s, [&] { back = true; });
        testenv::run(s.update());
        // The request may come after update() has returned; 300 ms is the longest this waits, and
        // false means it did not come in that time.
        shellrig::waitFor([&] { return back; }, 300);
        return back;
    }

    // A Gallix with the latest firmware downloaded and selected, a dfu-util
    // that records its runs in dfuLog, and "sreset;" leaving dfuMarker.
    std::shared_ptr<FirmUpdateState> openSelectedForDfu(int exitCode = 0)
    {
        // The script flashes with the given exit code and records each flashing call in dfuLog;
        // its listing drops the first board once dfuMarker exists.
        rig.toolsPresent(dfuUtil(dfuMarker, dfuLog, exitCode));
        rig.server.set("/product/tavrik-gallix/update.dat", "LATESTVER5;");
        // 1024 bytes, so the file is not the empty case that ABadFileLeavesTheBoardUntouched
        // rejects.
        rig.server.set("/product/tavrik-gallix/firmware/Tavrik-Gallix-v5.bin", QByteArray(1024, 'f'));
        // The device's boot setting names dfuMarker, which ties the "sreset;" to the listing
        // change.
        if (!device(kGallix, 3, QJsonObject{{"sresetMarker", dfuMarker}}))
            return nullptr;
        auto s = open(kGallix);
        // Anything but exactly the downloaded file yields nullptr, which callers catch with
        // ASSERT_TRUE.
        if (s->firmwareFileNames() != QStringList{"Tavrik-Gallix-v5.bin"})
            return nullptr;
        s->selectFile(0);
        return s;
    }

    // One recorder per state, keyed by address so lastShown can find it from a reference.
    std::map<const FirmUpdateState *, std::unique_ptr<StatusRecord>> records_;
    firmrig::Rig rig;
    const QString dfuMarker = testenv::home() + "/marker";
    const QString dfuLog = testenv::home() + "/dfu.log";
};

} // namespace

TEST_F(FirmUpdateFlow, OpeningReadsVersionsAndDownloadsAndListsTheLatestFirmware)
{
    rig.toolsPresent();
    // The lines after the first token leave the latest version at 5.
    rig.server.set("/product/tavrik-gallix/update.dat", "LATESTVER5;\nnotes\n");
    rig.server.set("/product/tavrik-gallix/firmware/Tavrik-Gallix-v5.bin", QByteArray("BIN5"));
    writeFile(rig.firmwareFolder(kGallix) + "/Tavrik-Gallix-v4.bin", "BIN4");
    // The older local copy of v5 is replaced by the downloaded bytes, as checked below.
    writeFile(rig.firmwareFolder(kGallix) + "/Tavrik-Gallix-v5.bin", "old");
    // The hidden file is never listed.
    writeFile(rig.firmwareFolder(kGallix) + "/.DS_Store", "x");
    // A download that never ended is never offered, and goes with the next one.
    const QString leftover = testenv::plantLeftover(rig.firmwareFolder(kGallix), "BIN");
    ASSERT_TRUE(device(kGallix, 3));
    auto s = open(kGallix);
    EXPECT_EQ(s->currentVersion(), 3);
    EXPECT_EQ(s->latestVersion(), 5);
    EXPECT_TRUE(s->updateRequired());
    EXPECT_FALSE(s->updaterDownloading());
    EXPECT_FALSE(s->isLoading());
    EXPECT_EQ(s->firmwareFileNames(), (QStringList{"Tavrik-Gallix-v4.bin", "Tavrik-Gallix-v5.bin"}));
    EXPECT_EQ(readFile(rig.firmwareFolder(kGallix) + "/Tavrik-Gallix-v5.bin"), "BIN5");
    EXPECT_FALSE(QFileInfo::exists(leftover));
    // The update data file twice, the firmware once with its query, no tools.
    EXPECT_EQ(rig.server.count("/product/tavrik-gallix/update.dat"), 2);
    // The firmware request carries the literal query "?q={http}".
    EXPECT_TRUE(rig.server.requests().contains("/product/tavrik-gallix/firmware/Tavrik-Gallix-v5.bin?q={http}"));
    EXPECT_EQ(rig.server.count("/product/updater/updater.zip"), 0);
    // Three tool names, sorted, with no archive fetched.
    EXPECT_EQ(s->updaterFileNames(), (QStringList{"avrdude", "avrdude.conf", "dfu-util"}));
    // A second listing lists each name once.
    testenv::plantLeftover(rig.firmwareFolder(kGallix), "BIN");
    testenv::run(s->loadFiles());
    EXPECT_EQ(s->firmwareFileNames(), (QStringList{"Tavrik-Gallix-v4.bin", "Tavrik-Gallix-v5.bin"}));
}

TEST_F(FirmUpdateFlow, VersionCases)
{
    // 65535 marks a version that could not be read, from a silent device or from a missing, short
    // or non-numeric update.dat; required is true in the one case where latest is above current.
    struct Case {
        const char *name;
        std::optional<QByteArray> updateDat;
        bool answers;
        int current;
        int latest;
        bool required;
    };
    const Case cases[] = {
        {"newer", QByteArray("LATESTVER5;"), true, 3, 5, true},
        {"same", QByteArray("LATESTVER3;"), true, 3, 3, false},
        {"no answer from the device", QByteArray("LATESTVER9;"), false, 65535, 9, false},
        {"no file", std::nullopt, true, 3, 65535, false},
        {"too short", QByteArray("LATEST;"), true, 3, 65535, false},
        {"no integer", QByteArray("LATESTVERabc;"), true, 3, 65535, false},
    };
    rig.toolsPresent();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.updateDat)
            rig.server.set("/product/tavrik-gallix/update.dat", *c.updateDat);
        else
            rig.server.set("/product/tavrik-gallix/update.dat", testenv::Route{404, ""});
        // A "silent" device gives no answer, which leaves the current version at 65535.
        ASSERT_TRUE(device(kGallix, 3, {}, c.answers ? QJsonObject{} : QJsonObject{{"silent", true}}));
        auto s = FirmUpdateState::create(kPort, kGallix);
        s->initState();
        // Every case ends with a non-zero current version, 3 or 65535, so waiting for it first
        // keeps settle from ending before the version read has finished.
        shellrig::waitFor([&] { return s->currentVersion() != 0; }, 15000);
        settle(*s);
        EXPECT_EQ(s->currentVersion(), c.current);
        EXPECT_EQ(s->latestVersion(), c.latest);
        EXPECT_EQ(s->updateRequired(), c.required);
        // With no latest version nothing is downloaded, so the list stays empty.
        if (c.latest == 65535) {
            EXPECT_TRUE(s->firmwareFileNames().isEmpty());
        }
        // Each case reloads the device and the update.dat route before the next state opens.
        s->dispose();
    }
}

TEST_F(FirmUpdateFlow, FirmwareDownloadOutcomes)
{
    rig.toolsPresent();
    rig.server.set("/product/tavrik-gallix/update.dat", "LATESTVER5;");
    const QString path = "/product/tavrik-gallix/firmware/Tavrik-Gallix-v5.bin";
    struct Case {
        const char *name;
        testenv::Route route;
        bool listed;
    };
    // The cases cover a 404 page, an empty 200 body, a body cut short after its first bytes and a
    // redirect to a closed port.
    const Case cases[] = {
        {"200", testenv::Route{200, "BIN5"}, true},
        {"404", testenv::Route{404, "<html>not found</html>"}, false},
        {"empty", testenv::Route{200, ""}, false},
        {"cut short after its first bytes", testenv::Route{200, "BIN5", 0, true}, false},
        // Nobody listens on port 1 of the loopback host.
        {"unreachable", testenv::Route{302, "", 0, false, false, -1, "Location: http://127.0.0.1:1/x\r\n"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the device's folder, so its existence afterwards shows whether
        // this case created it.
        QDir(rig.firmwareFolder(kGallix)).removeRecursively();
        rig.server.set(path, c.route);
        ASSERT_TRUE(device(kGallix, 3));
        auto s = open(kGallix);
        // Only the 200 answer with a full, non-empty body is saved and listed.
        EXPECT_EQ(s->firmwareFileNames().isEmpty(), !c.listed);
        EXPECT_EQ(QFileInfo::exists(rig.firmwareFolder(kGallix) + "/Tavrik-Gallix-v5.bin"), c.listed);
        // The device's folder is made only for a good answer.
        EXPECT_EQ(QFileInfo::exists(rig.firmwareFolder(kGallix)), c.listed);
        EXPECT_FALSE(s->isLoading());
        s->dispose();
    }
}

TEST_F(FirmUpdateFlow, AStalledFirmwareDownloadFailsAfterThirtySeconds)
{
    rig.toolsPresent();
    rig.server.set("/product/tavrik-gallix/update.dat", "LATESTVER5;");
    rig.server.set("/product/tavrik-gallix/firmware/Tavrik-Gallix-v5.bin",
                   testenv::Route{200, QByteArray(4000, 'b'), 0, false, false, 100});
    ASSERT_TRUE(device(kGallix, 3));
    auto s = FirmUpdateState::create(kPort, kGallix);
    QElapsedTimer t;
    t.start();
    s->initState();
    ASSERT_TRUE(shellrig::waitFor([&] { return s->isLoading(); }));
    ASSERT_TRUE(shellrig::waitFor([&] { return !s->isLoading(); }, 60000));
    // The limit is a full 30 s even with delays scaled to 0.05.
    EXPECT_GE(t.elapsed(), 30000);
    EXPECT_TRUE(s->firmwareFileNames().isEmpty());
    // A failed download leaves no partial file behind.
    EXPECT_FALSE(QFileInfo::exists(rig.firmwareFolder(kGallix) + "/Tavrik-Gallix-v5.bin"));
    // The folder it made for the file is gone again.
    EXPECT_FALSE(QFileInfo::exists(rig.firmwareFolder(kGallix)));
}

TEST_F(FirmUpdateFlow, ToolsLinkedFromThePathNeedNoDownload)
{
    QTemporaryDir system;
    const QString binDir = system.path() + "/bin";
    // Two tool scripts in a bin folder appended to PATH, and avrdude.conf in the etc folder beside
    // that bin folder.
    rig.bin.add("dfu-util", "exit 0", binDir);
    rig.bin.add("avrdude", "exit 0", binDir);
    writeFile(system.path() + "/etc/avrdude.conf", "# system conf\n");
    qputenv("PATH", qgetenv("PATH") + ":" + binDir.toUtf8());
    rig.server.set("/product/tavrik-gallix/update.dat", "LATESTVER5;");
    ASSERT_TRUE(device(kGallix, 5));
    auto s = open(kGallix);
    EXPECT_FALSE(s->updaterDownloading());
    // Found tools are linked into the updater folder, so no archive is requested.
    EXPECT_EQ(rig.server.count("/product/updater/updater.zip"), 0);
    for (const QString name : {"dfu-util", "avrdude", "avrdude.conf"}) {
        const QFileInfo link(rig.updater() + "/" + name);
        EXPECT_TRUE(link.isSymLink()) << name.toStdString();
    }
    EXPECT_EQ(QFileInfo(rig.updater() + "/dfu-util").symLinkTarget(), binDir + "/dfu-util");
    // The configuration link points into the etc folder next to the bin folder holding avrdude.
    EXPECT_EQ(QFileInfo(rig.updater() + "/avrdude.conf").symLinkTarget(), system.path() + "/etc/avrdude.conf");
}

TEST_F(FirmUpdateFlow, MissingToolsAreDownloadedForTheMachineAndUnpacked)
{
    struct Case {
        QString machine;
        QString archive;
    };
    // The machine name from uname picks the archive: arm64 gets updater-arm64.zip, x86_64 the
    // plain updater.zip.
    const Case cases[] = {{"arm64", "/product/updater/updater-arm64.zip"}, {"x86_64", "/product/updater/updater.zip"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.machine.toStdString());
        // Each machine starts with an empty updater folder, so both cases download.
        QDir(rig.updater()).removeRecursively();
        rig.bin.add("uname", "echo '" + c.machine + "'");
        const QString chmodLog = testenv::home() + "/chmod.log";
        QFile::remove(chmodLog);
        // The chmod wrapper logs its arguments, then hands them to the system's chmod so the files
        // still become executable.
        rig.bin.add("chmod", firmrig::Rig::recordArgs(chmodLog) + "\nexec " + rig.system.path() + "/chmod \"$@\"");
        const QByteArray zip = firmrig::zipOf(firmrig::toolEntries());
        rig.server.set(c.archive, zip);
        rig.server.set("/product/tavrik-gallix/update.dat", "LATESTVER5;");
        ASSERT_TRUE(device(kGallix, 5));
        auto s = open(kGallix);
        // The firmware check may clear the busy flag while the tools are still unpacked.
        EXPECT_TRUE(shellrig::waitFor([&] { return !s->updaterDownloading(); }));
        EXPECT_EQ(rig.server.count(c.archive), 1);
        EXPECT_TRUE(rig.server.requests().contains(c.archive + "?q={http}"));
        // The downloaded archive stays in the folder as updater.zip.
        EXPECT_EQ(readFile(rig.updater() + "/updater.zip"), zip);
        EXPECT_EQ(readFile(rig.updater() + "/avrdude.conf"), "# avrdude configuration\n");
        EXPECT_TRUE(QFileInfo(rig.updater() + "/dfu-util").isExecutable());
        // Exactly two chmod calls, dfu-util first, then avrdude; avrdude.conf is not made
        // executable.
        EXPECT_EQ(firmrig::Rig::runsIn(chmodLog),
                  (QList<QStringList>{{"+x", rig.updater() + "/dfu-util"}, {"+x", rig.updater() + "/avrdude"}}));
        // Waits for the state to be freed before the next machine's case.
        dispose(s);
    }
}

TEST_F(FirmUpdateFlow, BadArchivesWriteNothingAndAreFetchedTwiceAtMost)
{
    using firmrig::ZipEntry;
    // Each list is the full tool set with one change: one tool short, a parent escape, an absolute
    // path, a link out of the folder, an overlong name, and a folder with a link that stays
    // inside.
    QList<ZipEntry> incomplete = firmrig::toolEntries();
    incomplete.removeLast();
    QList<ZipEntry> dotDot = firmrig::toolEntries();
    dotDot << ZipEntry{"../x", "escape"};
    QList<ZipEntry> absolute = firmrig::toolEntries();
    absolute << ZipEntry{"/tmp/tavrik-x", "escape"};
    QList<ZipEntry> outsideLink = firmrig::toolEntries();
    outsideLink << ZipEntry{"lib", "../../..", true, 0777};
    QList<ZipEntry> deep = firmrig::toolEntries();
    // The name is 1 + 2 × 30000 + 2 = 60003 bytes, far above the 4096-byte limit named in the
    // expected error.
    deep << ZipEntry{"d" + QString("/a").repeated(30000) + "/f", ""};
    QList<ZipEntry> insideLink = firmrig::toolEntries();
    insideLink << ZipEntry{"bin/", "", false, 0755} << ZipEntry{"bin/tool", "../dfu-util", true, 0777};
    struct Case {
        const char *name;
        testenv::Route route;
        bool zipSaved;
        int downloads;
        QStringList files; // in the updater folder afterwards, besides updater.zip
        bool complete;
        QString error = {}; // the console's error line, where the case checks it
    };
    // The incomplete archive is fetched twice and leaves the two tools it holds; each archive with
    // an escaping or overlong entry writes nothing, not even its valid tools; a 404 page is not
    // saved; only the inside link completes the tools.
    const Case cases[] = {
        {"incomplete", testenv::Route{200, firmrig::zipOf(incomplete)}, true, 2, {"avrdude", "dfu-util"}, false},
        {"not a ZIP", testenv::Route{200, "this is no archive"}, true, 1, {}, false},
        {"a 404 page", testenv::Route{404, "<html>not found</html>"}, false, 1, {}, false},
        {"../x", testenv::Route{200, firmrig::zipOf(dotDot)}, true, 1, {}, false},
        {"/tmp/x", testenv::Route{200, firmrig::zipOf(absolute)}, true, 1, {}, false},
        {"an outside link", testenv::Route{200, firmrig::zipOf(outsideLink)}, true, 1, {}, false},
        {"a name 30,000 folders deep", testenv::Route{200, firmrig::zipOf(deep)}, true, 1, {}, false,
         "updaterDownload error: an entry's name is longer than 4096 bytes"},
        {"an inside link", testenv::Route{200, firmrig::zipOf(insideLink)}, true, 1,
         {"avrdude", "avrdude.conf", "bin", "dfu-util"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(rig.updater()).removeRecursively();
        QFile::remove("/tmp/tavrik-x");
        rig.server.set("/product/updater/updater.zip", c.route);
        rig.server.set("/product/tavrik-gallix/update.dat", "LATESTVER5;");
        // Download counts are taken relative to this start.
        const int before = rig.server.count("/product/updater/updater.zip");
        ASSERT_TRUE(device(kGallix, 5));
        // Capture collects console lines from here, before open, so error lines from the opening
        // steps are seen.
        testenv::Capture capture;
        auto s = open(kGallix);
        // The last download has been made and has ended with an error or with the tools
        // (the incomplete archive's second unpack leaves no mark: the settling covers it).
        EXPECT_TRUE(shellrig::waitFor([&] {
            // A case is done once the expected number of downloads has been made and either an
            // error line appeared, the tools are complete, or it is the two-download case.
            return rig.server.count("/product/updater/updater.zip") - before == c.downloads &&
                   (!capture.linesStarting("updaterDownload error:").isEmpty() || !s->updaterDownloading() ||
                    c.downloads == 2);
        }));
        settle(*s);
        EXPECT_EQ(rig.server.count("/product/updater/updater.zip") - before, c.downloads);
        EXPECT_EQ(s->updaterDownloading(), !c.complete);
        EXPECT_FALSE(s->isLoading());
        EXPECT_EQ(QFileInfo::exists(rig.updater() + "/updater.zip"), c.zipSaved);
        // Lists every entry apart from . and .., system entries included; the archive itself is
        // dropped from the list before the check.
        QStringList files = QDir(rig.updater()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        files.removeAll("updater.zip");
        EXPECT_EQ(files, c.files);
        EXPECT_FALSE(QFileInfo::exists(currentFolderPath() + "/x"));
        EXPECT_FALSE(QFileInfo::exists("/tmp/tavrik-x"));
        if (!c.error.isEmpty()) {
            EXPECT_EQ(capture.linesStarting("updaterDownload error:"), QStringList{c.error});
        }
        if (c.complete) {
            // The inside link keeps a relative target that resolves to the extracted dfu-util.
            EXPECT_TRUE(QFileInfo(rig.updater() + "/bin/tool").isSymLink());
            EXPECT_EQ(QFileInfo(rig.updater() + "/bin/tool").symLinkTarget(), rig.updater() + "/dfu-util");
        }
        // Waits for the state to be freed before the next archive.
        dispose(s);
    }
}

TEST_F(FirmUpdateFlow, APartlyLinkedFolderTakesOnlyTheMissingToolsFromTheArchive)
{
    QTemporaryDir system;
    const QString binDir = system.path() + "/bin";
    rig.bin.add("dfu-util", "exit 0", binDir);
    rig.bin.add("avrdude", "exit 0", binDir); // no avrdude.conf beside it
    qputenv("PATH", qgetenv("PATH") + ":" + binDir.toUtf8());
    rig.server.set("/product/updater/updater.zip", firmrig::zipOf(firmrig::toolEntries()));
    rig.server.set("/product/tavrik-gallix/update.dat", "LATESTVER5;");
    ASSERT_TRUE(device(kGallix, 5));
    auto s = open(kGallix);
    EXPECT_TRUE(shellrig::waitFor([&] { return !s->updaterDownloading(); }));
    // Only the missing configuration needs the archive, and it is fetched once.
    EXPECT_EQ(rig.server.count("/product/updater/updater.zip"), 1);
    EXPECT_TRUE(QFileInfo(rig.updater() + "/dfu-util").isSymLink());
    EXPECT_TRUE(QFileInfo(rig.updater() + "/avrdude").isSymLink());
    EXPECT_EQ(readFile(binDir + "/dfu-util"), "#!/bin/sh\nexit 0\n"); // the system's tool is untouched
    EXPECT_FALSE(QFileInfo(rig.updater() + "/avrdude.conf").isSymLink());
    // The configuration comes from the archive as a plain file while both tools stay links.
    EXPECT_EQ(readFile(rig.updater() + "/avrdude.conf"), "# avrdude configuration\n");
}

// ------------------------------------------------------------ flashing runs

namespace {

// A dfu-util that lists two boards (ours leaves the listing after "sreset;")
// and, when flashing, records its arguments and prints dfu-util's progress.
QString dfuUtil(const QString &marker, const QString &log, int exitCode)
{
    // The "-l" call lists a board on path 1-1.2 only while the marker file is absent and one on
    // 3-4 every time; any other call records its arguments, prints two 36% lines and a 100% line
    // ended by carriage returns, and exits with the given code. arg leaves "%%" alone, and printf
    // prints it as one percent sign.
    return QStringLiteral(
               "if [ \"$1\" = -l ]; then\n"
               "  [ -e '%1' ] || echo 'Found DFU: [2341:0069] ver=0100, devnum=7, cfg=1, intf=0, path=\"1-1.2\", "
               "alt=0, name=\"@CodeFlash /0x00000000/256*1Ka\", serial=\"3838\"'\n"
               "  echo 'Found DFU: [2341:0069] ver=0100, devnum=9, cfg=1, intf=0, path=\"3-4\", alt=0, "
               "name=\"@CodeFlash /0x00000000/256*1Ka\", serial=\"48AB\"'\n"
               "  exit 0\n"
               "fi\n"
               "%2\n"
               "printf 'dfu-util 0.11\\n\\nOpening DFU capable USB device...\\n'\n"
               "printf 'Download\\t[=========                ]  36%%        36864 bytes\\r'\n"
               "printf 'Download\\t[=========                ]  36%%        36864 bytes\\r'\n"
               "printf 'Download\\t[=========================] 100%%       102400 bytes\\r\\n'\n"
               "printf 'Download done.\\n'\n"
               "exit %3\n")
        .arg(marker, firmrig::Rig::recordArgs(log))
        .arg(exitCode);
}

} // namespace

TEST_F(FirmUpdateFlow, DfuRunFlashesTheFileOnTheDevicesPathWithProgress)
{
    auto s = openSelectedForDfu();
    ASSERT_TRUE(s);
    QList<double> percents;
    QStringList messages;
    // Records only changes, so the repeated 36% line shows up once.
    QObject::connect(s.get(), &FirmUpdateState::changed, s.get(), [&] {
        if (percents.isEmpty() || percents.last() != s->progressPercent())
            percents << s->progressPercent();
        if (messages.isEmpty() || messages.last() != s->progressMessage())
            messages << s->progressMessage();
    });
    EXPECT_TRUE(runUpdate(*s));
    const QString firmware = rig.firmwareFolder(kGallix) + "/Tavrik-Gallix-v5.bin";
    // The -p path is 1-1.2, the board listed before the reset and missing after it; 3-4, listed
    // both times, is left alone. The file follows -D.
    EXPECT_EQ(firmrig::Rig::runsIn(dfuLog), (QList<QStringList>{{"--device", "0x2341:0x0069,:0x0369", "-D", firmware,
                                                               "-p", "1-1.2", "-a0", "-Q", "-v"}}));
    // Exactly one reset command reaches the device.
    EXPECT_EQ(shellrig::sim().writes(kPort).filter("sreset;").size(), 1);
    EXPECT_TRUE(percents.contains(36.0));
    EXPECT_TRUE(percents.contains(100.0));
    EXPECT_EQ(messages.mid(0, 2), (QStringList{"Preparing...", "Writing..."}));
    EXPECT_EQ(s->progressMessage(), "Update completed.");
    // A successful run stays marked as updating, with the percent back at -1 and the ticker
    // stopped, while the main screen is requested.
    EXPECT_TRUE(s->isUpdating());
    EXPECT_EQ(s->progressPercent(), -1);
    EXPECT_FALSE(s->progressTickerRunning());
    EXPECT_EQ(lastShown(*s), "Update completed.");
}

TEST_F(FirmUpdateFlow, AToolExitingTwoFailsTheRun)
{
    auto s = openSelectedForDfu(2);
    ASSERT_TRUE(s);
    // A failed write still asks for the main screen, with the failure text as the last message.
    EXPECT_TRUE(runUpdate(*s));
    EXPECT_EQ(s->progressMessage(), "Fail to write, Please retry.");
    EXPECT_EQ(lastShown(*s), "Fail to write, Please retry.");
}

TEST_F(FirmUpdateFlow, NoDfuDeviceKeepsThePageWithTheErrorText)
{
    // The listing always shows only 3-4, so no board leaves it after the reset, and the run stops
    // with the error text and no main screen.
    rig.toolsPresent("echo 'Found DFU: [2341:0069] path=\"3-4\", alt=0'");
    rig.server.set("/product/tavrik-gallix/update.dat", "LATESTVER5;");
    rig.server.set("/product/tavrik-gallix/firmware/Tavrik-Gallix-v5.bin", QByteArray(1024, 'f'));
    ASSERT_TRUE(device(kGallix, 3));
    auto s = open(kGallix);
    s->selectFile(0);
    EXPECT_FALSE(runUpdate(*s));
    EXPECT_FALSE(s->isUpdating());
    // No progress ever started, so the message stays empty.
    EXPECT_EQ(s->progressMessage(), "");
    EXPECT_EQ(lastShown(*s), "No DFU device found.");
}

TEST_F(FirmUpdateFlow, ADeviceWithoutProfileIsFlashedByDfu)
{
    const QString marker = testenv::home() + "/marker";
    const QString log = testenv::home() + "/dfu.log";
    rig.toolsPresent(dfuUtil(marker, log));
    const QString id = "tavrik-prototype";
    writeFile(rig.firmwareFolder(id) + "/proto.bin", "PROTO");
    ASSERT_TRUE(device(id, 1, QJsonObject{{"sresetMarker", marker}}));
    auto s = open(id);
    // This id gets no download at opening, so the list starts empty.
    EXPECT_TRUE(s->firmwareFileNames().isEmpty());
    // A second listing finds the local file in the device's folder.
    testenv::run(s->loadFiles());
    ASSERT_EQ(s->firmwareFileNames(), QStringList{"proto.bin"});
    s->selectFile(0);
    EXPECT_TRUE(runUpdate(*s));
    ASSERT_EQ(firmrig::Rig::runsIn(log).size(), 1);
    // Index 3 is the value after -D, following "--device" and its value.
    EXPECT_EQ(firmrig::Rig::runsIn(log)[0][3], rig.firmwareFolder(id) + "/proto.bin");
}

TEST_F(FirmUpdateFlow, WithoutASelectionUpdateShowsTheErrorForFiveSeconds)
{
    rig.toolsPresent();
    ASSERT_TRUE(device(kGallix, 3));
    auto s = open(kGallix);
    QElapsedTimer t;
    t.start();
    testenv::run(s->update());
    EXPECT_EQ(lastShown(*s), "Error:Select target file.");
    EXPECT_FALSE(s->isUpdating());
    // The line clears itself no sooner than 5 s after the call.
    ASSERT_TRUE(shellrig::waitFor([&] { return s->statusText().isEmpty(); }, 10000));
    EXPECT_GE(t.elapsed(), 5000);
}

TEST_F(FirmUpdateFlow, ABadFileLeavesTheBoardUntouched)
{
    // These locals shadow the fixture members of the same names and point at the same paths.
    const QString marker = testenv::home() + "/marker";
    const QString dfuLog = testenv::home() + "/dfu.log";
    struct Case {
        const char *name;
        QString id;
        QString file;
        QByteArray bytes;
        bool avrdudeMissing;
    };
    const Case cases[] = {
        {"empty dfu file", kGallix, "Tavrik-Gallix-v5.bin", QByteArray(), false},
        {"uf2 file that is no UF2", kQuimbel, "Tavrik-Quimbel-v5.uf2", QByteArray(1024, 'x'), false},
        {"avrdude without its tools", kPirok, "Tavrik-Pirok-v5.hex", QByteArray(":00000001FF\n"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(rig.updater()).removeRecursively();
        // Every tool call appends to dfuLog, and so does stty below, so a missing dfuLog shows
        // that no tool and no stty ran.
        rig.toolsPresent("echo \"$@\" >> '" + dfuLog + "'");
        // Only the avrdude case loses its tool, after toolsPresent has written it.
        if (c.avrdudeMissing)
            QFile::remove(rig.updater() + "/avrdude");
        rig.bin.add("stty", "echo stty >> '" + dfuLog + "'");
        writeFile(rig.firmwareFolder(c.id) + "/" + c.file, c.bytes);
        ASSERT_TRUE(device(c.id, 3, QJsonObject{{"sresetMarker", marker}, {"volumesDir", rig.volumes.path()}}));
        // Removed after the device is loaded, so any entry must come from the run.
        QFile::remove(dfuLog);
        auto s = record(FirmUpdateState::create(kPort, c.id));
        testenv::run(s->loadFiles());
        // indexOf picks the case's file among any others listed.
        s->selectFile(s->firmwareFileNames().indexOf(c.file));
        // Clears the device trace so the check below sees only this run's events.
        shellrig::sim().clearTrace();
        EXPECT_TRUE(runUpdate(*s));
        // Each bad file ends with the failure text and a main screen request, yet the serial port
        // is never opened and no tool runs.
        EXPECT_EQ(lastShown(*s), "Fail to write, Please retry.");
        EXPECT_TRUE(shellrig::sim().events(kPort, "open").isEmpty());
        EXPECT_FALSE(QFileInfo::exists(dfuLog));
        s->dispose();
    }
}

TEST_F(FirmUpdateFlow, ClosingThePageMidRunLetsTheRunEndWithoutTouchingIt)
{
    auto s = openSelectedForDfu();
    ASSERT_TRUE(s);
    bool back = false;
    bool ended = false;
    QObject::connect(s.get(), &FirmUpdateState::returnToMainScreen, s.get(), [&] { back = true; });
    // The task holds its own shared pointer, so the state lives until update() has ended, even
    // after dispose.
    auto run = [&](std::shared_ptr<FirmUpdateState> st) -> QCoro::Task<> {
        co_await st->update();
        ended = true;
    };
    auto task = run(s);
    ASSERT_TRUE(shellrig::waitFor([&] { return s->progressMessage() == "Writing..."; }));
    s->dispose();
    // The percent at disposal; it must not change afterwards.
    const double percent = s->progressPercent();
    ASSERT_TRUE(shellrig::waitFor([&] { return ended; }, 20000));
    // Time for anything the ending run might still post to the disposed state.
    testenv::spin(300);
    EXPECT_EQ(firmrig::Rig::runsIn(dfuLog).size(), 1); // the tool still ran
    EXPECT_FALSE(back);
    // A disposed state keeps its last progress, shows no status and asks for nothing.
    EXPECT_EQ(s->progressMessage(), "Writing...");
    EXPECT_EQ(s->progressPercent(), percent);
    EXPECT_EQ(s->statusText(), "");
    EXPECT_FALSE(s->progressTickerRunning());
}

// ------------------------------------------------------------ avrdude

namespace {

// "ls -m /dev" before and after the touch (the stty stand-in leaves a marker).
QString lsStandIn(const QString &touched, const QString &before, const QString &after)
{
    // Prints the first listing until the touched file exists and the second one after; stty in
    // these tests creates that file, so listings taken after the 1200-baud touch see the second
    // one.
    return "if [ -e '" + touched + "' ]; then printf '%s' '" + after + "'; else printf '%s' '" + before + "'; fi";
}

} // namespace

TEST_F(FirmUpdateFlow, AvrdudeRunFindsTheBootloaderPortByEitherPolicy)
{
    const QString touched = testenv::home() + "/touched";
    const QString sttyLog = testenv::home() + "/stty.log";
    const QString avrLog = testenv::home() + "/avrdude.log";
    // avrdude logs its arguments and prints its completion line to stderr; the dfu tool only exits
    // 0.
    rig.toolsPresent("exit 0", firmrig::Rig::recordArgs(avrLog) + "\necho 'avrdude done.  Thank you.' >&2");
    rig.bin.add("stty", firmrig::Rig::recordArgs(sttyLog) + "\ntouch '" + touched + "'");
    const QString firmware = rig.firmwareFolder(kPirok) + "/Tavrik-Pirok-v5.hex";
    writeFile(firmware, ":00000001FF\n");
    struct Case {
        const char *name;
        SerialEntryPolicy policy;
        QString before;
        QString after;
        QString port; // "-P/dev/" + this
    };
    // In the cases below macOS takes new entries starting with cu., Linux new tty entries, and
    // with several new ones the last wins.
    const SerialEntryPolicy mac = SerialEntryPolicy::forMacOS();
    const SerialEntryPolicy linux_ = SerialEntryPolicy::forLinux();
    // An entry that now starts its own line counts as new on macOS, and a new cu. entry on Linux
    // counts as nothing, which leaves the bare "-P/dev/".
    const Case cases[] = {
        {"mac, one new entry", mac, "autofs, cu.Bluetooth, cu.usbmodem1101, tty.usbmodem1101\n",
         "autofs, cu.Bluetooth, cu.usbmodem1101, cu.usbmodem1201, tty.usbmodem1101\n", "cu.usbmodem1201"},
        {"mac, two new entries: the last", mac, "autofs, cu.Bluetooth, tty.x\n",
         "autofs, cu.Bluetooth, cu.usbmodem1, cu.usbmodem2, tty.x\n", "cu.usbmodem2"},
        {"mac, an entry moved to a new line counts as new", mac, "autofs, cu.a, cu.b, zero\n",
         "autofs, cu.a,\ncu.b, zero\n", "cu.b"},
        {"linux, one new entry", linux_, "autofs, ttyACM0, ttyS0\n", "autofs, ttyACM0, ttyACM1, ttyS0\n", "ttyACM1"},
        {"linux, the cu marker means nothing", linux_, "autofs, ttyS0\n", "autofs, cu.x, ttyS0\n", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SerialEntryPolicy::setCurrentForTests(&c.policy);
        rig.bin.add("ls", lsStandIn(touched, c.before, c.after));
        QFile::remove(touched);
        QFile::remove(sttyLog);
        QFile::remove(avrLog);
        ASSERT_TRUE(device(kPirok, 3));
        auto s = record(FirmUpdateState::create(kPort, kPirok));
        testenv::run(s->loadFiles());
        s->selectFile(0);
        EXPECT_TRUE(runUpdate(*s));
        // stty is called once with the policy's flag, the device's port and 1200 baud.
        EXPECT_EQ(firmrig::Rig::runsIn(sttyLog), (QList<QStringList>{{c.policy.sttyFlag, kPort, "1200"}}));
        // The configuration from the updater folder, a fixed part and programmer, the found port
        // after /dev/, 57600 baud, and the file written as Intel hex.
        EXPECT_EQ(firmrig::Rig::runsIn(avrLog),
                  (QList<QStringList>{{"-C", rig.updater() + "/avrdude.conf", "-v", "-patmega32u4", "-cavr109",
                                       "-P/dev/" + c.port, "-b57600", "-D", "-Uflash:w:" + firmware + ":i"}}));
        EXPECT_EQ(lastShown(*s), "Update completed.");
        s->dispose();
    }
}

TEST_F(FirmUpdateFlow, AvrdudeKeepsTheBootloaderPortForTheNextRun)
{
    const SerialEntryPolicy mac = SerialEntryPolicy::forMacOS();
    SerialEntryPolicy::setCurrentForTests(&mac);
    const QString touched = testenv::home() + "/touched";
    const QString avrLog = testenv::home() + "/avrdude.log";
    // avrdude exits 1 every time, so each run fails, but its chosen port still shows in the logged
    // arguments.
    rig.toolsPresent("exit 0", firmrig::Rig::recordArgs(avrLog) + "\nexit 1");
    rig.bin.add("stty", "touch '" + touched + "'");
    writeFile(rig.firmwareFolder(kPirok) + "/Tavrik-Pirok-v5.hex", ":00000001FF\n");
    ASSERT_TRUE(device(kPirok, 3));
    auto s = record(FirmUpdateState::create(kPort, kPirok));
    testenv::run(s->loadFiles());
    s->selectFile(0);
    // First run: nothing new shows up, so the port argument is bare.
    rig.bin.add("ls", lsStandIn(touched, "a, cu.x\n", "a, cu.x\n"));
    runUpdate(*s);
    // Second run: a boot loader port appears.
    QFile::remove(touched);
    rig.bin.add("ls", lsStandIn(touched, "a, cu.x\n", "a, cu.x, cu.usbmodem9\n"));
    // The second run finds cu.usbmodem9 as new and keeps it.
    runUpdate(*s);
    // Third run: it is there before and after, so the second run's port is used again.
    QFile::remove(touched);
    rig.bin.add("ls", lsStandIn(touched, "a, cu.x, cu.usbmodem9\n", "a, cu.x, cu.usbmodem9\n"));
    runUpdate(*s);
    const QList<QStringList> runs = firmrig::Rig::runsIn(avrLog);
    ASSERT_EQ(runs.size(), 3);
    // Index 5 is the -P argument, after -C, its path, -v, the part and the programmer.
    EXPECT_EQ(runs[0][5], "-P/dev/");
    EXPECT_EQ(runs[1][5], "-P/dev/cu.usbmodem9");
    EXPECT_EQ(runs[2][5], "-P/dev/cu.usbmodem9");
    EXPECT_EQ(lastShown(*s), "Fail to write, Please retry.");
}

// ------------------------------------------------------------ uf2

TEST_F(FirmUpdateFlow, Uf2RunCopiesTheImageToTheBootDrive)
{
    rig.toolsPresent();
    const QByteArray image = firmrig::uf2(8);
    const QString firmware = rig.firmwareFolder(kQuimbel) + "/Tavrik-Quimbel-v5.uf2";
    writeFile(firmware, image);
    // An ordinary volume is already mounted; the image must not be copied to it.
    firmrig::writeFile(rig.volumes.path() + "/USB STICK/readme.txt", "stick");
    ASSERT_TRUE(device(kQuimbel, 3, QJsonObject{{"volumesDir", rig.volumes.path()}, {"hideMs", 300}}));
    auto s = record(FirmUpdateState::create(kPort, kQuimbel));
    testenv::run(s->loadFiles());
    s->selectFile(0);
    // Clears the trace so only the run's serial events are counted.
    shellrig::sim().clearTrace();
    EXPECT_TRUE(runUpdate(*s));
    // The image lands byte for byte on the boot drive's volume.
    EXPECT_EQ(readFile(rig.volumes.path() + "/RP2350/Tavrik-Quimbel-v5.uf2"), image);
    EXPECT_FALSE(QFileInfo::exists(rig.volumes.path() + "/USB STICK/Tavrik-Quimbel-v5.uf2"));
    EXPECT_EQ(lastShown(*s), "Update completed.");
    // The reset shows as exactly one port configuration, at 1200 baud.
    const QList<devsim::Event> configs = shellrig::sim().events(kPort, "config");
    ASSERT_EQ(configs.size(), 1);
    EXPECT_EQ(configs[0].baud, 1200);
}

TEST_F(FirmUpdateFlow, Uf2ResetErrorKeepsThePage)
{
    rig.toolsPresent();
    writeFile(rig.firmwareFolder(kQuimbel) + "/Tavrik-Quimbel-v5.uf2", firmrig::uf2(2));
    // openFails makes opening the port fail, so the reset cannot be sent.
    ASSERT_TRUE(device(kQuimbel, 3, {}, QJsonObject{{"openFails", true}}));
    auto s = record(FirmUpdateState::create(kPort, kQuimbel));
    testenv::run(s->loadFiles());
    s->selectFile(0);
    // The reset error keeps the page: no main screen request and no update marked.
    EXPECT_FALSE(runUpdate(*s));
    EXPECT_FALSE(s->isUpdating());
    EXPECT_EQ(lastShown(*s), "MPU Reset error");
}

TEST_F(FirmUpdateFlow, Uf2WithoutABootDriveEndsWithAnErrorText)
{
    rig.toolsPresent();
    writeFile(rig.firmwareFolder(kQuimbel) + "/Tavrik-Quimbel-v5.uf2", firmrig::uf2(2));
    // A stick appears, but no boot loader's drive.
    ASSERT_TRUE(device(kQuimbel, 3));
    auto s = record(FirmUpdateState::create(kPort, kQuimbel));
    testenv::run(s->loadFiles());
    s->selectFile(0);
    // Written after selection, so only this ordinary volume exists when the run looks for a drive.
    firmrig::writeFile(rig.volumes.path() + "/USB STICK/readme.txt", "stick");
    EXPECT_FALSE(runUpdate(*s));
    EXPECT_FALSE(s->isUpdating());
    EXPECT_EQ(lastShown(*s), "No boot drive found.");
    // The ordinary volume keeps only its own file.
    EXPECT_EQ(QDir(rig.volumes.path() + "/USB STICK").entryList(QDir::Files), QStringList{"readme.txt"});
}
