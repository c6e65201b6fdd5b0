#pragma once

#include <QString>

// Prices as the windows show them: fixed notation with the commodity's
// decimals, which follow from its price step (tMerpInfo::mppicstep). The
// quote board, the order book, order entry and the stop-loss window all
// format prices here.
namespace PriceText {

// Decimals for a commodity without a usable price step.
constexpr int kDefaultDecimals = 2;

// The fewest decimals (0 to 6) that write the step exactly: 1 gives 0, 0.5
// gives 1, 0.01 gives 2, 0.001 gives 3. A step that is not a positive finite
// number, or needs more decimals, gives kDefaultDecimals.
int decimalsForStep(double step);

// decimalsForStep of the commodity's price step in g_merpMap;
// kDefaultDecimals for a code that is not there.
int decimalsOf(const QString& code);

// The price in fixed notation with that many decimals, no field width.
QString format(double price, int decimals);

// format(price, decimalsOf(code)).
QString of(const QString& code, double price);

}
