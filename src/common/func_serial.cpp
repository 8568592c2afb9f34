// Serial command routines and the device file upload.
#include "common/func.h"

#include "common/async.h"
#include "common/console.h"
#include "common/kept_file.h"
#include "common/logger.h"

#include <QRegularExpression>

namespace {

// The failure value of paramUpdate. It comes back after a failed open, a failed write, a timeout,
// an overflow, a reply that is not an integer, or a serial error, so a device that really answers
// 65535 looks the same as a failure.
constexpr int kNoInteger = 65535;
using Mode = PortHandle::Mode;

// What a reply may hold, far above what any device sends: a dump is under
// 5 KB, an answer a few bytes. A dump is handed on in pieces small enough to
// parse between two turns of the loop.
constexpr ReaderBounds kQueryBounds{4096, 0};
// The whole reply may reach 64 KiB, which is 65536 bytes, and it is handed to the sink in pieces
// of 1024 bytes.
constexpr ReaderBounds kDumpBounds{64 * 1024, 1024};
// Upload replies are short status lines. Going past 4096 bytes makes UploadLink::check throw
// RepliesOverflow, which ends the transfer.
constexpr ReaderBounds kUploadBounds{4096, 0};

// The message logged when a reader overflowed. For example, kDumpBounds gives "Reply over 65536
// bytes".
QString overflowLine(const ReaderBounds &bounds)
{
    return QStringLiteral("Reply over %1 bytes").arg(bounds.total);
}

// Each byte becomes the character with the same code, so decoding never fails, and
// stringToUint8List undoes it for characters up to 0xFF.
QString latin1(const QByteArray &block) { return QString::fromLatin1(block); }

// The first reply block of the integer query: an optionally signed decimal
// integer around white space, else 65535.
int replyInteger(const QByteArray &block)
{
    // The pattern is compiled once and anchored at both ends, so replies such as "12abc" or "1 2"
    // give 65535. For example, " -42\r\n" trims to "-42", matches, and converts to -42.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    const QString text = latin1(block).trimmed();
    if (!decimal.match(text).hasMatch())
        return kNoInteger;
    bool ok = false;
    // The pattern only checks the form. A value like "99999999999" matches but fails toInt, and
    // then ok turns it into 65535.
    const int value = text.toInt(&ok);
    return ok ? value : kNoInteger;
}

// Close, then open; the outcome is seen through isOpen().
void reopen(const PortHandle &port, Mode mode)
{
    // Closing first means the open starts afresh even if the port was already open. The open's
    // outcome is not returned, so callers must test isOpen afterwards.
    port.close();
    port.open(mode);
}

// The queries' reopen tries, numbered 0 to 4.
QCoro::Task<> reopenTries(const PortHandle &port, const QString &command)
{
    // Makes at most five checks. Each failed check logs its attempt number, reopens and waits 500
    // ms, for at most 2.5 s in all. The last reopen is not checked here, so callers test isOpen
    // again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (port.isOpen())
            co_return;
        AppLogger::log(QStringLiteral("Port Not Opened. RetryConnect:%1(%2:%3)")
                           .arg(QString::number(attempt), command, port.toString()));
        reopen(port, Mode::ReadWrite);
        co_await tavrik::delay(500);
    }
}

// Applies the line settings and, where the exchange asks for it, pauses
// after the 115200 ones.
QCoro::Task<> configure(const PortHandle &port, bool pauseWhenFast)
{
    // The settings are applied in every case. The 200 ms wait happens only when the fast settings
    // were used and the caller asked for it, and every caller here passes true.
    if (applyLineSettings(port).fast() && pauseWhenFast)
        co_await tavrik::delay(200);
}

QString writeErrorLine(const QString &command) { return QStringLiteral("writeError:") + command; }

} // namespace

// Keeps only the low byte of each UTF-16 unit, so U+0100 becomes 0x00. The result has exactly
// text.size() bytes.
QByteArray stringToUint8List(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes.append(char(c.unicode() & 0xFF));
    return bytes;
}

QString withTerminator(const QString &command)
{
    // The test uses the trimmed text, but the untrimmed text is returned. So "A1 ;" stays as it
    // is, while "A1" becomes "A1;".
    return command.trimmed().endsWith(QLatin1Char(';')) ? command : command + QLatin1Char(';');
}

// Runs lock, reopen, retries, line settings, write, and then waits up to 2000 ms for the first
// reply block, which it parses as an integer. The reader exists from the start, so the finish at
// the end covers every path.
QCoro::Task<int> paramUpdate(PortHandle port, QString command)
{
    const QString cmd = withTerminator(command);
    // The lock lives until the coroutine ends, past the final close. Any other routine here that
    // takes the same port name waits for it.
    const PortLock lock = co_await PortLock::acquire(port.name());
    PortReader reader(port, 2000, kQueryBounds);
    AppLogger::log(QStringLiteral("Start Int Phase ") + cmd);
    int result = kNoInteger;
    try {
        reopen(port, Mode::ReadWrite);
        co_await reopenTries(port, cmd);
        if (!port.isOpen()) {
            AppLogger::log(QStringLiteral("openError"));
        } else {
            AppLogger::log(QStringLiteral("Port Opened for ") + cmd + QLatin1Char(':') + port.toString());
            co_await configure(port, true);
            AppLogger::log(QStringLiteral("Wait Device Reply."));
            if (!co_await writeAll(port, stringToUint8List(cmd))) {
                AppLogger::log(writeErrorLine(cmd));
            } else {
                reader.start(true);
                // Only the first block is used. An empty result means a timeout or an overflow,
                // and overflowed() tells the two apart for the log.
                if (const auto block = co_await reader.next(2000)) {
                    AppLogger::log(QStringLiteral("Got the Reply."));
                    result = replyInteger(*block);
                } else if (reader.overflowed()) {
                    AppLogger::log(overflowLine(kQueryBounds));
                } else {
                    AppLogger::log(QStringLiteral("Fail to get the Reply by Timeout"));
                }
            }
        }
    } catch (const SerialException &e) {
        AppLogger::log(QStringLiteral("Error:") + e.stackTrace());
        // After a serial error, the failure value is returned whichever step threw.
        result = kNoInteger;
    }
    // Finishing the reader and closing the port run on every path, including after an exception,
    // before the value comes back.
    co_await reader.finish();
    port.close();
    co_return result;
}

// Works like paramUpdate, but returns the raw first reply block as text, with an empty string as
// the failure value. The reader is built only after a successful write and a one-second pause, so
// it is held in a pointer and finished only if it exists.
QCoro::Task<QString> paramUpdateStr(PortHandle port, QString command)
{
    const QString cmd = withTerminator(command);
    const PortLock lock = co_await PortLock::acquire(port.name());
    AppLogger::log(QStringLiteral("Start Str Phase ") + cmd);
    std::unique_ptr<PortReader> reader;
    QString result;
    try {
        reopen(port, Mode::ReadWrite);
        co_await reopenTries(port, cmd);
        if (port.isOpen()) {
            AppLogger::log(QStringLiteral("Port Opened for ") + cmd + QLatin1Char(':') + port.toString());
            co_await configure(port, true);
            AppLogger::log(QStringLiteral("Wait Device Reply."));
            if (!co_await writeAll(port, stringToUint8List(cmd))) {
                AppLogger::log(writeErrorLine(cmd));
            } else {
                co_await tavrik::delay(1000);
                // This reader waits 3000 ms, where paramUpdate waits 2000.
                reader = std::make_unique<PortReader>(port, 3000, kQueryBounds);
                reader->start(true);
                if (const auto block = co_await reader->next(3000)) {
                    AppLogger::log(QStringLiteral("Got the Reply."));
                    // The block is not trimmed, so any line ending or terminator the device sends
                    // stays in the result.
                    result = latin1(*block);
                } else if (reader->overflowed()) {
                    AppLogger::log(overflowLine(kQueryBounds));
                } else {
                    AppLogger::log(QStringLiteral("Fail to get the Reply by Timeout"));
                }
            }
        }
    } catch (const SerialException &e) {
        AppLogger::log(QStringLiteral("Error:") + e.stackTrace());
        result.clear();
    }
    if (reader)
        co_await reader->finish();
    port.close();
    co_return result;
}

// Writes one command and reads no reply. It reports through the console, not the log, and returns
// false at once if the port does not open.
QCoro::Task<bool> SerialWrite(QString address, QString command)
{
    const QString cmd = withTerminator(command);
    const PortLock lock = co_await PortLock::acquire(address);
    const PortHandle port(address);
    bool written = false;
    try {
        reopen(port, Mode::ReadWrite);
        if (!port.isOpen())
            co_return false;
        // The fast() result is ignored, so no pause follows the line settings here.
        applyLineSettings(port);
        written = co_await writeAll(port, stringToUint8List(cmd));
        if (!written)
            consolePrint(writeErrorLine(cmd));
        // The port stays open 100 ms after the write, whether the write succeeded or failed.
        co_await tavrik::delay(100);
    } catch (const SerialException &e) {
        consolePrint(QStringLiteral("err:") + e.stackTrace());
        written = false;
    }
    port.close();
    co_return written;
}

// Tries the attempt numbers from firstAttempt up to 4, each with a fresh write-only handle, and
// holds the lock across all of them. A firstAttempt of 0 gives five tries, 4 gives one, and
// anything above 4 gives none and returns false.
QCoro::Task<bool> SerialWriteCheck(int firstAttempt, QString address, QString command)
{
    const QString cmd = withTerminator(command);
    const PortLock lock = co_await PortLock::acquire(address);
    const QByteArray bytes = stringToUint8List(cmd);
    for (int attempt = firstAttempt; attempt <= 4; ++attempt) {
        const PortHandle port(address);
        bool written = false;
        bool openFailed = false;
        try {
            reopen(port, Mode::Write);
            if (port.isOpen()) {
                applyLineSettings(port);
                written = co_await writeAll(port, bytes);
                if (!written)
                    consolePrint(writeErrorLine(cmd) + QStringLiteral("-Iteration:") + QString::number(attempt));
                co_await tavrik::delay(30);
                port.close();
            } else {
                consolePrint(QStringLiteral("openError:") + cmd + QStringLiteral("-Iteration:") +
                             QString::number(attempt));
                openFailed = true;
            }
        } catch (const SerialException &e) {
            consolePrint(QStringLiteral("err:") + e.stackTrace());
            port.close();
            written = false;
        }
        // A failed open costs 100 ms, and every try except number 4 adds 200 ms. For example,
        // starting at 3 with both opens failing waits 100 + 200 + 100 ms and then returns false.
        if (openFailed)
            co_await tavrik::delay(100);
        if (written)
            co_return true;
        if (attempt < 4)
            co_await tavrik::delay(200);
    }
    co_return false;
}

// Uses the same attempt range as SerialWriteCheck. Each try closes the port, waits a second, opens
// write-only and waits 100 ms before checking. Only a failed open adds a further 500 ms.
QCoro::Task<bool> SerialWritePrepare(int firstAttempt, QString address)
{
    // The fixed command already ends in ';', so withTerminator is not applied to it.
    static const QString cmd = QStringLiteral("00990;");
    const PortLock lock = co_await PortLock::acquire(address);
    for (int attempt = firstAttempt; attempt <= 4; ++attempt) {
        const PortHandle port(address);
        bool written = false;
        bool openFailed = false;
        try {
            port.close();
            co_await tavrik::delay(1000);
            port.open(Mode::Write);
            co_await tavrik::delay(100);
            if (port.isOpen()) {
                applyLineSettings(port);
                written = co_await writeAll(port, stringToUint8List(cmd));
                if (!written)
                    consolePrint(writeErrorLine(cmd) + QStringLiteral("-Iteration:") + QString::number(attempt));
                co_await tavrik::delay(200);
                port.close();
            } else {
                consolePrint(QStringLiteral("openErrorPrepare"));
                openFailed = true;
            }
        } catch (const SerialException &e) {
            consolePrint(QStringLiteral("err:") + e.stackTrace());
            port.close();
            written = false;
        }
        if (openFailed)
            co_await tavrik::delay(500);
        if (written)
            co_return true;
    }
    co_return false;
}

// Waits two seconds after taking the lock and sends the command as given, with no ';' added. Reply
// pieces reach onData as Latin-1 text while it listens. Overflow is the only other result: a
// failed open, a failed write or a serial error all return Done.
QCoro::Task<FetchResult> deviceDataFetch(PortHandle port, QString command, std::function<void(QString)> onData)
{
    const PortLock lock = co_await PortLock::acquire(port.name());
    co_await tavrik::delay(2000);
    PortReader reader(port, 500, kDumpBounds);
    try {
        reopen(port, Mode::ReadWrite);
        if (!port.isOpen())
            co_return FetchResult::Done;
        co_await configure(port, true);
        if (!co_await writeAll(port, stringToUint8List(command))) {
            consolePrint(writeErrorLine(command));
            port.close();
            co_return FetchResult::Done;
        }
        co_await tavrik::delay(500);
        // Both lambdas refer to locals of this frame. Every path after setSink awaits
        // reader.finish before the coroutine returns.
        reader.setSink([&onData](const QByteArray &block) { if (onData) onData(latin1(block)); },
                       [&reader](const SerialException &e) {
                           consolePrint(QStringLiteral("Error:") + e.description());
                           // Stopping ends the listening early. The error is not rethrown, so the
                           // result stays Done.
                           reader.stop();
                       });
        reader.start();
        // An overflow ends the listening at once.
        co_await reader.listenFor(500);
        co_await reader.finish();
        port.close();
        co_await tavrik::delay(500);
    } catch (const SerialException &e) {
        consolePrint(QStringLiteral("Error:") + e.stackTrace());
    }
    // Repeating finish and close here gives the exception path the same cleanup. On the normal
    // path they run a second time.
    co_await reader.finish();
    port.close();
    // The overflow is checked only after finish, so it covers the whole listening window.
    if (reader.overflowed()) {
        consolePrint(QStringLiteral("Error:") + overflowLine(kDumpBounds));
        co_return FetchResult::Overflow;
    }
    co_return FetchResult::Done;
}

// ---------------------------------------------------------------- upload

namespace {

// Received lines: each block trimmed, cut at "\n", the non-empty pieces kept.
void feedLines(QStringList &lines, const QByteArray &block)
{
    // Only the ends of the block are trimmed, so a "\r" in the middle stays. For example,
    // "FS:WRITE:READY\r\nX\n" yields "FS:WRITE:READY\r" and "X", and a block of only white space
    // adds nothing.
    const QString text = latin1(block).trimmed();
    if (text.isEmpty())
        return;
    for (const QString &piece : text.split(QLatin1Char('\n'))) {
        if (!piece.isEmpty())
            lines.append(piece);
    }
}

// Scans the lines in order, trying each mark on each line, and returns the first line that
// contains any of them, or nullptr. The pointer points into the list, so callers use it before the
// next await lets the sink append.
const QString *firstHolding(const QStringList &lines, std::initializer_list<QLatin1String> marks)
{
    for (const QString &line : lines) {
        for (const QLatin1String mark : marks) {
            if (line.contains(mark))
                return &line;
        }
    }
    return nullptr;
}

const QLatin1String kReady("FS:WRITE:READY");
const QLatin1String kSuccess("FS:WRITE:SUCCESS");
const QLatin1String kPartial("FS:WRITE:PARTIAL");
const QLatin1String kError("FS:ERROR:");

// An empty tag thrown by UploadLink::check and caught in uploadData.
struct RepliesOverflow {};

// Ties the port and reader to the lines the reader's sink fills. The references must outlive the
// link, and uploadData keeps both on its own frame.
struct UploadLink {
    PortHandle port;
    PortReader &reader;
    QStringList &lines;

    // An error the reader ended with surfaces as the serial error it is; a
    // flood of replies ends the transfer as well.
    void check() const
    {
        if (auto e = reader.error())
            throw *e;
        if (reader.overflowed())
            throw RepliesOverflow{};
    }
    // Every wait in transfer goes through here. Replies gather in lines during the delay, and a
    // reader error or overflow is raised right after it.
    QCoro::Task<> pause(int ms) const
    {
        co_await tavrik::delay(ms);
        check();
    }
    QCoro::Task<bool> send(const QString &command) const
    {
        const bool ok = co_await writeAll(port, stringToUint8List(command));
        if (!ok)
            consolePrint(writeErrorLine(command));
        co_return ok;
    }
};

// Steps from the announcement to the device's result, on an open port.
QCoro::Task<bool> transfer(const UploadLink &link, const QByteArray &data, const QString &remote)
{
    // For example, remote "/a.txt" with 300 bytes announces "FS:WRITE:/a.txt:300;".
    if (!co_await link.send(QStringLiteral("FS:WRITE:%1:%2;").arg(remote).arg(data.size())))
        co_return false;
    co_await link.pause(300);

    bool ready = false;
    // Polls up to 30 times, 100 ms apart, so about three seconds after the 300 ms pause. READY is
    // tested first, so it wins over an error line in the same lines.
    for (int poll = 0; poll < 30 && !ready; ++poll) {
        if (firstHolding(link.lines, {kReady})) {
            ready = true;
        } else if (const QString *error = firstHolding(link.lines, {kError})) {
            consolePrint(QStringLiteral("Error from device: ") + *error);
            co_return false;
        } else {
            co_await link.pause(100);
        }
    }
    if (!ready) {
        consolePrint(QStringLiteral("Device not ready - timeout waiting for READY"));
        co_return false;
    }

    // Clearing the lines keeps READY and earlier replies from matching the checks that follow.
    link.lines.clear();
    constexpr int kBlock = 128;
    int sent = 0;
    // Sends 128-byte pieces, each 172 Base64 characters. For example, 300 bytes go as 128, 128 and
    // 44, while empty data sends no pieces and goes straight to END.
    for (qsizetype offset = 0; offset < data.size(); offset += kBlock) {
        const QByteArray chunk = data.mid(offset, kBlock);
        if (!co_await link.send(QStringLiteral("FS:DATA:") + QString::fromLatin1(chunk.toBase64()) +
                                QLatin1Char(';')))
            co_return false;
        co_await link.pause(30);
        // Every eighth piece gets an extra 50 ms and a check for an error or a partial write. With
        // 20 pieces, the checks fall after pieces 8 and 16.
        if (++sent % 8 == 0) {
            co_await link.pause(50);
            if (const QString *error = firstHolding(link.lines, {kError, kPartial})) {
                consolePrint(QStringLiteral("Error during transfer: ") + *error);
                co_return false;
            }
        }
    }

    co_await link.pause(300);
    if (!co_await link.send(QStringLiteral("FS:END;")))
        co_return false;
    co_await link.pause(300);

    // Waits up to 50 polls, 100 ms apart, so about five seconds. If no verdict arrives, it returns
    // false with no message.
    for (int poll = 0; poll < 50; ++poll) {
        if (firstHolding(link.lines, {kSuccess}))
            co_return true;
        if (const QString *error = firstHolding(link.lines, {kError, kPartial})) {
            consolePrint(QStringLiteral("Error from device: ") + *error);
            co_return false;
        }
        co_await link.pause(100);
    }
    co_return false;
}

} // namespace

QCoro::Task<bool> uploadFile(QString address, QString localPath, QString remotePath)
{
    // A missing file prints a message and returns false. Any other read failure throws
    // std::runtime_error with the read's error text, so callers must be ready for it.
    const tavrik::BoundedRead read = tavrik::readBoundedFile(localPath, kUploadFileCap);
    if (read.status == tavrik::BoundedRead::Status::Missing) {
        consolePrint(QStringLiteral("Failed to read local file"));
        co_return false;
    }
    if (!read.ok())
        throw std::runtime_error(read.error.toStdString());
    co_return co_await uploadData(address, read.bytes, remotePath);
}

// Holds the lock for the whole upload and, after opening, configuring and starting the reader,
// waits 200 ms before the transfer. The remote path is given a leading '/', so "cfg.txt" becomes
// "/cfg.txt".
QCoro::Task<bool> uploadData(QString address, QByteArray data, QString remotePath)
{
    const PortLock lock = co_await PortLock::acquire(address);
    const PortHandle port(address);
    const QString remote = remotePath.startsWith(QLatin1Char('/')) ? remotePath : QLatin1Char('/') + remotePath;

    QStringList lines;
    std::unique_ptr<PortReader> reader;
    bool ok = false;
    try {
        reopen(port, Mode::ReadWrite);
        if (!port.isOpen())
            co_return false;
        co_await configure(port, true);
        reader = std::make_unique<PortReader>(port, 5000, kUploadBounds);
        reader->setSink([&lines](const QByteArray &block) { feedLines(lines, block); },
                        [](const SerialException &) {});
        reader->start();
        const UploadLink link{port, *reader, lines};
        co_await link.pause(200);
        ok = co_await transfer(link, data, remote);
    } catch (const SerialException &e) {
        consolePrint(QStringLiteral("Serial port error: ") + e.stackTrace());
        ok = false;
    } catch (const RepliesOverflow &) {
        consolePrint(QStringLiteral("Error during transfer: ") + overflowLine(kUploadBounds));
        ok = false;
    }
    // The reader exists only once the port has opened. The early return on a failed open comes
    // before it is created.
    if (reader)
        co_await reader->finish();
    port.close();
    co_return ok;
}
