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

void TestHttpServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        m_sockets.append(socket);
        const int index = m_requests.size();
        m_requests.append(QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, index] {
            QByteArray& request = m_requests[index];
            const bool wasComplete = request.contains("\r\n\r\n");
            request += socket->readAll();
            if (request.size() > kMaxRequestBytes) {
                socket->abort();
                return;
            }
            if (m_silent || wasComplete || !request.contains("\r\n\r\n"))
                return;
            if (m_holding)
                m_held.append({socket, index});
            else
                answer(socket, request);
        });
    }
}

void TestHttpServer::setPathReply(const QByteArray& path, const QByteArray& status, const QByteArray& body)
{
    m_pathReplies.insert(path, {status, body});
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
    // "GET /path?query HTTP/1.1": the path picks the reply.
    const QByteArray target = request.left(request.indexOf("\r\n")).split(' ').value(1);
    const auto reply = m_pathReplies.value(target.left(target.indexOf('?')), {m_status, m_body});
    socket->write("HTTP/1.1 " + reply.first + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
                  + QByteArray::number(reply.second.size()) + "\r\nConnection: close\r\n\r\n" + reply.second);
    socket->disconnectFromHost();
}
