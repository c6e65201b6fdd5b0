/*
 * Keeps the simulated centre's accounts, commodities and latest prices in memory and answers trade
 * requests from them. addOrder() checks an order, records it and either fills it at the latest
 * price or leaves it resting; setPrice() later fills the resting orders that a new price reaches
 * and closes positions at their stop-loss or take-profit. Orders from both go through fill(),
 * which charges the fee and changes the positions. Money held back for positions and orders is not
 * taken off the balance but summed afresh when needed, so a cancelled order needs no refund.
 * loginReply() and userInfo() turn the same state into JSON.
 */
#include "CentreBook.h"

#include "DigestForms.h"
#include "GbkText.h"

#include <cmath>

namespace {

// Times are stored as text in this format and read back with it in orderCountReply(), so writing
// and parsing have to change together.
const char kTimeFormat[] = "yyyy-MM-dd hh:mm:ss";

// Text values travel as GBK bytes on the trade link.
Json::Value text(const QString& value)
{
    const QByteArray bytes = Gbk::fromUnicode(value);
    return Json::Value(bytes.constData(), bytes.constData() + bytes.size());
}

// A margin or fee under its mode: 0 is an amount per lot, 100 a percentage of the goods' value,
// 1000 a per mille of it. A rate of 600 in mode 0 gives 1200 for 2 lots whatever the price; a rate
// of 0.6 in mode 1000 gives 2.76 on a value of 4600. An unknown mode costs nothing.
double byMode(int mode, double rate, double value, int lots)
{
    switch (mode) {
    case 0:
        return rate * lots;
    case 100:
        return rate * value / 100.0;
    case 1000:
        return rate * value / 1000.0;
    default:
        return 0.0;
    }
}

// Whether a limit order can be filled at this price; an equal price counts. With the price at 460,
// a buy limit of 460.5 fills and a sell limit of 460.5 waits.
bool crosses(bool isBuy, double limit, double price)
{
    return isBuy ? limit >= price : limit <= price;
}

}

CentreBook::CentreBook(int commodities) : m_commodities(listedCommodities(commodities)), m_users(defaultUsers())
{
    // The index maps a code to its place in m_commodities, so that list must keep its order from
    // here on. The latest price starts at the base price, which lets orders be taken before the
    // first setPrice().
    for (int i = 0; i < m_commodities.size(); ++i) {
        m_prices.insert(m_commodities.at(i).code, m_commodities.at(i).basePrice);
        m_commodityIndex.insert(m_commodities.at(i).code, i);
    }
}

QList<CentreBook::User> CentreBook::defaultUsers()
{
    struct Row
    {
        int uid;
        const char* loginName;
        const char* password;
        const char* realName;
        const char* bankCard;
        double balance;
    };
    static const Row rows[] = {
        {1001, "demo", "123456", "张三", "6222020000000001", 1000000.0},
        {1002, "trader", "888888", "李四", "6222020000000002", 200000.0},
        {1003, "test", "111111", "王五", "6222020000000003", 5000.0},
    };
    QList<User> users;
    for (const Row& row : rows) {
        User user;
        user.uid = row.uid;
        user.loginName = QString::fromUtf8(row.loginName);
        user.password = QString::fromUtf8(row.password);
        user.passwordDigest = md5HexDashed(user.password);
        user.realName = QString::fromUtf8(row.realName);
        user.bankCard = QString::fromUtf8(row.bankCard);
        user.balance = row.balance;
        users << user;
    }
    return users;
}

QList<CentreBook::Commodity> CentreBook::defaultCommodities()
{
    struct Row
    {
        const char* code;
        const char* name;
        int market;
        double base;
        double step;
        int precision;
        int marginMode;
        double margin;
        int feeMode;
        double fee;
    };
    // Silver: margin a percentage, fee per mille. Copper: both per lot.
    static const Row rows[] = {
        {"kmAg100", "白银100克", 1, 460.0, 0.5, 1, 100, 10.0, 1000, 0.6},
        {"kmAg500a", "白银500克", 1, 2300.0, 1.0, 0, 100, 10.0, 1000, 0.6},
        {"kmAg1000", "白银1千克", 1, 4600.0, 1.0, 0, 100, 10.0, 1000, 0.6},
        {"kmAg2000", "白银2千克", 1, 9200.0, 2.0, 0, 100, 10.0, 1000, 0.6},
        {"kmAg5000", "白银5千克", 1, 23000.0, 5.0, 0, 100, 10.0, 1000, 0.6},
        {"Cu100KG", "铜100千克", 2, 5100.0, 5.0, 0, 0, 600.0, 0, 5.0},
        {"Cu1T", "铜1吨", 2, 51000.0, 10.0, 0, 0, 6000.0, 0, 50.0},
        {"Cu5T", "铜5吨", 2, 255000.0, 50.0, 0, 0, 30000.0, 0, 250.0},
    };
    QList<Commodity> list;
    int id = 1;
    for (const Row& row : rows) {
        Commodity c;
        c.code = QString::fromLatin1(row.code);
        c.name = QString::fromUtf8(row.name);
        // Ids count from 1 in row order and go out to the client as "mpid"; listedCommodities()
        // carries on from the last one, so moving a row renumbers the commodities.
        c.id = id++;
        c.market = row.market;
        c.basePrice = row.base;
        c.step = row.step;
        c.precision = row.precision;
        c.marginMode = row.marginMode;
        c.margin = row.margin;
        c.feeMode = row.feeMode;
        c.fee = row.fee;
        c.span = row.step * kStopSpanSteps;
        list << c;
    }
    return list;
}

// The fixed commodities come back whole even when count is smaller; generated ones fill up to
// count. They depend on nothing but the id, so each run lists the same: id 9 takes kSteps[3] (step
// 5, no decimals), gets the code Gx009, market 2 and the base price 5 * (1000 + 3573) = 22865.
QList<CentreBook::Commodity> CentreBook::listedCommodities(int count)
{
    QList<Commodity> list = defaultCommodities();
    // Price steps and their decimals, taken in turn.
    static const struct
    {
        double step;
        int precision;
    } kSteps[] = {{1.0, 0}, {0.5, 1}, {0.05, 2}, {5.0, 0}, {0.1, 1}, {0.01, 2}};
    constexpr int kKinds = int(sizeof(kSteps) / sizeof(kSteps[0]));
    for (int id = list.size() + 1; id <= count; ++id) {
        const auto& kind = kSteps[id % kKinds];
        Commodity c;
        c.code = QStringLiteral("Gx%1").arg(id, 3, 10, QLatin1Char('0'));
        c.name = QStringLiteral("模拟品%1").arg(id, 3, 10, QLatin1Char('0'));
        c.id = id;
        c.market = 1 + id % 2;
        // Between 1 000 and 8 000 steps, so the walk's band of half to one
        // and a half of it holds hundreds of steps either way.
        c.step = kind.step;
        c.basePrice = kind.step * (1000 + (id * 397) % 7000);
        c.precision = kind.precision;
        c.marginMode = 100;
        c.margin = 10.0;
        c.feeMode = 1000;
        c.fee = 0.6;
        c.span = c.step * kStopSpanSteps;
        list << c;
    }
    return list;
}

// The pointer leads into m_commodities and is null for a code that is not listed.
const CentreBook::Commodity* CentreBook::commodity(const QString& code) const
{
    const auto at = m_commodityIndex.constFind(code);
    return at == m_commodityIndex.constEnd() ? nullptr : &m_commodities.at(at.value());
}

QStringList CentreBook::codes() const
{
    QStringList list;
    for (const Commodity& c : m_commodities)
        list << c.code;
    return list;
}

// The pointer leads into m_users, so do not hold it across openSimulatedAccount(), which appends
// to that list. Null when no account has the uid.
CentreBook::User* CentreBook::user(int uid)
{
    for (User& u : m_users) {
        if (u.uid == uid)
            return &u;
    }
    return nullptr;
}

const CentreBook::User* CentreBook::userByName(const QString& loginName) const
{
    for (const User& u : m_users) {
        if (u.loginName == loginName)
            return &u;
    }
    return nullptr;
}

// Returns the uid, or 0 with *reason filled in; on success *reason is left alone. The password may
// arrive as its digest or as plain text, which is why it is compared both as it stands and after
// hashing.
int CentreBook::login(const QString& loginName, const QString& loginPassword, QString* reason) const
{
    const User* u = userByName(loginName);
    if (!u) {
        *reason = QStringLiteral("用户不存在");
        return 0;
    }
    if (loginPassword != u->passwordDigest && md5HexDashed(loginPassword) != u->passwordDigest) {
        *reason = QStringLiteral("密码错误");
        return 0;
    }
    return u->uid;
}

// The credential is the digest of the login name followed by the stored password digest, so a
// password change makes earlier credentials fail.
bool CentreBook::pageCredentialMatches(const QString& loginName, const QString& credential) const
{
    const User* u = userByName(loginName);
    return u && credential == md5HexDashed(u->loginName + u->passwordDigest);
}

// Answers 'T' when changed, 'B' for a wrong old digest and 'A' for an unknown account or an empty
// new digest; the empty digest is tested before the old one. login() and pageCredentialMatches()
// compare with passwordDigest, so the change counts from their next call.
char CentreBook::changePassword(const QString& loginName, const QString& oldDigest, const QString& newDigest)
{
    for (User& u : m_users) {
        if (u.loginName != loginName)
            continue;
        if (newDigest.isEmpty())
            return 'A';
        if (oldDigest != u.passwordDigest)
            return 'B';
        u.passwordDigest = newDigest;
        return 'T';
    }
    return 'A';
}

QString CentreBook::openSimulatedAccount(const QString& realName, QString* password)
{
    int uid = 0;
    for (const User& u : m_users)
        uid = qMax(uid, u.uid);
    User user;
    // One above the highest uid in use: after the three default users the first new account is
    // 1004, named sim1004.
    user.uid = uid + 1;
    user.loginName = QStringLiteral("sim%1").arg(user.uid);
    // The remainder lies between 0 and 899999, so adding 100000 gives six digits without a leading
    // zero. It follows from the uid alone, so a repeated run gives the same password.
    user.password = QString::number(100000 + (user.uid * 7919) % 900000);
    user.passwordDigest = md5HexDashed(user.password);
    user.realName = realName;
    user.balance = 1000000.0;
    m_users << user;
    *password = user.password;
    return user.loginName;
}

// An unknown uid yields an empty object, without even "rst".
Json::Value CentreBook::loginReply(int uid) const
{
    Json::Value para(Json::objectValue);
    // user() is not a const method; the cast is sound because the account is merely read here.
    // userInfo() does the same.
    const User* u = const_cast<CentreBook*>(this)->user(uid);
    if (!u)
        return para;
    para["rst"] = "T";
    // Both values go into one arg() call, so a "%2" inside the name would not be taken for the
    // card's place.
    para["reason"] = text(QStringLiteral("%1,%2,0,0").arg(u->realName, u->bankCard));
    para["uid"] = u->uid;
    Json::Value merlist(Json::arrayValue);
    for (const Commodity& c : m_commodities) {
        Json::Value m(Json::objectValue);
        m["mpid"] = c.id;
        m["mpcode"] = text(c.code);
        m["mpname"] = text(c.name);
        m["mpamount"] = c.amount;
        m["mpstrp"] = c.basePrice;
        m["mpycp"] = c.basePrice;
        m["mpmart"] = c.market;
        m["mpstopcount"] = 0;
        m["mpprecision"] = c.precision;
        m["mpulcale"] = 100;
        m["mpupdecLine"] = 10.0;
        m["mppicstep"] = c.step;
        m["ucglmcale"] = c.marginMode;
        m["ucglmargin"] = c.margin;
        m["ucgldccalebuy"] = c.feeMode;
        m["ucgldealcostbuy"] = c.fee;
        m["ucgldccalesell"] = c.feeMode;
        m["ucgldealcostsell"] = c.fee;
        m["mpdiff"] = 0.0;
        m["mpxchange"] = 1.0;
        m["span"] = c.span;
        merlist.append(m);
    }
    para["merlist"] = merlist;
    Json::Value martlist(Json::arrayValue);
    // These ids have to match the market numbers the commodities carry, 1 and 2, in the fixed rows
    // and in the generated ones alike.
    const QList<QPair<int, QString>> markets{{1, QStringLiteral("白银市场")}, {2, QStringLiteral("铜市场")}};
    for (const auto& market : markets) {
        Json::Value m(Json::objectValue);
        m["mtid"] = market.first;
        m["mtname"] = text(market.second);
        m["mttype"] = 0;
        martlist.append(m);
    }
    para["martlist"] = martlist;
    return para;
}

// For an unknown uid the reply keeps its full shape: status 0, zero amounts and two empty lists.
Json::Value CentreBook::userInfo(int uid) const
{
    Json::Value para(Json::objectValue);
    const User* u = const_cast<CentreBook*>(this)->user(uid);
    para["user"] = uid;
    para["status"] = u ? 1 : 0;
    para["price"] = u ? u->balance : 0.0;
    para["outfreezing"] = 0.0;
    para["orderfreezing"] = u ? frozenByOrders(*u) : 0.0;
    para["positionsfreezing"] = u ? frozenByPositions(*u) : 0.0;
    // Created as arrays up front, so an account without positions or orders sends [] and not null.
    Json::Value positions(Json::arrayValue);
    Json::Value orders(Json::arrayValue);
    if (u) {
        for (const Position& p : u->positions) {
            Json::Value v(Json::objectValue);
            v["id"] = p.id;
            v["Isbuy"] = p.isBuy;
            v["mmcode"] = text(p.code);
            v["price"] = p.price;
            v["number"] = p.lots;
            v["loss"] = p.loss;
            v["time"] = text(p.time);
            positions.append(v);
        }
        for (const Order& o : u->orders) {
            Json::Value v(Json::objectValue);
            v["id"] = o.id;
            v["price"] = o.price;
            v["ip"] = "127.0.0.1";
            v["user"] = o.user;
            v["mmcode"] = text(o.code);
            v["time"] = text(o.time);
            v["isbuy"] = o.isBuy ? 1 : 0;
            v["number"] = o.lots;
            // An order is filled whole or not at all, so the lots still open equal the lots
            // ordered.
            v["oddnumber"] = o.lots;
            v["adverse"] = o.kind;
            v["matchid"] = o.matchid;
            v["modetype"] = 0;
            v["udtype"] = 0;
            orders.append(v);
        }
    }
    para["positionlist"] = positions;
    para["orderlist"] = orders;
    return para;
}

// The fixed time, when one is set, replaces the system clock, so that recorded times can be
// repeated exactly.
QString CentreBook::now() const
{
    return (m_fixedNow.isValid() ? m_fixedNow : QDateTime::currentDateTime()).toString(QLatin1String(kTimeFormat));
}

double CentreBook::marginOf(const Commodity& c, double price, int lots) const
{
    return byMode(c.marginMode, c.margin, price * lots * c.amount, lots);
}

double CentreBook::feeOf(const Commodity& c, double price, int lots) const
{
    return byMode(c.feeMode, c.fee, price * lots * c.amount, lots);
}

// Margin is reckoned at each position's opening price, so it stays the same while the market
// moves.
double CentreBook::frozenByPositions(const User& u) const
{
    double sum = 0.0;
    for (const Position& p : u.positions) {
        if (const Commodity* c = commodity(p.code))
            sum += marginOf(*c, p.price, p.lots);
    }
    return sum;
}

// Opening orders (kind 0) hold back margin and fee at their limit price; closing orders hold back
// nothing.
double CentreBook::frozenByOrders(const User& u) const
{
    double sum = 0.0;
    for (const Order& o : u.orders) {
        const Commodity* c = commodity(o.code);
        if (c && o.kind == 0)
            sum += marginOf(*c, o.price, o.lots) + feeOf(*c, o.price, o.lots);
    }
    return sum;
}

// Gains and losses on open positions are not part of this sum; they reach the balance when a
// position closes.
double CentreBook::available(const User& u) const
{
    return u.balance - frozenByPositions(u) - frozenByOrders(u);
}

// Lots already named in a resting closing order still count. With 2 lots held, two closing orders
// of 2 lots can both rest; the first to fill takes the lots and the other lapses in fill().
int CentreBook::heldLots(const User& u, const QString& code, bool isBuy) const
{
    int lots = 0;
    for (const Position& p : u.positions) {
        if (p.code == code && p.isBuy == isBuy)
            lots += p.lots;
    }
    return lots;
}

// Takes lots off one side of a commodity and, with settle, books the profit or loss at closePrice.
// Taking 4 from positions of 2 and 3 lots removes the first and leaves 1 lot in the second.
// Callers check heldLots() beforehand: if too few were held, the loop would just end early.
void CentreBook::takeLots(User& u, const QString& code, bool isBuy, int lots, double closePrice, bool settle)
{
    const Commodity* c = commodity(code);
    // Oldest positions first; every pass takes lots or removes a position.
    for (int i = 0; i < u.positions.size() && lots > 0;) {
        Position& p = u.positions[i];
        if (p.code != code || p.isBuy != isBuy) {
            ++i;
            continue;
        }
        const int taken = qMin(lots, p.lots);
        if (settle && c) {
            const double move = (closePrice - p.price) * taken * c->amount;
            // A rise is a gain for what was bought and a loss for what was sold.
            u.balance += isBuy ? move : -move;
        }
        p.lots -= taken;
        lots -= taken;
        // After a removal the next position slides into place i, so i stays; p must not be used
        // past this point.
        if (p.lots == 0)
            u.positions.removeAt(i);
        else
            ++i;
    }
}

// Carries out an order at the given market price, not at its limit. It changes balance and
// positions alone: the caller takes the order off the resting list and settles its history record.
// False means a closing order found too few lots, and then nothing was changed.
bool CentreBook::fill(User& u, Order& order, double price)
{
    const Commodity* c = commodity(order.code);
    if (!c)
        return true;
    if (order.kind == 0) {
        u.balance -= feeOf(*c, price, order.lots);
        Position p;
        p.id = m_nextPositionId++;
        p.isBuy = order.isBuy;
        p.code = order.code;
        p.price = price;
        p.lots = order.lots;
        p.time = now();
        u.positions << p;
        return true;
    }
    // A closing order sells what was bought, or buys back what was sold; it
    // lapses when the positions are no longer there.
    if (heldLots(u, order.code, !order.isBuy) < order.lots)
        return false;
    u.balance -= feeOf(*c, price, order.lots);
    takeLots(u, order.code, !order.isBuy, order.lots, price, true);
    return true;
}

// The checks run in a fixed order, and the first that fails decides the code returned; up to there
// nothing has changed. kind 0 opens a position, kind 1 closes lots of the opposite side.
int CentreBook::addOrder(int uid, const QString& code, int isBuy, int lots, double price, int kind, int matchid)
{
    User* u = user(uid);
    if (!u)
        return OrderNoUser;
    const Commodity* c = commodity(code);
    if (!c)
        return OrderNoCommodity;
    if (isBuy != 0 && isBuy != 1)
        return OrderBadSide;
    if (kind != 0 && kind != 1)
        return OrderBadKind;
    if (lots < 1)
        return OrderBadLots;
    const double last = m_prices.value(code, 0.0);
    // The test for a finite price matters for NaN, which would slip through the band check below
    // because both comparisons are false for it.
    if (last <= 0.0 || !std::isfinite(price) || price <= 0.0)
        return OrderClosed;
    // The band is measured from the base price, not from the latest one.
    if (price < c->basePrice * kPriceBandLow || price > c->basePrice * kPriceBandHigh)
        return OrderOutOfRange;
    if (kind == 0) {
        // A sell limit below the market fills at the market, so the higher of the two prices is
        // covered: a sell at 459 with the latest price at 460 needs the money for 460.
        const double needed = marginOf(*c, qMax(price, last), lots) + feeOf(*c, qMax(price, last), lots);
        if (needed > available(*u))
            return OrderNoFunds;
    } else if (heldLots(*u, code, isBuy == 0) < lots) {
        return OrderNoGoods;
    }

    Order order;
    order.id = m_nextOrderId++;
    order.user = uid;
    order.code = code;
    order.isBuy = isBuy == 1;
    order.kind = kind;
    order.lots = lots;
    order.price = price;
    order.matchid = matchid;
    order.time = now();
    // Counts opening orders placed, filled or not; a later cancel is counted apart in dayCancels
    // and does not lower this.
    if (kind == 0)
        ++u->dayOrders[code];
    OrderRecord record;
    record.order = order;
    // The record has to be in the history before the fill, since settleRecord() looks it up there
    // by order id.
    u->orderHistory << record;
    if (crosses(order.isBuy, price, last)) {
        const bool filled = fill(*u, order, last);
        settleRecord(*u, order.id, filled ? OrderFilled : OrderLapsed, last);
    } else {
        u->orders << order;
    }
    return OrderDone;
}

int CentreBook::holdLot(int uid, const QString& code)
{
    const Commodity* c = commodity(code);
    if (!c)
        return OrderNoCommodity;
    // A buying limit a step above the price fills at the price.
    return addOrder(uid, code, 1, 1, price(code) + c->step, 0, -1);
}

// Halfway between kWalkHigh and kPriceBandHigh times the base price, rounded to a whole price
// step. addOrder() refuses prices above the band, and a sell order waits for as long as the price
// stays below its limit.
double CentreBook::unreachedAsk(const Commodity& c)
{
    const double middle = c.basePrice * (kWalkHigh + kPriceBandHigh) / 2.0;
    return std::round(middle / c.step) * c.step;
}

// Leaves the account with one bought lot and one resting sell order. That sell is an opening
// order, so it holds back margin of its own and does not close the lot. If it is refused, the lot
// stays and the refusal's code is returned.
int CentreBook::seedPosition(int uid, const QString& code)
{
    const int held = holdLot(uid, code);
    // Past this return the code is known to be listed, so the pointer from commodity() below
    // cannot be null.
    if (held != OrderDone)
        return held;
    return addOrder(uid, code, 0, 1, unreachedAsk(*commodity(code)), 0, -1);
}

void CentreBook::settleRecord(User& u, int orderId, OrderState state, double fillPrice)
{
    for (OrderRecord& record : u.orderHistory) {
        if (record.order.id != orderId)
            continue;
        record.state = state;
        // setPrice() and addOrder() pass the market price for lapsed orders too; it is kept just
        // for filled ones.
        record.fillPrice = state == OrderFilled ? fillPrice : 0.0;
        record.doneTime = now();
        return;
    }
}

int CentreBook::cancelOrder(int uid, quint32 orderId)
{
    User* u = user(uid);
    if (!u)
        return CancelNoUser;
    for (int i = 0; i < u->orders.size(); ++i) {
        if (static_cast<quint32>(u->orders.at(i).id) == orderId) {
            // Counted for opening orders alone, to match dayOrders.
            if (u->orders.at(i).kind == 0)
                ++u->dayCancels[u->orders.at(i).code];
            settleRecord(*u, u->orders.at(i).id, OrderCancelled, 0.0);
            // Removed last, because the lines above still read the order's code and id from the
            // list.
            u->orders.removeAt(i);
            return OrderDone;
        }
    }
    return CancelGone;
}

int CentreBook::setStopLoss(int uid, int isBuy, const QString& code, double loss)
{
    User* u = user(uid);
    if (!u)
        return ChangeNoUser;
    if (heldLots(*u, code, isBuy != 0) == 0)
        return ChangeNoPosition;
    // A stop-loss (0 removes it) keeps the span below a buy's price, above a sell's.
    const Commodity* c = commodity(code);
    const double last = m_prices.value(code, 0.0);
    // The distance is positive on the losing side, so a stop on the wrong side of the price is
    // refused as well. The 1e-9 lets a stop exactly one span away pass despite rounding in the
    // subtraction.
    if (c && loss != 0.0 && last > 0.0 && (isBuy ? last - loss : loss - last) < c->span - 1e-9)
        return ChangeOutOfRange;
    // The stop applies to all of the account's positions on this side of the commodity, while
    // setLossAndProfit() addresses a single one by id.
    for (Position& p : u->positions) {
        if (p.code == code && p.isBuy == (isBuy != 0))
            p.loss = loss;
    }
    return ChangeDone;
}

int CentreBook::setLossAndProfit(int uid, int positionId, double loss, double profit)
{
    User* u = user(uid);
    if (!u)
        return ChangeNoUser;
    for (Position& p : u->positions) {
        if (p.id == positionId) {
            // Both prices are stored as given; 0 switches one off, because setPrice() acts on
            // values above 0.
            p.loss = loss;
            p.profit = profit;
            return ChangeDone;
        }
    }
    return ChangeNoPosition;
}

int CentreBook::deliver(int uid, const QString& code, int isBuy, int lots)
{
    User* u = user(uid);
    if (!u)
        return ChangeNoUser;
    if (lots < 1 || heldLots(*u, code, isBuy != 0) < lots)
        return ChangeNoPosition;  // 3: not enough goods
    // The buyer pays the goods in full at the latest price, the seller is paid.
    const Commodity* c = commodity(code);
    const double value = c ? m_prices.value(code, 0.0) * lots * c->amount : 0.0;
    // Tested before anything is booked, so a refused delivery leaves balance and positions as they
    // were.
    if (isBuy != 0 && value > u->balance)
        return DeliverNoFunds;
    u->balance += isBuy != 0 ? -value : value;
    // The goods change hands: no profit or loss on the position.
    takeLots(*u, code, isBuy != 0, lots, 0.0, false);
    Delivery delivery;
    delivery.code = code;
    delivery.isBuy = isBuy != 0;
    delivery.lots = lots;
    delivery.price = m_prices.value(code, 0.0);
    delivery.value = value;
    delivery.time = now();
    u->deliveries << delivery;
    return ChangeDone;
}

// Stores the price, then works through each account, resting orders first and stops second, so a
// closing order at its limit gets the lots before a stop does. Returns the uids whose orders or
// positions changed, each once. An unlisted code or a price that is not above 0, NaN included,
// changes nothing.
QList<int> CentreBook::setPrice(const QString& code, double price)
{
    QList<int> changed;
    if (!commodity(code) || !(price > 0.0))
        return changed;
    m_prices.insert(code, price);
    for (User& u : m_users) {
        bool touched = false;
        for (int i = 0; i < u.orders.size();) {
            Order& o = u.orders[i];
            if (o.code == code && crosses(o.isBuy, o.price, price)) {
                // A copy, because removeAt() ends the life of the order that o refers to.
                Order order = o;
                u.orders.removeAt(i);
                const bool filled = fill(u, order, price);
                settleRecord(u, order.id, filled ? OrderFilled : OrderLapsed, price);
                // A lapsed order counts as a change too, as it has left the list.
                touched = true;
            } else {
                ++i;
            }
        }
        // Stop-loss and take-profit prices close their positions.
        for (int i = 0; i < u.positions.size();) {
            const Position& p = u.positions.at(i);
            const bool stop = p.code == code && p.loss > 0.0 && (p.isBuy ? price <= p.loss : price >= p.loss);
            const bool take = p.code == code && p.profit > 0.0 && (p.isBuy ? price >= p.profit : price <= p.profit);
            if (!stop && !take) {
                ++i;
                continue;
            }
            const Commodity* c = commodity(code);
            const double move = (price - p.price) * p.lots * c->amount;
            // Closed at the new price, not at the stop: bought at 460 with a stop at 450, a fall
            // to 449 books 11 per unit as loss. The closing fee comes off as well, and no order
            // record is written.
            u.balance += (p.isBuy ? move : -move) - feeOf(*c, price, p.lots);
            u.positions.removeAt(i);
            touched = true;
        }
        if (touched)
            changed << u.uid;
    }
    return changed;
}

// Gives two different answers. With a code it is a bare number: the full days since the oldest
// position in it was opened, on either side, or -1 when there is none. Without a code it is a JSON
// list of the orders placed and cancelled per commodity.
QByteArray CentreBook::orderCountReply(const QString& loginName, const QString& code) const
{
    const User* u = userByName(loginName);
    if (!code.isEmpty()) {
        qint64 days = -1;
        const QDateTime now = m_fixedNow.isValid() ? m_fixedNow : QDateTime::currentDateTime();
        for (const Position& p : u ? u->positions : QList<Position>()) {
            const QDateTime opened = QDateTime::fromString(p.time, QLatin1String(kTimeFormat));
            // Whole days, rounded down: 47 hours are 169200 seconds and count as 1.
            if (p.code == code && opened.isValid())
                days = qMax(days, opened.secsTo(now) / 86400);
        }
        return QByteArray::number(days);
    }
    QByteArray list = "{\"MList\":[";
    if (u) {
        QStringList codes = u->dayOrders.keys();
        // Codes found just among the cancels are added, so each code with either count is listed
        // once; the missing count reads as 0.
        for (const QString& c : u->dayCancels.keys()) {
            if (!codes.contains(c))
                codes << c;
        }
        for (int i = 0; i < codes.size(); ++i) {
            list += (i ? ",{" : "{") + QByteArray("\"MPCode\":\"") + codes.at(i).toUtf8() + "\",\"DCount\":"
                + QByteArray::number(u->dayOrders.value(codes.at(i))) + ",\"CCount\":"
                + QByteArray::number(u->dayCancels.value(codes.at(i))) + '}';
        }
    }
    return list + "]}";
}
