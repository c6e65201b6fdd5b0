#pragma once

#include "EnvelopeCodec.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <json/value.h>

class QTcpServer;
class QTcpSocket;

// A trade server on 127.0.0.1 for tests, benchmarks and the simulated
// centre. It cuts each connection's bytes at "\r\n\r\n", decodes every
// request envelope (base64, CBC decipher, zero padding, GBK) and checks its
// "Len" and "check"; empty frames (heartbeats) are only counted. Valid
// requests whose command word has a scripted answer get it at once, in one
// write. Replies can go out whole, several in one write, or cut at any byte
// into pieces sent apart; connections can be dropped and new ones refused.
class TestTradeServer : public QObject
{
    Q_OBJECT
public:
    // One request frame as received.
    struct Received
    {
        int connection = 0;          // 0 for the first accepted connection, then 1, ...
        int indexInConnection = 0;   // 0 for the first frame of its connection
        QByteArray raw;              // the frame's bytes, without the separator
        EnvelopeCodec::Request request;
    };

    // A connection's unfinished frame beyond this size drops the connection.
    static constexpr int kMaxPendingBytes = 4 * 1024 * 1024;

    explicit TestTradeServer(QObject* parent = nullptr);
    ~TestTradeServer() override;

    // Listens on 127.0.0.1; port 0 takes an ephemeral port.
    bool start(quint16 port = 0);
    quint16 port() const { return m_port; }

    // false: stop listening, so that connecting is refused; true: listen
    // again on the same port.
    bool setAccepting(bool accepting);

    // Every valid request with command word bc is answered with these reply
    // messages (each already framed), in one write. Replaces an earlier script.
    void setReply(const QString& bc, const QList<QByteArray>& messages);
    void clearReplies() { m_script.clear(); }

    // Framed reply envelope bytes (GBK) for a command word and its "Para".
    static QByteArray reply(const QString& bc, const Json::Value& para, int uid = 0);
    static QByteArray reply(const QString& bc, const QString& paraJson, int uid = 0);
    // The "Para" of a login reply: accepted with the given reason and
    // tables, or refused ("F") with the reason.
    static Json::Value loginAccepted(quint32 uid, const QString& reason, const Json::Value& merlist = Json::Value(Json::arrayValue),
                                     const Json::Value& martlist = Json::Value(Json::arrayValue));
    static Json::Value loginRefused(const QString& reason);

    // To every open connection, in one write each.
    void send(const QByteArray& bytes);
    // To one connection (numbered as in Received); false when it is not open.
    bool sendTo(int connection, const QByteArray& bytes);
    // Whether received frames are kept for received() (default true); a
    // long-running server turns it off so its memory stays bounded.
    void setKeepReceived(bool keep) { m_keepReceived = keep; }
    // To every open connection: bytes cut before each offset in cuts
    // (ascending, inside the bytes), the pieces written gapMs apart.
    void sendSplit(const QByteArray& bytes, const QList<int>& cuts, int gapMs = 30);

    // Closes every open connection.
    void dropClients();

    int connectionCount() const { return m_connections; }
    int openConnectionCount() const;
    const QList<Received>& received() const { return m_received; }
    // The frames of one connection, in order.
    QList<Received> receivedOn(int connection) const;
    int heartbeatCount() const { return m_heartbeats; }
    int badRequestCount() const { return m_badRequests; }

signals:
    void requestReceived(const TestTradeServer::Received& request);

private:
    struct Client
    {
        QPointer<QTcpSocket> socket;
        int connection = 0;
        int frames = 0;
        QByteArray pending;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void handleFrame(Client& client, const QByteArray& frame);

    QTcpServer* m_server = nullptr;
    quint16 m_port = 0;
    QList<Client> m_clients;
    QHash<QString, QList<QByteArray>> m_script;
    QList<Received> m_received;
    int m_connections = 0;
    int m_heartbeats = 0;
    int m_badRequests = 0;
    bool m_keepReceived = true;
};
