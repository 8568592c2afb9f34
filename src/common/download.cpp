#include "common/download.h"

#include "common/kept_file.h"
#include "common/waker.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <memory>

namespace tavrik {
namespace {

// The loop takes at most this much of the body at a time, and the reply
// holds at most this much more before the server is made to wait: the
// writes, the final flush among them, run off the loop.
constexpr qint64 kPieceBytes = 1 << 20;
constexpr qint64 kReplyBufferBytes = 2 << 20;

std::function<void(const char *)> &diskStepObserver()
{
    static std::function<void(const char *)> observer;
    return observer;
}

// The steps on disk, each taken off the loop.
qint64 writeStep(ReplacingFile &file, const QByteArray &piece)
{
    if (diskStepObserver())
        diskStepObserver()("write");
    return file.write(piece);
}

bool commitStep(ReplacingFile &file)
{
    if (diskStepObserver())
        diskStepObserver()("commit");
    return file.commit();
}

bool allowedUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// What happens on one reply; the coroutine sleeps until something does.
class Transfer : public Waker {
public:
    // Beside the target until committed; a link at the target's name is replaced, never written through.
    ReplacingFile file;
    bool makeFolder = false;
    // The folders this download made, deepest first.
    QStringList madeFolders;
    QNetworkReply *reply = nullptr;
    qint64 bytes = 0;
    qint64 maxBytes = 0;
    int status = 0;
    bool finished = false;
    QString failure; // set once: the first reason wins
    QElapsedTimer sinceData;

    void fail(const QString &why)
    {
        if (failure.isEmpty())
            failure = why;
        // The waiting coroutine cuts the reply: never inside its own signal.
        notify();
    }

    void onHead(bool final = false)
    {
        const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!code.isValid())
            return;
        const int s = code.toInt();
        // A redirect's own head comes first; its target's head follows.
        if (!final && s >= 300 && s < 400)
            return;
        status = s;
        if (status != 200)
            fail(QStringLiteral("the server answered with status %1").arg(status));
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > maxBytes)
            fail(QStringLiteral("the file is larger than %1 bytes").arg(maxBytes));
    }

    // Nothing is made on disk before the first bytes of a 200 answer.
    void openTarget()
    {
        if (file.isOpen())
            return;
        const QString folder = QFileInfo(file.fileName()).path();
        if (makeFolder) {
            for (QString at = folder; !QFileInfo::exists(at) && !QFileInfo(at).isSymLink();) {
                madeFolders << at;
                const QString up = QFileInfo(at).path();
                if (up == at)
                    break;
                at = up;
            }
            if (!makeFolders(folder)) {
                fail(QStringLiteral("cannot create ") + folder);
                return;
            }
        }
        if (!file.open())
            fail(QStringLiteral("cannot write ") + file.fileName() + QStringLiteral(": ") + file.errorString());
    }

    // After a failure: what this download made goes again while it is empty
    // (a folder that still holds something keeps its parents too); a folder
    // that was there before stays.
    void removeMadeFolders()
    {
        for (const QString &made : madeFolders)
            QDir().rmdir(made);
        madeFolders.clear();
    }

    // Takes the next piece of the body, at most kPieceBytes: empty when
    // nothing is to be written (nothing came, the answer is no 200 or the
    // download failed).
    QByteArray takePiece()
    {
        const QByteArray piece = reply->read(kPieceBytes);
        if (!failure.isEmpty() || status != 200 || piece.isEmpty())
            return {};
        bytes += piece.size();
        if (bytes > maxBytes) {
            fail(QStringLiteral("the file is larger than %1 bytes").arg(maxBytes));
            return {};
        }
        openTarget();
        return failure.isEmpty() ? piece : QByteArray();
    }
};

} // namespace

bool downloadAddressAllowed(const QString &address) { return allowedUrl(QUrl(address)); }

void setDiskStepObserver(std::function<void(const char *step)> observer) { diskStepObserver() = std::move(observer); }

QCoro::Task<DownloadResult> downloadToFile(QString address, QString targetPath, DownloadOptions options)
{
    DownloadResult result;
    const QUrl url(address);
    if (!allowedUrl(url)) {
        result.error = QStringLiteral("not a safe address: ") + address;
        co_return result;
    }
    auto transfer = std::make_unique<Transfer>();
    Transfer *t = transfer.get();
    t->maxBytes = options.maxBytes;
    t->makeFolder = options.makeFolder;
    t->file.setFileName(targetPath);

    auto manager = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(url);
    // Redirects are checked one by one against the same rule as the address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply *reply = manager->get(request);
    t->reply = reply;
    t->sinceData.start();
    QObject::connect(reply, &QNetworkReply::redirected, t, [t, reply, wasHttps = url.scheme() == "https"](const QUrl &to) {
        const bool downgrade = wasHttps && to.scheme().toLower() != QLatin1String("https");
        if (allowedUrl(to) && !downgrade)
            emit reply->redirectAllowed();
        else
            t->fail(QStringLiteral("refused redirect to ") + to.toString());
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, t, [t] { t->onHead(); });
    // The body stays in the reply until the coroutine takes it, piece by piece.
    reply->setReadBufferSize(kReplyBufferBytes);
    QObject::connect(reply, &QNetworkReply::readyRead, t, [t] {
        t->sinceData.restart();
        t->notify();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, t, [t] { t->sinceData.restart(); });
    QObject::connect(reply, &QNetworkReply::finished, t, [t] {
        t->finished = true;
        t->notify();
    });

    QDeadlineTimer total = options.totalTimeoutMs > 0 ? QDeadlineTimer(options.totalTimeoutMs)
                                                      : QDeadlineTimer(QDeadlineTimer::Forever);
    bool lastHead = false;
    for (;;) {
        if (!t->failure.isEmpty())
            break;
        if (total.hasExpired()) {
            t->fail(QStringLiteral("not finished within %1 s").arg(options.totalTimeoutMs / 1000.0));
            break;
        }
        if (t->finished && !lastHead) {
            t->onHead(true);
            lastHead = true;
            continue;
        }
        if (reply->bytesAvailable() > 0) {
            const QByteArray piece = t->takePiece();
            if (piece.isEmpty())
                continue;
            // Named, not a temporary of the await (g++ 12 destroys such temporaries twice).
            QFuture<qint64> writing = QtConcurrent::run([file = &t->file, piece] { return writeStep(*file, piece); });
            if (co_await writing != piece.size())
                t->fail(QStringLiteral("cannot write ") + t->file.fileName() + QStringLiteral(": ") +
                        t->file.errorString());
            // The server waited for the write: its time is no silence of the server's.
            t->sinceData.restart();
            continue;
        }
        if (t->finished)
            break;
        const qint64 idleLeft = options.idleTimeoutMs - t->sinceData.elapsed();
        if (idleLeft <= 0) {
            t->fail(QStringLiteral("no data for %1 s").arg(options.idleTimeoutMs / 1000.0));
            break;
        }
        qint64 wait = idleLeft;
        if (!total.isForever())
            wait = std::min<qint64>(wait, std::max<qint64>(1, total.remainingTime()));
        co_await t->sleep(int(std::max<qint64>(1, wait)));
    }
    if (t->finished && t->failure.isEmpty()) {
        if (reply->error() != QNetworkReply::NoError)
            t->failure = reply->errorString();
        if (t->failure.isEmpty() && t->status != 200)
            t->failure = t->status ? QStringLiteral("the server answered with status %1").arg(t->status)
                                   : QStringLiteral("no answer from the server");
        if (t->failure.isEmpty() && t->bytes == 0)
            t->failure = QStringLiteral("the server sent an empty file");
    }
    result.status = t->status;
    result.bytes = t->bytes;
    if (t->failure.isEmpty()) {
        // The flush of a large file may take seconds.
        QFuture<bool> committing = QtConcurrent::run([file = &t->file] { return commitStep(*file); });
        if (co_await committing)
            result.ok = true;
        else
            result.error = QStringLiteral("cannot write ") + targetPath + QStringLiteral(": ") + t->file.errorString();
    } else {
        if (t->file.isOpen())
            t->file.cancelWriting();
        result.error = t->failure;
    }
    if (!result.ok)
        t->removeMadeFolders();

    // The reply may still be inside one of its own signals: delete it later.
    QObject::disconnect(reply, nullptr, t, nullptr);
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
    manager.release()->deleteLater();
    co_return result;
}

} // namespace tavrik
