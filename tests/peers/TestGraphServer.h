#pragma once

#include "ChunkWriter.h"
#include "TEVCLIENT_DataTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QRandomGenerator>
#include <QSharedPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;
struct tProductEntry;

// A graph server on 127.0.0.1 for tests and the simulated centre. It answers
// first and page history requests of every period from a deterministic
// candle history per commodity (candles over the trading hours 09:00 to
// 22:00, intraday points of the current trading day), sends binary replies
// with fillers between the records, cut into pieces when asked, and can drop
// the link in the middle of a reply or send a record of an unknown type.
// Live candles follow the quotes fed to it, bucketed as the client does.
class TestGraphServer : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QString code;
        int timeType = -1;
        bool page = false;
        QString endTime;  // page requests
        QString count;    // page requests
        int connection = 0;  // the connection it came on, counted from 1
    };

    static const int kOpenHalfHours = 18;  // 09:00
    static const int kSpanHalfHours = 26;  // 13 hours

    explicit TestGraphServer(QObject* parent = nullptr);
    ~TestGraphServer() override;

    // Listens on 127.0.0.1; port 0 takes an ephemeral port.
    bool start(quint16 port = 0);
    quint16 port() const;

    // The history ends before this time (default: the time of construction).
    void setNow(const QDateTime& now) { m_now = now; }
    QDateTime now() const { return m_now; }
    // Candles of history per period, older pages included (default 1000).
    void setHistoryDepth(int candles) { m_depth = qMax(0, candles); }
    // Candles in the answer to a first request (default 300); the intraday
    // chart gets its whole trading day.
    void setFirstCount(int candles) { m_firstCount = qMax(0, candles); }
    // Cuts every write into pieces of 1..maxPiece bytes (0: whole writes).
    void setPieces(int maxPiece, quint32 seed = 1);
    // Puts a filler record between the records of a reply (default on).
    void setFillers(bool on) { m_fillers = on; }
    // The next reply stops after that many candle records and the link is closed.
    void dropNextReplyAfter(int records) { m_dropAfter = records; }
    // The next reply carries a record of an unknown type in place of that candle.
    void corruptNextReplyAt(int record) { m_corruptAt = record; }
    // On every connection, once that many requests came on it, answers with a
    // record of an unknown type instead of replies (0: answers normally).
    void answerGarbageAfter(int requests) { m_garbageAfter = qMax(0, requests); }

    // A live quote: the live candles of every period follow it.
    void feedQuote(const QString& code, double price, qint32 volume, double average, const QDateTime& time);

    // The history the server answers from, oldest first: generated candles
    // with the live ones in their place.
    QList<QSharedPointer<tAtom>> candles(const QString& code, int timeType);
    // The deterministic generated history alone, oldest first.
    // `base` centres the prices (0: a price drawn from the code).
    static QList<QSharedPointer<tAtom>> generated(const QString& code, int timeType, const QDateTime& now,
                                                  int depth, double base = 0);
    // Centres a commodity's generated history on a price.
    void setBasePrice(const QString& code, double price) { m_bases.insert(code, price); }
    // The reply to a request, as bytes (fillers and faults included).
    QByteArray reply(const Request& request);

    const QList<Request>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    int badRequestCount() const { return m_badRequests; }
    int clientCount() const { return m_clients.size(); }
    int connectionCount() const { return m_connections; }
    // Closes every connection.
    void dropClients();

signals:
    void requestReceived(int count);

private slots:
    void onNewConnection();

private:
    void onReadyRead(QTcpSocket* socket);
    void sendTo(QTcpSocket* socket, const QByteArray& bytes);
    bool parseRequest(const QByteArray& message, Request& out) const;

    QTcpServer* m_server = nullptr;
    QHash<QTcpSocket*, QByteArray> m_clients;
    QHash<QTcpSocket*, int> m_connectionOf;
    QDateTime m_now;
    int m_depth = 1000;
    int m_firstCount = 300;
    ChunkWriter m_writer;
    bool m_fillers = true;
    int m_dropAfter = -1;
    int m_corruptAt = -1;
    int m_garbageAfter = 0;
    QList<Request> m_requests;
    int m_badRequests = 0;
    int m_connections = 0;
    QHash<QString, QSharedPointer<tProductEntry>> m_live;
    QHash<QString, double> m_bases;
};
