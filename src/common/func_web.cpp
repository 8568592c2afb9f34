// Web text fetch with phase time limits, and the browser launch.
#include "common/func.h"

#include "common/logger.h"
#include "common/waker.h"

#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QUrl>
#include <cerrno>
#include <stdexcept>

namespace {

constexpr qsizetype kFetchBodyLimit = 64 * 1024;

// Follows one reply's progress; lives until the loop is done with it.
class FetchWatch : public tavrik::Waker {
public:
    bool sent = false;  // the request went out
    bool head = false;  // the response head arrived
    bool done = false;  // the reply finished
    void mark(bool s, bool h, bool d)
    {
        sent |= s;
        head |= h;
        done |= d;
        notify();
    }
};

// Waits until the watch reaches the wanted stage; false when the time ran out.
QCoro::Task<bool> reach(FetchWatch *watch, bool FetchWatch::*stage, int ms)
{
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    while (!(watch->*stage) && !watch->done) {
        if (deadline.hasExpired())
            co_return false;
        co_await watch->sleep(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    co_return true;
}

QString timeoutText(int seconds)
{
    return QStringLiteral("no answer within %1 s").arg(seconds);
}

// The operating system's code for the socket errors that have one.
QString osErrorCode(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QString::number(ECONNREFUSED);
    case QNetworkReply::TimeoutError:
        return QString::number(ETIMEDOUT);
    default:
        return QStringLiteral("null");
    }
}

bool isSocketError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        // Proxy failures are socket failures too.
        return error >= QNetworkReply::ProxyConnectionRefusedError && error <= QNetworkReply::UnknownProxyError;
    }
}

// An HTTP status other than a redirect, which the program reads as content
// (an error page included).
bool isHttpAnswer(QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || status.toInt() / 100 == 3)
        return false;
    const auto error = reply->error();
    return error == QNetworkReply::NoError
        || (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || error == QNetworkReply::ProtocolInvalidOperationError
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

QString errorName(QNetworkReply::NetworkError error)
{
    const char *key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return key ? QString::fromLatin1(key) : QStringLiteral("NetworkError");
}

} // namespace

QString serverUrl()
{
    QString url = qEnvironmentVariable("TAVRIK_SERVER_URL");
    if (url.isEmpty())
        url = QStringLiteral("https://tavrik-device.com");
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

QCoro::Task<QString> fetchWebData(QString address)
{
    const QString where = QStringLiteral(" (") + address + QLatin1Char(')');
    auto *manager = new QNetworkAccessManager;
    QNetworkReply *reply = manager->get(QNetworkRequest(QUrl(address)));
    auto *watch = new FetchWatch;
    QObject::connect(reply, &QNetworkReply::requestSent, watch, [watch] { watch->mark(true, false, false); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, watch, [watch] { watch->mark(true, true, false); });
    QObject::connect(reply, &QNetworkReply::finished, watch, [watch] { watch->mark(true, true, true); });
    // Only the head of a body is kept: version files are a few lines, and a
    // hostile server must not fill the memory.
    QByteArray body;
    bool cut = false;
    // The reply holds no more than is kept: a server that sends more waits,
    // and each read on the loop stays small.
    reply->setReadBufferSize(kFetchBodyLimit);
    QObject::connect(reply, &QNetworkReply::readyRead, watch, [reply, &body, &cut] {
        const QByteArray chunk = reply->readAll();
        const qsizetype room = kFetchBodyLimit - body.size();
        if (chunk.size() > room)
            cut = true;
        body += chunk.left(std::max<qsizetype>(0, room));
    });

    QString result;
    QString line;
    if (!co_await reach(watch, &FetchWatch::sent, 3000)) {
        line = QStringLiteral("fetchWebData timeout:") + timeoutText(3);
    } else if (!co_await reach(watch, &FetchWatch::head, 3000)) {
        line = QStringLiteral("fetchWebData timeout:") + timeoutText(3);
    } else if (!co_await reach(watch, &FetchWatch::done, 5000)) {
        line = QStringLiteral("fetchWebData timeout:") + timeoutText(5);
    } else {
        const auto error = reply->error();
        if (isHttpAnswer(reply)) {
            const QByteArray rest = reply->readAll();
            cut = cut || rest.size() > kFetchBodyLimit - body.size();
            body += rest.left(std::max<qsizetype>(0, kFetchBodyLimit - body.size()));
            if (cut)
                AppLogger::log(QStringLiteral("fetchWebData: only the first 64 KiB of the body are kept") + where);
            // A cut body may end inside a character: that tail is dropped, not an error.
            QStringDecoder utf8(QStringDecoder::Utf8, cut ? QStringConverter::Flag::ConvertInitialBom
                                                          : QStringConverter::Flag::Stateless
                                                                | QStringConverter::Flag::ConvertInitialBom);
            result = utf8.decode(body);
            if (utf8.hasError()) {
                result.clear();
                line = QStringLiteral("fetchWebData error:DecodingError the body is not valid UTF-8");
            }
        } else if (error == QNetworkReply::SslHandshakeFailedError) {
            line = QStringLiteral("fetchWebData handshake:") + reply->errorString();
        } else if (isSocketError(error)) {
            line = QStringLiteral("fetchWebData socket:") + osErrorCode(error) + QLatin1Char(' ') + reply->errorString();
        } else {
            line = QStringLiteral("fetchWebData error:") + errorName(error) + QLatin1Char(' ') + reply->errorString();
        }
    }
    if (!line.isEmpty())
        AppLogger::log(line + where);

    // Close the client, cutting any connection still open. This may run
    // inside one of the reply's own signals, so nothing is deleted at once.
    QObject::disconnect(reply, nullptr, watch, nullptr);
    body.clear();
    watch->deleteLater();
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
    manager->deleteLater();
    co_return result;
}

QCoro::Task<> webAccess(QString address)
{
    const QUrl url(address);
    if (!QDesktopServices::openUrl(url))
        throw std::runtime_error((QStringLiteral("Could not launch ") + url.toString()).toStdString());
    co_return;
}
