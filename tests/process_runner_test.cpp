#include <QRegularExpression>
#include <gtest/gtest.h>

#include "common/process_runner.h"
#include "support/capture.h"
#include "support/stand_in.h"
#include "support/test_env.h"

namespace {

// Lines and percentages one run handed on.
struct Seen {
    // Every line the parser was given, in the order it was given.
    QStringList lines;
    QList<double> percents;
};

// Records each line, then returns the line's trailing integer percentage, or nullopt. Clamping
// happens outside the parser: for "150%" it returns 150, yet the callback gets 100. The lambda
// holds seen by reference, so seen must outlive the parser.
LineParser percentParser(Seen &seen)
{
    return [&seen](const QString &line) -> std::optional<double> {
        seen.lines << line;
        // Anchored at the line's end, so "  99% " matches only because the handler trims blanks
        // before calling the parser.
        static const QRegularExpression pct(QStringLiteral("(-?\\d+)%$"));
        const QRegularExpressionMatch m = pct.match(line);
        if (m.hasMatch())
            return m.captured(1).toDouble();
        return std::nullopt;
    };
}

} // namespace

// The stream line handling on chunks given exactly as a pipe might cut them.
TEST(StreamLineHandler, CutsAtEveryLineEndAndDropsBlankPieces)
{
    struct Case {
        const char *name;
        QList<QByteArray> chunks;
        QStringList lines;
        QList<double> percents;
    };
    // Chunks are the pieces as they arrive; a line or a multi-byte UTF-8 character may be split
    // across chunks, and the handler must join it before decoding.
    const Case cases[] = {
        {"cr cr lf after a percentage", {"Download [=====  ] 23%\r\r\n"}, {"Download [=====  ] 23%"}, {23}},
        {"a line of blanks", {"   \t \nok\n"}, {"ok"}, {}},
        {"above a hundred", {"150%\n"}, {"150%"}, {100.0}},
        {"below zero", {"-5%\n"}, {"-5%"}, {0.0}},
        {"a line split over chunks", {"4", "2", "%\n"}, {"42%"}, {42}},
        {"a UTF-8 character split over chunks", {"\xe6\x9b", "\xb8\xe3\x81\x8d\xe8\xbe\xbc\xe3\x81\xbf\n"},
         {QString::fromUtf8("書き込み")}, {}},
        {"no final line end", {"10%\n", "  99% "}, {"10%", "99%"}, {10, 99}},
        {"leading and trailing blanks trimmed", {"  7% \r"}, {"7%"}, {7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        QList<double> got;
        testenv::Capture capture;
        // Each case gets a fresh handler, Seen and Capture, so nothing carries over between cases.
        StreamLineHandler h(percentParser(seen), [&got](double p) { got << p; });
        for (const QByteArray &chunk : c.chunks)
            h.handle(chunk);
        // finish hands on a last line that had no line end, as in the "no final line end" case.
        h.finish();
        EXPECT_EQ(seen.lines, c.lines);
        EXPECT_EQ(got, c.percents);
        // The handler also echoes each trimmed line to the console.
        EXPECT_EQ(capture.console(), c.lines);
    }
}

TEST(TerminalProcess, GivesTheExitCodeAndPrintsStandardError)
{
    testenv::StandIns bin;
    bin.add("tool-ok", "echo out; echo 'to stderr' >&2; exit 0");
    bin.add("tool-two", "exit 2");
    bin.add("tool-crash", "kill -SEGV $$");
    struct Case {
        QString program;
        int code;
    };
    // A death by signal is expected to give 1, and a program given by its full path is run like
    // one given by name.
    const Case cases[] = {{"tool-ok", 0}, {"tool-two", 2}, {"tool-crash", 1}, {bin.folder() + "/tool-two", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        testenv::Capture capture;
        EXPECT_EQ(testenv::run(terminalProcess(c.program, {})), c.code);
        // Nonzero exits and crashes print no "error: " line; only a program that could not be run
        // does.
        EXPECT_TRUE(capture.linesStarting("error: ").isEmpty());
        if (c.program == "tool-ok") {
            // Only standard error reaches the console; the "out" line does not.
            EXPECT_EQ(capture.console(), QStringList{"to stderr"});
        }
    }
}

TEST(TerminalProcess, AMissingProgramGivesOneAndAnErrorLine)
{
    testenv::StandIns bin;
    testenv::Capture capture;
    EXPECT_EQ(testenv::run(terminalProcess("no-such-tool-here", {"-l"})), 1);
    EXPECT_EQ(capture.linesStarting("error: ").size(), 1);

    // The progress variant must fail the same way without ever calling the parser.
    Seen seen;
    QList<double> got;
    EXPECT_EQ(testenv::run(terminalProcessWithProgress("no-such-tool-here", {}, [&got](double p) { got << p; },
                                                       percentParser(seen))),
              1);
    EXPECT_EQ(capture.linesStarting("error: ").size(), 2);
    EXPECT_TRUE(seen.lines.isEmpty());

    // For a missing program the string variant returns the error text, which is also printed after
    // "error: ".
    const QString text = testenv::run(terminalProcessString("no-such-tool-here", {}));
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(capture.linesStarting("error: ").size(), 3);
    EXPECT_EQ(capture.linesStarting("error: ").last(), "error: " + text);
}

TEST(TerminalProcessString, GivesStandardOutputUntrimmedAndPassesArgumentsWithoutAShell)
{
    testenv::StandIns bin;
    // Prints each argument in brackets, one per line, and writes to standard error and exits 3,
    // neither of which may appear in the returned text.
    bin.add("tool-args", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; echo ignored >&2; exit 3");
    const QString text =
        testenv::run(terminalProcessString("tool-args", {"-m", "two words", "$HOME", "a;b", "*", ""}));
    // Arguments reach the program literally, with no expansion of $HOME, ";" or "*", and an empty
    // argument survives; the final newline is kept.
    EXPECT_EQ(text, "[-m]\n[two words]\n[$HOME]\n[a;b]\n[*]\n[]\n");
    EXPECT_EQ(testenv::run(terminalProcessString("tool-args", {})), QString());
}

TEST(TerminalProcessWithProgress, FeedsBothStreamsThroughOneParserAndCallback)
{
    testenv::StandIns bin;
    // Uses "\r\r\n", a lone "\r", a blank line, a standard error line and output with no final
    // line end.
    bin.add("dfu-like", "printf 'Opening\\r\\n'\n"
                        "printf 'Download\\t[==   ]  36%%\\r'; sleep 0.05\n"
                        "printf 'Download\\t[==== ]  72%%\\r\\r\\n'\n"
                        "printf '   \\n'\n"
                        "printf 'warn 150%%\\n' >&2\n"
                        "printf 'done without end'\n"
                        "exit 0");
    bin.add("err-only", "printf 'only on stderr 5%%\\n' >&2; exit 2");
    {
        Seen seen;
        QList<double> got;
        testenv::Capture capture;
        const int code = testenv::run(
            terminalProcessWithProgress("dfu-like", {}, [&got](double p) { got << p; }, percentParser(seen)));
        EXPECT_EQ(code, 0);
        // The two streams interleave unpredictably, so lines and percentages are compared after
        // sorting.
        QStringList lines = seen.lines;
        lines.sort();
        QStringList want{"Opening", "Download\t[==   ]  36%", "Download\t[==== ]  72%", "warn 150%",
                         "done without end"};
        want.sort();
        EXPECT_EQ(lines, want);
        QList<double> sorted = got;
        std::sort(sorted.begin(), sorted.end());
        // The standard error line's 150 arrives clamped to 100.
        EXPECT_EQ(sorted, (QList<double>{36, 72, 100}));
        // Standard output keeps its own order.
        EXPECT_LT(seen.lines.indexOf("Download\t[==   ]  36%"), seen.lines.indexOf("Download\t[==== ]  72%"));
        EXPECT_LT(seen.lines.indexOf("Download\t[==== ]  72%"), seen.lines.indexOf("done without end"));
    }
    {
        Seen seen;
        QList<double> got;
        const int code = testenv::run(
            terminalProcessWithProgress("err-only", {}, [&got](double p) { got << p; }, percentParser(seen)));
        EXPECT_EQ(code, 2);
        // Standard error alone still goes through the parser and callback.
        EXPECT_EQ(seen.lines, QStringList{"only on stderr 5%"});
        EXPECT_EQ(got, QList<double>{5});
    }
}

// Every line is handled before the exit code is given, and none after it.
TEST(TerminalProcessWithProgress, HandsOverAllOutputBeforeTheExitCodeAndNothingAfter)
{
    testenv::StandIns bin;
    // 2000 rounds write one line to each stream: 4000 lines, 2000 of them ending in a percentage.
    bin.add("chatty", "i=0; while [ $i -lt 2000 ]; do echo \"$i%\"; echo \"e$i\" >&2; i=$((i+1)); done; exit 0");
    Seen seen;
    int calls = 0;
    bool returned = false;
    int lateCalls = 0;
    auto task = [&]() -> QCoro::Task<> {
        // lateCalls counts any callback that runs after co_await has returned.
        ProgressCallback onProgress = [&](double) {
            ++calls;
            if (returned)
                ++lateCalls;
        };
        LineParser parser = percentParser(seen);
        const QString program = "chatty";
        const int code = co_await terminalProcessWithProgress(program, QStringList(), onProgress, parser);
        returned = true;
        EXPECT_EQ(code, 0);
    };
    testenv::run(task());
    EXPECT_EQ(seen.lines.size(), 4000);
    EXPECT_EQ(calls, 2000);
    // The loop is spun further so that any output handled after the exit code would show up here.
    testenv::spin(200);
    EXPECT_EQ(lateCalls, 0);
    EXPECT_EQ(seen.lines.size(), 4000);
}

TEST(RunProcess, TellsARunnerFailureFromAnExitStatus)
{
    testenv::StandIns bin;
    bin.add("bytes", "printf 'a\\0b'; printf 'E' >&2; exit 4");
    // runProcess keeps the raw bytes, including the NUL in standard output.
    const tavrik::ProcessOutcome ok = testenv::run(tavrik::runProcess("bytes", {}));
    EXPECT_TRUE(ok.ran);
    EXPECT_EQ(ok.exitCode, 4);
    EXPECT_EQ(ok.standardOutput, QByteArray("a\0b", 3));
    EXPECT_EQ(ok.standardError, QByteArray("E"));
    const tavrik::ProcessOutcome missing = testenv::run(tavrik::runProcess("no-such-tool-here", {}));
    // A program that could not be run gives ran false, an error text and an exit code of 1.
    EXPECT_FALSE(missing.ran);
    EXPECT_FALSE(missing.error.isEmpty());
    EXPECT_EQ(missing.exitCode, 1);
}
