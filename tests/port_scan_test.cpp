// The port scan of the main window: which ports become device ports, what it
// logs, and the probing of unrecognised ports.
#include <QSettings>
#include <gtest/gtest.h>

#include "common/async.h"
#include "device_check_state.h"
#include "example_app_state.h"
#include "support/capture.h"
#include "support/shell_rig.h"
#include "support/test_env.h"

using namespace shellrig;

namespace {

class PortScan : public ::testing::Test {
protected:
    // Each test asserts that the simulator loaded, scales delays to 5% and resets the global
    // deepSeekMode to 0, so probing stays off unless a test turns it on.
    void SetUp() override
    {
        ASSERT_TRUE(sim().ok()) << sim().loadError().toStdString();
        tavrik::setDelayScale(0.05);
        deepSeekMode = 0;
    }

    // Runs one scan and waits for the identification the cards started.
    void scan(ExampleAppState &state)
    {
        // initPorts runs to completion, then every card must report identified. With no cards,
        // all_of is true at once.
        testenv::run(state.initPorts());
        ASSERT_TRUE(waitFor([&] {
            return std::all_of(state.cards().begin(), state.cards().end(),
                               [](const auto &c) { return c->identified(); });
        }));
    }

    // Returns the wanted lines in order, each replaced by "missing: " plus the line when it is
    // absent. A failed comparison therefore names the unlogged lines; the order within the log is
    // not checked.
    static QStringList index(const QStringList &lines, const QStringList &wanted)
    {
        QStringList found;
        for (const QString &w : wanted)
            found << (lines.contains(w) ? w : QStringLiteral("missing: ") + w);
        return found;
    }
};

TEST_F(PortScan, KeepsPortsByManufacturerAndDescription)
{
    // Three ports are kept: one by manufacturer "Arduino LLC", one by description "Arduino
    // Leonardo" despite an unknown maker, and one with manufacturer "Raspberry Pi". The lowercase
    // "arduino" port and the bluetooth port are listed but not kept. The repeated
    // "/dev/cu.arduino" entry adds nothing.
    ASSERT_TRUE(load(QJsonArray{
        port("/dev/cu.arduino", device("tavrik-gallix", 3, 0), "Arduino LLC"),
        port("/dev/cu.descr", device("tavrik-corvel", 5, 0), "Unknown maker", "Leonardo", "Arduino Leonardo"),
        port("/dev/cu.pico", device("tavrik-sundra2", 1, 0), "Raspberry Pi", "Pico2"),
        port("/dev/cu.lower", device("tavrik-pirok", 30, 0), "arduino", "Board", "USB Serial"),
        port("/dev/cu.arduino", {}, "Other", "Other", "listed again"),
        QJsonObject{{"name", "/dev/cu.Bluetooth-Incoming-Port"}, {"description", "Bluetooth-Incoming-Port"},
                    {"transport", "bluetooth"}, {"bluetoothAddress", "00:11:22:33:44:55"}},
    }));
    testenv::Capture capture;
    ExampleAppState state;
    scan(state);

    // portNames lists each name once, in the order first seen.
    EXPECT_EQ(state.portNames(), (QStringList{"/dev/cu.arduino", "/dev/cu.descr", "/dev/cu.pico", "/dev/cu.lower",
                                              "/dev/cu.Bluetooth-Incoming-Port"}));
    EXPECT_EQ(state.devicePorts(), (QStringList{"/dev/cu.arduino", "/dev/cu.descr", "/dev/cu.pico"}));
    EXPECT_TRUE(state.devicesFound());
    ASSERT_EQ(state.cards().size(), 3);
    // Cards follow the devicePorts order, so index 2 is the pico port.
    EXPECT_EQ(state.cards()[2]->address(), QStringLiteral("/dev/cu.pico"));

    const QStringList log = capture.log();
    // Kept ports log "is for ..." with their port name; the others log "is not member of Tavrik"
    // with their description.
    EXPECT_EQ(index(log, {"/dev/cu.arduino is for MPU for Tavrik-Device.(SerialPort(/dev/cu.arduino))",
                          "/dev/cu.descr is for MPU for Tavrik-Device.(SerialPort(/dev/cu.descr))",
                          "/dev/cu.pico is for MPU for Tavrik-Device.(SerialPort(/dev/cu.pico))",
                          "/dev/cu.lower is not member of Tavrik(USB Serial)",
                          "/dev/cu.Bluetooth-Incoming-Port is not member of Tavrik(Bluetooth-Incoming-Port)"}),
              (QStringList{"/dev/cu.arduino is for MPU for Tavrik-Device.(SerialPort(/dev/cu.arduino))",
                           "/dev/cu.descr is for MPU for Tavrik-Device.(SerialPort(/dev/cu.descr))",
                           "/dev/cu.pico is for MPU for Tavrik-Device.(SerialPort(/dev/cu.pico))",
                           "/dev/cu.lower is not member of Tavrik(USB Serial)",
                           "/dev/cu.Bluetooth-Incoming-Port is not member of Tavrik(Bluetooth-Incoming-Port)"}));
    // Without probing, a port that is not kept hears nothing.
    EXPECT_TRUE(sim().writes("/dev/cu.lower").isEmpty());
    EXPECT_TRUE(sim().writes("/dev/cu.Bluetooth-Incoming-Port").isEmpty());
}

TEST_F(PortScan, DeviceDetailLogsEveryFactInOrder)
{
    ASSERT_TRUE(load(QJsonArray{
        QJsonObject{{"name", "/dev/cu.a"}, {"description", "UNO R4 Minima"}, {"manufacturer", "Arduino"},
                    {"product", "UNO R4 Minima"}, {"serial", "4A7C"}, {"vid", "0x2341"}, {"pid", 105},
                    {"bus", 1}, {"address", 3}},
        QJsonObject{{"name", "/dev/cu.bt"}, {"description", "Bluetooth-Incoming-Port"}, {"transport", "bluetooth"},
                    {"bluetoothAddress", "00:11:22:33:44:55"}},
    }));
    testenv::Capture capture;
    deviceDetail(PortHandle(QStringLiteral("/dev/cu.a")));
    deviceDetail(PortHandle(QStringLiteral("/dev/cu.bt")));
    // Each port logs ten facts in a fixed order, with "null" for any fact it lacks. The vid string
    // "0x2341" is logged as decimal 9025. The port without a transport field logs Transport 1, the
    // bluetooth port logs 2.
    EXPECT_EQ(capture.log(),
              (QStringList{"Description:UNO R4 Minima", "Transport:1", "USB Bus:1", "USB Device:3", "Vendor ID:9025",
                           "Product ID:105", "Manufacturer:Arduino", "Product Name:UNO R4 Minima",
                           "Serial Number:4A7C", "MAC Address:null",
                           "Description:Bluetooth-Incoming-Port", "Transport:2", "USB Bus:null", "USB Device:null",
                           "Vendor ID:null", "Product ID:null", "Manufacturer:null", "Product Name:null",
                           "Serial Number:null", "MAC Address:00:11:22:33:44:55"}));
}

TEST_F(PortScan, ALibraryErrorEndsTheDetailLinesButKeepsThePort)
{
    QJsonObject broken = port("/dev/cu.broken", device("tavrik-gallix", 3, 0));
    // factError makes the detail reading fail after the Description and Transport lines.
    broken["failure"] = QJsonObject{{"factError", true}};
    ASSERT_TRUE(load(QJsonArray{broken}));
    testenv::Capture capture;
    ExampleAppState state;
    scan(state);
    EXPECT_EQ(state.devicePorts(), QStringList{"/dev/cu.broken"});
    const QStringList log = capture.log();
    // The Description line directly precedes Transport. After the error no USB Bus or MAC Address
    // lines follow, yet the port is still kept.
    const qsizetype at = log.indexOf("Transport:1");
    ASSERT_GE(at, 1);
    EXPECT_EQ(log[at - 1], QStringLiteral("Description:USB Serial"));
    EXPECT_TRUE(capture.linesStarting("USB Bus:").isEmpty());
    EXPECT_TRUE(capture.linesStarting("MAC Address:").isEmpty());
    const QStringList errors = capture.linesStarting("DeviceDetail-LogError:");
    ASSERT_EQ(errors.size(), 1);
    // The error line is captured but absent from capture.log(), so it goes to the console only.
    EXPECT_FALSE(log.contains(errors[0])) << "console only";
}

TEST_F(PortScan, DeepSeekProbesOnlyPortsWithoutForbiddenWords)
{
    // This device has a version but no name, so probing it yields an empty "DeviceName:".
    QJsonObject silent = port("/dev/cu.silent", QJsonObject{{"version", 1}}, "FTDI", "FT232R", "USB-Serial");
    ASSERT_TRUE(load(QJsonArray{
        port("/dev/cu.clone", device("tavrik-gallix", 3, 0), "wch.cn", "CH340", "USB2.0-Serial"),
        QJsonObject{{"name", "/dev/cu.Bluetooth-Incoming-Port"}, {"description", "Bluetooth-Incoming-Port"},
                    {"device", device("tavrik-rovane", 1, 0)}},
        port("/dev/cu.jp", device("tavrik-fenrik", 5, 0), "Maker", "X", QStringLiteral("シリアルポート")),
        port("/dev/cu.debug", device("tavrik-corvel", 5, 0), "Maker", "X", "Debug Port"),
        silent,
    }));
    // Mode 1 makes the scan probe ports that are not kept by manufacturer or description.
    deepSeekMode = 1;
    testenv::Capture capture;
    ExampleAppState state;
    scan(state);

    EXPECT_EQ(state.devicePorts(), QStringList{"/dev/cu.clone"});
    // The bluetooth port, the Japanese-described port and the "Debug Port" port receive no writes,
    // so they are never probed.
    for (const char *barred : {"/dev/cu.Bluetooth-Incoming-Port", "/dev/cu.jp", "/dev/cu.debug"})
        EXPECT_TRUE(sim().writes(QString::fromUtf8(barred)).isEmpty()) << barred;
    // The silent port hears only "ready;". Its nameless answer does not make it a device port.
    EXPECT_EQ(sim().writes("/dev/cu.silent"), QStringList{"ready;"});
    const QStringList log = capture.log();
    for (const QString &line :
         {QStringLiteral("/dev/cu.clone might be for MPU for Tavrik-Device.(SerialPort(/dev/cu.clone))"),
          QStringLiteral("DeviceName:tavrik-gallix"),
          QStringLiteral("/dev/cu.Bluetooth-Incoming-Port is not member of Tavrik(Bluetooth-Incoming-Port)"),
          QStringLiteral("/dev/cu.jp is not member of Tavrik(シリアルポート)"),
          QStringLiteral("/dev/cu.debug is not member of Tavrik(Debug Port)"),
          QStringLiteral("/dev/cu.silent might be for MPU for Tavrik-Device.(SerialPort(/dev/cu.silent))"),
          QStringLiteral("DeviceName:")})
        EXPECT_TRUE(log.contains(line)) << line.toStdString();
}

TEST_F(PortScan, FirstScanRunsBeforeThePreferenceIsRead)
{
    // The preference is stored before start, but the first scan runs with deepSeekMode still 0.
    // Only afterwards does the mode become 1, so the clone is not probed.
    QSettings().setValue(QStringLiteral("deepSeekMode"), 1);
    QSettings().sync();
    ASSERT_TRUE(load(QJsonArray{port("/dev/cu.clone", device("tavrik-gallix", 3, 0), "wch.cn", "CH340")}));
    ExampleAppState state;
    state.start();
    ASSERT_TRUE(waitFor([&] { return deepSeekMode == 1 && !state.scanRunning(); }));
    EXPECT_FALSE(state.devicesFound());
    EXPECT_FALSE(state.isLoading());
    EXPECT_TRUE(sim().writes("/dev/cu.clone").isEmpty());

    // A rescan probes.
    testenv::run(state.refresh());
    ASSERT_TRUE(waitFor([&] { return state.devicesFound() && !state.scanRunning(); }));
    EXPECT_EQ(state.devicePorts(), QStringList{"/dev/cu.clone"});
}

TEST_F(PortScan, NoPortsBringsTheOverlayDown)
{
    // With an empty port list, loading ends with no devices and no names, after at least two
    // change signals.
    ASSERT_TRUE(load(QJsonArray{}));
    ExampleAppState state;
    int changes = 0;
    QObject::connect(&state, &ExampleAppState::changed, [&] { ++changes; });
    testenv::run(state.initPorts());
    EXPECT_FALSE(state.isLoading());
    EXPECT_FALSE(state.devicesFound());
    EXPECT_TRUE(state.portNames().isEmpty());
    EXPECT_GE(changes, 2);
}

TEST(FixEncoding, DecodesLatinBytesWithTheSystemEncoding)
{
    // The UTF-8 bytes of a Japanese string are read back as Latin-1, one character per byte.
    // fixEncoding must turn them back into the original text.
    const QString mojibake = QString::fromLatin1(QStringLiteral("ポート").toUtf8());
    const struct {
        std::optional<QString> in;
        QString out;
    } cases[] = {
        {std::nullopt, ""},
        {QString(), ""},
        {QStringLiteral("Arduino Leonardo"), QStringLiteral("Arduino Leonardo")},
        {mojibake, QStringLiteral("ポート")},
        {QStringLiteral("シリアルポート"), QStringLiteral("シリアルポート")},           // above 255: unchanged
        {QString::fromLatin1("\xff\xfe serial"), QString::fromLatin1("\xff\xfe serial")}, // not UTF-8: unchanged
    };
    // Both nullopt and a null string give an empty result. Text with characters above 255, and
    // Latin-1 text whose bytes are not valid UTF-8, come back unchanged.
    for (const auto &c : cases)
        EXPECT_EQ(ExampleAppState::fixEncoding(c.in), c.out) << c.out.toStdString();
}

} // namespace
