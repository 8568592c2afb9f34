#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include "common/flashing.h"
#include "common/func.h"
#include "common/platform/volumes.h"
#include "support/capture.h"
#include "support/firm_rig.h"
#include "support/shell_rig.h"
#include "support/stand_in.h"
#include "support/test_env.h"
#include "support/time_bounds.h"

namespace {

// Every simulated board is loaded under this path, and the tests look up its writes and events by
// it.
const QString kPort = "/dev/cu.usbmodem1101";

// What dfu-util 0.11 prints for "-l": two boards (two alternate settings
// each); the board behind the port leaves the listing once the marker exists.
QString dfuUtilStandIn(const QString &marker)
{
    // The quoted 'EOF' makes the heredoc print the banner literally, and arg puts the marker path
    // into the test. Before the marker exists, path 1-1.2 is listed twice and 3-4 once; afterwards
    // only 3-4 is listed.
    return QStringLiteral(
               "cat <<'EOF'\n"
               "dfu-util 0.11\n\n"
               "Copyright 2005-2009 Weston Schmidt, Harald Welte and OpenMoko Inc.\n"
               "Copyright 2010-2021 Tormod Volden and Stefan Schmidt\n"
               "This program is Free Software and has ABSOLUTELY NO WARRANTY\n"
               "Please report bugs to http://sourceforge.net/p/dfu-util/tickets/\n\n"
               "EOF\n"
               "if [ ! -e '%1' ]; then\n"
               "echo 'Found DFU: [2341:0069] ver=0100, devnum=7, cfg=1, intf=0, path=\"1-1.2\", alt=1, "
               "name=\"@DataFlash /0x08000000/8*1Ka\", serial=\"383833343137510D1D33\"'\n"
               "echo 'Found DFU: [2341:0069] ver=0100, devnum=7, cfg=1, intf=0, path=\"1-1.2\", alt=0, "
               "name=\"@CodeFlash /0x00000000/256*1Ka\", serial=\"383833343137510D1D33\"'\n"
               "fi\n"
               "echo 'Found DFU: [2341:0069] ver=0100, devnum=9, cfg=1, intf=0, path=\"3-4\", alt=0, "
               "name=\"@CodeFlash /0x00000000/256*1Ka\", serial=\"48AB0001\"'\n")
        .arg(marker);
}

QString updaterFolder() { return currentFolderPath() + "/updater"; }

// Loads a single simulated port at kPort. Empty boot or failure objects leave those keys out
// entirely, and the load result is returned so callers can ASSERT on it.
bool loadPort(const QJsonObject &boot = {}, const QJsonObject &failure = {})
{
    QJsonObject p = shellrig::port(kPort, shellrig::device("tavrik-gallix", 3, 0), "Arduino", "UNO R4 Minima");
    if (!boot.isEmpty())
        p["boot"] = boot;
    if (!failure.isEmpty())
        p["failure"] = failure;
    return shellrig::load(QJsonArray{p});
}

using firmrig::uf2;
using firmrig::writeFile;

// A volumes folder of the test's own; drives are folders in it.
struct VolumesDir {
    QTemporaryDir dir;
    // Drive listing reads this variable. The destructor unsets it so the temporary folder does not
    // leak into later tests.
    VolumesDir() { qputenv("TAVRIK_VOLUMES_DIR", dir.path().toUtf8()); }
    ~VolumesDir() { qunsetenv("TAVRIK_VOLUMES_DIR"); }
    // Makes a folder to act as a drive. With bootLoader set it also writes INFO_UF2.TXT, which is
    // what separates a boot loader's drive from a plain stick in the WaitForNewDrive tests.
    QString drive(const QString &name, bool bootLoader = true) const
    {
        const QString path = dir.path() + "/" + name;
        QDir().mkpath(path);
        if (bootLoader)
            writeFile(path + "/INFO_UF2.TXT", "UF2 Bootloader\r\n");
        return path;
    }
};

} // namespace

// A parser keeps its byte total across lines, so each case gets a fresh one. For example, "size =
// 4000" followed by "2000 bytes" gives 2000/4000 = 50, while "5000 bytes" after it gives nothing,
// because it is above the total.
TEST(DfuProgressParser, ReadsPercentagesFractionsAndBytesOfTheTotal)
{
    struct Step {
        QString line;
        std::optional<double> result;
    };
    struct Case {
        const char *name;
        QList<Step> steps;
    };
    // Worked values: "block 3/12" gives 25; "30 / 10" is clamped to 100; "Downloading ... 1000
    // bytes" sets a total of 1000 and reports 100, so "250 bytes" then gives 25; a fraction over
    // zero is skipped and the bytes rule applies, so 200 of 800 gives 25.
    const Case cases[] = {
        {"percentage first", {{"Download\t[=======      ]  36%        45056 bytes", 36}}},
        {"percentage not clamped here", {{"150%", 150}}},
        {"the leftmost match of up to three digits", {{"1234%", 234}}},
        {"size then bytes of it",
         {{"DfuSe interface name: size = 4000", std::nullopt}, {"2000 bytes", 50}, {"5000 bytes", std::nullopt}}},
        {"size with a colon", {{"size: 200", std::nullopt}, {"Wrote 50 bytes", 25}}},
        {"downloading sets the total",
         {{"Downloading element to address = 0x00000000, 1000 bytes", 100}, {"250 bytes", 25}}},
        {"downloading with two digits sets none", {{"Downloading 99 bytes", std::nullopt}, {"50 bytes", std::nullopt}}},
        {"size wins over downloading", {{"Downloading 8000 bytes size=400", std::nullopt}, {"100 bytes", 25}}},
        {"a later total replaces the first",
         {{"size=1000", std::nullopt}, {"size=200", std::nullopt}, {"100 bytes", 50}}},
        {"a fraction", {{"block 3/12", 25}}},
        {"a fraction above one is clamped", {{"30 / 10", 100}}},
        {"a fraction over zero falls to the bytes rule",
         {{"size=800", std::nullopt}, {"5/0 written 200 bytes", 25}}},
        {"a fraction over zero alone", {{"5/0", std::nullopt}}},
        {"bytes without a total", {{"Wrote 100 bytes", std::nullopt}}},
        {"a total of zero", {{"size=0", std::nullopt}, {"0 bytes", std::nullopt}}},
        {"a total too large for 64 bits", {{"size=99999999999999999999", std::nullopt}, {"5 bytes", std::nullopt}}},
        {"a total line that is a fraction too", {{"size=1000 12/48", 25}}},
        {"nothing", {{"Opening DFU capable USB device...", std::nullopt}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LineParser parser = makeDfuProgressParser();
        for (const Step &s : c.steps) {
            SCOPED_TRACE(s.line.toStdString());
            const std::optional<double> got = parser(s.line);
            // Presence is asserted first so that the dereferences below only run when both values
            // exist.
            ASSERT_EQ(got.has_value(), s.result.has_value());
            if (got) {
                EXPECT_DOUBLE_EQ(*got, *s.result);
            }
        }
    }
    // Every parser has its own total.
    const LineParser a = makeDfuProgressParser();
    const LineParser b = makeDfuProgressParser();
    // The result is discarded; this call only gives parser a its total of 400.
    a("size=400");
    EXPECT_EQ(a("100 bytes"), std::optional<double>(25));
    EXPECT_EQ(b("100 bytes"), std::nullopt);
}

TEST(SelectMpu, GivesTheDeviceThatLeftTheListingAfterTheReset)
{
    // The simulated serial port needs the devsim library, so the test stops here without it.
    ASSERT_TRUE(testenv::devsimLibrary().size());
    testenv::StandIns bin;
    const QString marker = testenv::home() + "/sreset-marker";
    struct Case {
        const char *name;
        QString script;
        std::optional<QString> path;
        bool sresetSent;
    };
    const Case cases[] = {
        // 1-1.2 is listed twice (two alternate settings) and leaves; 3-4 stays.
        {"two boards, ours leaves", dfuUtilStandIn(marker), QString("1-1.2"), true},
        {"identical listings", "echo 'Found DFU: [2341:0069] path=\"3-4\", alt=0'", std::nullopt, true},
        {"listed twice before and twice after",
         "echo 'Found DFU: [2341:0069] path=\"3-4\", alt=0'; echo 'Found DFU: [2341:0069] path=\"3-4\", alt=1'",
         std::nullopt, true},
        {"nothing listed", "echo 'dfu-util 0.11'; echo 'No DFU capable USB device available'", std::nullopt, false},
        {"no dfu-util", {}, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The marker is removed so the first board shows up again in the listing before the reset.
        QFile::remove(marker);
        QDir(updaterFolder()).removeRecursively();
        if (!c.script.isEmpty())
            bin.add("dfu-util", c.script, updaterFolder());
        ASSERT_TRUE(loadPort(QJsonObject{{"sresetMarker", marker}}));
        testenv::Capture capture;
        std::optional<QString> got;
        QString error;
        // selectMPU throws when no device is found. Its message is kept so it can be compared, and
        // it must be empty when a path was expected.
        try {
            got = testenv::run(selectMPU(kPort));
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(got, c.path);
        EXPECT_EQ(error, c.path ? QString() : QString("No DFU device found."));
        // A reset is written only when the first listing found something, so both "nothing listed"
        // and "no dfu-util" expect no writes.
        EXPECT_EQ(shellrig::sim().writes(kPort), c.sresetSent ? QStringList{"sreset;"} : QStringList{});
        EXPECT_EQ(QFile::exists(marker), c.sresetSent);
    }
}

TEST(SelectMpu, ListsAgainAtLeast200MsAfterTheReset)
{
    ASSERT_TRUE(testenv::devsimLibrary().size());
    testenv::StandIns bin;
    const QString marker = testenv::home() + "/sreset-marker";
    const QString times = testenv::home() + "/times";
    bin.add("dfu-util", "date +%s%N >> '" + times + "'\n" + dfuUtilStandIn(marker), updaterFolder());
    ASSERT_TRUE(loadPort(QJsonObject{{"sresetMarker", marker}}));
    EXPECT_EQ(testenv::run(selectMPU(kPort)), "1-1.2");
    QFile f(times);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> stamps = f.readAll().trimmed().split('\n');
    ASSERT_EQ(stamps.size(), 2);
    // This only checks that the port was closed; the close events themselves are not examined
    // further.
    const QList<devsim::Event> closes = shellrig::sim().events(kPort, "close");
    ASSERT_FALSE(closes.isEmpty());
    // The second listing starts after the pause that follows the write.
    EXPECT_GE((stamps[1].toLongLong() - stamps[0].toLongLong()) / 1000000, 200);
}

TEST(AvrFirmUpdate, OpensWaitsSetsFiveFieldsWaitsAndCloses)
{
    ASSERT_TRUE(loadPort());
    shellrig::sim().clearTrace();
    EXPECT_TRUE(testenv::run(avrFirmUpdate(kPort)));
    QList<devsim::Event> events;
    // Reads and other events are filtered out so the check covers only the open, config, close
    // sequence.
    for (const devsim::Event &e : shellrig::sim().events(kPort)) {
        if (e.kind == "open" || e.kind == "config" || e.kind == "close")
            events << e;
    }
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[0].kind, "open");
    EXPECT_EQ(events[0].mode, SP_MODE_READ_WRITE);
    EXPECT_EQ(events[1].kind, "config");
    // The five settings are 1200 baud, 8 data bits, no parity, one stop bit and DTR on.
    EXPECT_EQ(events[1].set, (QJsonObject{{"baud", 1200}, {"bits", 8}, {"parity", SP_PARITY_NONE}, {"stopbits", 1},
                                          {"dtr", SP_DTR_ON}}));
    EXPECT_EQ(events[2].kind, "close");
    // The gaps check both waits: at least 1000 between open and config, and at least 300 before
    // close. The whole sequence must still stay under the scaled bound.
    EXPECT_GE(events[1].time - events[0].time, 1000);
    EXPECT_GE(events[2].time - events[1].time, 300);
    EXPECT_LT(events[2].time - events[0].time, testenv::slowRunBound(5000));
    EXPECT_TRUE(shellrig::sim().writes(kPort).isEmpty());
}

TEST(AvrFirmUpdate, ARefusedOpenOrALibraryErrorGivesFalse)
{
    {
        // When the open is refused, the function returns false without configuring the port and
        // without writing an err: line.
        ASSERT_TRUE(loadPort({}, QJsonObject{{"openFails", true}}));
        shellrig::sim().clearTrace();
        testenv::Capture capture;
        EXPECT_FALSE(testenv::run(avrFirmUpdate(kPort)));
        EXPECT_TRUE(shellrig::sim().events(kPort, "config").isEmpty());
        EXPECT_TRUE(capture.linesStarting("err:").isEmpty());
    }
    {
        ASSERT_TRUE(loadPort());
        testenv::Capture capture;
        bool done = false;
        bool result = true;
        // The coroutine records the result and raises done, so waitFor can poll for completion
        // while the simulator is changed part way through.
        auto task = [&]() -> QCoro::Task<> {
            result = co_await avrFirmUpdate(kPort);
            done = true;
        };
        auto running = task();
        // The board goes away during the second's wait: the setting fails in the library.
        ASSERT_TRUE(shellrig::waitFor([&] { return !shellrig::sim().events(kPort, "open").isEmpty(); }));
        shellrig::sim().setFailure(kPort, QJsonObject{{"writeError", true}, {"vanish", true}});
        ASSERT_TRUE(shellrig::waitFor([&] { return done; }));
        EXPECT_FALSE(result);
        EXPECT_EQ(capture.linesStarting("err:").size(), 1);
    }
    {
        testenv::Capture capture;
        // A port that is not loaded in the simulator also gives false.
        EXPECT_FALSE(testenv::run(avrFirmUpdate("/dev/cu.nothing-here")));
    }
}

TEST(Drives, AreTheFoldersOfTheVolumesFolder)
{
    VolumesDir volumes;
    EXPECT_EQ(testenv::run(getAvailableDrives()), QStringList{});
    // Folders count as drives whether or not they hold a boot file, while the plain file is left
    // out. The expected order puts RP2350 before USB STICK.
    volumes.drive("USB STICK", false);
    volumes.drive("RP2350");
    writeFile(volumes.dir.path() + "/a plain file", "x");
    EXPECT_EQ(testenv::run(getAvailableDrives()),
              (QStringList{volumes.dir.path() + "/RP2350", volumes.dir.path() + "/USB STICK"}));
    // A volumes folder that does not exist gives an empty list rather than an error.
    qputenv("TAVRIK_VOLUMES_DIR", (volumes.dir.path() + "/missing").toUtf8());
    EXPECT_EQ(testenv::run(getAvailableDrives()), QStringList{});
}

TEST(Drives, OnLinuxAreMountedFileSystemsOnDevices)
{
    // With the variable unset, the platform's real listing is used; the test only checks that / is
    // absent and that every entry is a directory.
    qunsetenv("TAVRIK_VOLUMES_DIR");
    const QStringList drives = Volumes::list();
    EXPECT_FALSE(drives.contains("/"));
    for (const QString &d : drives)
        EXPECT_TRUE(QFileInfo(d).isDir()) << d.toStdString();
}

TEST(WaitForNewDrive, GivesUpBetweenTenAndTenAndAHalfSeconds)
{
    VolumesDir volumes;
    const QStringList before{volumes.drive("OLD")};
    // This new folder has no INFO_UF2.TXT, so it must not end the wait.
    volumes.drive("USB STICK", false); // new, but no boot loader's drive
    testenv::Capture capture;
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(testenv::run(waitForNewDrive(before)), std::nullopt);
    EXPECT_GE(t.elapsed(), 10000);
    // The upper bound is 10500 ms plus 2000 ms of slack, scaled for slow runs.
    EXPECT_LT(t.elapsed(), testenv::slowRunBound(10500 + 2000));
    EXPECT_EQ(capture.console().last(), "Timeout: No new drive detected");
}

TEST(WaitForNewDrive, TakesTheFirstNewBootDriveInListingOrder)
{
    VolumesDir volumes;
    const QStringList before{volumes.drive("AAA")};
    bool done = false;
    std::optional<QString> got;
    auto task = [&]() -> QCoro::Task<> {
        got = co_await waitForNewDrive(before);
        done = true;
    };
    testenv::Capture capture;
    QElapsedTimer t;
    t.start();
    auto running = task();
    // The drives appear only after 700 ms of spinning, so they come after the before snapshot and
    // are found by polling.
    testenv::spin(700);
    volumes.drive("A STICK", false);
    volumes.drive("RPI-RP2");
    volumes.drive("RP2350");
    ASSERT_TRUE(shellrig::waitFor([&] { return done; }, 15000));
    // RP2350 sorts before RPI-RP2 because '2' comes before 'I', so it is the first new boot drive.
    // A STICK is skipped because it has no boot file.
    EXPECT_EQ(got, volumes.dir.path() + "/RP2350");
    EXPECT_LT(t.elapsed(), testenv::slowRunBound(9000));
    EXPECT_TRUE(capture.console().contains("New drive detected: " + volumes.dir.path() + "/RP2350"));
}

TEST(UploadUf2, CopiesOnlyAWellFormedImage)
{
    VolumesDir volumes;
    const QString drive = volumes.drive("RP2350");
    const QString folder = testenv::home() + "/fw";
    QByteArray badEnd = uf2(2);
    // UF2 puts an end magic in the last four bytes of each 512-byte block. Zeroing byte 1023, the
    // last byte of the second block, breaks that magic.
    badEnd[1023] = 0;
    struct Case {
        const char *name;
        std::optional<QByteArray> bytes;
        bool copied;
        QString firstLine;
    };
    const Case cases[] = {
        {"missing", std::nullopt, false, "Error: UF2 file not found: "},
        {"empty", QByteArray(), false, "Upload error: "},
        {"not UF2", QByteArray(1024, 'x'), false, "Upload error: "},
        {"not a whole block", uf2(2).left(1000), false, "Upload error: "},
        {"a bad end magic", badEnd, false, "Upload error: "},
        {"good", uf2(3), true, "Copying "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + "/Tavrik-Quimbel-v7.uf2";
        // Both the source and any earlier copy are removed, so each case starts from an empty
        // drive apart from INFO_UF2.TXT.
        QFile::remove(path);
        QFile::remove(drive + "/Tavrik-Quimbel-v7.uf2");
        if (c.bytes)
            writeFile(path, *c.bytes);
        testenv::Capture capture;
        EXPECT_EQ(testenv::run(uploadUF2(drive, path)), c.copied);
        ASSERT_GE(capture.console().size(), 2);
        // The first console line is the same in every case, including a missing file.
        EXPECT_EQ(capture.console().first(), "Uploading UF2 file...");
        EXPECT_TRUE(capture.console()[1].startsWith(c.firstLine)) << capture.console()[1].toStdString();
        if (c.copied) {
            QFile copy(drive + "/Tavrik-Quimbel-v7.uf2");
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
            EXPECT_EQ(copy.readAll(), *c.bytes);
            EXPECT_EQ(capture.console()[1], "Copying Tavrik-Quimbel-v7.uf2 to " + drive + "/Tavrik-Quimbel-v7.uf2");
            EXPECT_EQ(capture.console().last(), "Upload complete! Device will reboot automatically.");
        } else {
            // On failure nothing is copied at all, so only the boot file remains on the drive.
            EXPECT_EQ(QDir(drive).entryList(QDir::Files), QStringList{"INFO_UF2.TXT"});
        }
    }
}

TEST(DevsimBoot, A1200BaudCloseMakesABootDrive)
{
    VolumesDir volumes;
    // The boot block makes the simulator create an RP2350 folder in this volumes folder after the
    // 1200-baud close. VolumesDir has already pointed drive listing at the same folder.
    ASSERT_TRUE(loadPort(QJsonObject{{"volumesDir", volumes.dir.path()}, {"hideMs", 300}}));
    // The snapshot is taken before the touch so that the drive created by it counts as new.
    const QStringList before = testenv::run(getAvailableDrives());
    EXPECT_TRUE(testenv::run(avrFirmUpdate(kPort)));
    const std::optional<QString> drive = testenv::run(waitForNewDrive(before));
    ASSERT_TRUE(drive);
    EXPECT_EQ(*drive, volumes.dir.path() + "/RP2350");
}
