#pragma once
// The maker's web server for tests: an HTTP server on 127.0.0.1 that the
// program reaches through TAVRIK_SERVER_URL, and a stand-in for the browser.
#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace testenv {

// Where a case with no server of its own sends the program: a loopback port
// nothing listens on.
inline constexpr char kNoServerUrl[] = "http://127.0.0.1:1";

struct Route {
    int status = 200;
    QByteArray body;
    int delayMs = 0;        // wait this long before answering
    bool cutShort = false;  // announce twice the body's length, send the body and hang up
    bool hang = false;      // never answer, keep the connection open
    int stallAfter = -1;    // when 0 or more: send the head and this many body bytes, then go quiet (see resume)
    QByteArray headers = {}; // extra header lines, each ending in "\r\n"
    bool noLength = false;   // announce no length: the body ends where the connection does
};

class WebServer : public QObject {
    Q_OBJECT
public:
    // Listens on a free port and names itself in TAVRIK_SERVER_URL.
    WebServer();
    ~WebServer() override;

    QString url() const;
    void set(const QString &path, const Route &route);
    void set(const QString &path, const QByteArray &body) { set(path, Route{200, body}); }
    // Paths asked for, with their queries, in order.
    const QStringList &requests() const { return requests_; }
    int count(const QString &path) const;
    // Sends the rest of the body on the stalled answers of the path, and hangs up.
    void resume(const QString &path);

private:
    void serve(QTcpSocket *socket);

    struct Stalled {
        QPointer<QTcpSocket> socket;
        QByteArray rest;
    };
    QTcpServer server_;
    QMultiMap<QString, Stalled> stalled_;
    QMap<QString, Route> routes_;
    QStringList requests_;
};

// Receives the addresses that the program hands to the browser.
class BrowserStub : public QObject {
    Q_OBJECT
public:
    BrowserStub();
    ~BrowserStub() override;
    const QList<QUrl> &opened() const { return opened_; }

public slots:
    void open(const QUrl &url) { opened_ << url; }

private:
    QList<QUrl> opened_;
};

} // namespace testenv
