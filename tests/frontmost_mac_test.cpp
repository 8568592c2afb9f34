// The macOS form of the frontmost-application layer, with a stand-in
// "osascript" first on PATH that records its arguments and answers from a
// queue of outputs and exit statuses.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "appControl.h"
#include "common/async.h"
#include "common/platform/frontmost_app.h"
#include "support/capture.h"
#include "support/fake_frontmost.h"
#include "support/test_env.h"
#include "support/time_bounds.h"

namespace {

// The shell script installed as osascript. Call N bumps the counter file "count" and logs "start
// N" and "end N" with nanosecond times to "times". It writes each argument on its own line to
// argsN, sleeps for the seconds in sleepN if that file exists, and prints outN if it exists. It
// exits with the number in statusN, or 0 if there is none. So the files written by answer(N, …)
// shape exactly the N-th call.
const char *kStandIn = R"SH(#!/bin/sh
dir=$(dirname "$0")
n=$(cat "$dir/count" 2>/dev/null || echo 0)
n=$((n + 1))
echo "$n" > "$dir/count"
echo "start $n $(date +%s%N)" >> "$dir/times"
for a in "$@"; do printf '%s\n' "$a"; done > "$dir/args$n"
[ -f "$dir/sleep$n" ] && sleep "$(cat "$dir/sleep$n")"
[ -f "$dir/out$n" ] && cat "$dir/out$n"
echo "end $n $(date +%s%N)" >> "$dir/times"
exit "$(cat "$dir/status$n" 2>/dev/null || echo 0)"
)SH";

// Each case gets a fresh temporary directory holding the script and its counter, so call numbers
// restart at 1 in every case.
class Osascript : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The script and every file it reads or writes live in this directory, so nothing can run
        // without it.
        ASSERT_TRUE(bin.isValid());
        QFile script(bin.path() + "/osascript");
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(kStandIn);
        script.close();
        // Without the owner-execute bit the script could not be started through PATH.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The directory is put in front of the saved PATH rather than replacing it. That way the
        // script still finds sh, cat, date and dirname, and this osascript is found before any
        // other.
        qputenv("PATH", (bin.path() + ":" + path).toLocal8Bit());
    }
    // A case may empty PATH: the next one gets the process's own back.
    void TearDown() override { qputenv("PATH", path.toLocal8Bit()); }

    // The n-th call (from 1) answers with this output and exit status.
    void answer(int n, const QByteArray &output, int status = 0, double sleepSeconds = 0)
    {
        put(QStringLiteral("out%1").arg(n), output);
        // The status is always written, so a call answered with the default exits 0 even if an
        // earlier case left other files behind.
        put(QStringLiteral("status%1").arg(n), QByteArray::number(status));
        if (sleepSeconds > 0)
            put(QStringLiteral("sleep%1").arg(n), QByteArray::number(sleepSeconds));
    }
    void put(const QString &name, const QByteArray &bytes)
    {
        QFile f(bin.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Each argument ends with a newline, so the last newline is chopped before splitting. For
    // example "-e\nscript\n" becomes ["-e", "script"]. A missing file gives a one-item marker
    // list, so the comparison fails and shows that the call never happened.
    QStringList arguments(int n) const
    {
        QFile f(bin.path() + QStringLiteral("/args%1").arg(n));
        if (!f.open(QIODevice::ReadOnly))
            return {"<no call>"};
        QString text = QString::fromUtf8(f.readAll());
        text.chop(1);
        return text.split('\n');
    }
    int calls() const
    {
        QFile f(bin.path() + "/count");
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 0;
    }
    // Start and end of each call, in ms.
    QList<std::pair<double, double>> times() const
    {
        QFile f(bin.path() + "/times");
        QMap<int, std::pair<double, double>> byCall;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &line : f.readAll().split('\n')) {
                const QList<QByteArray> w = line.split(' ');
                if (w.size() != 3)
                    continue;
                auto &t = byCall[w[1].toInt()];
                (w[0] == "start" ? t.first : t.second) = w[2].toDouble() / 1e6;
            }
        return byCall.values();
    }

    // Read when the fixture is constructed, before SetUp prepends the temporary directory, so it
    // holds the process's own PATH.
    const QString path = qEnvironmentVariable("PATH");
    QTemporaryDir bin;
    OsascriptFrontmostApps apps;
    testenv::Capture capture;
};

const QStringList kFrontmostArgs{
    "-e", "tell application \"System Events\" to get name of first application process whose frontmost is true"};
const QStringList kRunningArgs{
    "-e",
    "tell application \"System Events\" to get name of every application process whose background only is false"};

// Three calls use answers 1 to 3 in order. The name comes back with its trailing newline kept, a
// nonzero exit gives nullopt whatever the output, and non-ASCII output comes through as UTF-8.
TEST_F(Osascript, TheFrontmostNameAsTheScriptGivesIt)
{
    answer(1, "Safari\n");
    answer(2, "", 1);
    answer(3, QStringLiteral("メモ帳\n").toUtf8());
    EXPECT_EQ(testenv::run(apps.frontmostName()), QStringLiteral("Safari\n"));
    EXPECT_EQ(arguments(1), kFrontmostArgs);
    EXPECT_EQ(testenv::run(apps.frontmostName()), std::nullopt);
    EXPECT_EQ(testenv::run(apps.frontmostName()), QStringLiteral("メモ帳\n"));
    EXPECT_EQ(calls(), 3);
}

TEST_F(Osascript, TheRunningApplicationsAreTheOutputCutAtCommaBlank)
{
    struct Case {
        QByteArray output;
        int status;
        QStringList names;
    };
    // Together the cases show that duplicates stay in order, that empty or blank output gives no
    // names, and that an empty piece between separators is dropped. A nonzero status discards even
    // well-formed output.
    const QList<Case> cases = {
        {"Finder, Safari\n", 0, {"Finder", "Safari"}},
        {"Finder, Safari, Finder, Google Chrome\n", 0, {"Finder", "Safari", "Finder", "Google Chrome"}},
        {"", 0, {}},
        {"  \n", 0, {}},
        {"Finder, , Mail", 0, {"Finder", "Mail"}},
        {"Finder, Safari\n", 1, {}},
    };
    for (int i = 0; i < cases.size(); ++i) {
        // Case i uses call i + 1, so each query gets its own answer files.
        answer(i + 1, cases[i].output, cases[i].status);
        EXPECT_EQ(testenv::run(apps.runningNames()), cases[i].names) << cases[i].output.constData();
        EXPECT_EQ(arguments(i + 1), kRunningArgs);
    }
    // None of these outputs, including the failed one, writes anything to the console.
    EXPECT_TRUE(capture.console().isEmpty());
}

TEST_F(Osascript, WithoutTheProgramTheQueriesRaiseAndTheWatchEnds)
{
    const QTemporaryDir empty;
    // PATH now names only an empty directory, so no osascript can be found and both queries throw.
    qputenv("PATH", empty.path().toLocal8Bit());
    EXPECT_THROW(testenv::run(apps.frontmostName()), std::runtime_error);
    EXPECT_THROW(testenv::run(apps.runningNames()), std::runtime_error);

    FrontmostApps::setCurrent(std::make_unique<OsascriptFrontmostApps>());
    // The program-level list catches the error, logs one line and returns an empty list.
    EXPECT_TRUE(testenv::run(getProcessListMac()).isEmpty());
    ASSERT_EQ(capture.console().size(), 1);
    EXPECT_TRUE(capture.console()[0].startsWith("Error getting process list: ")) << capture.console()[0].toStdString();
    tavrik::setDelayScale(0.05);
    // The watch logs its own error and then a line saying the stream closed, for three console
    // lines in all.
    EXPECT_TRUE(testenv::run(testenv::watchedNames()).isEmpty());
    ASSERT_EQ(capture.console().size(), 3) << capture.console().join('\n').toStdString();
    EXPECT_TRUE(capture.console()[1].startsWith("Error watching active window: "));
    EXPECT_EQ(capture.console()[2], "watchActiveWindowMac stream closed");
}

TEST_F(Osascript, TheWatchPollsASecondAfterEachAnswerWithoutOverlap)
{
    // Each call takes 0.2 s, so a call that began before the previous one ended would give a
    // negative gap below. Call 2 repeats the name, call 3 fails and call 4 is empty. Only the
    // first and fifth answers add a name, so watchedNames(2) needs all five calls.
    answer(1, "Safari\n", 0, 0.2);
    answer(2, "Safari\n", 0, 0.2);
    answer(3, "Safari\n", 1, 0.2);
    answer(4, "", 0, 0.2);
    answer(5, "Mail\n", 0, 0.2);
    FrontmostApps::setCurrent(std::make_unique<OsascriptFrontmostApps>());
    EXPECT_EQ(testenv::run(testenv::watchedNames(2)), (QStringList{"Safari", "Mail"}));
    EXPECT_EQ(calls(), 5);
    const auto t = times();
    ASSERT_EQ(t.size(), 5);
    for (int i = 1; i < t.size(); ++i) {
        // The wait runs from the end of one call to the start of the next. It is at least a
        // second, less 5 ms of slack for clock rounding.
        EXPECT_GE(t[i].first - t[i - 1].second, 995) << i;
        EXPECT_LT(t[i].first - t[i - 1].second, testenv::slowRunBound(15000)) << i;
    }
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(arguments(i), kFrontmostArgs) << i;
    // Only changes of name are logged: the repeat on call 2 and the failed and empty calls add no
    // line.
    EXPECT_EQ(capture.linesStarting("Active window process: "),
              (QStringList{"Active window process: Safari", "Active window process: Mail"}));
}

} // namespace
