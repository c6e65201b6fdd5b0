/*
 * Answers local HTTP GET requests, one per connection, by passing the parsed URL to a handler
 * supplied at construction. Bytes gather on the socket until the blank line that ends the head;
 * the request is then logged, handled or refused with 400, and the connection closed once the
 * reply is written. The static helpers parse heads and build replies and tables without touching
 * the server's state.
 */
#include "CentreHttp.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {
const QByteArray kHeadEnd = QByteArrayLiteral("\r\n\r\n");
}

CentreHttp::CentreHttp(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &CentreHttp::onNewConnection);
}

bool CentreHttp::start(quint16 port)
{
    // Port 0 lets the system pick a free port, which port() then reports.
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 CentreHttp::port() const
{
    return m_server->serverPort();
}

QString CentreHttp::htmlTable(const QStringList& heads, const QList<QStringList>& rows)
{
    QString html = QStringLiteral("<table border=\"1\" cellpadding=\"4\" style=\"border-collapse:collapse\"><tr>");
    for (const QString& head : heads)
        html += QStringLiteral("<th>%1</th>").arg(head.toHtmlEscaped());
    html += QStringLiteral("</tr>");
    for (const QStringList& row : rows) {
        html += QStringLiteral("<tr>");
        for (const QString& cell : row)
            html += QStringLiteral("<td>%1</td>").arg(cell.toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

QUrl CentreHttp::requestUrl(const QByteArray& head)
{
    const int lineEnd = head.indexOf("\r\n");
    const QList<QByteArray> parts = head.left(lineEnd < 0 ? head.size() : lineEnd).split(' ');
    // "GET /a?b=1 HTTP/1.1" splits into exactly three parts; anything else yields an invalid URL,
    // which onReadyRead turns into a 400.
    if (parts.size() != 3 || parts.at(0) != "GET" || !parts.at(1).startsWith('/')
        || !parts.at(2).startsWith("HTTP/"))
        return QUrl();
    return QUrl::fromEncoded("http://127.0.0.1" + parts.at(1), QUrl::TolerantMode);
}

QByteArray CentreHttp::headerValue(const QByteArray& head, const QByteArray& name)
{
    const QByteArray wanted = name.toLower();
    // Header lines follow the request line; a line without a colon is skipped.
    int from = head.indexOf("\r\n");
    while (from >= 0 && from + 2 <= head.size()) {
        const int start = from + 2;
        int end = head.indexOf("\r\n", start);
        // The caller cuts the head before its closing blank line, so the last header has no line
        // break after it.
        if (end < 0)
            end = head.size();
        const QByteArray line = head.mid(start, end - start);
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == wanted)
            return line.mid(colon + 1).trimmed();
        if (end >= head.size())
            break;
        from = end;
    }
    return QByteArray();
}

QByteArray CentreHttp::response(const Reply& reply)
{
    const QByteArray reason = reply.status == 200 ? "OK" : reply.status == 404 ? "Not Found" : "Bad Request";
    // reply.headers goes in verbatim, so each line in it must bring its own "\r\n".
    return "HTTP/1.0 " + QByteArray::number(reply.status) + ' ' + reason + "\r\nContent-Type: " + reply.contentType
        + "\r\n" + reply.headers + "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n"
        + reply.body;
}

void CentreHttp::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The socket is the timer's context, so the callback is dropped if the socket is deleted
        // first. The time runs from acceptance; later reads do not restart it.
        QTimer::singleShot(kIdleMs, socket, [socket] { socket->abort(); });
    }
}

void CentreHttp::onReadyRead(QTcpSocket* socket)
{
    // A head may arrive in pieces, so the earlier ones are kept in the socket's "head" property.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    const int end = head.indexOf(kHeadEnd);
    if (end < 0) {
        if (head.size() > kMaxHead)
            socket->abort();
        else
            socket->setProperty("head", head);
        return;
    }
    // Stops further reads from answering twice; the deleteLater connection has the socket as
    // receiver and survives.
    socket->disconnect(this);
    const QUrl url = requestUrl(head.left(end));
    // Logged before the handler runs, malformed requests included, with an empty URL.
    m_log.append({url, headerValue(head.left(end), QByteArrayLiteral("Cookie"))});
    Reply reply;
    if (!url.isValid()) {
        reply.status = 400;
        reply.body = "bad request";
    } else {
        reply = m_handler(url);
    }
    socket->write(response(reply));
    socket->disconnectFromHost();
}
