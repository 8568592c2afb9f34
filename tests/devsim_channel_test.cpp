// The simulated device's channel personality and its scripted failures,
// driven through the libserialport interface without the program's code.
#include <libserialport.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <thread>

#include "support/devsim_ports.h"

namespace {

// Drives the simulated device only through libserialport calls, checking its register replies,
// channel dumps, preset loading and scripted failures. The fixture starts from kConfig, which has
// two ports. exchange opens a port, writes one command without blocking, polls the readable bytes
// into blocks and closes the port, so the block boundaries show how the device split its reply.
// client() reads and changes the device's state, cells and scripts between exchanges. Wenlo uses
// four-character cells and answers channel dumps; Pirok uses three-character cells, as in "101",
// and answers neither "channel" nor "keyboard".
const QString kWenlo = QStringLiteral("/dev/cu.usbmodemWENLO");
const QString kPirok = QStringLiteral("/dev/cu.usbmodemPIROK");

// Wenlo's "channelCells" under "1" fill channel 1 by their channel 0 addresses. The dump for
// "channel02;" shows them shifted: "0100" appears as 150 and "1000" as 1100. Cell "0004" holds the
// 2 that "keyboard;" answers.
const char *kConfig = R"({"ports": [
  {"name": "/dev/cu.usbmodemWENLO", "product": "Pico2", "manufacturer": "Raspberry Pi",
   "device": {"id": "tavrik-wenlo", "version": 12, "direction": 0, "releaseWait": 40,
              "keyCount": 3, "channelCount": 4, "lineEnd": "\n", "dumpGapMs": 0,
              "cells": {"0004": 2},
              "channelCells": {"1": {"0100": 1, "0102": 64, "1000": 97, "2000": 129, "1002": 34, "6002": 1}}}},
  {"name": "/dev/cu.usbmodemPIROK", "product": "Arduino Leonardo",
   "device": {"id": "tavrik-pirok", "addressWidth": 3}}
]})";

// The same ports, each device sending a reply's later blocks only once the
// block before was read: a reader then sees every block the device made, apart.
QByteArray blocksApart(const char *config)
{
    // QJsonObject and QJsonArray are values, so each edited device object is written back into its
    // port, each port into the array, and the array into the root.
    QJsonObject root = QJsonDocument::fromJson(config).object();
    QJsonArray ports = root.value("ports").toArray();
    for (QJsonValueRef p : ports) {
        QJsonObject port = p.toObject();
        QJsonObject device = port.value("device").toObject();
        device["blocksApart"] = true;
        port["device"] = device;
        p = port;
    }
    root["ports"] = ports;
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Builds each test's devices from kConfig.
class DevsimChannel : public DevsimPortTest {
protected:
    DevsimChannel() : DevsimPortTest(kConfig) {}

    // Opens, writes, gathers the blocks as they become readable, closes.
    struct Exchange {
        // opened holds sp_open's result. written holds sp_nonblocking_write's byte count or its
        // negative error code, and stays 0 when the open failed.
        int opened = SP_OK;
        int written = 0;
        QList<QByteArray> blocks;
        QByteArray text() const { return blocks.join(); }
    };
    // With until >= 0 the listening also ends once that many bytes came.
    Exchange exchange(const QString &name, const QByteArray &command, int listenMs = 80,
                      sp_mode mode = SP_MODE_READ_WRITE, qsizetype until = -1)
    {
        Exchange x;
        // Each call opens and closes the port itself, so open scripts see one open per exchange.
        sp_port *p = handle(name);
        x.opened = SP(sp_open)(p, mode);
        if (x.opened != SP_OK)
            return x;
        // The command is written once without waiting, so a failWrite script shows up directly as
        // a negative result here.
        x.written = SP(sp_nonblocking_write)(p, command.constData(), size_t(command.size()));
        QElapsedTimer t;
        t.start();
        // Looks at least once, however late this thread runs: a reply due at once is always taken.
        for (bool first = true; mode != SP_MODE_WRITE && (first || t.elapsed() < listenMs)
                                && (until < 0 || x.text().size() < until);
             first = false) {
            const int n = SP(sp_input_waiting)(p);
            // Each non-empty read becomes one block. A block holds whatever had arrived since the
            // last poll; with blocksApart, that is exactly one block the device sent.
            if (n > 0) {
                QByteArray block(n, '\0');
                SP(sp_nonblocking_read)(p, block.data(), size_t(n));
                x.blocks.append(block);
            }
            // A 300 µs pause keeps the poll from spinning while staying well below the 15 and 25
            // ms gaps the tests script.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        SP(sp_close)(p);
        return x;
    }

};

// The dump lines of a channel, as the device sends them.
QByteArray dumpLines(int channel, const QMap<int, int> &cells, int keyCount)
{
    QByteArray out;
    auto add = [&](int address) {
        // Each line is the four-digit address followed directly by its value, and absent cells
        // read 255. For example, channel 1's cell 150 holding 1 gives "01501", and an empty 151
        // gives "0151255".
        out += QByteArray::number(address).rightJustified(4, '0') + QByteArray::number(cells.value(address, 255)) + "\n";
    };
    // The 50 channel cells start at 100 + 50 × channel. Then keyCount cells follow from each table
    // base plus 100 × channel, in the order 1000, 2000, 6000, 7000.
    for (int o = 0; o < 50; ++o)
        add(100 + 50 * channel + o);
    for (int base : {1000, 2000, 6000, 7000})
        for (int k = 0; k < keyCount; ++k)
            add(base + 100 * channel + k);
    return out;
}

TEST_F(DevsimChannel, RegistersAndTheChannelDump)
{
    EXPECT_EQ(exchange(kWenlo, "releaseWait;").text(), "40\n");
    EXPECT_EQ(exchange(kWenlo, "keyboard;").text(), "2\n");
    EXPECT_EQ(exchange(kWenlo, "version;").text(), "12\n");
    const QMap<int, int> channel1 = {{150, 1}, {152, 64}, {1100, 97}, {2100, 129}, {1102, 34}, {6102, 1}};
    // "channel02;" counts from 1, so it dumps channel 1 and also makes it the current channel, as
    // the state and "curCh;" show.
    const Exchange dump = exchange(kWenlo, "channel02;");
    EXPECT_EQ(dump.text(), dumpLines(1, channel1, 3));
    EXPECT_EQ(client().state(kWenlo).value(QLatin1String("channel")).toInt(), 1);
    EXPECT_EQ(exchange(kWenlo, "curCh;").text(), "1\n");
    // Channel 1 (counted from 0) holds nothing written: every cell reads 255.
    EXPECT_EQ(exchange(kWenlo, "channel01;").text(), dumpLines(0, {}, 3));
    // Past the channel count, or on a three-character device: no dump.
    EXPECT_EQ(exchange(kWenlo, "channel05;").text(), "");
    EXPECT_EQ(exchange(kPirok, "channel01;").text(), "");
    EXPECT_EQ(exchange(kPirok, "keyboard;").text(), "");
}

TEST_F(DevsimChannel, DumpComesInBlocksOfTheConfiguredSize)
{
    ASSERT_TRUE(client().setDevice(kWenlo, QJsonDocument::fromJson(R"({"id": "tavrik-wenlo",
        "keyCount": 32, "channelCount": 4, "dumpBlockBytes": 64, "dumpGapMs": 25, "blocksApart": true})").object()));
    // This device sets no lineEnd, and its dump ends each line with "\r\n", so the expected text
    // is rebuilt with those line ends.
    const QByteArray expected = dumpLines(0, {}, 32).replace("\n", "\r\n");
    // The long window only bounds the wait; with until set, the loop ends once the whole dump is
    // in, however long the 25 ms gaps make it.
    const Exchange dump = exchange(kWenlo, "channel01;", 20000, SP_MODE_READ_WRITE, expected.size());
    EXPECT_EQ(dump.text(), expected);
    // Blocks of 64 bytes, the last one shorter.
    QList<QByteArray> blocks;
    for (qsizetype at = 0; at < expected.size(); at += 64)
        blocks << expected.mid(at, 64);
    EXPECT_EQ(dump.blocks, blocks);
}

TEST_F(DevsimChannel, SetPresetCopiesTheStoredImageIntoTheCurrentChannel)
{
    QStringList image = {"tavrik-wenlo"};
    // The image's first line is the id, followed by 450 values: 50 channel cells holding 0 to 49,
    // then four sections of 100 key cells. Image index i = 100, 200, 300 and 400 is key 50 of each
    // section and holds 97.
    for (int i = 0; i < 450; ++i)
        image << QString::number(i < 50 ? i : (i % 100 == 0 ? 97 : 255));
    ASSERT_TRUE(client().setDevice(kWenlo, QJsonObject{{"id", "tavrik-wenlo"}, {"keyCount", 3}, {"channelCount", 4},
                                                       {"channel", 2},
                                                       {"files", QJsonObject{{"/remote/preset.dat", image.join('\n')}}}}));
    exchange(kWenlo, "setPreset;");
    // The current channel is 2, so the image's channel cells land at 0200 to 0249, and its key
    // sections at each base plus 200.
    EXPECT_EQ(client().cell(kWenlo, "0200"), 0);
    EXPECT_EQ(client().cell(kWenlo, "0249"), 49);
    // Sections of 100 lines in the order code, modifier 1, modifier 2, flag; key 50 of each is 97.
    const QMap<QString, int> expected = {{"1200", 255}, {"1250", 97}, {"2250", 97}, {"7250", 97},
                                         {"6250", 97}, {"6200", 255}, {"7299", 255}};
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(client().cell(kWenlo, it.key()), it.value()) << it.key().toStdString();
    // Only the current channel changes; channel 0's cell stays unset.
    EXPECT_EQ(client().cell(kWenlo, "0100"), std::nullopt);
    // A file that is not a 451-line image changes nothing.
    ASSERT_TRUE(client().setDevice(kWenlo, QJsonObject{{"id", "tavrik-wenlo"}, {"keyCount", 3}, {"channelCount", 4},
                                                       {"files", QJsonObject{{"/remote/preset.dat", "x\n1\n2"}}}}));
    exchange(kWenlo, "setPreset;");
    // The channel is not set here, and a valid image would have filled 0100. It stays empty
    // because the three-line file is rejected.
    EXPECT_EQ(client().cell(kWenlo, "0100"), std::nullopt);
}

// Replies: silent, odd, cut, late or wrapped, the next N times, in both address widths.
TEST_F(DevsimChannel, ReplyScriptsApplyTheNextNTimes)
{
    struct Case {
        const char *name;
        QString port;
        const char *script;
        QByteArray command;
        QList<QList<QByteArray>> expected; // blocks of each exchange in turn
    };
    const QList<Case> cases = {
        {"silent twice", kWenlo, R"({"command": "curCh;", "times": 2, "reply": null})", "curCh;",
         {{}, {}, {"0\n"}}},
        {"non-numeric", kWenlo, R"({"command": "version", "reply": "ok?\n"})", "version;", {{"ok?\n"}, {"12\n"}}},
        {"prefix pattern", kWenlo, R"({"command": "channel*", "reply": "x"})", "channel09;", {{"x"}, {}}},
        {"foreign lines", kWenlo, R"({"command": "keyboard;", "prefix": "boot\n", "suffix": "00x\n"})", "keyboard;",
         {{"boot\n2\n00x\n"}, {"2\n"}}},
        {"cut", kWenlo, R"({"command": "releaseWait;", "cuts": [1, 2], "gapMs": 15})", "releaseWait;",
         {{"4", "0", "\n"}}},
        {"three-character reply", kPirok, R"({"command": "ready;", "reply": ["tav", "rik"], "gapMs": 15})",
         "ready;", {{"tav", "rik"}, {"tavrik-pirok"}}},
        {"always", kPirok, R"({"command": "ready;", "times": true, "reply": null})", "ready;", {{}, {}, {}}},
        {"flood", kWenlo, R"({"command": "version;", "flood": 10})", "version;", {{"12\n12\n12\n1"}, {"12\n"}}},
        {"flood without line ends", kWenlo, R"({"command": "version;", "flood": 7, "lineEnds": false})", "version;",
         {{"1212121"}}},
        {"flood of nothing", kWenlo, R"({"command": "curCh;", "reply": null, "flood": 5})", "curCh;", {{"0\n0\n0"}}},
        {"flood in blocks", kWenlo, R"({"command": "version;", "flood": 9, "blockBytes": 4, "gapMs": 15})", "version;",
         {{"12\n1", "2\n12", "\n"}}},
    };
    for (const Case &c : cases) {
        // Reset and reload for every case, so no script carries over, and blocksApart makes each
        // block the device sends arrive as its own read.
        ASSERT_TRUE(client().reset());
        ASSERT_TRUE(client().loadConfig(blocksApart(kConfig)));
        ASSERT_TRUE(client().addScript(c.port, QByteArray(c.script))) << client().lastError().toStdString();
        for (int i = 0; i < c.expected.size(); ++i) {
            const QByteArray expected = c.expected[i].join();
            // A reply is waited for until it is whole; silence only for the usual window.
            const Exchange x = expected.isEmpty() ? exchange(c.port, c.command)
                                                  : exchange(c.port, c.command, 20000, SP_MODE_READ_WRITE,
                                                             expected.size());
            EXPECT_EQ(x.blocks, c.expected[i]) << c.name << " exchange " << i;
        }
    }
}

TEST_F(DevsimChannel, LateReplyComesAfterItsDelay)
{
    ASSERT_TRUE(client().addScript(kWenlo, QByteArray(R"({"command": "curCh;", "delayMs": 150})")));
    QElapsedTimer t;
    t.start();
    // A 150 ms delay inside a 400 ms window arrives, and no sooner than the delay. A 300 ms delay
    // against a 100 ms window is never seen.
    const Exchange x = exchange(kWenlo, "curCh;", 400);
    EXPECT_EQ(x.text(), "0\n");
    EXPECT_GE(t.elapsed(), 150);
    ASSERT_TRUE(client().addScript(kWenlo, QByteArray(R"({"command": "curCh;", "delayMs": 300})")));
    EXPECT_EQ(exchange(kWenlo, "curCh;", 100).text(), "");
}

TEST_F(DevsimChannel, ScriptArmedAfterACommand)
{
    ASSERT_TRUE(client().addScript(
        kWenlo, QByteArray(R"({"after": "setPreset;", "command": "curCh;", "times": 2, "reply": null})")));
    // Before "setPreset;" the script is not armed, so "curCh;" answers normally and the script's
    // count is untouched.
    EXPECT_EQ(exchange(kWenlo, "curCh;").text(), "0\n");
    EXPECT_FALSE(client().scripts(kWenlo).at(0).toObject().value("armed").toBool());
    exchange(kWenlo, "setPreset;");
    EXPECT_EQ(exchange(kWenlo, "curCh;").text(), "");
    // One use takes "times" from 2 to 1. After the second use the script is removed.
    EXPECT_EQ(client().scripts(kWenlo).at(0).toObject().value("times").toInt(), 1);
    EXPECT_EQ(exchange(kWenlo, "curCh;").text(), "");
    EXPECT_EQ(exchange(kWenlo, "curCh;").text(), "0\n");
    EXPECT_TRUE(client().scripts(kWenlo).isEmpty());
}

TEST_F(DevsimChannel, OpenScriptsFailOnlyTheirMode)
{
    ASSERT_TRUE(client().addScript(kWenlo, QByteArray(R"({"open": "write", "times": 2})")));
    EXPECT_EQ(exchange(kWenlo, "curCh;").opened, SP_OK);
    // A "write" open script fails only write-only opens and reports EBUSY; the read-write open
    // above neither fails nor uses up a count.
    EXPECT_EQ(exchange(kWenlo, "01001;", 0, SP_MODE_WRITE).opened, SP_ERR_FAIL);
    EXPECT_EQ(SP(sp_last_error_code)(), EBUSY);
    EXPECT_EQ(exchange(kWenlo, "01001;", 0, SP_MODE_WRITE).opened, SP_ERR_FAIL);
    EXPECT_EQ(exchange(kWenlo, "01002;", 0, SP_MODE_WRITE).opened, SP_OK);
    // A write command is the address followed by the value, so "01002;" stores 2 in cell 0100.
    EXPECT_EQ(client().cell(kWenlo, "0100"), 2);
    ASSERT_TRUE(client().addScript(kPirok, QByteArray(R"({"open": "any"})")));
    // "any" fails the next open whatever its mode, once; the following exchange gets Pirok's
    // normal reply.
    EXPECT_EQ(exchange(kPirok, "ready;").opened, SP_ERR_FAIL);
    EXPECT_EQ(exchange(kPirok, "ready;").text(), "tavrik-pirok");
}

TEST_F(DevsimChannel, WriteScriptsFailTheNamedCommand)
{
    ASSERT_TRUE(client().addScript(kWenlo, QByteArray(R"({"command": "eepSave;", "failWrite": true, "times": 2})")));
    ASSERT_TRUE(client().addScript(kPirok, QByteArray(R"({"command": "101*", "failWrite": true})")));
    EXPECT_EQ(exchange(kWenlo, "00042;", 0, SP_MODE_WRITE).written, 6);
    // A failWrite script makes the write return SP_ERR_FAIL with EIO. After its two uses, the same
    // 8-byte command goes through.
    EXPECT_EQ(exchange(kWenlo, "eepSave;", 0, SP_MODE_WRITE).written, SP_ERR_FAIL);
    EXPECT_EQ(SP(sp_last_error_code)(), EIO);
    EXPECT_EQ(exchange(kWenlo, "eepSave;", 0, SP_MODE_WRITE).written, SP_ERR_FAIL);
    EXPECT_EQ(exchange(kWenlo, "eepSave;", 0, SP_MODE_WRITE).written, 8);
    // Pirok's three-character address makes "1017;" a write of 7 to cell 101. The failed write
    // leaves the cell unset, and the next write stores 8.
    EXPECT_EQ(exchange(kPirok, "1017;", 0, SP_MODE_WRITE).written, SP_ERR_FAIL);
    EXPECT_EQ(client().cell(kPirok, "101"), std::nullopt);
    EXPECT_EQ(exchange(kPirok, "1018;", 0, SP_MODE_WRITE).written, 5);
    EXPECT_EQ(client().cell(kPirok, "101"), 8);
    // A failed write leaves nothing on the device: the cell write never happened.
    EXPECT_EQ(client().cell(kWenlo, "0004"), 2);
}

TEST_F(DevsimChannel, ScriptsFromTheConfigAndBadScripts)
{
    // Scripts can also come from the failure config; they behave like added ones.
    ASSERT_TRUE(client().setFailure(kWenlo, QJsonDocument::fromJson(
                                                R"({"scripts": [{"command": "curCh;", "reply": "x\n"}]})")
                                                .object()));
    EXPECT_EQ(exchange(kWenlo, "curCh;").text(), "x\n");
    // Rejected: a script with neither command nor open, an unknown open mode, a reply that is not
    // a string, and a config whose scripts is not a list.
    EXPECT_FALSE(client().addScript(kWenlo, QByteArray(R"({"times": 2})")));
    EXPECT_FALSE(client().addScript(kWenlo, QByteArray(R"({"open": "sideways"})")));
    EXPECT_FALSE(client().addScript(kWenlo, QByteArray(R"({"command": "x", "reply": 4})")));
    EXPECT_FALSE(client().loadConfig(QByteArray(R"({"ports": [{"name": "a", "failure": {"scripts": 3}}]})")));
}

} // namespace
