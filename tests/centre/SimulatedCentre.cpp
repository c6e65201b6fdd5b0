/*
 * Runs a whole trading centre in one process: trade, price and graph servers and, where asked for,
 * web, update and gateway pages, all answering from one CentreBook. Trade requests come in through
 * onTradeRequest, go to the book and are answered on the connection they came by. Timers move the
 * prices in the book, which names the users to send fresh account figures to. Quotes leave through
 * sendQuote, which feeds the price link, the send log and the chart history from the same numbers.
 * The server list and the update page name the ports in use, so start has to succeed before they
 * are asked for.
 */
#include "SimulatedCentre.h"

#include "ConfigFolder.h"
#include "DigestForms.h"
#include "GbkText.h"
#include "JsonReply.h"
#include "ProductVersion.h"
#include "TestGraphServer.h"
#include "TestPriceServer.h"
#include "TestTradeServer.h"

#include <QDateTime>
#include <QHostAddress>
#include <QSaveFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QXmlStreamWriter>

#include <json/writer.h>

#include <cmath>

namespace {

const char kLoopback[] = "127.0.0.1";
// Quotes carry Beijing time as seconds, which the client turns back.
constexpr qint64 kServerTimeShift = 8 * 3600;
// Trading runs around the clock: equal opening and closing times.
constexpr qint32 kOpenSeconds = 9 * 3600;

// Puts the GBK bytes of the text into the JSON string, not UTF-8. The begin and end pointers give
// the length, so it does not depend on a terminating zero.
Json::Value gbk(const QString& value)
{
    const QByteArray bytes = Gbk::fromUnicode(value);
    return Json::Value(bytes.constData(), bytes.constData() + bytes.size());
}

// The body shared by the answers to order, position and delivery requests; the order branches add
// their orderid to it afterwards. clidoid is the request's own value handed back, or empty where
// the caller passes none.
Json::Value result(int uid, int code, const QString& clidoid)
{
    Json::Value para(Json::objectValue);
    para["user"] = uid;
    para["result"] = code;
    para["info"] = "";
    para["clidoid"] = gbk(clidoid);
    return para;
}

QString money(double value)
{
    return QString::number(value, 'f', 2);
}

// A price in the commodity's decimals.
QString priceText(const CentreBook& book, const QString& code, double price)
{
    // An unknown code gets two decimals instead of failing; with a precision of 1 a price of 12.34
    // reads 12.3.
    const CentreBook::Commodity* c = book.commodity(code);
    return QString::number(price, 'f', c ? c->precision : 2);
}

QString commodityName(const CentreBook& book, const QString& code)
{
    const CentreBook::Commodity* c = book.commodity(code);
    return c ? c->name : code;
}

// The records a history page lists for the user, newest first, as a table;
// "暂无记录" when there are none.
QString historyList(const CentreBook& book, const QString& path, const CentreBook::User& user)
{
    // The paths are compared exactly, and one spells Winform where the other spells WinForm, so
    // they must match the table of history pages in page() letter for letter. Any other path
    // leaves rows empty and gets the text for no records.
    QStringList heads;
    QList<QStringList> rows;
    if (path == QLatin1String("/Winform/hdorderlist.aspx")) {
        heads = QStringList{QStringLiteral("委托号"), QStringLiteral("委托时间"), QStringLiteral("商品代码"),
                            QStringLiteral("商品名称"), QStringLiteral("买卖"), QStringLiteral("订立/转让"),
                            QStringLiteral("数量"), QStringLiteral("委托价"), QStringLiteral("状态"),
                            QStringLiteral("成交价"), QStringLiteral("处理时间")};
        // Indexed by the record's state, so the order must follow the numbering of the book's
        // order states, and a new state needs its text here before a record can carry it.
        static const char* const kStates[] = {"未成交", "已成交", "已撤单", "已失效"};
        for (const CentreBook::OrderRecord& r : user.orderHistory) {
            const CentreBook::Order& o = r.order;
            // Prepending turns the book's order round, oldest to newest into newest to oldest. The
            // fill price stays blank unless the order was filled.
            rows.prepend(QStringList{
                QString::number(o.id), o.time, o.code, commodityName(book, o.code),
                o.isBuy ? QStringLiteral("买") : QStringLiteral("卖"),
                o.kind == 0 ? QStringLiteral("订立") : QStringLiteral("转让"), QString::number(o.lots),
                priceText(book, o.code, o.price), QString::fromUtf8(kStates[r.state]),
                r.state == CentreBook::OrderFilled ? priceText(book, o.code, r.fillPrice) : QString(), r.doneTime});
        }
    } else if (path == QLatin1String("/WinForm/HDeliveryList.aspx")) {
        heads = QStringList{QStringLiteral("交收时间"), QStringLiteral("商品代码"), QStringLiteral("商品名称"),
                            QStringLiteral("买卖"), QStringLiteral("数量"), QStringLiteral("交收价"),
                            QStringLiteral("货款")};
        for (const CentreBook::Delivery& d : user.deliveries) {
            rows.prepend(QStringList{d.time, d.code, commodityName(book, d.code),
                                     d.isBuy ? QStringLiteral("买") : QStringLiteral("卖"), QString::number(d.lots),
                                     priceText(book, d.code, d.price), money(d.value)});
        }
    }
    if (rows.isEmpty())
        return QStringLiteral("<p>暂无记录</p>");
    // htmlTable escapes the cells, so the rows above hold plain text; escaping there as well would
    // show the entities on the page.
    return CentreHttp::htmlTable(heads, rows);
}

struct Notice
{
    int id;
    const char* title;
    const char* body;
    const char* time;
};

// Newest first, as the list reply keeps this order. The ids must differ, because the reply leaves
// out the comma before an entry that has the first one's id. The texts are put between quotes
// unescaped, so a title must hold no single quote and a body no double quote.
const Notice kNotices[] = {
    {3, "模拟交易中心开通", "模拟交易中心已开通，欢迎使用。行情为随机走势，仅供试用。", "2024-06-01 09:00:00"},
    {2, "交易时间说明", "本中心全天交易，委托价格优于现价时立即成交，否则挂单等待。", "2024-06-01 08:30:00"},
    {1, "风险提示", "模拟帐户的资金与持仓只保存在本中心的内存中，中心关闭后清空。", "2024-06-01 08:00:00"},
};

}

QString SimulatedCentre::realServerName()
{
    return QStringLiteral("铭拓实盘服务器");
}

// Written both into the server list and into version.xml as serverVersion; one source keeps the
// two in step, so a client holding this list finds the same number in the update page.
QString SimulatedCentre::serverListVersion()
{
    return QStringLiteral("1");
}

QString SimulatedCentre::simulatedServerName()
{
    return QStringLiteral("铭拓模拟服务器");
}

SimulatedCentre::SimulatedCentre(int commodities, QObject* parent)
    : QObject(parent)
    , m_book(commodities)
    , m_trade(new TestTradeServer(this))
    , m_price(new TestPriceServer(this))
    , m_graph(new TestGraphServer(this))
{
    // The servers are children of this object and the lambdas use it as context, so the
    // connections end with it. A request that is not valid gets no answer at all.
    connect(m_trade, &TestTradeServer::requestReceived, this, [this](const TestTradeServer::Received& r) {
        if (r.request.valid())
            onTradeRequest(r.connection, r.request.bc, r.request.body);
    });
    m_price->setCommodities(m_book.codes());
    m_price->setTradingHoursOnSubscribe(kOpenSeconds, kOpenSeconds);
    // A new subscriber sees every price at once.
    connect(m_price, &TestPriceServer::subscribed, this, [this] { sendAllQuotes(); });
    connect(&m_walk, &QTimer::timeout, this, &SimulatedCentre::stepPrices);
    // Single shot, because the wait differs from tick to tick: busyTick works out when the next
    // quote is due and starts the timer again itself.
    m_busyTimer.setSingleShot(true);
    m_busyTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_busyTimer, &QTimer::timeout, this, &SimulatedCentre::busyTick);
    // Single shot as well, since scheduleStamp draws a new wait after each stamp.
    m_stampTimer.setSingleShot(true);
    m_stampTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_stampTimer, &QTimer::timeout, this, [this] {
        stamp();
        scheduleStamp();
    });
    connect(&m_sendLogFlush, &QTimer::timeout, this, [this] { m_sendLog.flush(); });
    // The starting price has to be in both maps before the first trade: a missing low would read
    // as 0, and qMin would then keep it at 0 for good.
    for (const CentreBook::Commodity& c : m_book.commodities()) {
        m_highs.insert(c.code, c.basePrice);
        m_lows.insert(c.code, c.basePrice);
        m_graph->setBasePrice(c.code, c.basePrice);
    }
}

SimulatedCentre::~SimulatedCentre() = default;

// A negative port leaves out the web, update or gateway server concerned, while port 0 lets the
// system pick a free one. The first server that cannot listen ends the start with false; those
// already listening stay up until this object is destroyed.
bool SimulatedCentre::start(const Ports& ports)
{
    if (!m_trade->start(quint16(ports.trade)) || !m_price->start(quint16(ports.price))
        || !m_graph->start(quint16(ports.graph)))
        return false;
    if (ports.web >= 0) {
        m_web = new CentreHttp([this](const QUrl& url) { return page(url); }, this);
        if (!m_web->start(quint16(ports.web)))
            return false;
    }
    if (ports.update >= 0) {
        m_update = new CentreHttp([this](const QUrl& url) { return updatePage(url); }, this);
        if (!m_update->start(quint16(ports.update)))
            return false;
    }
    // server is the address of the member that holds the gateway, not of a local variable: the
    // handler runs long after this function has returned, and it compares that address with
    // &m_paymentGateway to tell which of the two gateways was asked.
    const auto gateway = [this](int port, CentreHttp** server) {
        if (port < 0)
            return true;
        // The payment gateway's port also serves the price-detail page and,
        // for paths the gateway does not know, the listing pages.
        *server = new CentreHttp(
            [this, server](const QUrl& url) {
                if (url.path() == QLatin1String(kPriceDetailPath))
                    return page(url);
                const CentreHttp::Reply reply = gatewayPage(url);
                return reply.status == 404 && server == &m_paymentGateway ? listingPage(url) : reply;
            },
            this);
        return (*server)->start(quint16(port));
    };
    // The second gateway is not tried when the first fails.
    return gateway(ports.paymentGateway, &m_paymentGateway) && gateway(ports.bankOrderGateway, &m_bankOrderGateway);
}

quint16 SimulatedCentre::tradePort() const
{
    return m_trade->port();
}

quint16 SimulatedCentre::pricePort() const
{
    return m_price->port();
}

quint16 SimulatedCentre::graphPort() const
{
    return m_graph->port();
}

quint16 SimulatedCentre::webPort() const
{
    return m_web ? m_web->port() : 0;
}

const QList<CentreHttp::Logged>& SimulatedCentre::webLog() const
{
    // The function returns a reference, so the empty list for a centre without web pages has to
    // outlive the call.
    static const QList<CentreHttp::Logged> kNone;
    return m_web ? m_web->log() : kNone;
}

quint16 SimulatedCentre::paymentGatewayPort() const
{
    return m_paymentGateway ? m_paymentGateway->port() : 0;
}

quint16 SimulatedCentre::updatePort() const
{
    return m_update ? m_update->port() : 0;
}

void SimulatedCentre::setQuoteInterval(double ms)
{
    // Fractions of a millisecond count: 0.25 becomes 250000 ns. Zero or less becomes 0, at which
    // restartWalk stops both timers and leaves the prices still.
    m_intervalNs = ms > 0.0 ? qint64(ms * 1e6 + 0.5) : 0;
    restartWalk();
}

void SimulatedCentre::setBusyFeed(bool on)
{
    m_busy = on;
    restartWalk();
}

void SimulatedCentre::setBusyCommodities(int count)
{
    m_busyCount = qMax(0, count);
    restartWalk();
}

QList<CentreBook::Commodity> SimulatedCentre::busyCommodities() const
{
    const QList<CentreBook::Commodity>& all = m_book.commodities();
    // The commodities beyond the standard ones come first in the turn and the standard ones last,
    // and a count keeps the end of it. With ten commodities, four of them standard, the turn is 5
    // to 10, then 1 to 4; a count of 6 keeps 9, 10 and 1 to 4, a count of 3 keeps 2 to 4. A count
    // of 0 or one past the end means all of them.
    const int standard = qMin(int(CentreBook::kStandardCommodities), all.size());
    const QList<CentreBook::Commodity> turn = all.mid(standard) + all.mid(0, standard);
    if (m_busyCount == 0 || m_busyCount >= turn.size())
        return turn;
    return turn.mid(turn.size() - m_busyCount);
}

void SimulatedCentre::setWatched(const QString& code)
{
    // An unknown code ends the watch rather than being kept, so the walk moves the formerly
    // watched commodity again.
    m_watched = m_book.commodity(code) ? code : QString();
}

void SimulatedCentre::setStampInterval(int ms)
{
    m_stampMs = qMax(0, ms);
    scheduleStamp();
}

void SimulatedCentre::scheduleStamp()
{
    // Stopping first lets an interval of 0 end the stamps, and a changed interval replaces the
    // wait already running.
    m_stampTimer.stop();
    // The wait is drawn evenly from 0.8 to 1.2 times the interval, so 500 ms gives 400 to 600 ms
    // and the stamps do not fall into step with a regular timer.
    if (m_stampMs > 0)
        m_stampTimer.start(int(m_stampMs * (0.8 + 0.4 * m_stampRandom.generateDouble())));
}

void SimulatedCentre::stamp()
{
    const CentreBook::Commodity* c = m_book.commodity(m_watched);
    if (!c)
        return;
    // One step either side of the starting price, the other side each time:
    // every stamp changes the price's text and its place on a chart.
    const double next = m_book.price(c->code) > c->basePrice ? c->basePrice - c->step : c->basePrice + c->step;
    // With a starting price of 100 and a step of 1 the prices run 101, 99, 101 and so on. The
    // trade and the book's new price both come before the quote, because sendQuote reads the
    // price, volume, high and low from there.
    trade(*c, next);
    for (int uid : m_book.setPrice(c->code, next))
        pushUserUpdate(uid);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    sendQuote(*c, quint64(now + kServerTimeShift), QDateTime::fromSecsSinceEpoch(now));
}

bool SimulatedCentre::setSendLog(const QString& path)
{
    if (!m_sendLog.open(path))
        return false;
    // The log looks at its age only when a line is added, so this timer writes out the lines left
    // in the buffer when the quotes pause.
    m_sendLogFlush.start(200);
    return true;
}

void SimulatedCentre::restartWalk()
{
    m_walk.stop();
    m_busyTimer.stop();
    if (m_intervalNs <= 0)
        return;
    if (!m_busy) {
        // QTimer counts whole milliseconds, so the interval is rounded: 1.6 ms runs at 2 ms. The
        // floor of 1 keeps 0.25 ms from becoming 0, which would fire on every pass of the event
        // loop. Only the busy feed below keeps the finer intervals.
        m_walk.start(int(qMax<qint64>(1, (m_intervalNs + 500000) / 1000000)));
        return;
    }
    // Clock and count must start together, since busyTick takes what is due from the time elapsed
    // and subtracts what was sent since the same moment. The first tick is called directly, so the
    // first quote goes out at once.
    m_busyClock.start();
    m_busySent = 0;
    m_busyNext = 0;
    busyTick();
}

void SimulatedCentre::stepPrices()
{
    for (const CentreBook::Commodity& c : m_book.commodities())
        stepPrice(c);
    // The quotes follow only after all prices have moved, so one burst shows a single state of the
    // market.
    sendAllQuotes();
}

void SimulatedCentre::stepPrice(const CentreBook::Commodity& c)
{
    // One price step either way or none, kept within half and one and a
    // half of the starting price; the watched commodity keeps its price (its
    // step is drawn all the same, so the others walk as they would without it).
    const int steps = m_random.bounded(3) - 1;
    // The trade at the unchanged price still adds volume and draws its lots, so the random
    // sequence stays the same for the commodities after this one.
    if (c.code == m_watched) {
        trade(c, m_book.price(c.code));
        return;
    }
    double next = m_book.price(c.code) + steps * c.step;
    next = qBound(c.basePrice * CentreBook::kWalkLow, next, c.basePrice * CentreBook::kWalkHigh);
    trade(c, next);
    // setPrice returns the users whose account figures the new price touched; each is pushed right
    // away, ahead of the quote that shows the price.
    for (int uid : m_book.setPrice(c.code, next))
        pushUserUpdate(uid);
}

void SimulatedCentre::trade(const CentreBook::Commodity& c, double price)
{
    // The upper bound is exclusive, so a trade has 1 to 20 lots.
    const qint32 lots = m_random.bounded(1, 21);
    m_volumes[c.code] += lots;
    // The amount is multiplied in here and divided out again in sendQuote, which gives an average
    // weighted by lots: 2 lots at 10 and 1 lot at 13 average 11.
    m_turnovers[c.code] += price * lots * c.amount;
    m_highs[c.code] = qMax(m_highs.value(c.code), price);
    m_lows[c.code] = qMin(m_lows.value(c.code), price);
}

void SimulatedCentre::busyTick()
{
    const QList<CentreBook::Commodity> commodities = busyCommodities();
    const qint64 count = commodities.size();
    if (count == 0 || m_intervalNs <= 0)
        return;
    // The k-th quote since the clock started is due k / count intervals
    // after it. A late tick sends what is due, each in its own write; one
    // that is more than an interval and more than 50 ms late starts the
    // clock afresh instead of sending the backlog (a short interval is
    // often missed by a millisecond timer; its backlog is a few quotes).
    const qint64 intervalNs = m_intervalNs;
    constexpr qint64 kCatchUpNs = 50 * 1000000;
    // The added 1 is the quote due at time zero. With 4 commodities and an interval of 1000 ms one
    // is due every 250 ms, so after 600 ms the result is 2 + 1 = 3: those of 0, 250 and 500 ms.
    // Multiplying before dividing keeps the fraction that a rounded gap of interval / count would
    // lose.
    qint64 due = m_busyClock.nsecsElapsed() * count / intervalNs + 1;
    // The time from the oldest unsent quote to the latest one due. In the same example with 1 sent
    // and 7 due it is 5 gaps, 1250 ms, and the 6 waiting quotes are more than one round of 4, so
    // the clock restarts. At an interval of 20 ms the same backlog is only 25 ms late and is sent.
    const qint64 behindNs = (due - 1 - m_busySent) * intervalNs / count;
    if (due - m_busySent > count && behindNs > kCatchUpNs) {
        m_busyClock.start();
        m_busySent = 0;
        // One quote is still sent at once after a restart, the one due at the new time zero.
        due = 1;
    }
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QDateTime time = QDateTime::fromSecsSinceEpoch(now);
    for (; m_busySent < due; ++m_busySent) {
        // The commodities take turns in the centre's order.
        const CentreBook::Commodity& c = commodities.at(m_busyNext % int(count));
        // Kept apart from m_busySent, which a fresh clock sets back to 0: after a stall the turn
        // goes on with the next commodity instead of favouring the first ones.
        m_busyNext = (m_busyNext + 1) % int(count);
        stepPrice(c);
        sendQuote(c, quint64(now + kServerTimeShift), time);
    }
    // Rounded up here to whole nanoseconds and below to whole milliseconds, so that the timer aims
    // no earlier than the quote is due; an early tick would find nothing to send. With 3
    // commodities, 1000 ms and 1 sent, the next is due at 333333334 ns, and just after the start
    // the wait is 334 ms. A quote already due gives a wait of 0.
    const qint64 nextNs = (m_busySent * intervalNs + count - 1) / count;
    const qint64 waitNs = qMax<qint64>(0, nextNs - m_busyClock.nsecsElapsed());
    m_busyTimer.start(int((waitNs + 999999) / 1000000));
}

void SimulatedCentre::sendQuote(const CentreBook::Commodity& c, quint64 serverSeconds, const QDateTime& time)
{
    const double last = m_book.price(c.code);
    PriceQuoteRecord q;
    q.last = float(last);
    q.high = float(m_highs.value(c.code, last));
    q.low = float(m_lows.value(c.code, last));
    q.open = float(c.basePrice);
    q.preClose = float(c.basePrice);
    q.volume = m_volumes.value(c.code);
    q.turnover = float(m_turnovers.value(c.code));
    // The depth is made up around the last price: at 100 with a step of 1 the bids are 99, 98 and
    // on down with volumes 5, 10 and on up, the asks 101, 102 and on up with volumes 4, 8 and on
    // up.
    for (int level = 0; level < PriceWire::kLevels; ++level) {
        q.bidPrice[level] = float(last - c.step * (level + 1));
        q.askPrice[level] = float(last + c.step * (level + 1));
        q.bidVolume[level] = 5 * (level + 1);
        q.askVolume[level] = 4 * (level + 1);
    }
    q.seconds = serverSeconds;
    // Read before the send, as the log's times need. Within a burst nothing is written yet, and
    // release replaces this time by that of the common write.
    const qint64 sentNs = QuoteSendLog::nowNs();
    m_price->sendQuote(c.code, q);
    // With no subscriber there is no write to record, so no line is added. The texts are made
    // after the send, so formatting them does not delay the quote.
    if (m_sendLog.isOpen() && m_price->subscribedCount() > 0)
        m_sendLog.add(sentNs, c.code, priceText(m_book, c.code, last), priceText(m_book, c.code, q.bidPrice[0]),
                      priceText(m_book, c.code, q.askPrice[0]));
    // The chart history's live candles follow the same quote.
    const double average = q.volume > 0 ? m_turnovers.value(c.code) / (double(q.volume) * c.amount) : last;
    // Until something has traded the average is the last price, which also keeps the zero volume
    // out of the division.
    m_graph->feedQuote(c.code, last, q.volume, average, time);
}

void SimulatedCentre::sendAllQuotes()
{
    // One reading of the clock serves the whole burst, so its quotes cannot fall on two different
    // seconds.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QDateTime time = QDateTime::fromSecsSinceEpoch(now);
    // Price server and log must be opened for the burst together and closed together: the lines
    // held between the two calls belong to quotes that leave in the one write of endBurst.
    m_price->beginBurst();
    m_sendLog.hold();
    for (const CentreBook::Commodity& c : m_book.commodities())
        sendQuote(c, quint64(now + kServerTimeShift), time);
    // Taken after the quotes are gathered but before endBurst writes them; a later reading could
    // put the logged time after the quote had already reached a screen.
    const qint64 sentNs = QuoteSendLog::nowNs();
    m_price->endBurst();
    m_sendLog.release(sentNs);
}

void SimulatedCentre::reply(int connection, const char* bc, const Json::Value& para, int uid)
{
    m_trade->sendTo(connection, TestTradeServer::reply(QString::fromLatin1(bc), para, uid));
}

void SimulatedCentre::pushUserUpdate(int uid)
{
    // The sessions are keyed by connection, so the user has to be searched for. One who is not
    // logged in matches none and gets no push; load_userinfo brings the figures later.
    for (auto it = m_sessions.constBegin(); it != m_sessions.constEnd(); ++it) {
        if (it.value() == uid)
            reply(it.key(), "update_user", m_book.userInfo(uid), uid);
    }
}

// Answers a request on its own connection. Login comes first because it creates the session the
// others look their user up in. A bc that no branch knows gets no answer.
void SimulatedCentre::onTradeRequest(int connection, const QString& bc, const QString& body)
{
    const JsonReply request = JsonReply::parse(body);
    if (bc == QLatin1String("login")) {
        QString reason;
        // A uid of 0 stands for no user: login returns it together with the reason when it
        // refuses, and a refused login leaves the sessions as they were.
        const int uid = m_book.login(request.toText("loginname"), request.toText("loginpwd"), &reason);
        if (uid == 0) {
            reply(connection, "login", TestTradeServer::loginRefused(reason), 0);
            return;
        }
        // The same user on another open connection is logged out there.
        for (auto it = m_sessions.begin(); it != m_sessions.end();) {
            if (it.key() != connection && it.value() == uid) {
                reply(it.key(), "outoff_user", Json::Value(Json::objectValue), uid);
                // erase returns the entry that follows, so the loop advances by itself only past
                // entries it keeps.
                it = m_sessions.erase(it);
            } else {
                ++it;
            }
        }
        // On a connection that already has a user this replaces the old one, so a second login on
        // the same link changes the account; outoff_user went only to other links.
        m_sessions.insert(connection, uid);
        reply(connection, "login", m_book.loginReply(uid), uid);
        return;
    }

    // A connection without a login has uid 0, and its requests still go on to the book, whose
    // methods must therefore accept a user that does not exist.
    const int uid = m_sessions.value(connection, 0);
    if (bc == QLatin1String("load_userinfo")) {
        reply(connection, "load_userinfo", m_book.userInfo(uid), uid);
    } else if (m_forcedResults.contains(bc)) {
        // Taking the entry makes a forced result good for one request, and the book is not touched
        // by it. login and load_userinfo are answered above and so cannot be forced. A number
        // gives a regular answer with that result code; any other text gives a body of x, which is
        // not JSON, for trying how the client takes a broken reply.
        bool number = false;
        const int code = m_forcedResults.take(bc).toInt(&number);
        const bool order = bc == QLatin1String("add_order") || bc == QLatin1String("del_order");
        if (number) {
            Json::Value para = result(uid, code, request.toText("clidoid"));
            if (order)
                para["orderid"] = Json::UInt(request.toUInt("orderid"));
            m_trade->sendTo(connection, TestTradeServer::reply(bc, para, uid));
        } else {
            m_trade->sendTo(connection, TestTradeServer::reply(bc, QStringLiteral("x"), uid));
        }
    } else if (bc == QLatin1String("add_order")) {
        const int code = m_book.addOrder(uid, request.toText("mmcode"), request.toInt("Isbuy"), request.toInt("number"),
                                         request.toDouble("price"), request.toInt("doadverse"),
                                         request.toInt("matchid"));
        Json::Value para = result(uid, code, request.toText("clidoid"));
        // orderid is 0 whether or not the book took the order, so this reply does not tell the new
        // order's number.
        para["orderid"] = 0;
        reply(connection, "add_order", para, uid);
    } else if (bc == QLatin1String("del_order")) {
        const quint32 id = request.toUInt("orderid");
        const int code = m_book.cancelOrder(uid, id);
        Json::Value para = result(uid, code, QString());
        // The number asked for is handed back on a refusal too, so the client can tell which
        // cancellation the result belongs to.
        para["orderid"] = Json::UInt(id);
        reply(connection, "del_order", para, uid);
    } else if (bc == QLatin1String("update_position")) {
        // A posid chooses the form of the request: with it, loss and profit are set for that one
        // position; without it, only a loss for the user's side of a commodity.
        const int code = request.contains("posid")
            ? m_book.setLossAndProfit(uid, request.toInt("posid"), request.toDouble("loss"), request.toDouble("profit"))
            : m_book.setStopLoss(uid, request.toInt("Isbuy"), request.toText("mmcode"), request.toDouble("loss"));
        reply(connection, "update_position", result(uid, code, QString()), uid);
    } else if (bc == QLatin1String("delivery")) {
        const int code = m_book.deliver(uid, request.toText("mmcode"), request.toInt("Isbuy"), request.toInt("number"));
        reply(connection, "delivery", result(uid, code, request.toText("clidoid")), uid);
    }
}

QByteArray SimulatedCentre::serverList() const
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("SvrConfig"));
    w.writeTextElement(QStringLiteral("version"), serverListVersion());
    // The ports are read from the running servers, which is what makes the list right when they
    // were started on port 0.
    const auto entry = [&](const QString& name, bool withPrice) {
        w.writeStartElement(QStringLiteral("Actual"));
        w.writeTextElement(QStringLiteral("AcName"), name);
        w.writeTextElement(QStringLiteral("Ip"), QString::fromLatin1(kLoopback));
        w.writeTextElement(QStringLiteral("Port"), QString::number(tradePort()));
        w.writeTextElement(QStringLiteral("GraphServer"), QString::fromLatin1(kLoopback));
        w.writeTextElement(QStringLiteral("GraphPort"), QString::number(graphPort()));
        if (withPrice) {
            w.writeTextElement(QStringLiteral("PriceServer"), QString::fromLatin1(kLoopback));
            w.writeTextElement(QStringLiteral("PricePort"), QString::number(pricePort()));
        }
        w.writeEndElement();
    };
    // This first entry stands outside ActualList and names no price server. The two entries in the
    // list differ in name only, so a client choosing either one reaches this same centre.
    entry(realServerName(), false);
    w.writeStartElement(QStringLiteral("ActualList"));
    entry(realServerName(), true);
    entry(simulatedServerName(), true);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

bool SimulatedCentre::writeServerList() const
{
    const QString dir = ConfigFolder::configDir();
    if (!ConfigFolder::ensureExists(dir))
        return false;
    // QSaveFile writes beside the target and replaces it at commit, so a failed write leaves the
    // old list whole; commit also reports an error of the write before it. The name is joined
    // without a separator, so configDir has to end in one.
    QSaveFile file(dir + QStringLiteral("SvrConfig.xml"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(serverList());
    return file.commit();
}

// Picks the answer by exact path, and within dataupdate.ashx by its flag. Whatever matches no
// branch, an unknown flag included, ends at the 404 at the bottom. The payment gateway calls this
// as well for the price details.
CentreHttp::Reply SimulatedCentre::page(const QUrl& url)
{
    const QUrlQuery query(url);
    const QString path = url.path();
    CentreHttp::Reply reply;
    if (path == QLatin1String("/WinForm/CurrencyList.aspx")) {
        const QString name = query.queryItemValue(QStringLiteral("logname"), QUrl::FullyDecoded);
        const QString pwd = query.queryItemValue(QStringLiteral("pwd"), QUrl::FullyDecoded);
        QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"><meta http-equiv=\"refresh\" content=\"5\">"
                                      "<title>资金信息</title></head><body style=\"font-family:sans-serif\">");
        const CentreBook::User* user = m_book.userByName(name);
        // An unknown name and a wrong credential get the same notice, with status 200. The test
        // for a null user must come first, as the other branch reads through the pointer.
        if (!user || !m_book.pageCredentialMatches(name, pwd)) {
            html += QStringLiteral("<p>请先登录交易系统。</p>");
        } else {
            const Json::Value info = const_cast<CentreBook&>(m_book).userInfo(user->uid);
            const double balance = info["price"].asDouble();
            const double positions = info["positionsfreezing"].asDouble();
            const double orders = info["orderfreezing"].asDouble();
            // The link first, where it shows without scrolling.
            QUrlQuery history;
            // addQueryItem takes its values as percent-encoded already, so a literal percent sign
            // must be escaped first or it would be read back as part of an escape.
            history.addQueryItem(QStringLiteral("logname"), QString::fromLatin1(QUrl::toPercentEncoding(name)));
            history.addQueryItem(QStringLiteral("pwd"), QString::fromLatin1(QUrl::toPercentEncoding(pwd)));
            // The ampersand between the two parameters stands inside an HTML attribute and has to
            // be escaped once more for it.
            html += QStringLiteral("<p><a id=\"history\" href=\"/WinForm/HCurrencyList.aspx?%1\">纪念币历史</a></p>")
                        .arg(history.query(QUrl::FullyEncoded).toHtmlEscaped());
            html += QStringLiteral("<h3>%1 的资金</h3><table border=\"1\" cellpadding=\"4\" style=\"border-collapse:collapse\">")
                        .arg(user->realName.toHtmlEscaped());
            html += QStringLiteral("<tr><td>账户余额</td><td>%1</td></tr>").arg(money(balance));
            html += QStringLiteral("<tr><td>持仓占用</td><td>%1</td></tr>").arg(money(positions));
            html += QStringLiteral("<tr><td>委托冻结</td><td>%1</td></tr>").arg(money(orders));
            // What is left after both holds: a balance of 1000 with 200 in positions and 50 in
            // orders leaves 750.00.
            html += QStringLiteral("<tr><td>可用资金</td><td>%1</td></tr></table>").arg(money(balance - positions - orders));
            html += QStringLiteral("<h3>商品行情</h3><table border=\"1\" cellpadding=\"4\" style=\"border-collapse:collapse\">"
                                   "<tr><th>代码</th><th>名称</th><th>最新价</th></tr>");
            for (const CentreBook::Commodity& c : m_book.commodities())
                html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                            .arg(c.code, c.name, QString::number(m_book.price(c.code), 'f', c.precision));
            html += QStringLiteral("</table>");
            // The serial rises with each page served, and the page reloads every five seconds, so
            // the cookie keeps changing: demo-7 is followed by demo-8. The name is
            // percent-encoded, as a semicolon or line break in it would end the value early.
            reply.headers = QByteArray("Set-Cookie: ") + kSessionCookie + '=' + QUrl::toPercentEncoding(name) + '-'
                + QByteArray::number(++m_sessionSerial) + "; Path=/\r\n";
        }
        reply.body = (html + QStringLiteral("</body></html>")).toUtf8();
        return reply;
    }
    // The trade tool bar's history pages: a page naming what it lists and
    // whose records they are, for a user whose page credential matches. The
    // order history lists every order the book took, newest first, with
    // what became of it; the delivery history every delivery; the others
    // have no records here.
    static const struct
    {
        const char* path;
        const char* title;
    } kHistoryPages[] = {
        {"/Winform/hdorderlist.aspx", "委托历史"},        {"/Winform/CanelHDOrderList.aspx", "撤单历史"},
        {"/Winform/horderlist.aspx", "成交历史"},         {"/WinForm/HFundFlow.aspx", "出入金"},
        {"/Winform/InterestList.aspx", "仓息收取"},       {"/WinForm/HDeliveryList.aspx", "交收历史"},
        {"/WinForm/HCurrencyList.aspx", "纪念币历史"},
    };
    for (const auto& history : kHistoryPages) {
        if (path != QLatin1String(history.path))
            continue;
        const QString name = query.queryItemValue(QStringLiteral("logname"), QUrl::FullyDecoded);
        const QString pwd = query.queryItemValue(QStringLiteral("pwd"), QUrl::FullyDecoded);
        const QString title = QString::fromUtf8(history.title);
        QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                                      "<body style=\"font-family:sans-serif\"><h3>%1</h3>")
                           .arg(title);
        const CentreBook::User* user = m_book.userByName(name);
        if (!user || !m_book.pageCredentialMatches(name, pwd))
            html += QStringLiteral("<p>请先登录交易系统。</p>");
        else
            html += QStringLiteral("<p>%1 (%2)</p>").arg(user->realName.toHtmlEscaped(), name.toHtmlEscaped())
                    + historyList(m_book, path, *user);
        reply.body = (html + QStringLiteral("</body></html>")).toUtf8();
        return reply;
    }
    if (path == QLatin1String("/ajaxhandler/tradecount.ashx")) {
        reply.contentType = "text/plain; charset=utf-8";
        reply.body = m_book.orderCountReply(query.queryItemValue(QStringLiteral("logname"), QUrl::FullyDecoded),
                                            query.queryItemValue(QStringLiteral("mcode"), QUrl::FullyDecoded));
        return reply;
    }
    // Sets what onTradeRequest answers to the next request of kind bc, add_order when none is
    // named. bc=delivery with code=5 makes the next delivery answer 5 without reaching the book. A
    // second call before that request replaces the first, and an empty code takes it back.
    if (path == QLatin1String("/centre/orderresult")) {
        reply.contentType = "text/plain; charset=utf-8";
        const QString bc = query.hasQueryItem(QStringLiteral("bc")) ? query.queryItemValue(QStringLiteral("bc"))
                                                                     : QStringLiteral("add_order");
        const QString code = query.queryItemValue(QStringLiteral("code")).trimmed();
        if (code.isEmpty())
            m_forcedResults.remove(bc);
        else
            m_forcedResults.insert(bc, code);
        reply.body = code.isEmpty() ? "cleared" : "next " + bc.toUtf8() + " answers " + code.toUtf8();
        return reply;
    }
    if (path == QLatin1String("/ajaxhandler/dataupdate.ashx")) {
        reply.contentType = "text/plain; charset=utf-8";
        const QString flag = query.queryItemValue(QStringLiteral("flag"));
        if (flag == QLatin1String("21")) {
            // A script object literal, as the centre's own server writes it:
            // bare keys, single-quoted texts.
            QByteArray list = "{AfficeList:[";
            for (const Notice& n : kNotices) {
                if (n.id != kNotices[0].id)
                    list += ',';
                list += "{acid:" + QByteArray::number(n.id) + ",actitle:'" + QByteArray(n.title) + "'}";
            }
            reply.body = list + "]}";
            return reply;
        }
        if (flag == QLatin1String("23")) {
            // The book's verdict is a single character, which goes between the quotes as it is.
            const char result = m_book.changePassword(query.queryItemValue(QStringLiteral("logname"), QUrl::FullyDecoded),
                                                      query.queryItemValue(QStringLiteral("oldpwd"), QUrl::FullyDecoded),
                                                      query.queryItemValue(QStringLiteral("newpwd"), QUrl::FullyDecoded));
            reply.body = QByteArray("{\"result\":\"") + result + "\"}";
            return reply;
        }
        if (flag == QLatin1String("17")) {
            const QString name = query.queryItemValue(QStringLiteral("uname"), QUrl::FullyDecoded);
            QString password;
            // Without a name no account is opened: logname then carries the text for unassigned
            // and logpwd is empty. Otherwise openSimulatedAccount fills password, so it has to run
            // before the reply is put together.
            const QString login = name.isEmpty() ? QStringLiteral("未分配") : m_book.openSimulatedAccount(name, &password);
            reply.body = "{\"logname\":\"" + login.toUtf8() + "\",\"logpwd\":\"" + password.toUtf8() + "\"}";
            return reply;
        }
        if (flag == QLatin1String("22")) {
            // A missing or malformed id becomes 0, which no notice has, so the loop finds nothing
            // and the reply keeps its form with both texts empty.
            const int id = query.queryItemValue(QStringLiteral("id")).toInt();
            for (const Notice& n : kNotices) {
                if (n.id == id) {
                    // Bare keys too, so the texts follow the markers acbody:" and acedittime:".
                    reply.body = "{acbody:\"" + QByteArray(n.body) + "\",acedittime:\"" + QByteArray(n.time) + "\"}";
                    return reply;
                }
            }
            reply.body = "{acbody:\"\",acedittime:\"\"}";
            return reply;
        }
    }
    if (path == QLatin1String(kPriceDetailPath)) {
        // The price details of one commodity: its levels around the asked price.
        const QString name = query.queryItemValue(QStringLiteral("logname"), QUrl::FullyDecoded);
        const QString code = query.queryItemValue(QStringLiteral("mcode"), QUrl::FullyDecoded);
        const CentreBook::Commodity* c = m_book.commodity(code);
        QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>详细</title></head>"
                                      "<body style=\"font-family:sans-serif\">");
        // An unknown commodity gets the same notice as a wrong credential.
        if (!c || !m_book.pageCredentialMatches(name, query.queryItemValue(QStringLiteral("pwd"), QUrl::FullyDecoded))) {
            html += QStringLiteral("<p>请先登录交易系统。</p>");
        } else {
            // A missing or unreadable price counts as 0, and the table is then built around 0.
            const double price = query.queryItemValue(QStringLiteral("price")).toDouble();
            html += QStringLiteral("<h3>%1 (%2) 报价 %3</h3><table border=\"1\" cellpadding=\"4\">")
                        .arg(c->name.toHtmlEscaped(), c->code.toHtmlEscaped(), money(price));
            // Seven rows from the highest price down: with a price of 100 and a step of 0.5 they
            // run from 101.50, the third ask, over 100.00 to 98.50, the third bid.
            for (int level = 3; level >= -3; --level)
                html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                            .arg(level > 0 ? QStringLiteral("卖%1").arg(level) : level < 0 ? QStringLiteral("买%1").arg(-level) : QStringLiteral("报价"),
                                 money(price + level * c->step));
            html += QStringLiteral("</table>");
        }
        reply.body = (html + QStringLiteral("</body></html>")).toUtf8();
        return reply;
    }
    reply.status = 404;
    reply.body = "not found";
    return reply;
}

namespace {
// A query value of a bank gateway's page: percent escapes of GBK bytes.
QString gbkQueryValue(const QUrl& url, const QString& key)
{
    // QUrlQuery would decode the escapes as UTF-8 and spoil GBK text, so the still encoded query
    // is split by hand and its values go from escapes to bytes to text. The split is at the first
    // equals sign, so a value may hold more of them. The first item of that name wins; a missing
    // one gives an empty string, as an empty value does.
    for (const QByteArray& item : url.query(QUrl::FullyEncoded).toLatin1().split('&')) {
        const int equals = item.indexOf('=');
        if (equals > 0 && QByteArray::fromPercentEncoding(item.left(equals)) == key.toLatin1())
            return Gbk::toUnicode(QByteArray::fromPercentEncoding(item.mid(equals + 1)));
    }
    return QString();
}
}

// Recomputes the macs from the other values of the same request and reports whether they match. It
// only shows the outcome: no balance in the book changes. The 404 for an unknown path is what
// sends the payment gateway on to the listing pages.
CentreHttp::Reply SimulatedCentre::gatewayPage(const QUrl& url)
{
    const auto value = [&url](const char* key) { return gbkQueryValue(url, QString::fromLatin1(key)); };
    // An MD5 in hex has 32 characters, so a length of 32 takes the whole digest and 16 its first
    // half.
    const auto mac = [](const QString& text, int length) { return md5HexLower(text).left(length); };
    const QString path = url.path();
    QString what;
    bool valid = false;
    if (path == QLatin1String("/Paiement.aspx")) {
        what = value("type") == QLatin1String("I") ? QStringLiteral("入金") : QStringLiteral("出金");
        valid = value("macs") == mac(value("mkt") + value("bktype") + value("lgid") + value("amount") + value("type"), 32)
            && value("tradeTmac") == mac(value("tradeT"), 32);
        what += QStringLiteral(" %1 元，用户 %2").arg(value("amount"), value("lgid"));
    } else if (path == QLatin1String("/OrderApply.aspx")) {
        what = value("orderType") == QLatin1String("I") ? QStringLiteral("入金") : QStringLiteral("出金");
        // Here each value has its own mac, cut to 16 characters. The keys are case-sensitive: this
        // page spells lgId where the one above spells lgid.
        valid = value("rtmac") == mac(value("rTime"), 16) && value("lgmac") == mac(value("lgId"), 16)
            && value("otypemac") == mac(value("orderType"), 16) && value("oamountmac") == mac(value("oamount"), 16);
        what += QStringLiteral(" %1 元，用户 %2").arg(value("oamount"), value("lgId"));
    } else if (path == QLatin1String("/SignUpReq.aspx") || path == QLatin1String("/SignOffReq.aspx")) {
        what = path == QLatin1String("/SignUpReq.aspx") ? QStringLiteral("签约") : QStringLiteral("解约");
        // The names lgmac and rtmac are those of the order page, but here they hold the full 32
        // characters, so the two checks cannot be shared as they stand.
        valid = value("lgmac") == mac(value("lgId"), 32) && value("rtmac") == mac(value("rTime"), 32);
        what += QStringLiteral("，用户 %1").arg(value("lgId"));
    } else {
        CentreHttp::Reply missing;
        missing.status = 404;
        missing.body = "not found";
        return missing;
    }
    CentreHttp::Reply reply;
    // A failed check also comes with status 200; only the heading tells the difference. The second
    // text holds values from the request and is escaped for that reason.
    reply.body = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>银行网关</title></head><body><h3>%1</h3><p>%2</p></body></html>")
                     .arg(valid ? QStringLiteral("申请已受理") : QStringLiteral("校验失败"), what.toHtmlEscaped())
                     .toUtf8();
    return reply;
}

CentreHttp::Reply SimulatedCentre::listingPage(const QUrl& url) const
{
    const QUrlQuery query(url);
    const QString path = url.path();
    CentreHttp::Reply reply;
    reply.contentType = "text/plain; charset=utf-8";
    if (path == QLatin1String("/ajaxhandler/dataupdate.ashx") && query.queryItemValue(QStringLiteral("flag")) == "26") {
        // Every commodity is offered by someone, every other one also wanted.
        Json::Value list(Json::arrayValue);
        // An unknown user gets an empty MList rather than an error.
        if (m_book.userByName(query.queryItemValue(QStringLiteral("logname"), QUrl::FullyDecoded))) {
            for (const CentreBook::Commodity& c : m_book.commodities()) {
                // An even id gives both types, an odd id type 0 alone.
                for (int type = 0; type <= (c.id % 2 == 0 ? 1 : 0); ++type) {
                    Json::Value item(Json::objectValue);
                    // The type fits into the last digit, so ids stay distinct: commodity 12 gives
                    // 120 and 121. At a price of 100 they are listed at 102 and 98.
                    item["GMEId"] = c.id * 10 + type;
                    item["GMEName"] = c.name.toStdString();
                    item["GMEDPrice"] = m_book.price(c.code) * (type == 0 ? 1.02 : 0.98);
                    item["GMEType"] = type;
                    list.append(item);
                }
            }
        }
        Json::Value body(Json::objectValue);
        body["MList"] = list;
        // FastWriter ends its text with a newline, which trimmed takes off.
        reply.body = QByteArray::fromStdString(Json::FastWriter().write(body)).trimmed();
        return reply;
    }
    if (path == QLatin1String("/ajaxhandler/pricebars.ashx")) {
        // 120 bars of the period, newest first, walking back from the price.
        static const QMap<QString, qint64> kSeconds{{"M1", 60}, {"M5", 300}, {"M15", 900}, {"M30", 1800},
                                                    {"H1", 3600}, {"H4", 14400}, {"D1", 86400}, {"W1", 604800},
                                                    {"MN", 2592000}};
        const QString code = query.queryItemValue(QStringLiteral("mcode"), QUrl::FullyDecoded);
        // A period not in the table counts as one minute.
        const qint64 step = kSeconds.value(query.queryItemValue(QStringLiteral("period")), 60);
        const CentreBook::Commodity* c = m_book.commodity(code);
        Json::Value bars(Json::arrayValue);
        if (c) {
            // Whole-number division cuts the time down to the start of its bar: with a step of
            // 300, second 1000 becomes 900.
            const qint64 now = QDateTime::currentSecsSinceEpoch() / step * step;
            double close = m_book.price(code);
            for (int i = 0; i < 120; ++i) {
                // The offsets go -2, 0, 2, -1, 1 price steps and repeat; they add up to zero, so
                // the series returns to its level every five bars and does not drift. No random
                // number is drawn, so asking for bars leaves the price walk as it was.
                const double open = close + c->step * ((i * 7) % 5 - 2);
                Json::Value bar(Json::objectValue);
                bar["time"] = QDateTime::fromSecsSinceEpoch(now - i * step)
                                  .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
                bar["code"] = code.toStdString();
                bar["name"] = c->name.toStdString();
                bar["firstPrice"] = open;
                bar["lastPrice"] = close;
                bar["maxPrice"] = qMax(open, close) + c->step;
                bar["minPrice"] = qMin(open, close) - c->step;
                bars.append(bar);
                // The next bar made is the earlier one, and it closes where this one opens, which
                // leaves no gaps between bars.
                close = open;
            }
        }
        Json::Value body(Json::objectValue);
        body["npcode"] = code.toStdString();
        body["para"] = bars;
        reply.body = QByteArray::fromStdString(Json::FastWriter().write(body)).trimmed();
        return reply;
    }
    if (path == QLatin1String("/MerOperate/ApOrder.aspx") || path == QLatin1String("/MerOperate/ApMer.aspx")) {
        // Escaped on reading, as both texts below put it into the page unchanged.
        const QString name = query.queryItemValue(QStringLiteral("logname"), QUrl::FullyDecoded).toHtmlEscaped();
        const QString text = path.endsWith(QLatin1String("ApMer.aspx"))
            ? QStringLiteral("%1 申请上架商品").arg(name)
            : QStringLiteral("%1 查看挂牌商品 %2").arg(name, query.queryItemValue(QStringLiteral("gid")).toHtmlEscaped());
        reply.contentType = "text/html; charset=utf-8";
        reply.body = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>供求</title></head><body><p>%1</p></body></html>")
                         .arg(text)
                         .toUtf8();
        return reply;
    }
    reply.status = 404;
    reply.body = "not found";
    return reply;
}

CentreHttp::Reply SimulatedCentre::updatePage(const QUrl& url) const
{
    // The links lead back to this same server on the port it really got, so a client stays within
    // the centre when it follows them.
    const QString base = QStringLiteral("http://%1:%2/newkelmar/").arg(QLatin1String(kLoopback)).arg(updatePort());
    const QString path = url.path();
    CentreHttp::Reply reply;
    // This type stays for the installer; the two XML branches set their own.
    reply.contentType = "application/octet-stream";
    if (path == QLatin1String("/newkelmar/version.xml")) {
        QXmlStreamWriter w(&reply.body);
        w.setAutoFormatting(true);
        w.writeStartDocument();
        w.writeStartElement(QStringLiteral("update"));
        // The version offered is the one this program was built with, so a client of the same
        // version finds nothing newer.
        w.writeTextElement(QStringLiteral("check"), QStringLiteral("%1.%2.%3.%4")
                                                        .arg(ProductVersion::kMajor)
                                                        .arg(ProductVersion::kMinor)
                                                        .arg(ProductVersion::kPatch)
                                                        .arg(ProductVersion::kTweak));
        w.writeTextElement(QStringLiteral("setupUrl"), base + QStringLiteral("Setup.exe"));
        w.writeTextElement(QStringLiteral("serverVersion"), serverListVersion());
        w.writeTextElement(QStringLiteral("serverPath"), base + QStringLiteral("SvrConfig.xml"));
        w.writeEndElement();
        w.writeEndDocument();
        reply.contentType = "text/xml; charset=utf-8";
    } else if (path == QLatin1String("/newkelmar/SvrConfig.xml")) {
        // The same text that writeServerList puts into the client's folder, made anew for each
        // request.
        reply.body = serverList();
        reply.contentType = "text/xml; charset=utf-8";
    } else if (path == QLatin1String("/newkelmar/Setup.exe")) {
        // The centre has no real installer: a script that says so.
        reply.body = "#!/bin/sh\necho 'OrvoCentre: simulated installer, nothing to install.'\n";
    } else {
        reply.status = 404;
        reply.body = "not found";
    }
    return reply;
}
