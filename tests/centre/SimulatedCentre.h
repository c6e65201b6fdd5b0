#pragma once

#include "CentreBook.h"
#include "CentreHttp.h"
#include "QuoteSendLog.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QRandomGenerator>
#include <QTimer>

class QTcpServer;
class TestGraphServer;
class TestPriceServer;
class TestTradeServer;

// A trading centre on 127.0.0.1 for trying the client and for end-to-end
// tests: the trade server answering from the account book, the price server
// streaming random-walk quotes, the graph server answering chart history
// (its live candles follow the same quotes), and the web pages. Everything
// runs in the thread that owns it, driven by its event loop.
class SimulatedCentre : public QObject
{
    Q_OBJECT
public:
    // Ports to listen on; 0 takes an ephemeral port, -1 (web only) serves no pages.
    struct Ports
    {
        int trade = 0;
        int price = 0;
        int graph = 0;
        int web = -1;
        // The bank window's gateways (-1: none).
        int paymentGateway = -1;
        int bankOrderGateway = -1;
        int update = -1;  // the update server; -1 serves no updates
    };
    // The centre's web server port, where the client finds its pages.
    static constexpr int kWebPort = 8091;
    // The bank gateways' ports, where the bank window opens its pages.
    static constexpr int kPaymentGatewayPort = 8088;
    // The price-detail page, served on the gateways' ports (it shares 8088
    // with the payment gateway).
    static constexpr const char* kPriceDetailPath = "/winform/PriceDList.aspx";
    static constexpr int kBankOrderGatewayPort = 8098;
    // The update server's port, where the launcher finds the manifest.
    static constexpr int kUpdatePort = 8094;
    // The version of the server list the centre writes and offers.
    static QString serverListVersion();
    // Names of the two servers in the server list; the second is the
    // simulated-account server (its name holds "模拟").
    static QString realServerName();
    static QString simulatedServerName();

    // A centre listing `commodities` commodities: the standard eight, then
    // generated ones (CentreBook::listedCommodities).
    explicit SimulatedCentre(int commodities = CentreBook::kStandardCommodities, QObject* parent = nullptr);
    ~SimulatedCentre() override;

    bool start(const Ports& ports);
    quint16 tradePort() const;
    quint16 pricePort() const;
    quint16 graphPort() const;
    quint16 webPort() const;
    // Every request the web server answered, with its cookies (empty when it serves no pages).
    const QList<CentreHttp::Logged>& webLog() const;
    quint16 paymentGatewayPort() const;
    quint16 updatePort() const;
    // The payment gateway's port, which the listing web server shares.

    // One step of the price walk every interval (0 stops the walk); the
    // busy feed takes fractions of a millisecond (200 commodities at 5 000
    // quotes a second: 40 ms; 8 commodities: 1.6 ms).
    void setQuoteInterval(double ms);
    // The busy feed: every commodity still moves once an interval, but each
    // quote goes out in a write of its own, the quotes spread evenly over
    // the interval, as a busy exchange sends them. Off (the default): a
    // step moves every commodity at once and writes their quotes together.
    void setBusyFeed(bool on);
    // The commodities the busy feed quotes, in turn: the last `count` of the
    // centre's list taken with the generated commodities first and the
    // standard eight last, so the six-digit 铜5吨 is always among them (0, or
    // more than there are: all). The others are quoted in the snapshot a
    // subscriber gets, and no more.
    void setBusyCommodities(int count);
    QList<CentreBook::Commodity> busyCommodities() const;

    // The watched commodity, whose price only stamps move: the walk and
    // the busy feed still quote it in its turn, at an unchanged price (its
    // volume grows), so whatever shows its price changes on a stamp alone.
    // Empty: none, every price walks.
    void setWatched(const QString& code);
    // A stamp every `ms` on average (0: none), each wait drawn evenly from
    // 0.8 to 1.2 of it so the stamps do not keep step with a screen's
    // frames. A stamp moves the watched price one step above or below its
    // starting price, the other side from where it is, and sends its quote
    // in a write of its own.
    void setStampInterval(int ms);
    void stamp();
    // Logs each quote's write to a file (QuoteSendLog); false when it
    // cannot be created.
    bool setSendLog(const QString& path);
    // Writes out what the log holds (it does so every 200 ms).
    void flushSendLog() { m_sendLog.flush(); }
    // One step: every commodity's price moves and its quote goes out.
    void stepPrices();

    // The client's server list pointing at this centre, in the file format
    // the login window reads.
    QByteArray serverList() const;
    // Writes it to "SvrConfig.xml" in the configuration folder (whole or not at all).
    bool writeServerList() const;

    // The web pages and requests, by URL. Besides the client's pages, a
    // control page for trying every answer of the trading windows:
    // "/centre/orderresult?code=N" makes the next "add_order" answer result N
    // without touching the book ("code=x": an unreadable answer; "code="
    // clears it); "&bc=del_order", "&bc=update_position" or "&bc=delivery"
    // does the same for that request. The password change and the
    // simulated-account application change the account book.
    // The currency page, for a user whose page credential matches, sets a
    // session cookie (kSessionCookie, the login name and a serial) for the
    // whole server and links to the user's currency history, so tests can
    // see which session a request carries.
    CentreHttp::Reply page(const QUrl& url);
    static constexpr char kSessionCookie[] = "CentreSession";
    // The listing web server's pages, which share the payment gateway's
    // port (8088): the supply and purchase lists ("flag=26"), their goods
    // pages, and the simple price window's bar list ("pricebars.ashx").
    CentreHttp::Reply listingPage(const QUrl& url) const;
    // A bank gateway's page: whether its check values match its values.
    static CentreHttp::Reply gatewayPage(const QUrl& url);
    // The update server: the manifest naming the built client's version and
    // this server list, the list itself, and an installer download.
    CentreHttp::Reply updatePage(const QUrl& url) const;

    CentreBook& book() { return m_book; }
    TestTradeServer* tradeServer() const { return m_trade; }
    TestPriceServer* priceServer() const { return m_price; }
    TestGraphServer* graphServer() const { return m_graph; }
    // The uid logged in on a trade connection, 0 when none.
    int sessionUser(int connection) const { return m_sessions.value(connection, 0); }

private:
    void onTradeRequest(int connection, const QString& bc, const QString& body);
    void reply(int connection, const char* bc, const Json::Value& para, int uid);
    void pushUserUpdate(int uid);
    void restartWalk();
    // Moves one commodity's price by a random step.
    void stepPrice(const CentreBook::Commodity& c);
    // The busy feed's clock: moves and sends the quotes that are due.
    void busyTick();
    void sendQuote(const CentreBook::Commodity& c, quint64 serverSeconds, const QDateTime& time);
    // A lot traded at the price: the day's volume, turnover, high and low.
    void trade(const CentreBook::Commodity& c, double price);
    void scheduleStamp();
    void sendAllQuotes();

    CentreBook m_book;
    TestTradeServer* m_trade = nullptr;
    TestPriceServer* m_price = nullptr;
    TestGraphServer* m_graph = nullptr;
    CentreHttp* m_web = nullptr;
    CentreHttp* m_paymentGateway = nullptr;
    CentreHttp* m_bankOrderGateway = nullptr;
    CentreHttp* m_update = nullptr;
    QTimer m_walk;
    qint64 m_intervalNs = 0;
    bool m_busy = false;
    int m_busyCount = 0;  // commodities the busy feed quotes, 0 all
    QTimer m_busyTimer;
    QElapsedTimer m_busyClock;
    qint64 m_busySent = 0;  // quotes the busy feed sent since its clock started
    int m_busyNext = 0;     // the commodity whose quote goes next
    QString m_watched;
    int m_stampMs = 0;
    QTimer m_stampTimer;
    QRandomGenerator m_stampRandom{20261213u};
    QuoteSendLog m_sendLog;
    QTimer m_sendLogFlush;
    QRandomGenerator m_random{20240601u};
    QHash<int, int> m_sessions;         // trade connection -> uid
    QMap<QString, qint32> m_volumes;    // day volume per commodity
    QMap<QString, double> m_turnovers;  // day turnover per commodity
    QMap<QString, double> m_highs;
    QMap<QString, double> m_lows;
    int m_sessionSerial = 0;  // sessions the currency page opened
    mutable QMap<QString, QString> m_forcedResults;  // command word -> next result, set through the control page
};
