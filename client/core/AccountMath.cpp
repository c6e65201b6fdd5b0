/*
 * Turns the client-wide lists, quotes and commodities into money figures, walking them afresh at
 * each call. accountFigures runs the three sums one after another and combines them, and
 * accountFiguresOfPass keeps that result for the length of one pass. The two order-size functions
 * share maxLots, which works out margin and fee for a single lot itself instead of going through
 * the sums. In the sums, a record without a known commodity or, for profit, without a quote is
 * skipped, so a figure covers only what can be priced at that moment.
 */
#include "AccountMath.h"

#include "ClientGlobals.h"
#include "OncePerPass.h"
#include "QOrvoClient_MainWindow.h"

#include <QRandomGenerator>
#include <QTime>

#include <climits>
#include <cmath>

namespace {

enum CalcMode { PerLot = 0, Percent = 100, PerMille = 1000 };

// The market table of the main window; none while there is no main window.
const QMap<int, tMartInfo>* marketMap()
{
    return g_mainWindow ? &g_mainWindow->m_martMap : nullptr;
}

// True when the commodity's market is known and of type 0.
bool inTradedMarket(const tMerpInfo& merp)
{
    // Without the table no market counts as traded: positions then add neither margin nor profit,
    // while the order freeze, which does not ask here, still counts.
    const QMap<int, tMartInfo>* markets = marketMap();
    if (!markets)
        return false;
    auto it = markets->constFind(merp.mpmart);
    return it != markets->constEnd() && it->mttype == 0;
}

// Latest last price of a code; false when there is no quote.
bool lastPrice(const QString& code, double& price)
{
    // A null entry counts as no quote. The price is written only on success, so on false the
    // caller's variable keeps its value.
    auto it = g_priceMap.constFind(code);
    if (it == g_priceMap.constEnd() || it->isNull())
        return false;
    price = (*it)->lastPrice;
    return true;
}

// Margin of `lots` lots at `price` by the commodity's margin mode; `known` is
// false for a mode other than 0, 100 and 1000.
double marginFor(const tMerpInfo& merp, double lots, double price, bool* known = nullptr)
{
    if (known)
        *known = true;
    switch (merp.ucglmcale) {
    case PerLot:
        return merp.mpxchange * merp.ucglmargin * lots;
    case Percent:
        // With price 5000, 2 lots, mpamount 10 and mpxchange 1 the traded value is 100000; a rate
        // of 8 gives 8000 here and 800 per mille.
        return merp.mpxchange * merp.ucglmargin * (price * lots * merp.mpamount) / 100.0;
    case PerMille:
        return merp.mpxchange * merp.ucglmargin * (price * lots * merp.mpamount) / 1000.0;
    default:
        if (known)
            *known = false;
        return 0.0;
    }
}

// The largest order g_availableFunds covers, with the buying or selling fee.
int maxLots(const QString& code, bool buying)
{
    auto merpIt = g_merpMap.constFind(code);
    double last = 0.0;
    if (merpIt == g_merpMap.constEnd() || !lastPrice(code, last))
        return -1;
    const tMerpInfo& merp = *merpIt;
    const int feeMode = buying ? merp.ucgldccalebuy : merp.ucgldccalesell;
    const double feeRate = buying ? merp.ucgldealcostbuy : merp.ucgldealcostsell;
    const double value = last * merp.mpamount * merp.mpxchange;  // traded value of one lot, exchanged

    // A mode outside the three leaves its part at 0, so the order is then sized by the other part
    // alone.
    double fee = 0.0;
    if (feeMode == PerLot)
        fee = feeRate;
    else if (feeMode == Percent)
        fee = feeRate * value / 100.0;
    else if (feeMode == PerMille)
        fee = feeRate * value / 1000.0;

    double margin = 0.0;
    if (merp.ucglmcale == PerLot)
        margin = merp.ucglmargin * merp.mpxchange;
    else if (merp.ucglmcale == Percent)
        margin = merp.ucglmargin * value / 100.0;
    else if (merp.ucglmcale == PerMille)
        margin = merp.ucglmargin * value / 1000.0;

    // A lot that costs nothing (or less, or an unreadable figure) gives no
    // meaningful count: nothing is offered. Truncation of a quotient outside
    // the int range is clamped.
    const double perLot = margin + fee;
    if (!std::isfinite(perLot) || perLot <= 0.0)
        return 0;
    // With 20000 available, a margin of 4000 and a fee of 10 per lot, the quotient is about 4.99
    // and 4 lots are offered.
    const double q = g_availableFunds / perLot;
    if (std::isnan(q) || q < 1.0)
        return 0;
    if (q >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(q);
}

// Truncates toward zero into the int range; NaN gives 0.
int truncToInt(double v)
{
    // The range is checked before the cast because converting an out-of-range double to int is
    // undefined.
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

} // namespace

double calcMarginFee(double n, double price, int amount, int isBuy, const tMerpInfo& merp)
{
    int mode;
    double rate;
    if (isBuy == 1) {
        mode = merp.ucgldccalebuy;
        rate = merp.ucgldealcostbuy;
    } else if (isBuy == 0) {
        mode = merp.ucgldccalesell;
        rate = merp.ucgldealcostsell;
    } else {
        // COrderDTO starts isbuy at -1, and an order left that way is charged no fee.
        return 0.0;
    }
    switch (mode) {
    case PerLot:
        return n * rate;
    case Percent:
        return n * price * amount * rate * merp.mpxchange / 100.0;
    case PerMille:
        return n * price * amount * rate * merp.mpxchange / 1000.0;
    default:
        return 0.0;
    }
}

double sumPositionMargin(double& a, double& b, double& c)
{
    // The sum is added to whatever `a` already holds, so callers zero it first. qAsConst keeps the
    // loop from detaching a shared list.
    for (const CPositionsDTO& position : qAsConst(g_positionList)) {
        auto merpIt = g_merpMap.constFind(position.mmcode);
        if (merpIt == g_merpMap.constEnd() || !inTradedMarket(*merpIt))
            continue;
        a += marginFor(*merpIt, position.number, position.price);
    }
    return a + b + c;
}

double sumOrderFreeze(double& a, double& b, double& c)
{
    for (const COrderDTO& order : qAsConst(g_orderList)) {
        if (order.adverse != 0)
            continue;
        auto merpIt = g_merpMap.constFind(order.mmcode);
        if (merpIt == g_merpMap.constEnd() || order.modetype != 0)
            continue;
        // A margin mode outside the three drops the whole order, its fee included, rather than
        // freezing the fee alone.
        bool known = false;
        const double margin = marginFor(*merpIt, order.number, order.price, &known);
        if (!known)
            continue;
        a += margin;
        a += calcMarginFee(order.number, order.price, merpIt->mpamount, order.isbuy, *merpIt);
    }
    return a + b + c;
}

double sumFloatingProfit(double& a, double& b, double& c)
{
    for (const CPositionsDTO& position : qAsConst(g_positionList)) {
        double last = 0.0;
        if (!lastPrice(position.mmcode, last))
            continue;
        auto merpIt = g_merpMap.constFind(position.mmcode);
        if (merpIt == g_merpMap.constEnd() || !inTradedMarket(*merpIt))
            continue;
        // Bought at 100 with the last price at 103, 2 lots of mpamount 10 gain 60; the same
        // position sold loses 60.
        const double move = position.Isbuy ? last - position.price : position.price - last;
        a += move * position.number * merpIt->mpamount;
    }
    return a + b + c;
}

int getMaxOrderLots(const QString& code)
{
    return maxLots(code, false);
}

int getMaxBuyOrderLots(const QString& code)
{
    return maxLots(code, true);
}

qint64 heldLots(const QString& code, bool isBuy)
{
    // Summed in 64 bits, since several 32-bit lot counts together can pass the int range.
    qint64 held = 0;
    for (const CPositionsDTO& position : qAsConst(g_positionList)) {
        if (position.mmcode == code && position.Isbuy == isBuy)
            held += position.number;
    }
    return held;
}

const QString& getMerpName(const QString& code)
{
    // The result refers into g_merpMap, so it must not be kept past a change that removes the
    // entry.
    auto it = g_merpMap.constFind(code);
    return it == g_merpMap.constEnd() ? g_emptyString : it->mpname;
}

int pickRandomServer(const QMap<int, tRandomServer>& servers, QString& host, int& port)
{
    if (servers.isEmpty())
        return -1;
    const QTime now = QTime::currentTime();
    // The seed runs from 0 to 59999, the milliseconds within the current minute; the modulo then
    // keeps the step count below the table's size.
    QRandomGenerator generator(static_cast<quint32>(now.msec() + 1000 * now.second()));
    int steps = static_cast<int>(generator.generate() % static_cast<quint32>(servers.size()));
    auto it = servers.constBegin();
    while (steps-- > 0 && it != servers.constEnd())
        ++it;
    if (it == servers.constEnd())
        return -1;
    host = it->host;
    port = truncToInt(it->port);
    return it->id;
}

AccountFigures accountFigures(double balance)
{
    AccountFigures f;
    double a = 0.0, b = 0.0, c = 0.0;
    f.floatingProfit = sumFloatingProfit(a, b, c);
    // Each sum returns a + b + c, so the totals are cleared in between; a profit of 50 left in `a`
    // would raise the position margin by 50.
    a = b = c = 0.0;
    f.positionMargin = sumPositionMargin(a, b, c);
    a = b = c = 0.0;
    f.orderFreeze = sumOrderFreeze(a, b, c);
    f.balance = balance;
    f.frozen = f.positionMargin + f.orderFreeze;
    f.netValue = f.floatingProfit + balance;
    f.available = f.floatingProfit + (balance - f.frozen);
    // hasRiskRate reads frozen, which must be set by now. With balance 10000, profit -500 and 4000
    // frozen, netValue is 9500, available 5500 and the rate 237.5.
    f.riskRate = f.hasRiskRate() ? f.netValue * 100.0 / f.frozen : 0.0;
    return f;
}

AccountFigures accountFiguresOfPass(double balance)
{
    static AccountFigures kept;
    static quint64 keptPass = 0;
    const quint64 pass = OncePerPass::servingPass();
    // Pass 0 means no pass is being served and is never answered from the kept figures. A
    // different balance within the same pass also forces a new calculation.
    if (pass == 0 || pass != keptPass || kept.balance != balance) {
        kept = accountFigures(balance);
        keptPass = pass;
    }
    return kept;
}
