#pragma once

#include "MerpRecords.h"

#include <QMap>
#include <cmath>
#include <QString>

// Money figures of the account, computed in double precision from the
// client-wide state (commodities, latest quotes, positions, orders, funds and
// the main window's market map). GUI thread only.
//
// Calculation modes of the commodity's margin and fee fields: 0 the rate is an
// amount per lot, 100 a percentage of the traded value, 1000 a per mille of
// it; any other mode contributes nothing.

// The fee for n lots: the buying fee fields for isBuy 1, the selling ones for
// isBuy 0, nothing for any other isBuy. Percentage fees are multiplied by the
// commodity's mpxchange; a fee per lot is not.
double calcMarginFee(double n, double price, int amount, int isBuy, const tMerpInfo& merp);

// The three sums add only to `a` and return a + b + c.
// Margin of the open positions in markets of type 0, at their opening prices.
double sumPositionMargin(double& a, double& b, double& c);
// Margin and fee frozen by open orders of kind 0 and mode type 0.
double sumOrderFreeze(double& a, double& b, double& c);
// Floating profit of the open positions in markets of type 0 at the latest quotes.
double sumFloatingProfit(double& a, double& b, double& c);

// The account's figures over one balance, from the three sums above (taken
// in the order profit, position margin, order freeze). The funds page and the
// risk label both show these, so they always agree.
struct AccountFigures
{
    double balance = 0.0;
    double floatingProfit = 0.0;
    double positionMargin = 0.0;
    double orderFreeze = 0.0;
    double frozen = 0.0;     // positionMargin + orderFreeze, the margin in use
    double netValue = 0.0;   // balance + floatingProfit
    double available = 0.0;  // netValue - frozen, the funds free for new orders
    // netValue * 100 / frozen, in percent; 0 when nothing is frozen.
    double riskRate = 0.0;
    bool hasRiskRate() const { return frozen != 0.0; }
};
AccountFigures accountFigures(double balance);
// The same figures, worked out once while the gates of a pass are served
// (OncePerPass::servingPass) and shared by every view that shows them in
// that pass; outside a pass, worked out afresh.
AccountFigures accountFiguresOfPass(double balance);
// Whether a figure's text formatted from `shown` also stands for `value`:
// the same value, to its sign (-0 is written with its sign).
inline bool showsAlike(double shown, double value)
{
    return shown == value && std::signbit(shown) == std::signbit(value);
}

// The largest whole number of lots g_availableFunds covers at the latest
// price, with the selling fee (getMaxOrderLots) or the buying fee
// (getMaxBuyOrderLots). -1 when the code has no commodity or no quote; 0 when
// nothing is affordable or one lot costs nothing; at most INT_MAX.
int getMaxOrderLots(const QString& code);
int getMaxBuyOrderLots(const QString& code);

// The lots of the positions of a commodity and side in g_positionList, summed.
qint64 heldLots(const QString& code, bool isBuy);

// The commodity's name, or g_emptyString for an unknown code. Never adds an entry.
const QString& getMerpName(const QString& code);

// One server of a table that pickRandomServer chooses from.
struct tRandomServer
{
    int id = 0;
    QString host;
    double port = 0.0;
};

// Picks one server of the table at random, seeded from the time of day, and
// writes its host and port. Returns its id, or -1 (writing nothing) when the
// table is empty.
int pickRandomServer(const QMap<int, tRandomServer>& servers, QString& host, int& port);
