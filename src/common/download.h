#pragma once
// Downloads a file from the web straight into its place on disk: the body is
// streamed into a file beside it as it arrives and renamed into place only
// when the whole answer was good, so a failed download never touches the file.
// The loop takes the body a bounded piece at a time and leaves the writes and
// the final flush to a worker, so that no download holds it, whatever its size.
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

namespace tavrik {

struct DownloadOptions {
    // Bodies longer than this fail (nothing written).
    qint64 maxBytes = 64 * 1024 * 1024;
    // The download fails when no data came for this long.
    int idleTimeoutMs = 30000;
    // When above 0: the whole download must end within this time.
    int totalTimeoutMs = 0;
    // Makes the target's folder, with its parents, once the server answers
    // 200; a refused or failed request leaves no folder behind: one that
    // fails after its 200 removes the folders it made while they are empty,
    // and a folder that was there before stays.
    bool makeFolder = false;
};

struct DownloadResult {
    bool ok = false;
    int status = 0;    // the HTTP status, 0 when none came
    qint64 bytes = 0;  // body bytes received
    QString error;     // why it failed, in the program's words
};

// Whether an address may be downloaded from: HTTPS, or plain HTTP from a
// loopback host only.
bool downloadAddressAllowed(const QString &address);

// GET the address into targetPath. Only status 200 with a non-empty body
// counts; HTTPS certificates are always checked, redirects may not lead to a
// less safe address. The target is opened only once the answer is 200; its
// folder must exist by then (see makeFolder). Never raises.
QCoro::Task<DownloadResult> downloadToFile(QString address, QString targetPath, DownloadOptions options = {});

// Tests: told of every step on disk ("write", "commit") on the thread that
// takes it, so that a test sees where the work ran however fast the disk is.
void setDiskStepObserver(std::function<void(const char *step)> observer);

} // namespace tavrik
