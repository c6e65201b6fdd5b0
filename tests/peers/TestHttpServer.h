#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

// A web server on 127.0.0.1 for tests: answers every GET with a fixed status
// and body, or, when silent, reads the request and never answers. Replies
// set for a path take precedence for requests of that path.
class TestHttpServer : public QObject
{
    Q_OBJECT
public:
    explicit TestHttpServer(QObject* parent = nullptr);
    ~TestHttpServer() override;

    // Listens on an ephemeral port.
    bool start();
    // Stops listening and closes every connection.
    void stop();
    quint16 port() const;
    QString url(const QString& path) const;

    void setReply(const QByteArray& status, const QByteArray& body);
    void setSilent(bool silent) { m_silent = silent; }
    // While holding, complete requests wait; answerHeld() answers those
    // still connected, in arrival order, with the replies set by then.
    void setHolding(bool holding) { m_holding = holding; }
    void answerHeld();
    int heldCount() const { return m_held.size(); }

    struct PathReply
    {
        QByteArray status = "200 OK";
        QByteArray body;
        QByteArray headers;  // extra header lines, each ending in "\r\n"
        bool silent = false;
    };
    void setReplyFor(const QByteArray& path, const PathReply& reply) { m_pathReplies.insert(path, reply); }
    // The path of each request's first line, in arrival order.
    QList<QByteArray> requestedPaths() const;

    // Requests received so far (head and all), one per connection.
    QList<QByteArray> requests() const { return m_requests; }

private:
    void onNewConnection();
    void answer(QTcpSocket* socket, const QByteArray& request);

    QTcpServer* m_server;
    QList<QTcpSocket*> m_sockets;
    QList<QByteArray> m_requests;
    QByteArray m_status = "200 OK";
    QByteArray m_body;
    QHash<QByteArray, PathReply> m_pathReplies;
    bool m_silent = false;
    bool m_holding = false;
    QList<QPair<QPointer<QTcpSocket>, int>> m_held;  // socket, request index
    quint16 m_port = 0;
};
