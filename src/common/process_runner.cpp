/*
 * Runs outside programs as coroutines on the user-interface loop. runWith starts a heap-held
 * QProcess and sleeps on a Waker until the program finishes or fails to start. It either collects
 * both streams whole or hands chunks to sinks as they arrive. terminalProcess prints standard
 * error line by line, and terminalProcessString returns standard output as text.
 * terminalProcessWithProgress feeds each stream to its own StreamLineHandler, which cuts decoded
 * text into lines for flushSegment to print and parse.
 */
#include "common/process_runner.h"

#include "common/console.h"
#include "common/waker.h"

#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <memory>

namespace tavrik {
namespace {

// One child process and what the awaiting coroutine needs to know of it.
// Heap-held so that signals never reach a finished coroutine's frame.
class Run : public Waker {
public:
    QProcess process;
    bool failedToStart = false;
    bool finished = false;
    QString error;
    // Stays 1 unless finished is reported, matching ProcessOutcome's default.
    int exitCode = 1;

    Run()
    {
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.setInputChannelMode(QProcess::ManagedInputChannel);
        // Only FailedToStart ends the wait here. Other errors, such as a crash, are followed by
        // finished, which ends it.
        QObject::connect(&process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart) {
                failedToStart = true;
                error = process.errorString();
                notify();
            }
        });
        QObject::connect(&process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
            finished = true;
            // A crash reports CrashExit, and its exit code is replaced by 1.
            exitCode = status == QProcess::CrashExit ? 1 : code;
            notify();
        });
    }
};

QCoro::Task<ProcessOutcome> runWith(QString program, QStringList arguments, ChunkSink onStdout,
                                    ChunkSink onStderr)
{
    // The Run lives on the heap, owned by this frame, and is the context of every connection.
    // Destroying it when the coroutine ends therefore cuts them all.
    auto run = std::make_unique<Run>();
    QProcess &p = run->process;
    ProcessOutcome outcome;
    // A stdout sink that is set selects streaming. runProcessStreaming always supplies both sinks,
    // and runProcess supplies neither.
    const bool streaming = bool(onStdout);
    if (streaming) {
        // Capturing p by reference holds because p lives inside Run, which is also these
        // connections' context.
        QObject::connect(&p, &QProcess::readyReadStandardOutput, run.get(), [&p, onStdout] {
            const QByteArray chunk = p.readAllStandardOutput();
            if (!chunk.isEmpty())
                onStdout(chunk);
        });
        QObject::connect(&p, &QProcess::readyReadStandardError, run.get(), [&p, onStderr] {
            const QByteArray chunk = p.readAllStandardError();
            if (!chunk.isEmpty())
                onStderr(chunk);
        });
    }
    // An empty program is refused before anything starts, so ran stays false.
    if (program.isEmpty()) {
        outcome.error = QStringLiteral("no program given");
        co_return outcome;
    }
    p.start(program, arguments, QIODevice::ReadWrite);
    // The child sees end of input at once, so a program reading standard input does not wait on
    // it.
    p.closeWriteChannel();
    // The loop is left only once a handler has set finished or failedToStart. Each sleep lasts at
    // most an hour.
    while (!run->finished && !run->failedToStart)
        co_await run->sleep(60 * 60 * 1000);

    // Bytes still buffered when the exit was seen are handed over now, and
    // nothing reaches the sinks after this.
    const QByteArray restOut = p.readAllStandardOutput();
    const QByteArray restErr = p.readAllStandardError();
    // Cutting Run's connections here also cuts the output handlers, so no sink runs after the
    // leftovers below.
    QObject::disconnect(&p, nullptr, run.get(), nullptr);
    // After a failed start, any output read is dropped and the outcome holds only the error.
    if (run->failedToStart) {
        outcome.error = run->error;
        co_return outcome;
    }
    if (streaming) {
        if (!restOut.isEmpty())
            onStdout(restOut);
        if (!restErr.isEmpty())
            onStderr(restErr);
    } else {
        // Without sinks nothing read the streams earlier, so these reads hold all the output.
        outcome.standardOutput = restOut;
        outcome.standardError = restErr;
    }
    outcome.ran = true;
    outcome.exitCode = run->exitCode;
    co_return outcome;
}

QString decodeWhole(const QByteArray &bytes)
{
    // Decoding the whole buffer at once keeps multi-byte characters whole. Invalid bytes become
    // replacement characters.
    QStringDecoder utf8(QStringDecoder::Utf8);
    return utf8.decode(bytes);
}

} // namespace

QCoro::Task<ProcessOutcome> runProcess(QString program, QStringList arguments)
{
    return runWith(std::move(program), std::move(arguments), {}, {});
}

QCoro::Task<ProcessOutcome> runProcessStreaming(QString program, QStringList arguments, ChunkSink onStdout,
                                                ChunkSink onStderr)
{
    // Empty sinks become no-ops, so runWith still takes the streaming path and never calls an
    // empty std::function.
    if (!onStdout)
        onStdout = [](const QByteArray &) {};
    if (!onStderr)
        onStderr = [](const QByteArray &) {};
    return runWith(std::move(program), std::move(arguments), std::move(onStdout), std::move(onStderr));
}

} // namespace tavrik

QCoro::Task<int> terminalProcess(QString executable, QStringList arguments)
{
    // Standard output is collected but not shown.
    const tavrik::ProcessOutcome out = co_await tavrik::runProcess(executable, arguments);
    if (!out.ran) {
        consolePrint(QStringLiteral("error: ") + out.error);
        co_return 1;
    }
    // A console line is one line (its control characters are escaped), so the
    // text goes out line by line.
    const QString err = tavrik::decodeWhole(out.standardError);
    // Example: "a\r\nb\n" splits into "a\r", "b" and a trailing empty piece. The empty piece is
    // dropped and the carriage return chopped, so "a" then "b" are printed. Empty standard error
    // prints nothing.
    QStringList lines = err.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        consolePrint(line);
    }
    co_return out.exitCode;
}

QCoro::Task<QString> terminalProcessString(QString executable, QStringList arguments)
{
    const tavrik::ProcessOutcome out = co_await tavrik::runProcess(executable, arguments);
    if (!out.ran) {
        consolePrint(QStringLiteral("error: ") + out.error);
        // The error description comes back in place of output, after also being printed.
        co_return out.error;
    }
    co_return tavrik::decodeWhole(out.standardOutput);
}

void flushSegment(const QString &piece, const LineParser &parser, const ProgressCallback &onProgress)
{
    // Trimming drops blank lines and the blanks around a line before printing and parsing.
    const QString line = piece.trimmed();
    if (line.isEmpty())
        return;
    consolePrint(line);
    if (!parser)
        return;
    // A parsed value is clamped, so 130 reaches the callback as 100 and -5 as 0. With no callback,
    // the parser still runs.
    if (const std::optional<double> percent = parser(line); percent && onProgress)
        onProgress(std::clamp(*percent, 0.0, 100.0));
}

StreamLineHandler::StreamLineHandler(LineParser parser, ProgressCallback onProgress)
    : m_parser(std::move(parser)), m_onProgress(std::move(onProgress))
{
}

void StreamLineHandler::handle(const QByteArray &chunk)
{
    // The decoder keeps a partial UTF-8 sequence from the end of one chunk for the next.
    m_pending += m_decoder.decode(chunk);
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
    qsizetype cut;
    // Every carriage return or line feed ends a piece, and "\r\n" gives an empty second piece that
    // flushSegment drops. Example: chunks "12%\r", then "3", then "4%\n" give "12%" at once and
    // "34%" on the third chunk.
    while ((cut = m_pending.indexOf(lineEnd)) >= 0) {
        const QString piece = m_pending.left(cut);
        m_pending.remove(0, cut + 1);
        flushSegment(piece, m_parser, m_onProgress);
    }
}

void StreamLineHandler::finish()
{
    if (m_pending.isEmpty())
        return;
    // The pending text is taken and emptied, so a second finish does nothing.
    flushSegment(std::exchange(m_pending, {}), m_parser, m_onProgress);
}

QCoro::Task<int> terminalProcessWithProgress(QString executable, QStringList arguments, ProgressCallback onProgress,
                                             LineParser parser)
{
    // The handlers are shared so that the sinks, copied into runWith, keep them alive. Each stream
    // has its own handler, so a partial line from one stream never joins the other's.
    auto out = std::make_shared<StreamLineHandler>(parser, onProgress);
    auto err = std::make_shared<StreamLineHandler>(parser, onProgress);
    // Named sinks: g++ 12 may destroy a temporary inside a co_await
    // expression twice.
    tavrik::ChunkSink toOut = [out](const QByteArray &c) { out->handle(c); };
    tavrik::ChunkSink toErr = [err](const QByteArray &c) { err->handle(c); };
    const tavrik::ProcessOutcome result =
        co_await tavrik::runProcessStreaming(executable, arguments, std::move(toOut), std::move(toErr));
    if (!result.ran) {
        consolePrint(QStringLiteral("error: ") + result.error);
        co_return 1;
    }
    // Text after the last line end is flushed only once the run is over. After a failed start,
    // none is flushed.
    out->finish();
    err->finish();
    co_return result.exitCode;
}
