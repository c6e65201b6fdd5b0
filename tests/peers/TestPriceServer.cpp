/*
 * Feeds price records to every connection that has subscribed. onReadyRead() collects a new
 * connection's bytes until they can be compared with the subscription, then marks it subscribed
 * and sends its greeting straight through sendTo(). The other sends build their bytes with
 * PriceRecordWriter and pass through sendRaw(), which either stores them in m_burst or hands them
 * to sendTo() for each subscriber. m_clients is the shared record of who is connected, so the drop
 * and reset paths empty it before they touch the sockets.
 */
#include "TestPriceServer.h"

#include "GbkText.h"
#include "PriceRecordWriter.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <sys/socket.h>

QStringList TestPriceServer::centreCommodities()
{
    return {QStringLiteral("kmAg100"), QStringLiteral("kmAg500a"), QStringLiteral("kmAg1000"),
            QStringLiteral("kmAg2000"), QStringLiteral("kmAg5000"), QStringLiteral("Cu100KG"),
            QStringLiteral("Cu1T"), QStringLiteral("Cu5T")};
}

TestPriceServer::TestPriceServer(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    setCommodities(centreCommodities());
    connect(m_server, &QTcpServer::newConnection, this, &TestPriceServer::onNewConnection);
}

TestPriceServer::~TestPriceServer()
{
    // Takes the sockets down while m_clients still exists; as children of m_server they would
    // otherwise go only in the base class destructor.
    dropClients();
}

bool TestPriceServer::start(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 TestPriceServer::port() const
{
    return m_server->serverPort();
}

void TestPriceServer::setCommodities(const QStringList& codes)
{
    m_codes = codes;
    m_ids.clear();
    // Ids start at 1 because idOf() returns 0 for an unknown code. The third code gets 3; if a
    // code is listed twice, its later position wins. Clients already subscribed learn of a new
    // table only through announceCommodities().
    for (int i = 0; i < codes.size(); ++i)
        m_ids.insert(codes.at(i), quint16(i + 1));
}

void TestPriceServer::setTradingHoursOnSubscribe(qint32 openSeconds, qint32 closeSeconds)
{
    // Affects subscriptions made from now on; those already connected need sendTradingHours().
    m_hoursOnSubscribe = true;
    m_openSeconds = openSeconds;
    m_closeSeconds = closeSeconds;
}

void TestPriceServer::setPieces(int maxPiece, quint32 seed)
{
    m_writer.setPieces(maxPiece, seed);
}

void TestPriceServer::beginBurst()
{
    m_inBurst = true;
}

void TestPriceServer::endBurst()
{
    // Must be cleared before sendRaw() runs, or the gathered bytes would go back into m_burst.
    // They reach whoever is subscribed now, not at beginBurst().
    m_inBurst = false;
    const QByteArray bytes = m_burst;
    m_burst.clear();
    if (!bytes.isEmpty())
        sendRaw(bytes);
}

QByteArray TestPriceServer::announcement() const
{
    QByteArray bytes;
    for (const QString& code : m_codes)
        bytes += PriceRecordWriter::commodityId(m_ids.value(code), Gbk::fromUnicode(code));
    return bytes;
}

void TestPriceServer::announceCommodities()
{
    sendRaw(announcement());
}

void TestPriceServer::sendQuote(const QString& code, PriceQuoteRecord record)
{
    // Overwrites whatever id the caller put in its record; an unknown code goes out as id 0.
    record.id = idOf(code);
    sendRaw(PriceRecordWriter::quote(record));
}

void TestPriceServer::sendQuote(const QString& code, float last, qint32 volume, float turnover, quint64 seconds)
{
    sendRaw(PriceRecordWriter::quote(PriceRecordWriter::simpleQuote(idOf(code), last, volume, turnover, seconds)));
}

void TestPriceServer::sendTradingHours(qint32 openSeconds, qint32 closeSeconds)
{
    sendRaw(PriceRecordWriter::tradingHours(openSeconds, closeSeconds));
}

void TestPriceServer::sendFiller()
{
    sendRaw(PriceRecordWriter::filler());
}

void TestPriceServer::sendRaw(const QByteArray& bytes)
{
    // Only sends that come through here are gathered. The greeting of a client that subscribes
    // during a burst goes out at once.
    if (m_inBurst) {
        m_burst += bytes;
        return;
    }
    for (const Client& client : qAsConst(m_clients)) {
        if (client.subscribed)
            sendTo(client.socket, bytes);
    }
}

void TestPriceServer::sendTo(QTcpSocket* socket, const QByteArray& bytes)
{
    m_writer.write(socket, bytes);
    // Emitted once per connection, so one quote to two subscribers gives two signals.
    emit wrote(bytes);
}

void TestPriceServer::dropClients()
{
    const QList<Client> clients = m_clients;
    m_clients.clear();
    for (const Client& client : clients) {
        // Cuts the link to onDisconnected() first, so abort() does not call it for a record that
        // is already gone. That is why the socket is scheduled for deletion here.
        client.socket->disconnect(this);
        client.socket->abort();
        client.socket->deleteLater();
    }
}

void TestPriceServer::resetClients()
{
    const QList<Client> clients = m_clients;
    m_clients.clear();
    for (const Client& client : clients) {
        client.socket->disconnect(this);
        // Closed without lingering, the connection is reset: what the
        // server wrote and the client has not read is dropped.
        const linger reset{1, 0};
        ::setsockopt(int(client.socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        // Comes after setsockopt() because abort() closes the descriptor that the option is set
        // on.
        client.socket->abort();
        client.socket->deleteLater();
    }
}

int TestPriceServer::subscribedCount() const
{
    int count = 0;
    for (const Client& client : m_clients)
        count += client.subscribed ? 1 : 0;
    return count;
}

void TestPriceServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Keeps small writes from being held back and merged, which matters when setPieces() cuts
        // them.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        Client client;
        client.socket = socket;
        m_clients.append(client);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { onDisconnected(socket); });
    }
}

void TestPriceServer::onReadyRead(QTcpSocket* socket)
{
    for (int i = 0; i < m_clients.size(); ++i) {
        Client& client = m_clients[i];
        if (client.socket != socket)
            continue;
        // Read even from a subscribed client, so that its later bytes are discarded and do not
        // pile up in the socket.
        const QByteArray bytes = socket->readAll();
        // After the subscription the server reads nothing more (heartbeats).
        if (client.subscribed)
            return;
        client.received += bytes;
        // The subscription may arrive in parts: 10 bytes wait here, and 12 more make the 22 that
        // are compared.
        if (client.received.size() < PriceWire::kSubscriptionSize)
            return;
        if (client.received.left(PriceWire::kSubscriptionSize)
            != QByteArray(PriceWire::kSubscription, PriceWire::kSubscriptionSize)) {
            // The connection stays open with an empty buffer, so the client may try again with its
            // next bytes.
            ++m_badRequests;
            client.received.clear();
            return;
        }
        // Set before the greeting and the signal, so a slot that sends a quote on subscribed()
        // reaches this client too, after its greeting. The client reference is not used past this
        // point, since a slot may drop the clients.
        client.subscribed = true;
        ++m_subscriptions;
        QByteArray greeting;
        if (m_announceOnSubscribe)
            greeting += announcement();
        if (m_hoursOnSubscribe)
            greeting += PriceRecordWriter::tradingHours(m_openSeconds, m_closeSeconds);
        if (!greeting.isEmpty())
            sendTo(socket, greeting);
        emit subscribed(m_subscriptions);
        return;
    }
}

void TestPriceServer::onDisconnected(QTcpSocket* socket)
{
    for (int i = 0; i < m_clients.size(); ++i) {
        if (m_clients.at(i).socket == socket) {
            m_clients.removeAt(i);
            // Deferred, because this runs inside a signal of the same socket.
            socket->deleteLater();
            return;
        }
    }
}
