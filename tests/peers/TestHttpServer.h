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
// and body, or, when silent, reads the request and never answers.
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
    // The reply to requests for one path (the query aside); other paths get setReply's.
    void setPathReply(const QByteArray& path, const QByteArray& status, const QByteArray& body);
    // While holding, complete requests wait; answerHeld() answers those
    // still connected, in arrival order, with the replies set by then.
    void setHolding(bool holding) { m_holding = holding; }
    void answerHeld();
    int heldCount() const { return m_held.size(); }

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
    bool m_silent = false;
    bool m_holding = false;
    QHash<QByteArray, QPair<QByteArray, QByteArray>> m_pathReplies;  // path -> status, body
    QList<QPair<QPointer<QTcpSocket>, int>> m_held;                    // socket, request index
    quint16 m_port = 0;
};
