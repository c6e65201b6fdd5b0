#pragma once

#include "ChunkWriter.h"
#include "PriceRecordParser.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

// A price server on 127.0.0.1 for tests and the simulated centre. Each
// connection must first send the 22-byte subscription; from then on it gets
// what the server sends: the commodity id records (by default right after
// the subscription), quotes, trading hours, fillers and raw bytes. Writes can
// be cut into pieces of random size and gathered into bursts.
class TestPriceServer : public QObject
{
    Q_OBJECT
public:
    // The commodities of the simulated centre.
    static QStringList centreCommodities();

    explicit TestPriceServer(QObject* parent = nullptr);
    ~TestPriceServer() override;

    // Listens on 127.0.0.1; port 0 takes an ephemeral port.
    bool start(quint16 port = 0);
    quint16 port() const;

    // The commodity table; ids are 1, 2, ... in list order.
    void setCommodities(const QStringList& codes);
    QStringList commodities() const { return m_codes; }
    quint16 idOf(const QString& code) const { return m_ids.value(code, 0); }

    // Whether a subscription is answered at once with the id records
    // (default true) and the trading hours (when set).
    void setAnnounceOnSubscribe(bool on) { m_announceOnSubscribe = on; }
    void setTradingHoursOnSubscribe(qint32 openSeconds, qint32 closeSeconds);

    // Cuts every write into pieces of 1..maxPiece bytes (0: whole writes).
    void setPieces(int maxPiece, quint32 seed = 1);

    // Between beginBurst and endBurst all sends gather into one write.
    void beginBurst();
    void endBurst();

    // Sends to every subscribed connection.
    void announceCommodities();
    void sendQuote(const QString& code, PriceQuoteRecord record);
    void sendQuote(const QString& code, float last, qint32 volume, float turnover, quint64 seconds);
    void sendTradingHours(qint32 openSeconds, qint32 closeSeconds);
    void sendFiller();
    void sendRaw(const QByteArray& bytes);

    // Closes every connection; clients that come back subscribe again.
    void dropClients();
    // Resets every connection (the peer's reset: nothing lingers).
    void resetClients();

    int subscribedCount() const;
    int subscriptionCount() const { return m_subscriptions; }
    int badRequestCount() const { return m_badRequests; }

signals:
    void subscribed(int subscriptionCount);
    // Bytes written to one connection in one write (before any cutting
    // into pieces).
    void wrote(const QByteArray& bytes);

private slots:
    void onNewConnection();

private:
    struct Client
    {
        QTcpSocket* socket = nullptr;
        QByteArray received;
        bool subscribed = false;
    };

    void onReadyRead(QTcpSocket* socket);
    void onDisconnected(QTcpSocket* socket);
    void sendTo(QTcpSocket* socket, const QByteArray& bytes);
    QByteArray announcement() const;

    QTcpServer* m_server = nullptr;
    QList<Client> m_clients;
    QStringList m_codes;
    QHash<QString, quint16> m_ids;
    bool m_announceOnSubscribe = true;
    bool m_hoursOnSubscribe = false;
    qint32 m_openSeconds = 0;
    qint32 m_closeSeconds = 0;
    ChunkWriter m_writer;
    bool m_inBurst = false;
    QByteArray m_burst;
    int m_subscriptions = 0;
    int m_badRequests = 0;
};
