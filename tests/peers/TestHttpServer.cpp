/*
 * Accepts loopback connections, gathers what each one sends in its own entry of m_requests, and
 * replies once the blank line that ends the head has come. The reply goes out at once or, while
 * m_holding is set, waits in m_held for answerHeld(). Both ways end in answer(), which picks the
 * reply by path and closes the connection. start() must succeed before url() is useful, since
 * m_port is 0 until then.
 */
#include "TestHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
constexpr int kMaxRequestBytes = 64 * 1024;
}

TestHttpServer::TestHttpServer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &TestHttpServer::onNewConnection);
}

TestHttpServer::~TestHttpServer() = default;

bool TestHttpServer::start()
{
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        return false;
    m_port = m_server->serverPort();
    return true;
}

void TestHttpServer::stop()
{
    m_server->close();
    // Sockets are never taken off the list, but the pointers stay valid: this object is their
    // parent and nothing here deletes them earlier.
    for (QTcpSocket* socket : m_sockets)
        socket->abort();
}

quint16 TestHttpServer::port() const
{
    return m_port;
}

QString TestHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void TestHttpServer::setReply(const QByteArray& status, const QByteArray& body)
{
    m_status = status;
    m_body = body;
}

QList<QByteArray> TestHttpServer::requestedPaths() const
{
    QList<QByteArray> paths;
    for (const QByteArray& request : m_requests) {
        // "GET /a?x=1 HTTP/1.1" splits into three words, and word 1 is "/a?x=1", query included. A
        // connection that has sent nothing yet gives too few words and is left out.
        const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
        if (words.size() >= 2)
            paths << words.at(1);
    }
    return paths;
}

void TestHttpServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        m_sockets.append(socket);
        // The lambda keeps an index, not a reference, because a later append may move the entries.
        const int index = m_requests.size();
        m_requests.append(QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, index] {
            QByteArray& request = m_requests[index];
            // Looked up before the new bytes are added, so that bytes after a complete head cannot
            // cause a second answer.
            const bool wasComplete = request.contains("\r\n\r\n");
            request += socket->readAll();
            if (request.size() > kMaxRequestBytes) {
                socket->abort();
                return;
            }
            if (wasComplete || !request.contains("\r\n\r\n"))
                return;
            if (m_holding)
                m_held.append({socket, index});
            else
                answer(socket, request);
        });
    }
}

void TestHttpServer::answerHeld()
{
    const auto held = m_held;
    m_held.clear();
    for (const auto& entry : held) {
        if (entry.first && entry.first->state() == QAbstractSocket::ConnectedState)
            answer(entry.first, m_requests.at(entry.second));
    }
}

void TestHttpServer::answer(QTcpSocket* socket, const QByteArray& request)
{
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    // The match is exact: a reply set for "/a" is not used for "/a?x=1", which gets the general
    // reply.
    const PathReply reply = m_pathReplies.value(words.value(1), PathReply{m_status, m_body, {}, m_silent});
    if (reply.silent)
        return;
    socket->write("HTTP/1.1 " + reply.status + "\r\nContent-Type: text/plain; charset=utf-8\r\n" + reply.headers
                  + "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n"
                  + reply.body);
    // Closes only after the bytes queued above have been written.
    socket->disconnectFromHost();
}
