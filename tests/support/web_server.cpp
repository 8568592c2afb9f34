/*
 * Serves scripted HTTP answers on the loopback for tests. The constructor listens on a free port
 * and names it in TAVRIK_SERVER_URL, and the destructor points that variable back at kNoServerUrl.
 * Each connection is read until its headers end; the percent-decoded target is logged in
 * requests_, and the path before "?" picks a Route from routes_. An unknown path gets 404, and a
 * known one is answered as its Route says: at once, after a delay, never, cut short, or stalled
 * until resume() sends the rest.
 */
#include "support/web_server.h"

#include <QDesktopServices>
#include <QTcpSocket>
#include <QTimer>

namespace testenv {

WebServer::WebServer()
{
    // Port 0 lets the system pick a free port, which url() reads back through serverPort().
    server_.listen(QHostAddress::LocalHost, 0);
    // This is set after listen(), so the URL carries the port actually bound.
    qputenv("TAVRIK_SERVER_URL", url().toUtf8());
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal can stand for several waiting sockets, so all of them are
        // drained.
        while (QTcpSocket *socket = server_.nextPendingConnection())
            serve(socket);
    });
}

WebServer::~WebServer() { qputenv("TAVRIK_SERVER_URL", kNoServerUrl); }

QString WebServer::url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

void WebServer::set(const QString &path, const Route &route) { routes_[path] = route; }

int WebServer::count(const QString &path) const
{
    int n = 0;
    // Only the part before "?" is compared, so "/a?x=1" and "/a" both count for "/a".
    for (const QString &r : requests_)
        n += r.section(QLatin1Char('?'), 0, 0) == path;
    return n;
}

void WebServer::serve(QTcpSocket *socket)
{
    // Shared with the lambda, the buffer keeps partial reads across readyRead calls of this one
    // socket.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        // The request is handled only once the blank line ending the headers has arrived; any
        // request body is not read.
        if (!buffer->contains("\r\n\r\n"))
            return;
        // A request line such as "GET /p?q HTTP/1.1" split on spaces gives the target at index 1,
        // and value(1) gives an empty target if the line is malformed.
        const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
        buffer->clear();
        const QString target = QString::fromUtf8(requestLine.value(1));
        requests_ << QUrl::fromPercentEncoding(target.toUtf8());
        const QString path = target.section(QLatin1Char('?'), 0, 0);
        // Any path without a route gets status 404 with the body "not found".
        const Route route = routes_.value(path, Route{404, "not found"});
        // A hanging route sends nothing, and the socket stays open until the client closes it.
        if (route.hang)
            return;
        auto answer = [this, socket, route, path] {
            // With cutShort, a 10-byte body is announced as 20 bytes, so the client sees the
            // connection close 10 bytes early.
            const qsizetype length = route.cutShort ? route.body.size() * 2 : route.body.size();
            const QByteArray announced =
                route.noLength ? QByteArray() : "Content-Length: " + QByteArray::number(length) + "\r\n";
            const QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + " X\r\n" + announced
                + route.headers + "Connection: close\r\n\r\n";
            // With stallAfter 4, the head and the first 4 body bytes go out, and the rest waits in
            // stalled_ under the path until resume().
            if (route.stallAfter >= 0) {
                socket->write(head + route.body.left(route.stallAfter));
                socket->flush();
                stalled_.insert(path, Stalled{socket, route.body.mid(route.stallAfter)});
                return;
            }
            socket->write(head + route.body);
            socket->flush();
            socket->disconnectFromHost();
        };
        // The timer's context is the socket, so the delayed answer is dropped if the socket is
        // deleted first.
        if (route.delayMs > 0)
            QTimer::singleShot(route.delayMs, socket, answer);
        else
            answer();
    });
}

void WebServer::resume(const QString &path)
{
    // The QPointer is null once the client has disconnected and the socket was deleted, so that
    // entry is skipped.
    for (const Stalled &s : stalled_.values(path)) {
        if (!s.socket)
            continue;
        s.socket->write(s.rest);
        s.socket->flush();
        s.socket->disconnectFromHost();
    }
    // Every stalled answer of the path is dropped, sent or not.
    stalled_.remove(path);
}

BrowserStub::BrowserStub()
{
    // QDesktopServices::openUrl on http and https addresses now calls the slot open() instead of a
    // browser.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
}

BrowserStub::~BrowserStub()
{
    // Unsetting lets a later case without a stub fall back to the default handling.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

} // namespace testenv
