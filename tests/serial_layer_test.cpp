// The parts of the serial layer that need no device: encoding, the
// terminator rule, the line settings choice, the error's texts, the lock.
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "common/async.h"
#include "common/func.h"
#include "common/serial.h"
#include "support/test_env.h"
#include "support/time_bounds.h"

TEST(Encoding, OneBytePerCharacterCutToItsLow8Bits)
{
    struct Case {
        QString text;
        QByteArray bytes;
    };
    // Each character becomes the low 8 bits of its code: U+00E9 gives 0xE9, U+3042 gives 0x42 and
    // U+0100 gives a 0 byte. In every case the byte count equals the character count.
    const Case cases[] = {
        {QStringLiteral("curCh;"), QByteArray("curCh;")},
        {QString(), QByteArray()},
        {QStringLiteral("a\u00e9"), QByteArray("a\xe9")},
        {QStringLiteral("\u3042"), QByteArray("\x42")},    // U+3042 keeps 0x42
        {QStringLiteral("x\u0100y"), QByteArray("x\x00y", 3)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stringToUint8List(c.text), c.bytes) << c.text.toStdString();
}

TEST(Encoding, TerminatorRule)
{
    struct Case {
        const char *in;
        const char *out;
    };
    // A ";" is appended only when the text holds none, so "ready; " and "a;\r\n" are kept as they
    // are even though they don't end in ";". Spaces are not trimmed, and an empty text becomes
    // ";".
    const Case cases[] = {
        {"curCh", "curCh;"},       {"version;", "version;"}, {"ready; ", "ready; "},
        {" 01012 ", " 01012 ;"},   {";", ";"},               {"", ";"},
        {"a;\r\n", "a;\r\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(withTerminator(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(LineSettings, ChosenByTheExactUsbProductString)
{
    struct Case {
        std::optional<QString> product;
        int baud;
        bool rts;
    };
    // Only the three listed product strings, matched exactly in case and spacing, get 115200 baud
    // with RTS. Anything else, an empty string or no string gets 9600 without RTS.
    const Case cases[] = {
        {QStringLiteral("UNO R4 Minima"), 115200, true},
        {QStringLiteral("Tavrik-Device(R4)"), 115200, true},
        {QStringLiteral("Pico2"), 115200, true},
        {QStringLiteral("pico2"), 9600, false},
        {QStringLiteral("Pico2 "), 9600, false},
        {QStringLiteral("Arduino Leonardo"), 9600, false},
        {QString(), 9600, false},
        {std::nullopt, 9600, false},
    };
    for (const Case &c : cases) {
        const LineSettings s = lineSettingsFor(c.product);
        EXPECT_EQ(s.baudRate, c.baud) << c.product.value_or(QStringLiteral("<none>")).toStdString();
        EXPECT_EQ(s.rts, c.rts);
    }
}

TEST(SerialError, CarriesTheLibraryCodeAndMessage)
{
    const SerialException e(5, QStringLiteral("Input/output error"), QStringLiteral("sp_input_waiting"));
    EXPECT_EQ(e.code(), 5);
    // The description holds both the message and the code. The stack trace starts with the
    // description and names the failing call, and what() returns the trace as UTF-8.
    EXPECT_EQ(e.description(), QStringLiteral("SerialPortError: Input/output error, errno = 5"));
    EXPECT_TRUE(e.stackTrace().startsWith(e.description()));
    EXPECT_TRUE(e.stackTrace().contains(QStringLiteral("sp_input_waiting")));
    EXPECT_EQ(QString::fromUtf8(e.what()), e.stackTrace());
}

TEST(SerialError, LibraryTextsThatAreNotUtf8AreReadByteForByte)
{
    // The second text is valid UTF-8. The third holds a lone 0xE9 byte that is read byte for byte,
    // so both texts give é.
    EXPECT_EQ(spText(nullptr), std::nullopt);
    EXPECT_EQ(spText("Arduino \xc3\xa9"), QStringLiteral("Arduino é"));
    EXPECT_EQ(spText("COM \xe9"), QStringLiteral("COM é"));
}

namespace {
// The lock is held from acquire until the coroutine ends. "+" records entry and "-" records
// release, so `order` shows the hand-over sequence.
QCoro::Task<> holdPort(QString port, QString who, int ms, QStringList &order)
{
    const PortLock lock = co_await PortLock::acquire(port);
    order << who + QStringLiteral("+");
    co_await tavrik::delay(ms);
    order << who + QStringLiteral("-");
}

// Awaits the tasks one after another, but they are already running, so the lock alone decides the
// order recorded.
QCoro::Task<> all(std::vector<QCoro::Task<>> tasks)
{
    for (auto &t : tasks)
        co_await std::move(t);
}
} // namespace

TEST(PortLock, OneExchangeAtATimePerPortInArrivalOrder)
{
    QStringList order;
    const QString a = QStringLiteral("/dev/ttyA"), b = QStringLiteral("/dev/ttyB");
    std::vector<QCoro::Task<>> tasks;
    tasks.push_back(holdPort(a, QStringLiteral("1"), 40, order));
    tasks.push_back(holdPort(a, QStringLiteral("2"), 10, order));
    tasks.push_back(holdPort(b, QStringLiteral("x"), 10, order));
    tasks.push_back(holdPort(a, QStringLiteral("3"), 10, order));
    // The tasks started when they were created and suspended inside, so port a is already held
    // before any task is awaited.
    EXPECT_TRUE(PortLock::busy(a));
    testenv::run(all(std::move(tasks)));
    EXPECT_FALSE(PortLock::busy(a));
    EXPECT_FALSE(PortLock::busy(b));
    // The other port runs alongside; the three on one port strictly in turn.
    EXPECT_EQ(order, (QStringList{"1+", "x+", "x-", "1-", "2+", "2-", "3+", "3-"}));
}

TEST(PortLock, AFreePortIsTakenWithoutWaiting)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 100; ++i) {
        // Each lock is released at the end of its pass, so every acquire finds the port free, and
        // 100 rounds stay within the time bound.
        const PortLock lock = testenv::run(PortLock::acquire(QStringLiteral("/dev/ttyQ")));
        EXPECT_TRUE(PortLock::busy(QStringLiteral("/dev/ttyQ")));
    }
    EXPECT_FALSE(PortLock::busy(QStringLiteral("/dev/ttyQ")));
    EXPECT_LT(t.elapsed(), testenv::slowRunBound(200));
}

TEST(PortReader, OnAPortThatDoesNotExistEndsAtOnce)
{
    qputenv("LIBSERIALPORT_PATH", "/nonexistent");
    PortReader reader(PortHandle(QStringLiteral("/dev/none")), 1000);
    reader.start();
    QElapsedTimer t;
    t.start();
    // With the environment set as above, next gives nullopt well before its 2000 ms wait runs out.
    EXPECT_EQ(testenv::run(reader.next(2000)), std::nullopt);
    EXPECT_LT(t.elapsed(), testenv::slowRunBound(100));
    reader.stop();
}
