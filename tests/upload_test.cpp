// The device file upload against the simulated device.
#include <QFile>

#include "common/func.h"
#include "support/kept_files.h"
#include "support/link_fixture.h"
#include "support/time_bounds.h"

namespace {

// Two simulated ports with their USB product names and device identities; every test here uses
// only the first, through the Pico name below.
const char kConfig[] = R"({"ports": [
  {"name": "/dev/ttyPico", "product": "Pico2", "manufacturer": "Raspberry Pi",
   "device": {"id": "tavrik-sundra2", "version": 3}},
  {"name": "/dev/ttyLeo", "product": "Arduino Leonardo", "device": {"id": "tavrik-pirok", "version": 7}}
]})";

const QString Pico = QStringLiteral("/dev/ttyPico");

// Fixture that loads the port configuration before each test; its helpers make the local file and
// set the simulated device's behaviour and faults on the Pico port.
class Upload : public testenv::DeviceLinkTest {
protected:
    void SetUp() override { SetUpPorts(kConfig); }

    // Byte i is (i*37+11) mod 256, so i=0 gives 11 and i=1 gives 48; as 37 is odd, any 256
    // consecutive bytes differ, so a misplaced or repeated block shows up.
    static QByteArray content(int size)
    {
        QByteArray bytes;
        for (int i = 0; i < size; ++i)
            bytes.append(char((i * 37 + 11) & 0xFF));
        return bytes;
    }

    // Replaces preset.dat in the test home; the QFile closes when it leaves scope, so the data is
    // on disk before the upload reads the path.
    QString localFile(const QByteArray &bytes) const
    {
        const QString path = testenv::home() + QStringLiteral("/preset.dat");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    static void device(const char *fs)
    {
        ASSERT_TRUE(sim().setDevice(Pico, QJsonObject{{"id", "tavrik-sundra2"}, {"fs", QString::fromLatin1(fs)}}));
    }
    static void fail(const char *failure)
    {
        ASSERT_TRUE(sim().setFailure(Pico, QJsonDocument::fromJson(failure).object()));
    }
};

TEST_F(Upload, SendsTheFileInBlocksAndGetsSuccess)
{
    const QByteArray bytes = content(300);
    testenv::Capture capture;
    const double start = now();
    // The path has no leading slash here, yet the announce and the stored file use
    // /remote/preset.dat.
    EXPECT_TRUE(testenv::run(uploadFile(Pico, localFile(bytes), QStringLiteral("remote/preset.dat"))));
    const double took = now() - start;
    EXPECT_TRUE(capture.console().isEmpty());
    EXPECT_EQ(sim().file(Pico, "/remote/preset.dat"), bytes);

    const QStringList writes = sim().writes(Pico);
    ASSERT_EQ(writes.size(), 5);
    EXPECT_EQ(writes[0], QStringLiteral("FS:WRITE:/remote/preset.dat:300;"));
    // 300 bytes split into 128, 128 and 44; Base64 of 128 bytes is 43 groups of four, 172
    // characters, and of 44 bytes 15 groups, 60.
    const int lengths[] = {172, 172, 60};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(writes[1 + i].startsWith("FS:DATA:") && writes[1 + i].endsWith(';'));
        // Strips the 8-character FS:DATA: prefix and the closing semicolon.
        const QString b64 = writes[1 + i].mid(8, writes[1 + i].size() - 9);
        EXPECT_EQ(b64.size(), lengths[i]);
        EXPECT_EQ(QByteArray::fromBase64(b64.toLatin1()), bytes.mid(128 * i, 128));
    }
    EXPECT_EQ(writes[4], QStringLiteral("FS:END;"));
    EXPECT_EQ(kinds(Pico), (QStringList{"open", "config", "write", "write", "write", "write", "write", "close"}));
    EXPECT_EQ(sim().events(Pico, "open")[0].mode, 3);
    EXPECT_EQ(sim().events(Pico, "config")[0].baud, 115200);
    // 200 + 200 + 300 + 3 x 30 + 300 + 300
    EXPECT_GE(took, 1390);
    EXPECT_LT(took, testenv::slowRunBound(1800));
}

TEST_F(Upload, PacesTheBlocks)
{
    // 1500 bytes make 11 full blocks of 128 and one of 92.
    testenv::run(uploadFile(Pico, localFile(content(1500)), QStringLiteral("/remote/preset.dat")));
    const auto writes = sim().events(Pico, "write");
    ASSERT_EQ(writes.size(), 14); // announce, 12 blocks, end
    // Each bound is one millisecond under a nominal pause: 400 ms from configuring the port to the
    // announce, then 300 ms before the first block.
    EXPECT_GE(writes[0].time - sim().events(Pico, "config")[0].time, 399);
    EXPECT_GE(writes[1].time - writes[0].time, 299);
    for (int block = 2; block <= 12; ++block) {
        const double gap = writes[block].time - writes[block - 1].time;
        // Blocks follow 30 ms apart, except the ninth, which waits 80 ms after the eighth.
        EXPECT_GE(gap, block == 9 ? 79 : 29) << block;
        EXPECT_LT(gap, testenv::slowRunBound((block == 9 ? 200 : 150))) << block;
    }
    // 330 ms to FS:END, then 300 ms before closing; with 400+300+2x30 these make the first test's
    // 1390 ms.
    EXPECT_GE(writes[13].time - writes[12].time, 329);
    EXPECT_GE(timeOf(Pico, "close") - writes[13].time, 299);
}

// One row: the device behaviour and fault to set, the file size, and the expected result, console
// lines, whether FS:END is sent and the least duration in ms.
struct Outcome {
    const char *name;
    const char *fs;
    const char *failure;
    int size;
    bool result;
    QStringList console;
    bool sendsEnd;
    double atLeast;
};

// The minimums follow the pacing above: NoReady is 400 ms to the announce, the 3 s wait for READY
// and 300 ms before closing, 3700; NoResult is 1390 plus 5000.
const Outcome kOutcomes[] = {
    {"ReadyAndSuccessInOneBlock", "readyAndSuccessTogether", "{}", 300, true, {}, true, 1390},
    {"EmptyFileSendsNoBlock", "ok", "{}", 0, true, {}, true, 1300},
    {"ErrorInsteadOfReady", "errorOnWrite", "{}", 300, false, {"Error from device: FS:ERROR:CANNOT_OPEN"}, false, 700},
    {"PartialAtTheEnd", "partial", "{}", 300, false, {"Error from device: FS:WRITE:PARTIAL"}, true, 1390},
    {"ErrorFoundWhileWaitingForTheResult", "errorDuringData", "{}", 300, false,
     {"Error from device: FS:ERROR:WRITE_FAILED"}, true, 1390},
    {"ErrorFoundAfterTheEighthBlock", "errorDuringData", "{}", 1100, false,
     {"Error during transfer: FS:ERROR:WRITE_FAILED"}, false, 990},
    {"NoReady", "noReady", "{}", 300, false, {"Device not ready - timeout waiting for READY"}, false, 3700},
    // "FS:WRIT" and "E:READY" come as two blocks: neither is the answer.
    {"AnswerSplitBetweenBlocks", "ok", R"({"splitReplies": {"parts": 2, "gapMs": 50}})", 300, false,
     {"Device not ready - timeout waiting for READY"}, false, 3700},
    {"NoResult", "silentEnd", "{}", 300, false, {}, true, 6390},
    // 1000 bytes after each block: the fifth passes 4 KiB of replies, and nothing more is sent.
    {"RepliesFloodingTheTransfer", "ok",
     R"({"scripts": [{"command": "FS:DATA:*", "times": true, "reply": "FS:INFO:BUSY\n", "flood": 1000}]})", 1100, false,
     {"Error during transfer: Reply over 4096 bytes"}, false, 850},
};

void PrintTo(const Outcome &o, std::ostream *os) { *os << o.name; }

class UploadOutcome : public Upload, public ::testing::WithParamInterface<Outcome> {};

TEST_P(UploadOutcome, OfTheDevicesAnswers)
{
    const Outcome &c = GetParam();
    // Behaviour and fault are set before the upload starts, so they hold from its first command.
    device(c.fs);
    fail(c.failure);
    testenv::Capture capture;
    const double start = now();
    EXPECT_EQ(testenv::run(uploadFile(Pico, localFile(content(c.size)), QStringLiteral("/remote/preset.dat"))), c.result);
    const double took = now() - start;
    EXPECT_EQ(capture.console(), c.console);
    EXPECT_EQ(sim().writes(Pico).contains(QStringLiteral("FS:END;")), c.sendsEnd);
    EXPECT_GE(took, c.atLeast);
    // The run must end within 700 ms of its minimum, scaled for slow runs.
    EXPECT_LT(took, testenv::slowRunBound(c.atLeast + 700));
    EXPECT_EQ(kinds(Pico).last(), QStringLiteral("close"));
}

// Names each instance after its row, e.g. Device/UploadOutcome.OfTheDevicesAnswers/NoReady.
INSTANTIATE_TEST_SUITE_P(Device, UploadOutcome, ::testing::ValuesIn(kOutcomes),
                         [](const ::testing::TestParamInfo<Outcome> &info) { return std::string(info.param.name); });

TEST_F(Upload, FailsWithoutFileOrPort)
{
    testenv::Capture capture;
    // A missing local file fails before the port is touched: no event of any kind.
    EXPECT_FALSE(testenv::run(uploadFile(Pico, testenv::home() + "/missing.dat", "/remote/preset.dat")));
    EXPECT_EQ(capture.console(), QStringList{"Failed to read local file"});
    EXPECT_TRUE(sim().events(Pico).isEmpty());

    // An open failure and a vanished port also give false but add no console line, and nothing is
    // written.
    fail(R"({"openFails": true})");
    EXPECT_FALSE(testenv::run(uploadFile(Pico, localFile(content(10)), "/remote/preset.dat")));
    fail(R"({"vanish": true})");
    EXPECT_FALSE(testenv::run(uploadFile(Pico, localFile(content(10)), "/remote/preset.dat")));
    EXPECT_EQ(capture.console(), QStringList{"Failed to read local file"});
    EXPECT_TRUE(sim().writes(Pico).isEmpty());
}

TEST_F(Upload, OnlyARegularFileUpToItsCapIsSent)
{
    // Each oversize kind placed at the path must make the upload throw before the port sees any
    // event.
    for (const testenv::Oversize kind : testenv::kOversizeCases) {
        if (kind == testenv::Oversize::ExactlyTheCap)
            continue; // sent whole by the preset apply's own test
        SCOPED_TRACE(testenv::nameOf(kind));
        const QString path = testenv::home() + "/local.dat";
        testenv::putAt(path, kind, content(10), kUploadFileCap);
        EXPECT_THROW(testenv::run(uploadFile(Pico, path, "/remote/preset.dat")), std::exception);
        EXPECT_TRUE(sim().events(Pico).isEmpty());
    }
}

TEST_F(Upload, ALibraryErrorEndsTheTransfer)
{
    device("noReady");
    // Unplugged while the upload waits for the device's READY.
    double vanished = 0;
    // Once the first command reaches the port, the port vanishes while the upload waits for READY,
    // and the time is noted.
    testenv::whenTrue([] { return !sim().writes(Pico).isEmpty(); }, [&vanished] {
        fail(R"({"vanish": true})");
        vanished = now();
    });
    testenv::Capture capture;
    EXPECT_FALSE(testenv::run(uploadFile(Pico, localFile(content(10)), "/remote/preset.dat")));
    ASSERT_GT(vanished, 0);
    // Ended by the error, well before the 3 s wait for READY runs out.
    EXPECT_LT(now() - vanished, testenv::slowRunBound(3000));
    ASSERT_EQ(capture.console().size(), 1);
    EXPECT_TRUE(capture.console()[0].startsWith("Serial port error: SerialPortError: ")) << capture.console()[0].toStdString();
}

TEST_F(Upload, HoldsThePortForItsWholeTransfer)
{
    bool uploaded = false, written = false;
    // Both tasks exist before either runs; the coroutine awaits them in turn, so the write starts
    // only after the upload has finished.
    auto upload = uploadFile(Pico, localFile(content(300)), "/remote/preset.dat");
    auto write = SerialWrite(Pico, "curCh");
    testenv::run([](QCoro::Task<bool> a, QCoro::Task<bool> b, bool &x, bool &y) -> QCoro::Task<> {
        x = co_await std::move(a);
        y = co_await std::move(b);
    }(std::move(upload), std::move(write), uploaded, written));
    EXPECT_TRUE(uploaded);
    EXPECT_TRUE(written);
    EXPECT_EQ(sim().writes(Pico).last(), QStringLiteral("curCh;"));
    // The upload closes the port before the write reopens it; no wait of the upload ended because
    // the port closed.
    EXPECT_EQ(kinds(Pico), (QStringList{"open", "config", "write", "write", "write", "write", "write", "close", "open",
                                         "config", "write", "close"}));
    for (const devsim::Event &w : sim().events(Pico, "wait"))
        EXPECT_NE(w.outcome, QStringLiteral("closed"));
}

} // namespace
