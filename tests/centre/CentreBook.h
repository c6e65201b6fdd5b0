#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <json/value.h>

// The simulated centre's account book, in memory: users with their funds,
// positions and open orders, and the commodities and markets. It answers the
// trade requests as the centre would, with the client's result codes, and
// fills resting orders as prices move. No sockets: the centre feeds it the
// decoded request bodies and the walking prices.
class CentreBook
{
public:
    struct Commodity
    {
        QString code;
        QString name;
        int id = 0;
        int market = 1;
        int amount = 1;          // units per lot
        double basePrice = 0.0;  // where the price walk starts
        double step = 1.0;       // price step
        int precision = 0;
        int marginMode = 100;    // 0 per lot, 100 percent, 1000 per mille
        double margin = 10.0;
        int feeMode = 1000;
        double fee = 0.5;
        double span = 0.0;       // smallest stop-loss distance from the latest price
    };

    struct Position
    {
        int id = 0;
        bool isBuy = true;
        QString code;
        double price = 0.0;
        int lots = 0;
        double loss = 0.0;
        double profit = 0.0;
        QString time;
    };

    struct Order
    {
        int id = 0;
        int user = 0;
        QString code;
        bool isBuy = true;
        int kind = 0;  // 0 opens a position, 1 closes one
        int lots = 0;
        double price = 0.0;
        int matchid = -1;
        QString time;
    };

    // What became of an order, as the order history lists it.
    enum OrderState { OrderResting, OrderFilled, OrderCancelled, OrderLapsed };
    struct OrderRecord
    {
        Order order;
        OrderState state = OrderResting;
        double fillPrice = 0.0;  // when filled
        QString doneTime;        // when filled, cancelled or lapsed
    };

    // A delivery: the goods changed hands at the latest price.
    struct Delivery
    {
        QString code;
        bool isBuy = true;  // the buyer pays, the seller is paid
        int lots = 0;
        double price = 0.0;
        double value = 0.0;  // the goods' value paid or received
        QString time;
    };

    struct User
    {
        int uid = 0;
        QString loginName;
        QString password;        // as first given; passwordDigest holds the current one
        QString passwordDigest;  // dashed MD5 form, as the web server keeps it
        QString realName;
        QString bankCard;
        double balance = 0.0;
        QList<Position> positions;
        QList<Order> orders;
        QList<OrderRecord> orderHistory;  // every order taken, oldest first
        QList<Delivery> deliveries;       // oldest first
        QMap<QString, int> dayOrders;   // opening orders placed per commodity
        QMap<QString, int> dayCancels;  // opening orders cancelled per commodity
    };

    // Result codes of the order requests (1 is success).
    enum OrderResult {
        OrderDone = 1,
        OrderNoUser = 2,
        OrderNoFunds = 3,
        OrderNoGoods = 4,
        OrderOutOfRange = 20,
        OrderNoCommodity = 21,
        OrderClosed = 22,
        OrderBadKind = 25,
        OrderBadSide = 26,
        OrderBadLots = 27,
        CancelNoUser = 12,
        CancelGone = 13,
    };
    // Result codes of the position and delivery requests (0 is success).
    enum ChangeResult {
        ChangeDone = 0,
        ChangeNoUser = 2,
        ChangeNoPosition = 3,   // delivery: not enough goods
        DeliverNoFunds = 4,
        ChangeOutOfRange = 71,  // a stop-loss closer to the price than the span
    };
    // A commodity's stop-loss span, in price steps.
    static constexpr int kStopSpanSteps = 10;

    // The eight commodities every centre lists.
    static constexpr int kStandardCommodities = 8;

    // A book listing `commodities` commodities: the standard eight, then
    // generated ones (fewer than eight: the standard eight still).
    explicit CentreBook(int commodities = kStandardCommodities);

    // The centre's users, commodities and markets.
    static QList<User> defaultUsers();
    static QList<Commodity> defaultCommodities();
    // The standard eight followed by generated commodities up to `count`,
    // with ids 9, 10, ... and distinct codes ("Gx009", ...) and names
    // ("模拟品009", ...), in both markets, with prices of 0 to 2 decimals
    // whose walk steps are whole multiples of their last decimal.
    static QList<Commodity> listedCommodities(int count);

    const QList<Commodity>& commodities() const { return m_commodities; }
    const Commodity* commodity(const QString& code) const;
    QStringList codes() const;
    User* user(int uid);
    const QList<User>& users() const { return m_users; }

    // The login: the user's uid, or 0 with the refusal reason. The password
    // is accepted in its dashed-digest form or as typed.
    int login(const QString& loginName, const QString& loginPassword, QString* reason) const;
    // The "Para" of the login reply for a known user.
    Json::Value loginReply(int uid) const;
    // The "Para" of a "load_userinfo" or "update_user" reply.
    Json::Value userInfo(int uid) const;
    // Whether the page credential matches the user's (the web pages' "pwd").
    bool pageCredentialMatches(const QString& loginName, const QString& credential) const;
    const User* userByName(const QString& loginName) const;

    // The web server's password change: 'T' done, 'B' the old password's
    // digest does not match, 'A' no such user or no new digest.
    char changePassword(const QString& loginName, const QString& oldDigest, const QString& newDigest);
    // Opens a simulated account for the applicant's name and returns its
    // new login name; the password goes to *password.
    QString openSimulatedAccount(const QString& realName, QString* password);

    int addOrder(int uid, const QString& code, int isBuy, int lots, double price, int kind, int matchid);
    // The cancelled order's id goes to orderId.
    int cancelOrder(int uid, quint32 orderId);
    int setStopLoss(int uid, int isBuy, const QString& code, double loss);
    int setLossAndProfit(int uid, int positionId, double loss, double profit);
    int deliver(int uid, const QString& code, int isBuy, int lots);

    // Orders outside half to twice a commodity's starting price are refused
    // (OrderOutOfRange): the walk stays within half and one and a half.
    static constexpr double kPriceBandLow = 0.5;
    static constexpr double kPriceBandHigh = 2.0;
    // The price walk keeps a commodity within these multiples of its
    // starting price.
    static constexpr double kWalkLow = 0.5;
    static constexpr double kWalkHigh = 1.5;

    // The user buys one lot of the commodity at its latest price: an
    // OrderResult, OrderDone when the lot is held.
    int holdLot(int uid, const QString& code);
    // An account whose figures move with the commodity's quotes: one lot
    // bought at the latest price (holdLot) and a resting order to sell one
    // lot, opening, at a price the walk never reaches, so it stays open. An
    // OrderResult, OrderDone when both are in the book.
    int seedPosition(int uid, const QString& code);
    // Where seedPosition's order rests: a whole number of steps between the
    // walk's top and the highest price an order may ask.
    static double unreachedAsk(const Commodity& c);

    // The order counter's page: without a code, the user's day counts as
    // {"MList":[{"MPCode":..,"DCount":..,"CCount":..}]}; with a code, the
    // whole days the user's oldest position of it has been held, or -1.
    QByteArray orderCountReply(const QString& loginName, const QString& code) const;

    // The latest price of every commodity; resting orders and stop prices
    // act on it. Returns the uids whose account changed.
    QList<int> setPrice(const QString& code, double price);
    double price(const QString& code) const { return m_prices.value(code, 0.0); }

    // Clock of the book's time texts; tests may fix it.
    void setClock(const QDateTime& now) { m_fixedNow = now; }

private:
    QString now() const;
    double marginOf(const Commodity& c, double price, int lots) const;
    double feeOf(const Commodity& c, double price, int lots) const;
    double frozenByPositions(const User& u) const;
    double frozenByOrders(const User& u) const;
    double available(const User& u) const;
    bool fill(User& u, Order& order, double price);  // true when filled, false when it lapsed
    // Records what became of one of the user's orders in its history.
    void settleRecord(User& u, int orderId, OrderState state, double fillPrice);
    int heldLots(const User& u, const QString& code, bool isBuy) const;
    void takeLots(User& u, const QString& code, bool isBuy, int lots, double closePrice, bool settle);

    QList<Commodity> m_commodities;
    QHash<QString, int> m_commodityIndex;  // code -> place in m_commodities
    QList<User> m_users;
    QMap<QString, double> m_prices;
    int m_nextOrderId = 100001;
    int m_nextPositionId = 500001;
    QDateTime m_fixedNow;
};
