// The serial command routines against the simulated device.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <memory>
#include <optional>

#include "common/func.h"
#include "common/pause_observer.h"
#include "support/link_fixture.h"
#include "support/time_bounds.h"

namespace {

// Each port entry gives a path, the product and manufacturer strings a listing would show, and a
// "device" block for the simulator. Under "replies" each command maps to the blocks the device
// sends, one string per block. For example, "two;" sends "1" and "2" as separate blocks, which the
// integer query uses to show that only the first block is read. Leo has no replies of its own, so
// its answers come from its "id" and "version" fields.
const char kConfig[] = R"({"ports": [
  {"name": "/dev/ttyR4", "product": "UNO R4 Minima", "manufacturer": "Arduino",
   "device": {"id": "Tavrik-Gallix", "version": 44, "direction": 1, "blocksApart": true, "replies": {
     "ready;": ["Tavrik-Gallix\r\n"], "neg;": ["-3\r\n"], "two;": ["1", "2"], "word;": ["abc\r\n"], "spaced;": [" 12 \r\n"],
     "plus;": ["+7"], "big;": ["99999999999\r\n"], "read100;": ["0001,5\r\n", "0002,6\r\n"]}}},
  {"name": "/dev/ttyLeo", "product": "Arduino Leonardo", "manufacturer": "Arduino LLC",
   "device": {"id": "tavrik-pirok", "version": 7, "direction": 0, "addressWidth": 3}},
  {"name": "/dev/ttyPico", "product": "Pico2", "device": {"id": "Tavrik-Rovane2", "version": 3}},
  {"name": "/dev/ttyPicoBlank", "product": "Pico2 ", "device": {"id": "x", "version": 3}},
  {"name": "/dev/ttyBare", "device": {"id": "bare", "version": 1}}
]})";

// The two ports most tests use. The timing checks below show that exchanges on R4 are paced and
// exchanges on Leo are not.
const QString R4 = QStringLiteral("/dev/ttyR4");
const QString Leo = QStringLiteral("/dev/ttyLeo");

class SerialRoutines : public testenv::DeviceLinkTest {
protected:
    // Each test loads the same five simulated ports before it runs.
    void SetUp() override { SetUpPorts(kConfig); }
    // Clears the pause observer so that a lambda holding an earlier test's list and port name is
    // not called during later tests.
    void TearDown() override { tavrik::setPauseObserver({}); }

    // From now on, every pause the program takes, with the port's last event
    // before it ("100 after write"): what a slow machine cannot blur.
    static std::shared_ptr<QStringList> watchPauses(const QString &port)
    {
        // The observer lambda and the caller share ownership of the list, so it stays alive as
        // long as either one still holds it.
        auto pauses = std::make_shared<QStringList>();
        tavrik::setPauseObserver([pauses, port](int ms) {
            // kinds() is read at the moment of the pause, so each entry names the last port event
            // before that pause, for example "100 after write".
            const QStringList before = kinds(port);
            *pauses << QStringLiteral("%1 after %2").arg(ms).arg(before.isEmpty() ? QStringLiteral("nothing") : before.last());
        });
        return pauses;
    }

    static void fail(const QString &port, const char *failure)
    {
        // Sets a fault on the simulated port from a JSON text, and the tests pass "{}" to return
        // to a port without faults. A failed ASSERT here returns only from this helper, so the
        // calling test carries on.
        ASSERT_TRUE(sim().setFailure(port, QJsonDocument::fromJson(failure).object())) << sim().lastError().toStdString();
    }
};

// ---------------------------------------------------------------- integer query

TEST_F(SerialRoutines, IntegerQueryReadsTheFirstBlock)
{
    // A command as given to the integer query, and the number the query must return for it on R4.
    struct Case {
        const char *command;
        int value;
    };
    // "direction" and "neg" have no ";", yet they reach the "neg;" reply and the device's
    // direction, so the query appends ";". " 12 \r\n" and "+7" show that spaces and a plus sign
    // are accepted. "abc" and 99999999999 both give 65535, the failure value.
    const Case cases[] = {
        {"version;", 44}, {"direction", 1}, {"neg", -3},   {"two;", 1},
        {"spaced", 12},   {"plus;", 7},     {"word;", 65535}, {"big;", 65535},
    };
    for (const Case &c : cases)
        EXPECT_EQ(testenv::run(paramUpdate(PortHandle(R4), QString::fromLatin1(c.command))), c.value) << c.command;
}

TEST_F(SerialRoutines, IntegerQueryLogsItsStepsAndPacesTheFastPort)
{
    testenv::Capture capture;
    const PortHandle port(R4);
    // now() is read in milliseconds. On R4 the whole exchange takes at least 200 ms, and the
    // widened upper bound still catches extra waits.
    const double start = now();
    EXPECT_EQ(testenv::run(paramUpdate(port, QStringLiteral("version"))), 44);
    const double took = now() - start;
    // The full log of a successful query: the start line with ";" already added, the open naming
    // the command and port, the wait, and the reply.
    EXPECT_EQ(capture.log(), (QStringList{"Start Int Phase version;", "Port Opened for version;:SerialPort(/dev/ttyR4)",
                                          "Wait Device Reply.", "Got the Reply."}));
    EXPECT_EQ(sim().writes(R4), QStringList{"version;"});
    // The port is opened, configured, written once and closed for this one exchange. The second
    // query below opens it again.
    EXPECT_EQ(kinds(R4), (QStringList{"open", "config", "write", "close"}));
    EXPECT_EQ(sim().events(R4, "open")[0].mode, 3);
    const auto config = sim().events(R4, "config")[0];
    // R4 is configured at 115200 baud, 8 data bits, no parity and one stop bit, with DTR on and
    // RTS set. Leo, tested next, gets 9600 and RTS is left alone.
    EXPECT_EQ(config.baud, 115200);
    EXPECT_EQ(config.bits, 8);
    EXPECT_EQ(config.parity, int(SP_PARITY_NONE));
    EXPECT_EQ(config.stopbits, 1);
    EXPECT_EQ(config.dtr, int(SP_DTR_ON));
    EXPECT_TRUE(config.set.contains("rts"));
    // R4 waits about 200 ms between configuring and writing. The value 199 leaves room for timer
    // rounding.
    EXPECT_GE(timeOf(R4, "write") - config.time, 199);
    EXPECT_GE(took, 200);
    // slowRunBound widens only the upper bounds. The lower bounds come from real pauses, which a
    // slow machine can only lengthen.
    EXPECT_LT(took, testenv::slowRunBound(600));
    // The handle serves further exchanges.
    EXPECT_EQ(testenv::run(paramUpdate(port, QStringLiteral("neg;"))), -3);
}

TEST_F(SerialRoutines, IntegerQueryOnTheSlowPortDoesNotPause)
{
    // The recorded pauses prove directly that none was taken, which a time bound alone cannot
    // prove on a slow machine.
    const auto pauses = watchPauses(Leo);
    const double start = now();
    EXPECT_EQ(testenv::run(paramUpdate(PortHandle(Leo), QStringLiteral("version;"))), 7);
    EXPECT_EQ(*pauses, QStringList());
    EXPECT_LT(now() - start, testenv::slowRunBound(150));
    const auto config = sim().events(Leo, "config")[0];
    EXPECT_EQ(config.baud, 9600);
    EXPECT_FALSE(config.set.contains("rts"));
    // On Leo the write follows the configuration at once, unlike R4's 200 ms gap.
    EXPECT_LT(timeOf(Leo, "write") - config.time, testenv::slowRunBound(50));
}

TEST_F(SerialRoutines, IntegerQueryWithoutReplyTimesOut)
{
    // "silent" makes the simulated device send nothing, so the query waits out its reply timeout.
    fail(Leo, R"({"silent": true})");
    testenv::Capture capture;
    const double start = now();
    EXPECT_EQ(testenv::run(paramUpdate(PortHandle(Leo), QStringLiteral("version;"))), 65535);
    const double took = now() - start;
    // The query takes between 2000 ms and the widened 2600 ms, so the reply timeout is about 2 s.
    EXPECT_GE(took, 2000);
    EXPECT_LT(took, testenv::slowRunBound(2600));
    EXPECT_EQ(capture.log().last(), QStringLiteral("Fail to get the Reply by Timeout"));
    // The port is closed even after a timeout.
    EXPECT_EQ(kinds(Leo).last(), QStringLiteral("close"));
}

TEST_F(SerialRoutines, IntegerQueryRetriesTheOpen)
{
    // Each case gives the fault, how many retry lines are logged, the value returned, and the
    // least time the run takes.
    struct Case {
        const char *failure;
        int tries;
        int value;
        double atLeast;
    };
    // Two failed opens followed by a success log two retries, return 7 and take at least 1000 ms,
    // which is about 500 ms per retry. Opens that always fail log five retries, numbered 0 to 4,
    // then "openError", and the query returns 65535 after at least 2500 ms.
    const Case cases[] = {
        {R"({"openFails": 2})", 2, 7, 1000},
        {R"({"openFails": true})", 5, 65535, 2500},
    };
    for (const Case &c : cases) {
        fail(Leo, c.failure);
        testenv::Capture capture;
        const double start = now();
        EXPECT_EQ(testenv::run(paramUpdate(PortHandle(Leo), QStringLiteral("version"))), c.value);
        const double took = now() - start;
        EXPECT_GE(took, c.atLeast);
        EXPECT_LT(took, testenv::slowRunBound(c.atLeast + 600));
        QStringList expected{"Start Int Phase version;"};
        // Retry lines are numbered from 0, and each one names the command and the port.
        for (int i = 0; i < c.tries; ++i)
            expected << QStringLiteral("Port Not Opened. RetryConnect:%1(version;:SerialPort(/dev/ttyLeo))").arg(i);
        if (c.value == 65535)
            expected << "openError";
        else
            expected << "Port Opened for version;:SerialPort(/dev/ttyLeo)" << "Wait Device Reply." << "Got the Reply.";
        EXPECT_EQ(capture.log(), expected) << c.failure;
        // Clears the fault so that the next case starts with a port that opens.
        fail(Leo, "{}");
    }
}

TEST_F(SerialRoutines, IntegerQueryCatchesTheReadersLibraryError)
{
    // The device is silent so that the reader is still listening when the port vanishes.
    fail(Leo, R"({"silent": true})");
    // Unplugged once the reader listens.
    double vanished = 0;
    // whenTrue runs the second lambda once the first returns true. Here that happens when the
    // simulator records the reader's first wait: the port then vanishes and the time is noted.
    testenv::whenTrue([] { return !sim().events(Leo, "wait").isEmpty(); }, [&vanished] {
        fail(Leo, R"({"silent": true, "vanish": true})");
        vanished = now();
    });
    testenv::Capture capture;
    EXPECT_EQ(testenv::run(paramUpdate(PortHandle(Leo), QStringLiteral("version;"))), 65535);
    // If vanished is still zero, the port never vanished and the timing check below would mean
    // nothing.
    ASSERT_GT(vanished, 0);
    // Ended by the error, well before the reply's 2 s timeout.
    EXPECT_LT(now() - vanished, testenv::slowRunBound(2000));
    EXPECT_FALSE(capture.log().contains(QStringLiteral("Fail to get the Reply by Timeout")));
    // Exactly one "Error:" line must appear, carrying the library's error text, and no timeout
    // line.
    const QStringList errors = capture.log().filter(QRegularExpression("^Error:"));
    ASSERT_EQ(errors.size(), 1) << capture.log().join('\n').toStdString();
    EXPECT_TRUE(errors[0].startsWith("Error:SerialPortError: ")) << errors[0].toStdString();
}

// ---------------------------------------------------------------- text query

TEST_F(SerialRoutines, TextQueryKeepsTheReplyAsItCame)
{
    testenv::Capture capture;
    const double start = now();
    // The text comes back with its "\r\n" untouched, whereas the integer query strips it.
    EXPECT_EQ(testenv::run(paramUpdateStr(PortHandle(R4), QStringLiteral("ready"))), QStringLiteral("Tavrik-Gallix\r\n"));
    const double took = now() - start;
    // The query takes about 200 ms of pacing before the write plus about 1000 ms of listening
    // after it, as the close-after-write check below shows.
    EXPECT_GE(took, 1200);
    EXPECT_LT(took, testenv::slowRunBound(1700));
    EXPECT_EQ(capture.log(), (QStringList{"Start Str Phase ready;", "Port Opened for ready;:SerialPort(/dev/ttyR4)",
                                          "Wait Device Reply.", "Got the Reply."}));
    // The command "ready" is sent with ";" appended.
    EXPECT_EQ(sim().writes(R4), QStringList{"ready;"});
    EXPECT_GE(timeOf(R4, "close") - timeOf(R4, "write"), 999);
}

TEST_F(SerialRoutines, TextQueryGetsWhatArrivedDuringItsPauseInOneBlock)
{
    // The reply arrives in three parts 100 ms apart. All of them land inside the listening pause,
    // so the query returns them joined into one string.
    fail(Leo, R"({"splitReplies": {"parts": 3, "gapMs": 100}})");
    EXPECT_EQ(testenv::run(paramUpdateStr(PortHandle(Leo), QStringLiteral("ready;"))), QStringLiteral("tavrik-pirok"));
}

TEST_F(SerialRoutines, TextQueryFailures)
{
    struct Case {
        const char *failure;
        double atLeast;
        QString lastLine;
    };
    // A silent device ends with the timeout line after at least 4000 ms. Opens that always fail
    // end with retry 4 after at least 2500 ms. Both cases give the empty string.
    const Case cases[] = {
        {R"({"silent": true})", 4000, "Fail to get the Reply by Timeout"},
        {R"({"openFails": true})", 2500, "Port Not Opened. RetryConnect:4(ready;:SerialPort(/dev/ttyLeo))"},
    };
    for (const Case &c : cases) {
        fail(Leo, c.failure);
        testenv::Capture capture;
        const double start = now();
        EXPECT_EQ(testenv::run(paramUpdateStr(PortHandle(Leo), QStringLiteral("ready;"))), QString()) << c.failure;
        const double took = now() - start;
        EXPECT_GE(took, c.atLeast);
        EXPECT_LT(took, testenv::slowRunBound(c.atLeast + 600));
        EXPECT_EQ(capture.log().last(), c.lastLine);
    }
}

// The library fails while the reader listens: the error is logged and the
// query gives the empty text.
TEST_F(SerialRoutines, TextQueryCatchesTheReadersLibraryError)
{
    fail(Leo, R"({"silent": true})");
    testenv::Capture capture;
    // The optional stays empty until the coroutine finishes, which is how the loops below see that
    // it has completed.
    std::optional<QString> result;
    // The result is passed through a parameter rather than a capture. A coroutine frame keeps
    // copies of its parameters, but a temporary lambda's captures are gone once the call returns.
    auto task = [](std::optional<QString> *out) -> QCoro::Task<> {
        *out = co_await paramUpdateStr(PortHandle(Leo), QStringLiteral("ready;"));
    }(&result);
    QElapsedTimer t;
    t.start();
    // Pumps the event loop by hand until the command has been written, giving up after 10 s. The
    // port vanishes only after this point, so the reader is already listening.
    while (!sim().writes(Leo).contains(QStringLiteral("ready;")) && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(sim().writes(Leo).contains(QStringLiteral("ready;")));
    fail(Leo, R"({"silent": true, "vanish": true})");
    // The query has up to 20 s in all to finish after the port vanishes.
    while (!result && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, QString());
    const QStringList errors = capture.log().filter(QRegularExpression("^Error:"));
    ASSERT_EQ(errors.size(), 1) << capture.log().join('\n').toStdString();
    EXPECT_TRUE(errors[0].startsWith("Error:SerialPortError: ")) << errors[0].toStdString();
}

// ---------------------------------------------------------------- plain write

TEST_F(SerialRoutines, PlainWriteSendsTheCommandAndPauses)
{
    // Each case gives the port, the command passed in, the bytes expected on the wire, and the
    // baud rate the port must get.
    struct Case {
        QString port;
        const char *command;
        const char *written;
        int baud;
    };
    // Commands without ";" get one appended, while "ready; " is sent exactly as given. R4 and the
    // port with product "Pico2" get 115200. "Pico2 " with a trailing space and the port with no
    // product at all get 9600.
    const Case cases[] = {
        {R4, "curCh", "curCh;", 115200},
        {Leo, "version;", "version;", 9600},
        {"/dev/ttyPico", "ready; ", "ready; ", 115200},
        {"/dev/ttyPicoBlank", "x", "x;", 9600},
        {"/dev/ttyBare", "10011", "10011;", 9600},
    };
    for (const Case &c : cases) {
        // clearTrace empties the recorded events, so each case's open, config, write and close
        // list starts fresh.
        sim().clearTrace();
        testenv::Capture capture;
        const auto pauses = watchPauses(c.port);
        const double start = now();
        EXPECT_TRUE(testenv::run(SerialWrite(c.port, QString::fromLatin1(c.command))));
        const double took = now() - start;
        // Exactly one 100 ms pause is taken, right after the write and before the close, on every
        // port regardless of its speed.
        EXPECT_EQ(*pauses, QStringList{"100 after write"}) << c.port.toStdString();
        EXPECT_GE(took, 100);
        EXPECT_LT(took, testenv::slowRunBound(300));
        EXPECT_EQ(sim().writes(c.port), QStringList{QString::fromLatin1(c.written)});
        EXPECT_EQ(kinds(c.port), (QStringList{"open", "config", "write", "close"}));
        EXPECT_EQ(sim().events(c.port, "open")[0].mode, 3);
        EXPECT_EQ(sim().events(c.port, "config")[0].baud, c.baud) << c.port.toStdString();
        // RTS is set on exactly the ports configured at 115200 baud.
        EXPECT_EQ(sim().events(c.port, "config")[0].set.contains("rts"), c.baud == 115200);
        EXPECT_LT(timeOf(c.port, "write") - timeOf(c.port, "config"), testenv::slowRunBound(50));
        EXPECT_GE(timeOf(c.port, "close") - timeOf(c.port, "write"), 99);
        // A successful write prints nothing to the console.
        EXPECT_TRUE(capture.console().isEmpty());
    }
}

TEST_F(SerialRoutines, PlainWriteFailures)
{
    struct Case {
        const char *failure;
        QString line; // a prefix; empty for none
        bool writes;
    };
    // Failing opens and a vanished port fail before any write, within 50 ms, and print nothing. A
    // short write prints "writeError:" with the command. A library write error prints "err:"
    // followed by the library's message.
    const Case cases[] = {
        {R"({"openFails": true})", QString(), false},
        {R"({"vanish": true})", QString(), false},
        {R"({"shortWrite": true})", "writeError:curCh;", true},
        {R"({"writeError": true})", "err:SerialPortError: ", true},
    };
    for (const Case &c : cases) {
        fail(Leo, c.failure);
        sim().clearTrace();
        testenv::Capture capture;
        const double start = now();
        EXPECT_FALSE(testenv::run(SerialWrite(Leo, QStringLiteral("curCh")))) << c.failure;
        if (!c.writes) {
            EXPECT_LT(now() - start, testenv::slowRunBound(50)) << c.failure;
        }
        if (c.line.isEmpty()) {
            EXPECT_TRUE(capture.console().isEmpty()) << c.failure;
        } else {
            ASSERT_EQ(capture.console().size(), 1) << c.failure;
            EXPECT_TRUE(capture.console()[0].startsWith(c.line)) << capture.console()[0].toStdString();
        }
        // These failures go to the console only, never to the log.
        EXPECT_TRUE(capture.log().isEmpty());
        // Whatever fails, the port is left closed.
        EXPECT_EQ(sim().state(Leo).value("open").toBool(), false);
    }
}

TEST_F(SerialRoutines, AWriteThePortTakesInPiecesStillCounts)
{
    // The port accepts only 3 bytes of the first write. The routine sends the remaining "Ch;" in a
    // second write and still reports success.
    fail(Leo, R"({"shortWrite": 3})");
    testenv::Capture capture;
    EXPECT_TRUE(testenv::run(SerialWrite(Leo, QStringLiteral("curCh"))));
    EXPECT_EQ(sim().writes(Leo), (QStringList{"cur", "Ch;"}));
    EXPECT_TRUE(capture.console().isEmpty());
}

// ---------------------------------------------------------------- retrying writes

TEST_F(SerialRoutines, RetryingWriteOpensWriteOnlyAndPaces)
{
    testenv::Capture capture;
    const auto pauses = watchPauses(R4);
    const double start = now();
    // The first argument is the attempt to start from, so 0 allows every attempt.
    EXPECT_TRUE(testenv::run(SerialWriteCheck(0, R4, QStringLiteral("01012"))));
    const double took = now() - start;
    // There is only a 30 ms pause after the write, compared with SerialWrite's 100 ms.
    EXPECT_EQ(*pauses, QStringList{"30 after write"});
    EXPECT_GE(took, 30);
    EXPECT_LT(took, testenv::slowRunBound(200));
    EXPECT_EQ(sim().writes(R4), QStringList{"01012;"});
    // The port is opened in mode 2, not the mode 3 the other routines use.
    EXPECT_EQ(sim().events(R4, "open")[0].mode, 2);
    EXPECT_EQ(sim().events(R4, "config")[0].baud, 115200);
    EXPECT_LT(timeOf(R4, "write") - timeOf(R4, "config"), testenv::slowRunBound(50));
    EXPECT_GE(timeOf(R4, "close") - timeOf(R4, "write"), 29);
    EXPECT_TRUE(capture.console().isEmpty());
}

TEST_F(SerialRoutines, RetryingWriteAttempts)
{
    // Each case gives the fault, the first attempt number, the result, the full list of console
    // lines, and the least time.
    struct Case {
        const char *failure;
        int firstAttempt;
        bool result;
        QStringList lines;
        double atLeast;
    };
    // Attempts are numbered up to 4, so starting at 0 allows five attempts and starting at 3
    // allows two. Each failure prints its attempt number. One failed open followed by a success
    // takes at least 330 ms: 300 ms before the retry plus the 30 ms pause.
    const Case cases[] = {
        {R"({"openFails": 1})", 0, true, {"openError:curCh;-Iteration:0"}, 330},
        {R"({"openFails": true})", 0, false,
         {"openError:curCh;-Iteration:0", "openError:curCh;-Iteration:1", "openError:curCh;-Iteration:2",
          "openError:curCh;-Iteration:3", "openError:curCh;-Iteration:4"},
         1300},
        {R"({"openFails": true})", 3, false, {"openError:curCh;-Iteration:3", "openError:curCh;-Iteration:4"}, 400},
        {R"({"vanish": true})", 4, false, {"openError:curCh;-Iteration:4"}, 100},
        {R"({"shortWrite": true})", 3, false, {"writeError:curCh;-Iteration:3", "writeError:curCh;-Iteration:4"}, 2260},
    };
    for (const Case &c : cases) {
        fail(Leo, c.failure);
        sim().clearTrace();
        testenv::Capture capture;
        const double start = now();
        EXPECT_EQ(testenv::run(SerialWriteCheck(c.firstAttempt, Leo, QStringLiteral("curCh"))), c.result) << c.failure;
        const double took = now() - start;
        EXPECT_GE(took, c.atLeast) << c.failure;
        EXPECT_LT(took, testenv::slowRunBound(c.atLeast + 400)) << c.failure;
        // The console list is compared whole, so no extra line may appear.
        EXPECT_EQ(capture.consoleOnly(), c.lines) << c.failure;
        if (c.result) {
            EXPECT_EQ(sim().writes(Leo), QStringList{"curCh;"});
            // The second attempt opens 300 ms after the first failed.
            const auto opens = sim().events(Leo, "open");
            ASSERT_EQ(opens.size(), 2);
            // The value 299 leaves room for timer rounding against the 300 ms wait.
            EXPECT_GE(opens[1].time - opens[0].time, 299);
        }
        EXPECT_EQ(sim().state(Leo).value("open").toBool(), false);
    }
}

TEST_F(SerialRoutines, PrepareWriteSendsItsFixedCommand)
{
    const double start = now();
    // The run waits about 1000 ms before opening, 100 ms between open and write, and 200 ms after
    // the write, so at least 1300 ms in all. The command sent is the same whatever the caller
    // passes.
    EXPECT_TRUE(testenv::run(SerialWritePrepare(0, Leo)));
    const double took = now() - start;
    EXPECT_GE(took, 1300);
    EXPECT_LT(took, testenv::slowRunBound(1600));
    EXPECT_EQ(sim().writes(Leo), QStringList{"00990;"});
    EXPECT_EQ(sim().events(Leo, "open")[0].mode, 2);
    EXPECT_GE(timeOf(Leo, "open") - start, 999);
    EXPECT_GE(timeOf(Leo, "write") - timeOf(Leo, "open"), 99);
    EXPECT_GE(timeOf(Leo, "close") - timeOf(Leo, "write"), 199);
}

TEST_F(SerialRoutines, PrepareWriteRetriesAFailedOpen)
{
    fail(Leo, R"({"openFails": true})");
    testenv::Capture capture;
    const double start = now();
    // Starting at attempt 3 leaves two tries. Each one prints "openErrorPrepare", and the run
    // takes at least 3200 ms.
    EXPECT_FALSE(testenv::run(SerialWritePrepare(3, Leo)));
    const double took = now() - start;
    EXPECT_GE(took, 3200);
    EXPECT_LT(took, testenv::slowRunBound(3700));
    EXPECT_EQ(capture.consoleOnly(), (QStringList{"openErrorPrepare", "openErrorPrepare"}));
}

// ---------------------------------------------------------------- dump fetch

TEST_F(SerialRoutines, DumpFetchHandsOnEveryBlockOfItsListeningTime)
{
    // Replies come 600 ms after the write, 100 ms apart: inside the listening time.
    fail(R4, R"({"replyDelayMs": 600})");
    // setDevice replaces R4's device definition with three reply blocks 100 ms apart. The
    // replyDelayMs fault set above puts the first block 600 ms after the write, so all three
    // arrive within the 1000 ms of listening.
    ASSERT_TRUE(sim().setDevice(R4, QJsonDocument::fromJson(R"({"id": "g", "blockGapMs": 100,
        "replies": {"read100;": ["0001,5\r\n", "0002,6\r\n", "0003,7\r\n"]}})").object()));
    QStringList blocks;
    const double start = now();
    // The callback receives each block separately, in the order the blocks arrive.
    testenv::run(deviceDataFetch(PortHandle(R4), QStringLiteral("read100;"), [&](QString b) { blocks << b; }));
    const double took = now() - start;
    EXPECT_EQ(blocks, (QStringList{"0001,5\r\n", "0002,6\r\n", "0003,7\r\n"}));
    EXPECT_EQ(sim().writes(R4), QStringList{"read100;"});
    // The run takes 2000 ms before opening, 200 ms between configuring and writing, 1000 ms of
    // listening, and 500 ms after the close, so at least 3700 ms in all.
    EXPECT_GE(took, 3700);
    EXPECT_LT(took, testenv::slowRunBound(4100));
    EXPECT_GE(timeOf(R4, "open") - start, 1999);
    EXPECT_GE(timeOf(R4, "write") - timeOf(R4, "config"), 199);
    EXPECT_GE(timeOf(R4, "close") - timeOf(R4, "write"), 999);
    EXPECT_GE(start + took - timeOf(R4, "close"), 499);
}

TEST_F(SerialRoutines, DumpFetchJoinsWhatArrivedDuringItsPause)
{
    QStringList blocks;
    const double start = now();
    testenv::run(deviceDataFetch(PortHandle(Leo), QStringLiteral("ready;"), [&](QString b) { blocks << b; }));
    // Leo's reply arrives within the pause and reaches the callback as a single block.
    EXPECT_EQ(blocks, QStringList{"tavrik-pirok"});
    // On Leo there is no 200 ms pacing, which leaves 2000 + 1000 + 500 ms.
    EXPECT_GE(now() - start, 3500);
    // Written unchanged: no ";" is added.
    testenv::run(deviceDataFetch(PortHandle(Leo), QStringLiteral("read100"), [&](QString b) { blocks << b; }));
    EXPECT_EQ(sim().writes(Leo), (QStringList{"ready;", "read100"}));
}

TEST_F(SerialRoutines, DumpFetchOnAPortThatNeverOpens)
{
    fail(Leo, R"({"openFails": true})");
    testenv::Capture capture;
    int calls = 0;
    const double start = now();
    // The callback is never called and nothing is written or printed, yet the run still takes
    // between 2000 and 2300 ms.
    testenv::run(deviceDataFetch(PortHandle(Leo), QStringLiteral("read100;"), [&](QString) { ++calls; }));
    const double took = now() - start;
    EXPECT_EQ(calls, 0);
    EXPECT_GE(took, 2000);
    EXPECT_LT(took, testenv::slowRunBound(2300));
    EXPECT_TRUE(sim().writes(Leo).isEmpty());
    EXPECT_TRUE(capture.console().isEmpty());
}

TEST_F(SerialRoutines, DumpFetchPrintsAReaderErrorAndCompletes)
{
    fail(Leo, R"({"silent": true})");
    // Unplugged while it listens.
    testenv::whenTrue([] { return !sim().events(Leo, "wait").isEmpty(); },
                      [] { fail(Leo, R"({"silent": true, "vanish": true})"); });
    testenv::Capture capture;
    int calls = 0;
    const double start = now();
    testenv::run(deviceDataFetch(PortHandle(Leo), QStringLiteral("read100;"), [&](QString) { ++calls; }));
    // The fetch runs its full 3500 ms after the reader error. The error is printed once to the
    // console, not logged, and no block is handed on.
    EXPECT_GE(now() - start, 3500);
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(capture.console().size(), 1);
    EXPECT_TRUE(capture.console()[0].startsWith("Error:SerialPortError: ")) << capture.console()[0].toStdString();
}

// ---------------------------------------------------------------- one exchange at a time

namespace {
// Awaits the two tasks one after the other and stores each task's result.
QCoro::Task<> both(QCoro::Task<int> a, QCoro::Task<QString> b, int &x, QString &y)
{
    x = co_await std::move(a);
    y = co_await std::move(b);
}
} // namespace

TEST_F(SerialRoutines, ExchangesOnOnePortNeverCross)
{
    int version = 0;
    QString id;
    // Both start at once; the second waits for the port.
    auto first = paramUpdate(PortHandle(R4), QStringLiteral("version;"));
    auto second = paramUpdateStr(PortHandle(R4), QStringLiteral("ready;"));
    testenv::run(both(std::move(first), std::move(second), version, id));
    EXPECT_EQ(version, 44);
    EXPECT_EQ(id, QStringLiteral("Tavrik-Gallix\r\n"));
    // The events show two complete open, config, write, close runs back to back: the second query
    // opens the port only after the first has closed it.
    EXPECT_EQ(kinds(R4), (QStringList{"open", "config", "write", "close", "open", "config", "write", "close"}));
    EXPECT_EQ(sim().writes(R4), (QStringList{"version;", "ready;"}));
}

TEST_F(SerialRoutines, TheReaderStopsBeforeItsPortCloses)
{
    fail(Leo, R"({"silent": true})");
    // The first query times out on the silent port, and the second runs on a working one.
    testenv::run(paramUpdate(PortHandle(Leo), QStringLiteral("version;")));
    fail(Leo, "{}");
    testenv::run(paramUpdate(PortHandle(Leo), QStringLiteral("version;")));
    const auto waits = sim().events(Leo, "wait");
    ASSERT_FALSE(waits.isEmpty());
    // No reader wait may end with "closed": each reader stops before its port is shut.
    for (const devsim::Event &w : waits)
        EXPECT_NE(w.outcome, QStringLiteral("closed"));
    // timeOf with index 1 gives the second close, which is the one after the second query.
    const double lastClose = timeOf(Leo, "close", 1);
    EXPECT_LE(waits.last().time, lastClose);
}

} // namespace

// Bytes already waiting when the reader is stopped still reach its consumer:
// a worker that starts late must not lose its listening time's input.
TEST_F(SerialRoutines, AStoppedReaderStillHandsOnWhatHadArrived)
{
    const PortHandle port(Leo);
    // The port is opened and the reply is queued before the reader starts, so the bytes are
    // already waiting when finish() is awaited.
    port.open(PortHandle::Mode::ReadWrite);
    ASSERT_TRUE(port.isOpen());
    ASSERT_TRUE(sim().pushReply(Leo, "100,7\r\n101,8\r\n"));
    QByteArray got;
    PortReader reader(port, 0);
    // setSink takes a block callback and an error callback. Errors are ignored here, and the
    // blocks are joined.
    reader.setSink([&got](const QByteArray &block) { got += block; }, [](const SerialException &) {});
    reader.start();
    testenv::run(reader.finish());
    port.close();
    EXPECT_EQ(got, QByteArray("100,7\r\n101,8\r\n"));
}
