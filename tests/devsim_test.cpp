// The simulated device library, driven through its libserialport interface
// and its control interface, without the program's serial code.
#include <libserialport.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <cerrno>
#include <dlfcn.h>
#include <thread>

#include "device/device_profile.h"
#include "device/device_registry.h"
#include "support/devsim_ports.h"
#include "support/test_env.h"
#include "support/time_bounds.h"

namespace {

// Six port entries drive the tests. GALLIX is listed twice to show that listing keeps duplicates,
// and its device starts with cell 1000 at 4. PIROK's device uses three-digit addresses. The
// Bluetooth entry has no device, so commands sent to it get no reply. The unlisted port stays out
// of the list yet is found by name, and the vanishing port is listed yet cannot be looked up.
const char *kConfig = R"({"ports": [
  {"name": "/dev/cu.usbmodemGALLIX", "description": "UNO R4 Minima", "manufacturer": "Arduino",
   "product": "UNO R4 Minima", "serial": "G-1", "vid": "0x2341", "pid": 105, "bus": 1, "address": 7,
   "device": {"id": "tavrik-gallix", "version": 3, "direction": 0, "cells": {"1000": 4}}},
  {"name": "/dev/cu.usbmodemPIROK", "manufacturer": "Arduino LLC", "product": "Arduino Leonardo",
   "device": {"id": "tavrik-pirok", "version": 7, "direction": 1, "addressWidth": 3}},
  {"name": "/dev/cu.usbmodemGALLIX", "description": "listed twice"},
  {"name": "/dev/cu.Bluetooth-Incoming-Port", "description": "Bluetooth-Incoming-Port",
   "transport": "bluetooth", "bluetoothAddress": "00:11:22:33:44:55"},
  {"name": "/dev/cu.hidden", "failure": {"unlisted": true}, "device": {"id": "tavrik-hidden"}},
  {"name": "/dev/cu.gone", "failure": {"vanish": true}}
]})";

// These must match the "name" fields of kConfig exactly, since every port is reached by its name.
const QString kGallix = QStringLiteral("/dev/cu.usbmodemGALLIX");
const QString kPirok = QStringLiteral("/dev/cu.usbmodemPIROK");
const QString kBluetooth = QStringLiteral("/dev/cu.Bluetooth-Incoming-Port");

// Each test starts from kConfig given to DevsimPortTest. handle() gives a port by name, and
// client() reaches the control interface that sets failures, pushes replies and reads the trace.
class Devsim : public DevsimPortTest {
protected:
    Devsim() : DevsimPortTest(kConfig) {}

    // EXPECT rather than ASSERT reports a failed open and still returns the port, so later calls
    // on it fail on their own.
    sp_port *opened(const QString &name, sp_mode mode = SP_MODE_READ_WRITE)
    {
        sp_port *p = handle(name);
        EXPECT_EQ(SP(sp_open)(p, mode), SP_OK);
        return p;
    }

    // Gives the byte count accepted or a negative sp_return, so cases can compare the result with
    // a length or with an error code.
    static int write(sp_port *p, const QByteArray &bytes)
    {
        return SP(sp_nonblocking_write)(p, bytes.constData(), size_t(bytes.size()));
    }

    // Every block that arrives within the time, read as the program's reader does.
    static QList<QByteArray> blocks(sp_port *p, int withinMs)
    {
        QList<QByteArray> out;
        sp_event_set *set = nullptr;
        SP(sp_new_event_set)(&set);
        // Errors are watched along with input, so an unplugged or closed port ends the wait
        // instead of letting it run to the timeout.
        SP(sp_add_port_events)(set, p, sp_event(SP_EVENT_RX_READY | SP_EVENT_ERROR));
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < withinMs) {
            // Waits only for the time left, but at least 1 ms, since a zero timeout makes sp_wait
            // wait without limit.
            SP(sp_wait)(set, unsigned(std::max<qint64>(1, withinMs - t.elapsed())));
            const int n = SP(sp_input_waiting)(p);
            // A negative count means the port is closed or gone, so listening stops early.
            if (n < 0)
                break;
            // Each nonzero count becomes its own block, and the loop goes on to the end of the
            // time. A reply sent in three gapped parts therefore shows as three entries, as
            // FailureModesShapeReplies expects.
            if (n > 0) {
                QByteArray block(n, '\0');
                EXPECT_EQ(int(SP(sp_nonblocking_read)(p, block.data(), size_t(n))), n);
                out.append(block);
            }
        }
        SP(sp_free_event_set)(set);
        return out;
    }

    // The blocks are joined, so how a reply was split does not matter here. The default 60 ms must
    // cover any reply the caller expects.
    static QByteArray reply(sp_port *p, const QByteArray &command, int withinMs = 60)
    {
        EXPECT_EQ(write(p, command), command.size());
        return blocks(p, withinMs).join();
    }

    static QString lastErrorMessage()
    {
        // The message is copied into a QString before it goes back to the library to be freed.
        char *m = SP(sp_last_error_message)();
        const QString text = QString::fromUtf8(m);
        SP(sp_free_error_message)(m);
        return text;
    }

};

TEST_F(Devsim, ListsPortsWithTheirFactsAndDuplicates)
{
    sp_port **list = nullptr;
    ASSERT_EQ(SP(sp_list_ports)(&list), SP_OK);
    QStringList names;
    // The list ends at a null entry.
    for (sp_port **p = list; *p; ++p)
        names << QString::fromUtf8(SP(sp_get_port_name)(*p));
    SP(sp_free_port_list)(list);
    // Listing order follows the config. GALLIX appears twice, the unlisted port is missing and the
    // vanishing port is still present.
    EXPECT_EQ(names, (QStringList{kGallix, kPirok, kGallix, kBluetooth, QStringLiteral("/dev/cu.gone")}));

    sp_port *g = handle(kGallix);
    EXPECT_STREQ(SP(sp_get_port_description)(g), "UNO R4 Minima");
    EXPECT_STREQ(SP(sp_get_port_usb_manufacturer)(g), "Arduino");
    EXPECT_STREQ(SP(sp_get_port_usb_product)(g), "UNO R4 Minima");
    EXPECT_STREQ(SP(sp_get_port_usb_serial)(g), "G-1");
    EXPECT_EQ(SP(sp_get_port_transport)(g), SP_TRANSPORT_USB);
    // a and b are reused, first for the vendor and product ids and then for bus and address.
    int a = 0, b = 0;
    EXPECT_EQ(SP(sp_get_port_usb_vid_pid)(g, &a, &b), SP_OK);
    EXPECT_EQ(a, 0x2341);
    EXPECT_EQ(b, 105);
    EXPECT_EQ(SP(sp_get_port_usb_bus_address)(g, &a, &b), SP_OK);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(SP(sp_get_port_bluetooth_address)(g), nullptr);

    // Missing facts are missing, and asking for them raises no system error.
    sp_port *p = handle(kPirok);
    EXPECT_EQ(SP(sp_get_port_description)(p), nullptr);
    EXPECT_EQ(SP(sp_get_port_usb_serial)(p), nullptr);
    // PIROK's config gives no bus or address, so the call reports the fact as unsupported.
    EXPECT_EQ(SP(sp_get_port_usb_bus_address)(p, &a, &b), SP_ERR_SUPP);
    // Zero shows that an absent fact is not treated as a system error.
    EXPECT_EQ(SP(sp_last_error_code)(), 0);

    sp_port *bt = handle(kBluetooth);
    EXPECT_EQ(SP(sp_get_port_transport)(bt), SP_TRANSPORT_BLUETOOTH);
    EXPECT_STREQ(SP(sp_get_port_bluetooth_address)(bt), "00:11:22:33:44:55");
    EXPECT_EQ(SP(sp_get_port_usb_manufacturer)(bt), nullptr);
    // A Bluetooth port gives SP_ERR_ARG for USB ids, unlike the SP_ERR_SUPP above for a USB port
    // that lacks a fact.
    EXPECT_EQ(SP(sp_get_port_usb_vid_pid)(bt, &a, &b), SP_ERR_ARG);
    EXPECT_EQ(SP(sp_last_error_code)(), 0);
}

TEST_F(Devsim, UnknownVanishedAndUnlistedNames)
{
    struct Case {
        const char *name;
        sp_return expected;
    };
    // An unknown name and a vanished port fail alike, while the unlisted port is found.
    for (const Case &c : {Case{"/dev/cu.nothing", SP_ERR_ARG}, Case{"/dev/cu.gone", SP_ERR_ARG},
                          Case{"/dev/cu.hidden", SP_OK}}) {
        // Starting from a non-null value lets the check below show that a failed lookup clears the
        // out pointer.
        sp_port *p = reinterpret_cast<sp_port *>(1);
        EXPECT_EQ(SP(sp_get_port_by_name)(c.name, &p), c.expected) << c.name;
        if (c.expected == SP_OK) {
            // The found port joins the fixture's handles_ and skips the checks meant for failures.
            handles_.push_back(p);
            continue;
        }
        EXPECT_EQ(p, nullptr);
        // A failed lookup reports ENOENT as its system error, with a nonempty message.
        EXPECT_EQ(SP(sp_last_error_code)(), ENOENT);
        EXPECT_FALSE(lastErrorMessage().isEmpty());
    }
}

TEST_F(Devsim, OpenCloseAndSystemHandle)
{
    sp_port *p = handle(kGallix);
    int fd = 0;
    ASSERT_EQ(SP(sp_get_port_handle)(p, &fd), SP_OK);
    // Before opening, the handle reports -1 as its descriptor.
    EXPECT_EQ(fd, -1);
    ASSERT_EQ(SP(sp_open)(p, SP_MODE_READ_WRITE), SP_OK);
    SP(sp_get_port_handle)(p, &fd);
    EXPECT_GT(fd, 0);

    // Opening an already open handle fails. A second handle to the same port is refused too, even
    // write-only, with EBUSY.
    EXPECT_EQ(SP(sp_open)(p, SP_MODE_READ_WRITE), SP_ERR_FAIL);
    sp_port *other = handle(kGallix);
    EXPECT_EQ(SP(sp_open)(other, SP_MODE_WRITE), SP_ERR_FAIL);
    EXPECT_EQ(SP(sp_last_error_code)(), EBUSY);

    EXPECT_EQ(SP(sp_close)(p), SP_OK);
    SP(sp_get_port_handle)(p, &fd);
    EXPECT_EQ(fd, -1);

    // Calls on a closed port fail and say why.
    char byte;
    // A second close is refused as a bad argument, with EBADF behind it.
    EXPECT_EQ(SP(sp_close)(p), SP_ERR_ARG);
    EXPECT_EQ(SP(sp_last_error_code)(), EBADF);
    EXPECT_EQ(lastErrorMessage(), QStringLiteral("Bad file descriptor"));
    EXPECT_EQ(write(p, "ready;"), SP_ERR_ARG);
    EXPECT_EQ(SP(sp_nonblocking_read)(p, &byte, 1), SP_ERR_ARG);
    // input_waiting on a closed port also gives SP_ERR_ARG but, as the trace below shows, leaves
    // no entry.
    EXPECT_EQ(SP(sp_input_waiting)(p), SP_ERR_ARG);

    // Write-only ports cannot be read.
    ASSERT_EQ(SP(sp_open)(other, SP_MODE_WRITE), SP_OK);
    // Reading a write-only port gives SP_ERR_FAIL, not the SP_ERR_ARG of a closed port.
    EXPECT_EQ(SP(sp_nonblocking_read)(other, &byte, 1), SP_ERR_FAIL);

    QStringList calls;
    // Each traced call is formatted as its kind, mode and result.
    for (const devsim::Event &e : client().events(kGallix))
        calls << QStringLiteral("%1 %2 %3").arg(e.kind).arg(e.mode).arg(e.result);
    // Modes are sp_mode values: 3 is read-write, 2 is write, and -1 marks calls without a mode.
    // Results are sp_return values: 0 is OK, -1 is ERR_ARG and -2 is ERR_FAIL. The
    // sp_get_port_handle and input_waiting calls leave no entry.
    EXPECT_EQ(calls, (QStringList{"open 3 0", "open 3 -2", "open 2 -2", "close -1 0", "close -1 -1",
                                  "write -1 -1", "read -1 -1", "open 2 0", "read -1 -2"}));
}

TEST_F(Devsim, UnplugWhileOpen)
{
    sp_port *p = opened(kGallix);
    // Vanishing while open makes I/O fail with EIO rather than with the closed-port codes.
    ASSERT_TRUE(client().setFailure(kGallix, QJsonObject{{"vanish", true}}));
    EXPECT_EQ(write(p, "ready;"), SP_ERR_FAIL);
    EXPECT_EQ(SP(sp_last_error_code)(), EIO);
    // This gives SP_ERR_FAIL, where a closed port gives SP_ERR_ARG.
    EXPECT_EQ(SP(sp_input_waiting)(p), SP_ERR_FAIL);
    sp_event_set *set = nullptr;
    SP(sp_new_event_set)(&set);
    SP(sp_add_port_events)(set, p, sp_event(SP_EVENT_RX_READY | SP_EVENT_ERROR));
    QElapsedTimer t;
    t.start();
    // The 2000 ms timeout must not run out, because the error event ends the wait within the
    // scaled 500 ms bound.
    SP(sp_wait)(set, 2000);
    SP(sp_free_event_set)(set);
    EXPECT_LT(t.elapsed(), testenv::slowRunBound(500));
    EXPECT_EQ(client().events(kGallix, QStringLiteral("wait")).last().outcome, QStringLiteral("error"));
    sp_port *again = nullptr;
    // A vanished port cannot be looked up by name again.
    EXPECT_EQ(SP(sp_get_port_by_name)(kGallix.toUtf8().constData(), &again), SP_ERR_ARG);
    // Closing still succeeds, but the port cannot be reopened while it is gone.
    EXPECT_EQ(SP(sp_close)(p), SP_OK);
    EXPECT_EQ(SP(sp_open)(p, SP_MODE_READ_WRITE), SP_ERR_FAIL);

    // An empty failure object brings the port back, and the same handle opens again.
    ASSERT_TRUE(client().setFailure(kGallix, QJsonObject{}));
    EXPECT_EQ(SP(sp_open)(p, SP_MODE_READ_WRITE), SP_OK);
}

TEST_F(Devsim, BlockingReadWaitsForTheWholeCount)
{
    // The 13-byte identity arrives in three parts 30 ms apart, so the read below must gather data
    // across two gaps, about 60 ms.
    ASSERT_TRUE(client().setFailure(kGallix, QJsonObject{{"splitReplies", QJsonObject{{"parts", 3}, {"gapMs", 30}}}}));
    sp_port *p = opened(kGallix);
    const QByteArray command = "ready;";
    EXPECT_EQ(int(SP(sp_blocking_write)(p, command.constData(), size_t(command.size()), 100)), command.size());
    QByteArray buf(13, '\0');
    // The read returns only once all 13 bytes are in, well before its 1000 ms timeout.
    EXPECT_EQ(int(SP(sp_blocking_read)(p, buf.data(), 13, 1000)), 13);
    EXPECT_EQ(buf, "tavrik-gallix");
    // With nothing more sent, the read times out after 50 ms having read 0 bytes.
    EXPECT_EQ(SP(sp_blocking_read)(p, buf.data(), 13, 50), 0);  // nothing more within the time
}

TEST_F(Devsim, ConfigRecordsWhatTheCallerSet)
{
    sp_port *p = opened(kGallix);
    sp_port_config *c = nullptr;
    ASSERT_EQ(SP(sp_new_config)(&c), SP_OK);
    // Filling c from the port first means every field left unset keeps the port's current value.
    ASSERT_EQ(SP(sp_get_config)(p, c), SP_OK);
    SP(sp_set_config_baudrate)(c, 115200);
    SP(sp_set_config_bits)(c, 8);
    SP(sp_set_config_parity)(c, SP_PARITY_NONE);
    SP(sp_set_config_stopbits)(c, 1);
    SP(sp_set_config_dtr)(c, SP_DTR_ON);
    SP(sp_set_config_rts)(c, SP_RTS_OFF);
    ASSERT_EQ(SP(sp_set_config)(p, c), SP_OK);
    int baud = 0;
    // The baud rate is read back from the config object itself, not from the port.
    SP(sp_get_config_baudrate)(c, &baud);
    EXPECT_EQ(baud, 115200);

    ASSERT_EQ(SP(sp_get_config)(p, c), SP_OK);
    SP(sp_set_config_baudrate)(c, 9600);
    ASSERT_EQ(SP(sp_set_config)(p, c), SP_OK);
    SP(sp_free_config)(c);

    // Each sp_set_config call leaves one config event.
    const QList<devsim::Event> configs = client().events(kGallix, QStringLiteral("config"));
    ASSERT_EQ(configs.size(), 2);
    // set holds only the fields set since c was last filled, under QJsonObject's sorted keys. The
    // 1 is SP_DTR_ON, and the zeros are SP_RTS_OFF and SP_PARITY_NONE.
    EXPECT_EQ(QJsonDocument(configs[0].set).toJson(QJsonDocument::Compact),
              R"({"baud":115200,"bits":8,"dtr":1,"parity":0,"rts":0,"stopbits":1})");
    EXPECT_EQ(configs[0].baud, 115200);
    // sp_get_config refilled c, so only the new baud rate counts as set, while the event's full
    // settings still carry rts and stop bits.
    EXPECT_EQ(QJsonDocument(configs[1].set).toJson(QJsonDocument::Compact), R"({"baud":9600})");
    EXPECT_EQ(configs[1].baud, 9600);
    EXPECT_EQ(configs[1].rts, SP_RTS_OFF);  // kept from before
    EXPECT_EQ(configs[1].stopbits, 1);

    SP(sp_close)(p);
    ASSERT_EQ(SP(sp_new_config)(&c), SP_OK);
    // The settings of a closed port cannot be read.
    EXPECT_EQ(SP(sp_get_config)(p, c), SP_ERR_ARG);
    SP(sp_free_config)(c);
}

TEST_F(Devsim, IdentityAndChannelReplies)
{
    struct Case {
        QString port;
        QByteArray command, expected;
    };
    // Identity replies have no line end, while numbers end in CRLF. After chlchg03 the channel
    // reads back as 2, and after channel10 it reads back as 9, one less than the number sent. An
    // unknown command gets silence, a leading blank is skipped, and the Bluetooth port answers
    // nothing.
    const QList<Case> cases = {
        {kGallix, "ready;", "tavrik-gallix"},
        {kGallix, "version;", "3\r\n"},
        {kGallix, "direction;", "0\r\n"},
        {kGallix, "curCh;", "0\r\n"},
        {kGallix, "chlchg03;", ""},
        {kGallix, "curCh;", "2\r\n"},
        {kGallix, "channel10;", ""},
        {kGallix, "curCh;", "9\r\n"},
        {kGallix, "unknown;", ""},
        {kGallix, " version;", "3\r\n"},
        {kPirok, "direction;", "1\r\n"},
        {kBluetooth, "ready;", ""},
    };
    for (const Case &c : cases) {
        // Each case opens and closes its port, so the channel value persists across closes.
        sp_port *p = opened(c.port);
        EXPECT_EQ(reply(p, c.command), c.expected) << c.command.constData();
        SP(sp_close)(p);
    }
    // state() gives the device's variables through the control interface; the last channel command
    // left 9.
    EXPECT_EQ(client().state(kGallix).value(QLatin1String("channel")).toInt(), 9);
}

TEST_F(Devsim, CellWritesInBothAddressWidths)
{
    struct Case {
        QString port;
        QList<QByteArray> writes;
        QString address;
        int value;
    };
    // GALLIX uses four-digit addresses: "2000123;" sets cell 2000 to 123 and "00990;" sets 0099 to
    // 0. A command may span writes, so "61" then "010;70011;" yields "61010;" and "70011;",
    // setting 6101 to 0 and 7001 to 1. PIROK uses three digits: "1234;" sets 123 to 4 and
    // "9020042;" sets 902 to 42.
    const QList<Case> cases = {
        {kGallix, {"10005;"}, "1000", 5},
        {kGallix, {"2000123;"}, "2000", 123},
        {kGallix, {"00990;"}, "0099", 0},
        {kGallix, {"61", "010;70011;"}, "6101", 0},
        {kGallix, {"61", "010;70011;"}, "7001", 1},
        {kPirok, {"1234;"}, "123", 4},
        {kPirok, {"9020042;"}, "902", 42},
    };
    for (const Case &c : cases) {
        sp_port *p = opened(c.port, SP_MODE_WRITE);
        for (const QByteArray &w : c.writes)
            EXPECT_EQ(write(p, w), w.size());
        SP(sp_close)(p);
        EXPECT_EQ(client().cell(c.port, c.address), c.value) << c.address.toStdString();
    }
    // Cell 1000 exists only in GALLIX's config.
    EXPECT_FALSE(client().cell(kPirok, QStringLiteral("1000")).has_value());
    // setCell goes through the control interface, not the port, so writes() below lists only the
    // two commands PIROK received.
    EXPECT_TRUE(client().setCell(kPirok, QStringLiteral("100"), 9));
    EXPECT_EQ(client().cell(kPirok, QStringLiteral("100")), 9);
    EXPECT_EQ(client().writes(kPirok), (QStringList{"1234;", "9020042;"}));
}

TEST_F(Devsim, RepliesTableOverridesBuiltIns)
{
    // The device is replaced for this test: its replies end in "\n", and separate blocks come 40
    // ms apart.
    ASSERT_TRUE(client().setDevice(kGallix, QJsonDocument::fromJson(R"({
        "id": "tavrik-gallix", "version": 3, "lineEnd": "\n", "blockGapMs": 40,
        "replies": {"read100;": ["1000:4\n", "1001:5\n"], "ready;": null, "version": "99",
                    "ledColor;": "ok"}})").object()));
    struct Case {
        QByteArray command;
        QList<QByteArray> expected;
    };
    // A list reply arrives as one block per entry, and null silences a built-in command. The key
    // "version", which has no semicolon, still answers "version;" exactly as given, with no line
    // end. A table can add a new command, and built-ins left out of the table use the new line
    // end.
    const QList<Case> cases = {
        {"read100;", {"1000:4\n", "1001:5\n"}},
        {"ready;", {}},
        {"version;", {"99"}},
        {"ledColor;", {"ok"}},
        {"curCh;", {"0\n"}},
    };
    for (const Case &c : cases) {
        sp_port *p = opened(kGallix);
        write(p, c.command);
        // 150 ms is enough to catch the second block after its 40 ms gap.
        EXPECT_EQ(blocks(p, 150), c.expected) << c.command.constData();
        SP(sp_close)(p);
    }
}

TEST_F(Devsim, FailureModesShapeReplies)
{
    struct Case {
        const char *name;
        const char *failure;
        int listenMs;
        QList<QByteArray> expected;
        double firstAfterMs;
    };
    // "tavrik-gallix" is 13 bytes, split into 4, 4 and 5, and the 700 ms listen covers both 150 ms
    // gaps. The delay case needs at least 150 ms between the traced write and the first read. The
    // silent case must yield no block within 150 ms.
    const QList<Case> cases = {
        {"split", R"({"splitReplies": {"parts": 3, "gapMs": 150}})", 700, {"tavr", "ik-g", "allix"}, 0},
        {"delay", R"({"replyDelayMs": 150})", 300, {"tavrik-gallix"}, 150},
        {"silent", R"({"silent": true})", 150, {}, 0},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(client().setFailure(kGallix, QJsonDocument::fromJson(c.failure).object()));
        sp_port *p = opened(kGallix);
        // The trace is cleared after opening, so the write and read events found below belong to
        // this case.
        client().clearTrace();
        write(p, "ready;");
        EXPECT_EQ(blocks(p, c.listenMs), c.expected) << c.name;
        const QList<devsim::Event> reads = client().events(kGallix, QStringLiteral("read"));
        // The silent case has no read to time.
        if (!reads.isEmpty()) {
            const double writtenAt = client().events(kGallix, QStringLiteral("write")).first().time;
            EXPECT_GE(reads.first().time - writtenAt, c.firstAfterMs) << c.name;
        }
        SP(sp_close)(p);
    }
}

TEST_F(Devsim, OpenFailsAlwaysOrTheFirstTimes)
{
    struct Case {
        const char *failure;
        QList<sp_return> opens;
    };
    // true fails every open, a number fails only that many first opens, and an empty object fails
    // none.
    const QList<Case> cases = {
        {R"({"openFails": true})", {SP_ERR_FAIL, SP_ERR_FAIL, SP_ERR_FAIL}},
        {R"({"openFails": 2})", {SP_ERR_FAIL, SP_ERR_FAIL, SP_OK, SP_OK}},
        {R"({})", {SP_OK}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(client().setFailure(kGallix, QJsonDocument::fromJson(c.failure).object()));
        // Each case gets a fresh handle and keeps it across its opens.
        sp_port *p = handle(kGallix);
        QList<sp_return> got;
        for (int i = 0; i < c.opens.size(); ++i) {
            got << SP(sp_open)(p, SP_MODE_READ_WRITE);
            // Closing after a success lets the next open go ahead instead of failing as already
            // open.
            if (got.last() == SP_OK)
                SP(sp_close)(p);
            else
                EXPECT_NE(SP(sp_last_error_code)(), 0);
        }
        EXPECT_EQ(got, c.opens) << c.failure;
    }
}

TEST_F(Devsim, ShortAndFailingWrites)
{
    struct Case {
        const char *failure;
        int result;
        QStringList reached;
    };
    // Writing the 8 bytes of "1000123;": shortWrite true accepts 4, shortWrite 3 accepts 3, and
    // writeError accepts none and fails with EIO.
    const QList<Case> cases = {
        {R"({"shortWrite": true})", 4, {"1000"}},
        {R"({"shortWrite": 3})", 3, {"100"}},
        {R"({"writeError": true})", SP_ERR_FAIL, {}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(client().setFailure(kGallix, QJsonDocument::fromJson(c.failure).object()));
        // The trace is cleared before opening, so writes() lists only this case's bytes.
        client().clearTrace();
        sp_port *p = opened(kGallix, SP_MODE_WRITE);
        EXPECT_EQ(write(p, "1000123;"), c.result) << c.failure;
        if (c.result < 0) {
            EXPECT_EQ(SP(sp_last_error_code)(), EIO);
            EXPECT_EQ(lastErrorMessage(), QStringLiteral("Input/output error"));
        }
        // writes() shows what reached the device: the accepted prefix, or nothing.
        EXPECT_EQ(client().writes(kGallix), c.reached) << c.failure;
        SP(sp_close)(p);
    }
    // Cell 1000 keeps the 4 from kConfig instead of becoming 123.
    EXPECT_EQ(client().cell(kGallix, QStringLiteral("1000")), 4);  // no whole command arrived
}

TEST_F(Devsim, UploadProtocolInEachMode)
{
    // The content is 303 bytes, sent below in pieces of 128, 128 and 47.
    const QByteArray content = QByteArray(300, 'x') + "end";
    struct Case {
        const char *fs;
        int announced;
        QList<QByteArray> afterWrite, afterData, afterEnd;
        bool stored;
    };
    // Announcing 304 for 303 bytes gives PARTIAL and stores nothing. errorOnWrite refuses at the
    // start and later reports no file, and noReady stays silent throughout. errorDuringData fails
    // on the data and says nothing at the end. readyAndSuccessTogether sends both lines at the
    // start and SUCCESS again at the end, and silentEnd stores the file without a final reply.
    const QList<Case> cases = {
        {"ok", 303, {"FS:WRITE:READY\n"}, {}, {"FS:WRITE:SUCCESS\n"}, true},
        {"ok", 304, {"FS:WRITE:READY\n"}, {}, {"FS:WRITE:PARTIAL\n"}, false},
        {"errorOnWrite", 303, {"FS:ERROR:CANNOT_OPEN\n"}, {}, {"FS:ERROR:NO_FILE\n"}, false},
        {"noReady", 303, {}, {}, {}, false},
        {"partial", 303, {"FS:WRITE:READY\n"}, {}, {"FS:WRITE:PARTIAL\n"}, false},
        {"errorDuringData", 303, {"FS:WRITE:READY\n"}, {"FS:ERROR:WRITE_FAILED\n"}, {}, false},
        {"readyAndSuccessTogether", 303, {"FS:WRITE:READY\nFS:WRITE:SUCCESS\n"}, {}, {"FS:WRITE:SUCCESS\n"}, true},
        {"silentEnd", 303, {"FS:WRITE:READY\n"}, {}, {}, true},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(client().setDevice(
            kGallix, QJsonObject{{"id", "tavrik-sundra2"}, {"fs", QString::fromLatin1(c.fs)}}));
        sp_port *p = opened(kGallix);
        // 40 ms of listening is the whole wait for each step's reply.
        EXPECT_EQ(reply(p, "FS:WRITE:/remote/preset.dat:" + QByteArray::number(c.announced) + ";", 40),
                  c.afterWrite.join())
            << c.fs;
        QByteArray data;
        for (qsizetype at = 0; at < content.size(); at += 128)
            data += "FS:DATA:" + content.mid(at, 128).toBase64() + ";";
        EXPECT_EQ(reply(p, data, 40), c.afterData.join()) << c.fs;
        EXPECT_EQ(reply(p, "FS:END;", 40), c.afterEnd.join()) << c.fs;
        SP(sp_close)(p);
        // The stored file must equal content byte for byte, or be absent.
        EXPECT_EQ(client().file(kGallix, QStringLiteral("/remote/preset.dat")),
                  c.stored ? std::optional<QByteArray>(content) : std::nullopt)
            << c.fs;
    }
}

TEST_F(Devsim, WaitWakesOnInputAndOnClose)
{
    sp_port *p = opened(kGallix);
    for (const bool closing : {false, true}) {
        // Flushing drops any earlier input, so only the event below can wake the wait.
        SP(sp_flush)(p, SP_BUF_INPUT);
        sp_event_set *set = nullptr;
        SP(sp_new_event_set)(&set);
        SP(sp_add_port_events)(set, p, sp_event(SP_EVENT_RX_READY | SP_EVENT_ERROR));
        QElapsedTimer t;
        t.start();
        int waiting = 0;
        std::thread reader([&] {
            // The test must never reach this 5000 ms limit.
            SP(sp_wait)(set, 5000);
            waiting = SP(sp_input_waiting)(p);
        });
        // The pause gives the reader time to be inside sp_wait before the event.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (closing)
            SP(sp_close)(p);
        else
            client().pushReply(kGallix, "hello");
        reader.join();
        SP(sp_free_event_set)(set);
        EXPECT_LT(t.elapsed(), testenv::slowRunBound(1000));
        // "hello" gives 5 waiting bytes. After the close, the count fails as it does on any closed
        // port.
        EXPECT_EQ(waiting, closing ? int(SP_ERR_ARG) : 5);
        EXPECT_EQ(client().events(kGallix, QStringLiteral("wait")).last().outcome,
                  closing ? QStringLiteral("closed") : QStringLiteral("input"));
    }
    // Input pushed while the port is closed arrives with the next open.
    client().pushReply(kGallix, "late");
    // The loop left p closed, so this open succeeds, and the pushed bytes must come as one block
    // within 30 ms.
    ASSERT_EQ(SP(sp_open)(p, SP_MODE_READ_WRITE), SP_OK);
    EXPECT_EQ(blocks(p, 30), QList<QByteArray>{"late"});
}

TEST_F(Devsim, ConfigAndTraceFilesFromTheEnvironment)
{
    // Both files live in the test's home folder.
    const QString config = testenv::home() + QStringLiteral("/devsim.json");
    const QString trace = testenv::home() + QStringLiteral("/trace.jsonl");
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"ports": [{"name": "/dev/ttyACM9", "device": {"id": "tavrik-env"}}]})");
    f.close();
    setenv("TAVRIK_DEVSIM_CONFIG", config.toLocal8Bit().constData(), 1);
    setenv("TAVRIK_DEVSIM_TRACE", trace.toLocal8Bit().constData(), 1);
    // reset() makes the library read both variables again, so the config now holds just one port.
    ASSERT_TRUE(client().reset());

    sp_port *p = opened(QStringLiteral("/dev/ttyACM9"));
    EXPECT_EQ(reply(p, "ready;"), "tavrik-env");
    SP(sp_close)(p);

    QFile t(trace);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    QStringList kinds;
    for (const QByteArray &line : t.readAll().split('\n'))
        if (!line.isEmpty())
            kinds << QJsonDocument::fromJson(line).object().value(QLatin1String("kind")).toString();
    // Each traced event is one JSON line in the file, so the counts match.
    EXPECT_EQ(client().trace().size(), kinds.size());
    // wait events are dropped because their number depends on the timing of blocks(). The
    // remaining kinds must be open, write, read and close, in that order.
    kinds.removeAll(QStringLiteral("wait"));
    EXPECT_EQ(kinds, (QStringList{"open", "write", "read", "close"}));
    // The variables are cleared so that later resets in this process do not pick them up.
    unsetenv("TAVRIK_DEVSIM_CONFIG");
    unsetenv("TAVRIK_DEVSIM_TRACE");
}

TEST_F(Devsim, TheProgramLoadingTheFolderGetsTheSameInstance)
{
    const QFileInfo library(client().libraryPath());
    // "/./" gives a different path string for the same file.
    const QString byFolder = library.absolutePath() + QStringLiteral("/./") + library.fileName();
    void *again = dlopen(byFolder.toLocal8Bit().constData(), RTLD_NOW);
    ASSERT_NE(again, nullptr) << dlerror();
    // The same sp_open address means the second dlopen returned the instance already loaded, not a
    // second copy with its own state.
    EXPECT_EQ(dlsym(again, "sp_open"), client().symbol("sp_open"));
    // This drops only the reference taken here.
    dlclose(again);
}

TEST_F(Devsim, ExampleConfigurationServesSeveralModels)
{
    // From the fixtures folder: __FILE__ may be relative under a compiler cache.
    const QString example =
        QDir::cleanPath(testenv::fixtures() + QStringLiteral("/../../tools/devsim/examples/several-models.json"));
    // lastError() is printed if the example cannot be loaded.
    ASSERT_TRUE(client().loadConfigFile(example)) << client().lastError().toStdString();
    sp_port **list = nullptr;
    ASSERT_EQ(SP(sp_list_ports)(&list), SP_OK);
    // The other-settings page reads each device-wide slot of the model and
    // repairs a value outside these ranges.
    const QMap<QString, std::pair<int, int>> ranges{{"releaseWait", {0, 200}},
                                                    {"iMode", {0, 1}},
                                                    {"tapHoldThreshold", {10, 50}},
                                                    {"doubleTapThreshold", {10, 50}},
                                                    {"neutralOverShootGuard", {0, 1}}};
    QStringList ids;
    for (sp_port **port = list; *port; ++port) {
        // The port is opened through a handle found by name, not through the list entry, which is
        // freed at the end.
        sp_port *p = handle(QString::fromUtf8(SP(sp_get_port_name)(*port)));
        ASSERT_EQ(SP(sp_open)(p, SP_MODE_READ_WRITE), SP_OK);
        ids << QString::fromLatin1(reply(p, "ready;"));
        // get may return no profile, as for the last port, whose identity is empty; the empty
        // ParamMap then skips the slot checks.
        const DeviceProfile *profile = DeviceRegistry::get(ids.last());
        for (const auto &[name, slot] : profile ? profile->preferenceIndex : ParamMap()) {
            bool answered = false;
            // The ok flag of toInt catches a missing or non-numeric reply.
            const int value = reply(p, "valCheck" + QByteArray::number(slot) + ";").trimmed().toInt(&answered);
            ASSERT_TRUE(answered) << ids.last().toStdString() << " " << name.toStdString();
            // A preference not named in ranges gets the default pair {0, 0}, so its value must be
            // 0.
            EXPECT_GE(value, ranges.value(name).first) << name.toStdString();
            EXPECT_LE(value, ranges.value(name).second) << name.toStdString();
        }
        SP(sp_close)(p);
    }
    SP(sp_free_port_list)(list);
    // Eleven ports appear in listing order, and the last one answers ready; with nothing.
    EXPECT_EQ(ids, (QStringList{"tavrik-gallix", "tavrik-rovane", "tavrik-pirok", "tavrik-corvel", "tavrik-sundra", "tavrik-sundra2",
                                "tavrik-rovane2", "tavrik-quimbel", "tavrik-wenlo", "tavrik-fenrik", ""}));
}

} // namespace
