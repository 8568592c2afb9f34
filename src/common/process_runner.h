#pragma once
// Outside programs, awaited on the user-interface loop. Programs are started
// directly with their argument list (no shell), with the program's own
// environment and working folder. Console lines go through consolePrint.
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tavrik {

// What one run of an outside program gave.
struct ProcessOutcome {
    // False when the program could not be started or waited for; `error`
    // then says why and the other fields are empty.
    bool ran = false;
    QString error;
    // The exit status; a program that crashed counts as 1.
    int exitCode = 1;
    QByteArray standardOutput;
    QByteArray standardError;
};

// Runs the program to its end, collecting both streams whole.
QCoro::Task<ProcessOutcome> runProcess(QString program, QStringList arguments);

// Called with each chunk of one output stream as it arrives (raw bytes).
using ChunkSink = std::function<void(const QByteArray &)>;
// Runs the program to its end, handing each chunk of standard output and
// standard error to its sink in arrival order. Every byte the program wrote
// has been handed over before this returns; no sink is called afterwards.
QCoro::Task<ProcessOutcome> runProcessStreaming(QString program, QStringList arguments, ChunkSink onStdout,
                                                ChunkSink onStderr);

} // namespace tavrik

// A percentage from 0.0 to 100.0.
using ProgressCallback = std::function<void(double)>;
// One output line to a percentage, or nothing.
using LineParser = std::function<std::optional<double>(const QString &)>;

// The exit code; 1 when the program could not be run ("error: ..." on the console).
// Standard error goes to the console.
QCoro::Task<int> terminalProcess(QString executable, QStringList arguments);
// Standard output as text, untrimmed; the error's description when the
// program could not be run.
QCoro::Task<QString> terminalProcessString(QString executable, QStringList arguments);
// Cuts both streams into lines as they arrive (each through its own
// `handle`), prints each line and feeds it to the parser; a percentage goes,
// clamped, to the callback. Returns the exit code, 1 when the program could
// not be run.
QCoro::Task<int> terminalProcessWithProgress(QString executable, QStringList arguments, ProgressCallback onProgress,
                                             LineParser parser);

// One piece of output: trimmed, dropped when empty, else printed and parsed.
void flushSegment(const QString &piece, const LineParser &parser, const ProgressCallback &onProgress);

// The line handling of one output stream: UTF-8 decoded across chunks, cut
// at every carriage return or line feed, each piece through flushSegment.
class StreamLineHandler {
public:
    StreamLineHandler(LineParser parser, ProgressCallback onProgress);
    // One chunk of the stream.
    void handle(const QByteArray &chunk);
    // The stream has ended: the text still pending is one more piece.
    void finish();

private:
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QString m_pending;
    LineParser m_parser;
    ProgressCallback m_onProgress;
};
