#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "common/download.h"
#include "support/capture.h"
#include "support/kept_files.h"
#include "support/loop_meter.h"
#include "support/test_env.h"
#include "support/time_bounds.h"
#include "support/web_server.h"

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

TEST(DownloadToFile, WritesOnlyAGoodWholeBody)
{
    testenv::WebServer server;
    const QByteArray big(300000, 'x');
    server.set("/ok", testenv::Route{200, big});
    server.set("/missing", testenv::Route{404, "<html>not here</html>"});
    server.set("/error", testenv::Route{500, "oops"});
    server.set("/empty", testenv::Route{200, ""});
    server.set("/short", testenv::Route{200, "half", 0, true});
    server.set("/stall", testenv::Route{200, QByteArray(1000, 's'), 0, false, false, 10});
    server.set("/hang", testenv::Route{200, "never", 0, false, true});
    server.set("/huge", testenv::Route{200, QByteArray(2000, 'h')});
    server.set("/moved", testenv::Route{302, "", 0, false, false, -1, "Location: /ok\r\n"});
    server.set("/away", testenv::Route{302, "", 0, false, false, -1, "Location: http://192.0.2.1/x\r\n"});
    struct Case {
        QString path;
        bool ok;
        int status;
        qint64 maxBytes;
    };
    const Case cases[] = {
        {"/ok", true, 200, 1 << 20},   {"/missing", false, 404, 1 << 20}, {"/error", false, 500, 1 << 20},
        {"/empty", false, 200, 1 << 20}, {"/short", false, 200, 1 << 20},  {"/stall", false, 200, 1 << 20},
        {"/hang", false, 0, 1 << 20},  {"/huge", false, 200, 1000},       {"/moved", true, 200, 1 << 20},
        {"/away", false, 0, 1 << 20},
    };
    const QString target = testenv::home() + "/target.bin";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        writeFile(target, "before");
        tavrik::DownloadOptions options;
        options.maxBytes = c.maxBytes;
        options.idleTimeoutMs = 400;
        const tavrik::DownloadResult r = testenv::run(tavrik::downloadToFile(server.url() + c.path, target, options));
        EXPECT_EQ(r.ok, c.ok) << r.error.toStdString();
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.error.isEmpty(), c.ok);
        EXPECT_EQ(readAll(target), c.ok ? big : QByteArray("before"));
        // Nothing is left beside the target.
        EXPECT_EQ(QDir(testenv::home()).entryList({"target.bin*"}, QDir::Files | QDir::Hidden),
                  QStringList{"target.bin"});
    }
}

TEST(DownloadToFile, MakesTheTargetsFolderOnlyForAGoodAnswer)
{
    testenv::WebServer server;
    server.set("/ok", testenv::Route{200, "body"});
    server.set("/missing", testenv::Route{404, "<html>not here</html>"});
    server.set("/empty", testenv::Route{200, ""});
    server.set("/huge", testenv::Route{200, QByteArray(2000, 'h')});
    // Port 1 of the loopback host: nobody listens there.
    server.set("/unreachable", testenv::Route{302, "", 0, false, false, -1, "Location: http://127.0.0.1:1/x\r\n"});
    // Failures after the first bytes of a 200 answer, once the folder is made.
    server.set("/short", testenv::Route{200, "half", 0, true});
    server.set("/stall", testenv::Route{200, QByteArray(500, 's'), 0, false, false, 10});
    // Announces no length and grows past the cap once its first bytes are in.
    server.set("/growing", testenv::Route{200, QByteArray(2000, 'g'), 0, false, false, 10, {}, true});
    const struct {
        const char *path;
        bool made;
        QString why = {}; // how the error starts
    } cases[] = {
        {"/ok", true},
        {"/missing", false, "the server answered with status 404"},
        {"/empty", false, "the server sent an empty file"},
        {"/huge", false, "the file is larger than 1000 bytes"},
        {"/unreachable", false},
        {"/short", false},
        {"/stall", false, "no data for"},
        {"/growing", false, "the file is larger than 1000 bytes"},
    };
    const QString folder = testenv::home() + "/made/below";
    // The folders there before the download.
    const QStringList earlier[] = {{}, {"/made"}, {"/made", "/made/below"}};
    for (const auto &c : cases) {
        for (const QStringList &there : earlier) {
            SCOPED_TRACE(c.path + (" with " + there.join(' ')).toStdString());
            QDir(testenv::home() + "/made").removeRecursively();
            for (const QString &f : there)
                QDir().mkpath(testenv::home() + f);
            QTimer grow;
            QObject::connect(&grow, &QTimer::timeout, [&] {
                if (QFileInfo::exists(folder))
                    server.resume("/growing");
            });
            grow.start(5);
            tavrik::DownloadOptions options;
            options.maxBytes = 1000;
            options.idleTimeoutMs = 400;
            options.makeFolder = true;
            const tavrik::DownloadResult r =
                testenv::run(tavrik::downloadToFile(server.url() + c.path, folder + "/file.bin", options));
            EXPECT_EQ(r.ok, c.made) << r.error.toStdString();
            EXPECT_TRUE(r.error.startsWith(c.why)) << r.error.toStdString();
            if (c.made) {
                EXPECT_EQ(readAll(folder + "/file.bin"), "body");
            } else {
                // The folders that were there stay, and nothing is left in them.
                EXPECT_EQ(QFileInfo::exists(testenv::home() + "/made"), there.contains("/made"));
                EXPECT_EQ(QFileInfo::exists(folder), there.contains("/made/below"));
                EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                          QStringList{});
            }
        }
    }
    // Each case asked (Qt may ask again on a connection the server ended).
    EXPECT_GE(server.count("/growing"), 3);
    // Without the option a missing folder is an error, and stays missing.
    QDir(testenv::home() + "/made").removeRecursively();
    const tavrik::DownloadResult r =
        testenv::run(tavrik::downloadToFile(server.url() + "/ok", folder + "/file.bin"));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(testenv::home() + "/made"));
}

TEST(DownloadToFile, GivesUpAfterTheIdleTimeAndTheTotalTime)
{
    testenv::WebServer server;
    server.set("/stall", testenv::Route{200, QByteArray(1000, 's'), 0, false, false, 10});
    server.set("/slow", testenv::Route{200, "late", 3000});
    const QString target = testenv::home() + "/t.bin";
    {
        tavrik::DownloadOptions options;
        options.idleTimeoutMs = 600;
        QElapsedTimer t;
        t.start();
        const auto r = testenv::run(tavrik::downloadToFile(server.url() + "/stall", target, options));
        EXPECT_FALSE(r.ok);
        EXPECT_GE(t.elapsed(), 600);
        EXPECT_LT(t.elapsed(), testenv::slowRunBound(2900));
    }
    {
        tavrik::DownloadOptions options;
        options.totalTimeoutMs = 500;
        QElapsedTimer t;
        t.start();
        const auto r = testenv::run(tavrik::downloadToFile(server.url() + "/slow", target, options));
        EXPECT_FALSE(r.ok);
        EXPECT_GE(t.elapsed(), 500);
        EXPECT_LT(t.elapsed(), testenv::slowRunBound(2900));
    }
    EXPECT_FALSE(QFile::exists(target));
}

TEST(DownloadToFile, TakesHttpsOrLoopbackHttpOnly)
{
    struct Case {
        const char *address;
        bool allowed;
    };
    const Case cases[] = {
        {"https://tavrik-device.com/product/x.zip", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://localhost/x", true},
        {"http://[::1]:99/x", true},
        {"http://tavrik-device.com/x", false},
        {"http://192.168.1.2/x", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tavrik::downloadAddressAllowed(c.address), c.allowed) << c.address;

    const QString target = testenv::home() + "/t.bin";
    const auto r = testenv::run(tavrik::downloadToFile("http://192.0.2.1/x", target));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(QFile::exists(target));
}

// A firmware file or a tool archive whose name is a link: the download
// replaces the link and never writes through it; a failed one leaves it.
TEST(DownloadToFile, ALinkAtTheTargetIsReplacedNotWrittenThrough)
{
    testenv::WebServer server;
    server.set("/ok", testenv::Route{200, "firmware"});
    server.set("/missing", testenv::Route{404, "no"});
    const QString folder = testenv::dataFolder() + "/user/firmware/tavrik-gallix";
    for (const QString &name : {QStringLiteral("gallix_v3.hex"), QStringLiteral("updater.zip")}) {
        SCOPED_TRACE(name.toStdString());
        const QString target = folder + "/" + name;
        const QString sentinel = testenv::linkToSentinel(target);
        auto r = testenv::run(tavrik::downloadToFile(server.url() + "/missing", target));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(QFileInfo(target).isSymLink());
        r = testenv::run(tavrik::downloadToFile(server.url() + "/ok", target));
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        testenv::expectSavedBeside(target, sentinel);
        EXPECT_EQ(readAll(target), "firmware");
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"gallix_v3.hex", "updater.zip"}));
}

// The tool archive at its size cap, from a server on a thread of its own so
// that only the download's work is on the loop: the body is taken in pieces
// and written off the loop, its flush and rename included. Where the disk
// steps ran is seen from their thread: waiting on the disk costs the loop no
// CPU time, so the meter alone cannot tell.
TEST(DownloadToFile, ABodyAtTheSizeCapLeavesTheLoopFree)
{
    constexpr qint64 kCap = 256LL << 20;
    QThread serving;
    serving.start();
    QObject there;
    there.moveToThread(&serving);
    std::unique_ptr<testenv::WebServer> server;
    QString url;
    QMetaObject::invokeMethod(
        &there,
        [&] {
            server = std::make_unique<testenv::WebServer>();
            server->set("/updater.zip", QByteArray(kCap, 'z'));
            url = server->url() + "/updater.zip";
        },
        Qt::BlockingQueuedConnection);
    const QString target = testenv::home() + "/updater.zip";
    tavrik::DownloadOptions options;
    options.maxBytes = kCap;
    struct Step {
        QString name;
        bool onTheLoop;
    };
    std::mutex stepsMutex;
    std::vector<Step> steps;
    QThread *const loop = QThread::currentThread();
    tavrik::setDiskStepObserver([&](const char *step) {
        const std::lock_guard lock(stepsMutex);
        steps.push_back({QString::fromLatin1(step), QThread::currentThread() == loop});
    });
    LoopMeter meter;
    auto download = tavrik::downloadToFile(url, target, options);
    meter.reset();
    const tavrik::DownloadResult r = testenv::run(std::move(download));
    tavrik::setDiskStepObserver({});
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(QFileInfo(target).size(), kCap);
    // Pieces written, then the one commit, and none of it on the loop.
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps.back().name, "commit");
    for (size_t i = 0; i + 1 < steps.size(); ++i)
        EXPECT_EQ(steps[i].name, "write") << i;
    for (const Step &step : steps)
        EXPECT_FALSE(step.onTheLoop) << step.name.toStdString();
    // Beside two busy processes per core the loop's longest piece of work
    // took 4 ms of its thread's time, its longest wait 33 ms; taking the body
    // whole on the loop took 0.6 s of work, and 5 s of waiting has been seen.
    EXPECT_LT(meter.maxBusyMs(), 100) << "the loop waited up to " << meter.maxGapMs() << " ms";
    EXPECT_LT(meter.maxGapMs(), 1000);
    QMetaObject::invokeMethod(&there, [&] { server.reset(); }, Qt::BlockingQueuedConnection);
    serving.quit();
    serving.wait();
    QFile::remove(target);
}
