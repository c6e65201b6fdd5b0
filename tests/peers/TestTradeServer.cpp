/*
 * Plays the trade server's side of the envelope protocol with scripted or hand-sent replies. Bytes
 * from a socket gather in its client's pending buffer, onReadyRead() cuts them into frames, and
 * handleFrame() counts, decodes, records and answers each one before it emits requestReceived().
 * Tests can also push bytes at any time with send(), sendTo() or sendSplit(). Slots may call back
 * into the server and change m_clients, so references into that list are not kept across the
 * signal.
 */
#include "TestTradeServer.h"

#include "GbkText.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {
const QByteArray kSeparator(EnvelopeCodec::kTerminator, EnvelopeCodec::kTerminatorSize);
}

TestTradeServer::TestTradeServer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &TestTradeServer::onNewConnection);
}

TestTradeServer::~TestTradeServer()
{
    dropClients();
}

bool TestTradeServer::start(quint16 port)
{
    if (!m_server->listen(QHostAddress::LocalHost, port))
        return false;
    // Remembered because the server no longer reports a port once closed, and setAccepting(true)
    // has to listen on the same one.
    m_port = m_server->serverPort();
    return true;
}

bool TestTradeServer::setAccepting(bool accepting)
{
    if (!accepting) {
        // Only new connections are refused; those already accepted stay open until dropClients()
        // or the peer ends them.
        m_server->close();
        return true;
    }
    if (m_server->isListening())
        return true;
    return m_server->listen(QHostAddress::LocalHost, m_port);
}

void TestTradeServer::setReply(const QString& bc, const QList<QByteArray>& messages)
{
    m_script.insert(bc, messages);
}

QByteArray TestTradeServer::reply(const QString& bc, const Json::Value& para, int uid)
{
    return EnvelopeCodec::replyMessage(bc, para, uid);
}

QByteArray TestTradeServer::reply(const QString& bc, const QString& paraJson, int uid)
{
    return Gbk::fromUnicode(EnvelopeCodec::replyText(bc, paraJson, uid));
}

Json::Value TestTradeServer::loginAccepted(quint32 uid, const QString& reason, const Json::Value& merlist,
                                           const Json::Value& martlist)
{
    const QByteArray why = Gbk::fromUnicode(reason);
    Json::Value para(Json::objectValue);
    para["rst"] = "T";
    // Built from a begin and an end pointer, so the GBK bytes go in unchanged and with their full
    // length.
    para["reason"] = Json::Value(why.constData(), why.constData() + why.size());
    para["uid"] = Json::Value(Json::UInt(uid));
    para["merlist"] = merlist;
    para["martlist"] = martlist;
    return para;
}

Json::Value TestTradeServer::loginRefused(const QString& reason)
{
    const QByteArray why = Gbk::fromUnicode(reason);
    Json::Value para(Json::objectValue);
    para["rst"] = "F";
    para["reason"] = Json::Value(why.constData(), why.constData() + why.size());
    return para;
}

void TestTradeServer::send(const QByteArray& bytes)
{
    for (const Client& client : qAsConst(m_clients)) {
        if (client.socket)
            client.socket->write(bytes);
    }
}

bool TestTradeServer::sendTo(int connection, const QByteArray& bytes)
{
    // Connection numbers are not reused, so the number of a closed connection finds nothing here
    // and cannot reach a later client.
    for (const Client& client : qAsConst(m_clients)) {
        if (client.connection == connection && client.socket) {
            client.socket->write(bytes);
            return true;
        }
    }
    return false;
}

void TestTradeServer::sendSplit(const QByteArray& bytes, const QList<int>& cuts, int gapMs)
{
    QList<QByteArray> pieces;
    int from = 0;
    for (int cut : cuts) {
        // Skips cuts that would make an empty piece or lie outside the bytes. Ten bytes with cuts
        // 3, 3, 7, 12 give pieces of 3, 4 and 3 bytes: the second 3 and the 12 are ignored.
        if (cut <= from || cut >= bytes.size())
            continue;
        pieces << bytes.mid(from, cut - from);
        from = cut;
    }
    pieces << bytes.mid(from);
    for (const Client& client : qAsConst(m_clients)) {
        QPointer<QTcpSocket> socket = client.socket;
        if (!socket)
            continue;
        socket->write(pieces.first());
        // Pushes the piece out now; otherwise it could wait in the socket's buffer and leave
        // together with the next one.
        socket->flush();
        for (int i = 1; i < pieces.size(); ++i) {
            const QByteArray piece = pieces.at(i);
            // All timers start now, so with a gap of 30 the pieces follow at 30 ms, 60 ms and so
            // on, after this call has returned. Anything else sent to the socket meanwhile lands
            // between them. The guarded pointer makes a piece lapse if the socket is deleted
            // first.
            QTimer::singleShot(i * gapMs, this, [socket, piece] {
                if (socket) {
                    socket->write(piece);
                    socket->flush();
                }
            });
        }
    }
}

void TestTradeServer::dropClients()
{
    const QList<Client> clients = m_clients;
    m_clients.clear();
    for (const Client& client : clients) {
        if (client.socket) {
            // Keeps the disconnected handler from running during abort(), so the deletion it would
            // schedule is done here.
            client.socket->disconnect(this);
            client.socket->abort();
            client.socket->deleteLater();
        }
    }
}

int TestTradeServer::openConnectionCount() const
{
    int open = 0;
    for (const Client& client : m_clients)
        open += client.socket && client.socket->state() == QAbstractSocket::ConnectedState;
    return open;
}

QList<TestTradeServer::Received> TestTradeServer::receivedOn(int connection) const
{
    QList<Received> frames;
    for (const Received& r : m_received) {
        if (r.connection == connection)
            frames << r;
    }
    return frames;
}

void TestTradeServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        Client client;
        client.socket = socket;
        // Numbers from 0 and never goes back, so connectionCount() is the total ever accepted, not
        // the number open.
        client.connection = m_connections++;
        m_clients << client;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Searched by socket because positions shift as other clients leave.
            for (int i = 0; i < m_clients.size(); ++i) {
                if (m_clients.at(i).socket == socket) {
                    m_clients.removeAt(i);
                    break;
                }
            }
            socket->deleteLater();
        });
    }
}

void TestTradeServer::onReadyRead(QTcpSocket* socket)
{
    const auto find = [this, socket]() -> Client* {
        for (Client& c : m_clients) {
            if (c.socket == socket)
                return &c;
        }
        return nullptr;
    };
    Client* client = find();
    if (!client)
        return;
    client->pending += socket->readAll();
    // Each pass removes one frame, so the loop ends with the bytes. A frame's
    // handling may drop the clients, so the record is looked up again.
    while (client) {
        // "AB", two separators and "C" give the frame "AB", then an empty frame, and leave "C"
        // pending for later bytes.
        const int at = client->pending.indexOf(kSeparator);
        if (at < 0)
            break;
        const QByteArray frame = client->pending.left(at);
        // Done before the frame is handled, since the client record may no longer exist
        // afterwards.
        client->pending.remove(0, at + kSeparator.size());
        handleFrame(*client, frame);
        client = find();
    }
    // Checked after the whole frames are cut out, so only an unfinished one counts: exactly 4 MiB
    // may wait, one byte more ends the connection. The abort also removes the record, so client
    // must not be used after it.
    if (client && client->pending.size() > kMaxPendingBytes) {
        ++m_badRequests;
        socket->abort();
    }
}

void TestTradeServer::handleFrame(Client& client, const QByteArray& frame)
{
    if (frame.isEmpty()) {
        // Returns before client.frames is raised, so heartbeats take no index and leave no gap in
        // the numbering.
        ++m_heartbeats;
        return;
    }
    Received r;
    r.connection = client.connection;
    r.indexInConnection = client.frames++;
    r.raw = frame;
    r.request = EnvelopeCodec::decodeRequest(frame);
    // Stored before the signal, so a slot already finds this frame in received(). Frames that fail
    // to decode are kept and signalled as well, but not answered.
    if (m_keepReceived)
        m_received << r;
    if (!r.request.valid()) {
        ++m_badRequests;
    } else if (m_script.contains(r.request.bc)) {
        QByteArray bytes;
        for (const QByteArray& message : m_script.value(r.request.bc))
            bytes += message;
        if (client.socket && !bytes.isEmpty())
            client.socket->write(bytes);
    }
    // Stays last: a slot may drop the clients and leave the client reference dangling. The
    // scripted answer has been written by then, so anything a slot sends follows it.
    emit requestReceived(r);
}
