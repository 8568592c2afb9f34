// The application in front under X11: an Xvfb server of the test's own with
// no window manager, the test setting the root window's properties itself;
// and the real program under Xvfb with simulated devices, following the
// active window from one child process to another.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "appControl.h"
#include "channel_file.h"
#include "common/async.h"
#include "common/platform/frontmost_app.h"
#include "support/capture.h"
#include "support/fake_frontmost.h"
#include "support/shell_rig.h"
#include "support/test_env.h"
#include "support/xvfb.h"

using namespace shellrig;

namespace {

// Each query is run to completion on the test's event loop.
std::optional<QString> frontmost(FrontmostApps &apps) { return testenv::run(apps.frontmostName()); }
QStringList running(FrontmostApps &apps) { return testenv::run(apps.runningNames()); }

// Members are destroyed in reverse order, so the window helper goes away before the Xvfb server it
// is connected to.
class X11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip from SetUp stops the case before its body runs.
        if (!testenv::Xvfb::available())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(server.start());
        // The helper connects to the server's display, so it can be made only once start() has
        // succeeded.
        wm = std::make_unique<testenv::WindowManagerStandIn>(server.display());
        ASSERT_TRUE(wm->ok());
        ASSERT_TRUE(bin.isValid());
    }

    testenv::Xvfb server;
    std::unique_ptr<testenv::WindowManagerStandIn> wm;
    QTemporaryDir bin;
};

TEST_F(X11, TheActiveWindowsProcessIsInFront)
{
    testenv::NamedProcess alpha(bin.path(), "alphaapp"), beta(bin.path(), "betaapp");
    // a and b carry the child processes' pids, bare carries no pid at all, and own carries this
    // test process's pid.
    const xcb_window_t a = wm->window(alpha.pid()), b = wm->window(beta.pid()), bare = wm->window(std::nullopt),
                       own = wm->window(QCoreApplication::applicationPid());
    X11FrontmostApps apps(server.display());
    // No active window announced yet.
    EXPECT_EQ(frontmost(apps), std::nullopt);
    wm->setActive(a);
    EXPECT_EQ(frontmost(apps), QStringLiteral("alphaapp"));
    wm->setActive(b);
    EXPECT_EQ(frontmost(apps), QStringLiteral("betaapp"));
    wm->setActive(a);
    EXPECT_EQ(frontmost(apps), QStringLiteral("alphaapp"));
    wm->setActive(bare);
    EXPECT_EQ(frontmost(apps), std::nullopt);
    // Window id 0 as the active window means none, the same as a window without a pid.
    wm->setActive(0);
    EXPECT_EQ(frontmost(apps), std::nullopt);
    wm->setActive(own);
    // A window of this process is reported under the program's own name constant, not under the
    // test binary's file name.
    EXPECT_EQ(frontmost(apps), kOwnProcessName);
    // A window that is gone reports nothing, and the next query still works.
    wm->setActive(b);
    // The active-window property still names b, but the window no longer exists. The query gives
    // nullopt, and the next one still works over the same connection.
    wm->destroy(b);
    EXPECT_EQ(frontmost(apps), std::nullopt);
    wm->setActive(a);
    EXPECT_EQ(frontmost(apps), QStringLiteral("alphaapp"));
    wm->clearActive();
    EXPECT_EQ(frontmost(apps), std::nullopt);
}

TEST_F(X11, TheRunningApplicationsAreTheClientListsNamesSorted)
{
    testenv::NamedProcess zulu(bin.path(), "zuluapp"), alpha(bin.path(), "alphaapp");
    X11FrontmostApps apps(server.display());
    // With no client list set, the result is an empty list, not an error.
    EXPECT_EQ(running(apps), QStringList());
    const xcb_window_t z = wm->window(zulu.pid()), a1 = wm->window(alpha.pid()), a2 = wm->window(alpha.pid()),
                       bare = wm->window(std::nullopt), own = wm->window(QCoreApplication::applicationPid());
    // The two alpha windows yield one name, and bare yields none. The last id is none of the
    // windows made above, so it adds no name. own yields the program's name, and the result is
    // sorted.
    wm->setClients({z, a1, bare, own, a2, 0x7fffff});
    EXPECT_EQ(running(apps), (QStringList{"alphaapp", "tavrikkeysetting", "zuluapp"}));
}

TEST_F(X11, TheWatchFollowsTheActiveWindow)
{
    testenv::NamedProcess alpha(bin.path(), "alphaapp"), beta(bin.path(), "betaapp");
    const xcb_window_t a = wm->window(alpha.pid()), b = wm->window(beta.pid());
    // The watch reads whatever instance is installed as current, here one bound to the test's own
    // display.
    FrontmostApps::setCurrent(std::make_unique<X11FrontmostApps>(server.display()));
    wm->setActive(a);
    testenv::Capture capture;
    QStringList names;
    auto watch = [&]() -> QCoro::Task<> {
        // The loop changes the active window only after the first name arrives, so the second name
        // proves the watch noticed the change. Breaking after two names ends the stream.
        QCORO_FOREACH(const QString &name, watchActiveWindowMac()) {
            names << name;
            if (names.size() == 1)
                wm->setActive(b);
            if (names.size() == 2)
                break;
        }
    };
    testenv::run(watch());
    EXPECT_EQ(names, (QStringList{"alphaapp", "betaapp"}));
    EXPECT_EQ(capture.linesStarting("Active window process: "),
              (QStringList{"Active window process: alphaapp", "Active window process: betaapp"}));
}

TEST_F(X11, ALostServerEndsTheQueries)
{
    X11FrontmostApps apps(server.display());
    EXPECT_EQ(frontmost(apps), std::nullopt);
    // Once the server is gone the query throws instead of giving nullopt, so callers can tell a
    // lost display from an empty one.
    server.stop();
    EXPECT_THROW(frontmost(apps), std::runtime_error);
}

TEST(X11WithoutDisplay, TheWatchSaysSoOnceAndEnds)
{
    // DISPLAY is removed for the rest of the process, so a default-constructed instance has no
    // display to open.
    qunsetenv("DISPLAY");
    X11FrontmostApps apps;
    try {
        frontmost(apps);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("DISPLAY")) << e.what();
    }
    EXPECT_THROW(running(apps), std::runtime_error);
    // Naming a display explicitly, one on which this test started no server, also throws.
    EXPECT_THROW(frontmost(*std::make_unique<X11FrontmostApps>(":4321")), std::runtime_error);

    FrontmostApps::setCurrent(std::make_unique<X11FrontmostApps>());
    testenv::Capture capture;
    tavrik::setDelayScale(0.05);
    // The watch logs its error only once and then closes, instead of retrying forever.
    EXPECT_TRUE(testenv::run(testenv::watchedNames()).isEmpty());
    const QStringList lines = capture.console();
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("Error watching active window: no X11 display")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "watchActiveWindowMac stream closed");
    // The channel table page's list is empty, with its line.
    EXPECT_TRUE(testenv::run(getProcessListMac()).isEmpty());
    EXPECT_TRUE(capture.console().last().startsWith("Error getting process list: no X11 display"));
}

// processName reads root/<pid>/exe first and otherwise takes the base name of the first
// NUL-separated field of cmdline. A missing folder, an empty folder or an empty cmdline gives
// nullopt.
TEST(X11ProcessNames, FromTheExecutableElseTheCommandLine)
{
    QTemporaryDir proc;
    ASSERT_TRUE(proc.isValid());
    const QString root = proc.path();
    auto folder = [&](int pid) {
        const QString f = root + u'/' + QString::number(pid);
        QDir().mkpath(f);
        return f;
    };
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // exe wins over cmdline, and the name is the last part of the link's target path. Spaces in
    // the folders above it make no difference.
    QFile::link("/opt/Some Tool/bin/tool-gui", folder(10) + "/exe");
    // The length is given explicitly because the data contains NUL bytes, which a plain C-string
    // constructor would stop at.
    write(folder(10) + "/cmdline", QByteArray("other\0", 6));
    write(folder(11) + "/cmdline", QByteArray("/usr/lib/firefox/firefox\0-P\0work\0", 33));
    write(folder(12) + "/cmdline", QByteArray("python3\0script.py\0", 18));
    write(folder(13) + "/cmdline", QByteArray());
    folder(14);
    // Another instance of this program, such as an image window.
    QFile::link(QCoreApplication::applicationFilePath(), folder(16) + "/exe");
    EXPECT_EQ(X11FrontmostApps::processName(root, 16), kOwnProcessName);
    EXPECT_EQ(X11FrontmostApps::processName(root, 10), QStringLiteral("tool-gui"));
    EXPECT_EQ(X11FrontmostApps::processName(root, 11), QStringLiteral("firefox"));
    EXPECT_EQ(X11FrontmostApps::processName(root, 12), QStringLiteral("python3"));
    EXPECT_EQ(X11FrontmostApps::processName(root, 13), std::nullopt);
    EXPECT_EQ(X11FrontmostApps::processName(root, 14), std::nullopt);
    EXPECT_EQ(X11FrontmostApps::processName(root, 15), std::nullopt);
    // The same rule also holds against the real /proc for this process.
    EXPECT_EQ(X11FrontmostApps::processName("/proc", QCoreApplication::applicationPid()), kOwnProcessName);
}

// ---------------------------------------------------------------- the whole program

// The trace lines of the simulated library: the writes of each port.
QMap<QString, QStringList> writesIn(const QString &traceFile)
{
    // A missing trace file gives an empty map, so the waits below simply poll again until the
    // program has written something.
    QMap<QString, QStringList> writes;
    QFile f(traceFile);
    if (!f.open(QIODevice::ReadOnly))
        return writes;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // Each line is a JSON object. A line that fails to parse becomes an empty object, so it
        // and the empty line after the last newline are both skipped by the "kind" check.
        const QJsonObject e = QJsonDocument::fromJson(line).object();
        // Only writes that reported a positive result count, kept per port in trace order.
        if (e.value("kind").toString() == "write" && e.value("result").toInt() > 0)
            writes[e.value("port").toString()] << e.value("text").toString();
    }
    return writes;
}

// Only commands beginning with "chlchg" are kept, so other writes to a port, such as setup
// traffic, do not upset the counts.
QStringList channelChanges(const QStringList &writes)
{
    QStringList out;
    for (const QString &w : writes)
        if (w.startsWith("chlchg"))
            out << w;
    return out;
}

// The program runs under Xvfb with a serial library that simulates three ports and logs every
// write to the trace. Port 1 maps alphaapp to 2, betaapp to 3 and everything else to 255. Port 2
// has only a default of 4. Port 3 has its table disabled. Each change of the active window should
// send "chlchg" plus a two-digit channel and ";" to each enabled port; for example, channel 2
// becomes "chlchg02;".
TEST_F(X11, TheProgramSwitchesTheEnabledPortsAsTheActiveWindowChanges)
{
    // The path of the program's executable under test, which the build environment must supply.
    const QString tool = qEnvironmentVariable("TAVRIK_TEST_TOOL");
    ASSERT_FALSE(tool.isEmpty());
    ASSERT_FALSE(testenv::devsimLibrary().isEmpty());
    const QString p1 = "/dev/ttyACM0", p2 = "/dev/ttyACM1", p3 = "/dev/ttyACM2";
    const QJsonArray ports{port(p1, device("tavrik-gallix", 12, 0)), port(p2, device("tavrik-fenrik", 5, 0)),
                           port(p3, device("tavrik-rovane", 5, 0))};
    const QString config = bin.path() + "/devsim.json", trace = bin.path() + "/trace.jsonl";
    {
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(QJsonObject{{"ports", ports}}).toJson());
    }
    const QString data = testenv::dataFolder();
    // The channel tables must exist before the program starts, since its first switch already
    // depends on them.
    ASSERT_TRUE(QDir().mkpath(channelFolder(data)));
    auto table = [&](const QString &portName, const QByteArray &bytes) {
        QFile f(channelFilePath(data, portName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    table(p1, R"({"enabled":true,"processes":[{"process":"Default","channel":255},{"process":"alphaapp","channel":2},{"process":"betaapp","channel":3}]})");
    table(p2, R"({"enabled":true,"processes":[{"process":"Default","channel":4}]})");
    table(p3, R"({"enabled":false,"processes":[{"process":"Default","channel":1},{"process":"alphaapp","channel":2}]})");

    testenv::NamedProcess alpha(bin.path(), "alphaapp"), beta(bin.path(), "betaapp");
    const xcb_window_t a = wm->window(alpha.pid()), b = wm->window(beta.pid());
    // The active window is set before the program starts, so its first poll already sees alphaapp.
    wm->setClients({a, b});
    wm->setActive(a);

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", server.display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("LIBSERIALPORT_PATH", testenv::devsimLibrary());
    env.insert("TAVRIK_DEVSIM_CONFIG", config);
    env.insert("TAVRIK_DEVSIM_TRACE", trace);
    env.insert("TAVRIK_SERVER_URL", "http://127.0.0.1:9");
    program.setProcessEnvironment(env);
    // stdout and stderr are merged so that the log lines checked below can be found in one stream.
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(tool, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    // The destructor kills the program even when a failed ASSERT returns early, so no process
    // outlives the case.
    struct Stop {
        QProcess &p;
        ~Stop()
        {
            p.kill();
            p.waitForFinished(10000);
        }
    } stop{program};

    auto changes = [&](const QString &portName) { return channelChanges(writesIn(trace).value(portName)); };
    QByteArray printed;
    auto output = [&] {
        // readAll gives only the bytes not read yet, so they are collected to keep the whole
        // output for every search.
        printed += program.readAll();
        return QString::fromUtf8(printed);
    };
    ASSERT_TRUE(waitFor([&] { return changes(p1).size() == 1 && changes(p2).size() == 1; }, 60000))
        << output().toStdString();
    EXPECT_EQ(changes(p1), QStringList{"chlchg02;"});
    // Port 2 has no entry for alphaapp, so it gets its default channel 4.
    EXPECT_EQ(changes(p2), QStringList{"chlchg04;"});

    wm->setActive(b);
    ASSERT_TRUE(waitFor([&] { return changes(p1).size() == 2 && changes(p2).size() == 2; }, 60000))
        << output().toStdString();
    EXPECT_EQ(changes(p1), (QStringList{"chlchg02;", "chlchg03;"}));
    // Both windows map to channel 4 on port 2, yet the switch still writes it again, so each
    // change writes every enabled port.
    EXPECT_EQ(changes(p2), (QStringList{"chlchg04;", "chlchg04;"}));

    // The program's own window: skipped, nothing is sent.
    const xcb_window_t own = wm->window(program.processId());
    wm->setActive(own);
    // Nothing is written for the program's own window, so the case waits for the log line that
    // says so.
    ASSERT_TRUE(waitFor([&] { return output().contains("[tavrikkeysetting] Skipping channel change for this app"); },
                        60000))
        << output().toStdString();
    wm->setActive(a);
    // A third write on each port shows the program carried on after the skipped window.
    ASSERT_TRUE(waitFor([&] { return changes(p1).size() == 3 && changes(p2).size() == 3; }, 60000))
        << output().toStdString();
    EXPECT_EQ(changes(p1).last(), "chlchg02;");
    // Port 3's table is disabled, so it gets no channel command at all, only a log line.
    EXPECT_TRUE(changes(p3).isEmpty());
    const QString all = output();
    EXPECT_TRUE(all.contains("Active window process: alphaapp")) << all.toStdString();
    EXPECT_TRUE(all.contains("Active window process: tavrikkeysetting")) << all.toStdString();
    EXPECT_TRUE(all.contains("[" + p3 + "] Channel change is disabled")) << all.toStdString();
}

} // namespace
