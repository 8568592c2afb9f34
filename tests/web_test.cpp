/*
 * Tests for the web helpers. fetchWebData is run against an in-process HTTP stub and against
 * refusing, silent, non-TLS and malformed endpoints: it returns the body as text whatever the
 * status, and on failure an empty string with one log line naming the failure kind. serverUrl is
 * checked against its environment variable, and webAccess against a URL handler registered with
 * QDesktopServices. Each coroutine is driven to its end by testenv::run, and testenv::Capture
 * collects the log.
 */
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <gtest/gtest.h>

#include "common/func.h"
#include "support/capture.h"
#include "support/test_env.h"
#include "support/time_bounds.h"

namespace {

// A small HTTP server in the test process: it answers every request with
// one fixed response, or (when the response is empty) never answers.
class HttpStub : public QObject {
public:
    // Listens on a free loopback port. All connections append to one request buffer, and a reply
    // goes out only once the blank line ending the headers has arrived.
    explicit HttpStub(QByteArray response) : m_response(std::move(response))
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    m_request += s->readAll();
                    if (!m_response.isEmpty() && m_request.contains("\r\n\r\n")) {
                        s->write(m_response);
                        s->disconnectFromHost();
                    }
                });
            }
        });
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    const QByteArray &request() const { return m_request; }

private:
    QTcpServer m_server;
    QByteArray m_response;
    QByteArray m_request;
};

// Content-Length is the body's byte count, e.g. 4 for oops, and the reply asks to close the
// connection, so the client knows where the body ends.
QByteArray response(const QByteArray &status, const QByteArray &body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

TEST(FetchWebData, GivesTheBodyOfAnyResponse)
{
    struct Case {
        QByteArray status;
        QByteArray body;
        QString text;
    };
    // 404 and 500 bodies come back like 200 ones; the six UTF-8 bytes decode to two characters,
    // and an empty body gives a null QString.
    const Case cases[] = {
        {"200 OK", "ver:0045a\nnotes", QStringLiteral("ver:0045a\nnotes")},
        {"200 OK", "\xe6\x97\xa5\xe6\x9c\xac", QStringLiteral("日本")},
        {"404 Not Found", "<html>missing</html>", QStringLiteral("<html>missing</html>")},
        {"500 Internal Server Error", "oops", QStringLiteral("oops")},
        {"200 OK", "", QString()},
    };
    for (const Case &c : cases) {
        HttpStub server(response(c.status, c.body));
        testenv::Capture capture;
        const QString address = server.url(QStringLiteral("/product/tavrik-gallix/update.dat"));
        EXPECT_EQ(testenv::run(fetchWebData(address)), c.text) << c.status.constData();
        EXPECT_TRUE(server.request().startsWith("GET /product/tavrik-gallix/update.dat HTTP/1.1\r\n"));
        // A successful fetch logs no fetchWebData line.
        EXPECT_TRUE(capture.linesStarting(QStringLiteral("fetchWebData")).isEmpty()) << c.status.constData();
    }
}

TEST(FetchWebData, BodyThatIsNotUtf8GivesNothingAndAnErrorLine)
{
    // Bytes 0xff and 0xfe never occur in valid UTF-8, so decoding fails.
    HttpStub server(response("200 OK", "ver \xff\xfe bad"));
    testenv::Capture capture;
    const QString address = server.url(QStringLiteral("/x"));
    EXPECT_EQ(testenv::run(fetchWebData(address)), QString());
    ASSERT_EQ(capture.log().size(), 1);
    EXPECT_TRUE(capture.log()[0].startsWith(QStringLiteral("fetchWebData error:DecodingError ")));
    EXPECT_TRUE(capture.log()[0].endsWith(QStringLiteral(" (") + address + QLatin1Char(')')));
}

TEST(FetchWebData, RefusedConnectionGivesNothingAndASocketLine)
{
    QString address;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        address = QStringLiteral("http://127.0.0.1:%1/x").arg(probe.serverPort());
    }
    testenv::Capture capture;
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(testenv::run(fetchWebData(address)), QString());
    EXPECT_LT(t.elapsed(), testenv::slowRunBound(2000));
    ASSERT_EQ(capture.log().size(), 1);
    // The line carries the errno value, then the system's text, then the address.
    EXPECT_EQ(capture.log()[0],
              QStringLiteral("fetchWebData socket:%1 Connection refused (%2)").arg(ECONNREFUSED).arg(address));
}

TEST(FetchWebData, SilentServerRunsIntoTheTimeLimit)
{
    // With an empty response the stub never answers, so only fetchWebData's own time limit ends
    // the request: at least 3 s.
    HttpStub server{QByteArray()};
    testenv::Capture capture;
    const QString address = server.url(QStringLiteral("/slow"));
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(testenv::run(fetchWebData(address)), QString());
    const qint64 ms = t.elapsed();
    EXPECT_GE(ms, 3000);
    EXPECT_LT(ms, testenv::slowRunBound(7000));
    ASSERT_EQ(capture.log().size(), 1);
    EXPECT_TRUE(capture.log()[0].startsWith(QStringLiteral("fetchWebData timeout:")));
    EXPECT_TRUE(capture.log()[0].endsWith(QStringLiteral(" (") + address + QLatin1Char(')')));
}

TEST(FetchWebData, ServerThatSpeaksNoTlsGivesAHandshakeLine)
{
    // A plain server answers the TLS hello with an HTTP error page.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        while (QTcpSocket *s = server.nextPendingConnection()) {
            QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
                s->readAll();
                s->write(response("400 Bad Request", "plain http"));
                s->disconnectFromHost();
            });
        }
    });
    // https makes the client start TLS; the plain server's error page cannot complete the
    // handshake.
    const QString address = QStringLiteral("https://127.0.0.1:%1/product/setting-tool/update.dat").arg(server.serverPort());
    testenv::Capture capture;
    EXPECT_EQ(testenv::run(fetchWebData(address)), QString());
    ASSERT_EQ(capture.log().size(), 1);
    EXPECT_TRUE(capture.log()[0].startsWith(QStringLiteral("fetchWebData handshake:"))) << capture.log()[0].toStdString();
    EXPECT_TRUE(capture.log()[0].endsWith(QStringLiteral(" (") + address + QLatin1Char(')')));
}

TEST(FetchWebData, AddressThatIsNoWebAddressGivesAnErrorLine)
{
    testenv::Capture capture;
    // No scheme or host, so the request fails without a connection.
    EXPECT_EQ(testenv::run(fetchWebData(QStringLiteral("nothing-here"))), QString());
    ASSERT_EQ(capture.log().size(), 1);
    EXPECT_TRUE(capture.log()[0].startsWith(QStringLiteral("fetchWebData error:"))) << capture.log()[0].toStdString();
}

TEST(ServerUrl, ComesFromTheEnvironmentOrTheBuiltInAddress)
{
    // Unset gives the built-in https address with no trailing slash; set, the trailing slash is
    // removed.
    qunsetenv("TAVRIK_SERVER_URL");
    EXPECT_TRUE(serverUrl().startsWith(QStringLiteral("https://")));
    EXPECT_FALSE(serverUrl().endsWith(QLatin1Char('/')));
    qputenv("TAVRIK_SERVER_URL", "http://127.0.0.1:8123/");
    EXPECT_EQ(serverUrl(), QStringLiteral("http://127.0.0.1:8123"));
}

namespace {
// Qt calls a URL handler by its method name through the meta-object system, so open is a slot and
// the file includes its moc output.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};
} // namespace

TEST(WebAccess, HandsTheAddressToTheUrlOpener)
{
    UrlCatcher catcher;
    // Routes https URLs to the catcher instead of a browser, and removes the route afterwards.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    testenv::run(webAccess(QStringLiteral("https://example.invalid/product/tavrik-gallix/document/manual_en.pdf")));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].toString(),
              QStringLiteral("https://example.invalid/product/tavrik-gallix/document/manual_en.pdf"));
}

TEST(WebAccess, RaisesWhenTheOpenerFails)
{
    try {
        // An empty URL cannot be opened; the message is Could not launch followed by the empty
        // address.
        testenv::run(webAccess(QString()));
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Could not launch "));
    }
}

#include "web_test.moc"

// A large body keeps only its head (one line says so); a body cut inside a
// character drops that character.
TEST(FetchWebData, KeepsOnlyTheFirst64KiB)
{
    // 13 bytes plus 65,536 ASCII bytes already pass 65,536, so the cut falls among the a's and the
    // 3-byte character after them is never reached.
    QByteArray body = "LATESTVER45;\n";
    body += QByteArray(64 * 1024, 'a');
    body += "\xe6\x97\xa5 tail";
    HttpStub server(response("200 OK", body));
    testenv::Capture capture;
    const QString text = testenv::run(fetchWebData(server.url(QStringLiteral("/big"))));
    EXPECT_EQ(text.size(), 64 * 1024);
    EXPECT_TRUE(text.startsWith(QStringLiteral("LATESTVER45;\n")));
    ASSERT_EQ(capture.log().size(), 1);
    EXPECT_TRUE(capture.log()[0].startsWith(QStringLiteral("fetchWebData: only the first 64 KiB")));
}

// A redirect to a file is an error with its line, not an empty answer.
TEST(FetchWebData, ARedirectToAFileLogsItsError)
{
    // A 302 pointing at a file URL: the fetch returns empty with one error line.
    HttpStub server("HTTP/1.1 302 Found\r\nLocation: file:///etc/hostname\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    testenv::Capture capture;
    EXPECT_EQ(testenv::run(fetchWebData(server.url(QStringLiteral("/moved")))), QString());
    ASSERT_EQ(capture.log().size(), 1);
    EXPECT_TRUE(capture.log()[0].startsWith(QStringLiteral("fetchWebData error:"))) << capture.log()[0].toStdString();
}
