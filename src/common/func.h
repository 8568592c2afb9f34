#pragma once
// The program's shared routines: serial commands, the device file upload,
// the user data folder and files, the log export and the web.
#include "common/serial.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

// ---- serial commands (one exchange at a time per port)

// Integer query: the first reply block as a decimal integer; 65535 when no
// reply came, the port did not open, or the block is not an integer.
QCoro::Task<int> paramUpdate(PortHandle port, QString command);
// Text query: the first reply block as text, unchanged; "" on failure.
QCoro::Task<QString> paramUpdateStr(PortHandle port, QString command);
// Plain write, no reply expected.
QCoro::Task<bool> SerialWrite(QString address, QString command);
// Retrying write on a port opened write-only: attempts firstAttempt..4.
QCoro::Task<bool> SerialWriteCheck(int firstAttempt, QString address, QString command);
// The preset-prepare command "00990;" with its own retries.
QCoro::Task<bool> SerialWritePrepare(int firstAttempt, QString address);
// How a dump fetch ended: its listening time ran out (or the port never
// opened), or the device sent more than a dump can hold; the reading then
// stopped at once and the blocks handed on before are all there was.
enum class FetchResult { Done, Overflow };
// Writes the command unchanged and hands every reply block to onData
// during the listening time.
QCoro::Task<FetchResult> deviceDataFetch(PortHandle port, QString command, std::function<void(QString)> onData);
// One byte per character: the low 8 bits of each UTF-16 code unit.
QByteArray stringToUint8List(const QString &text);
// The terminator rule: ";" appended unless the trimmed command ends in one.
QString withTerminator(const QString &command);

// ---- device file upload

// The largest file uploaded: a real preset image is about 2 KB, and 64 KiB
// already takes about twenty seconds on the wire.
inline constexpr qint64 kUploadFileCap = 64 * 1024;
// Uploads a local file to the device's file system; true when the device
// reported success. Raises when the local file exists but cannot be read or
// is no regular file of at most kUploadFileCap bytes.
QCoro::Task<bool> uploadFile(QString address, QString localPath, QString remotePath);
// The same for bytes already read.
QCoro::Task<bool> uploadData(QString address, QByteArray data, QString remotePath);

// ---- user data folder, files, log

// The user data folder: the documents folder + "/tavriksettingtool".
QCoro::Task<QString> getCurrentFolder();
QString currentFolderPath();
// The whole file as UTF-8 text; "" when it does not exist. Raises on a read
// error, bytes that are not UTF-8, or anything but a regular file (after
// following links) of at most cap bytes.
QCoro::Task<QString> ReadFile(QString path, qint64 cap);
// Moves the legacy folders "macro", "firmware", "preset" into "user", file by
// file; what cannot be moved stays in its old folder and is printed, one line each.
QCoro::Task<> moveOldFolders();
// Writes the entries to a new export file in the user data folder and gives
// its path; raises std::runtime_error("Failed to export log: ...").
QCoro::Task<QString> exportLogToFile(QStringList entries);

// ---- web

// The maker's server base address: TAVRIK_SERVER_URL when set, else the
// built-in HTTPS address. No trailing "/".
QString serverUrl();
// GET with time limits; the body of any response as text, "" on any failure
// (with one log line). Never raises.
QCoro::Task<QString> fetchWebData(QString address);
// Opens the address in the default browser; raises
// std::runtime_error("Could not launch <address>") when that fails.
QCoro::Task<> webAccess(QString address);
