#pragma once

#include <QString>

struct tMerpInfo;

// How many decimals a commodity's prices carry, shared by every window that
// shows or sends a price: the fewest decimals that write the price step
// exactly (step 1 gives 0, 0.5 and 0.1 give 1, 0.05 and 0.01 give 2, 0.001
// gives 3). A commodity without a usable step falls back to its precision.
// Both are clamped to 0..kMaxPriceDecimals.
namespace PriceDecimals {
constexpr int kMaxPriceDecimals = 6;

int forStep(double step, int precision = 0);
int forCommodity(const tMerpInfo& merp);
// The commodity of the code in g_merpMap; 0 for an unknown code.
int forCode(const QString& code);
// The price in fixed notation with forCode(code) decimals, no field width.
QString text(const QString& code, double price);
// The price in whole units of the last decimal: round(price * 10^decimals).
// Prices compared in these units agree with what the windows show.
qint64 units(double price, int decimals);
// price rounded to decimals (clamped as above), half away from zero; a
// price that is not finite comes back as it is.
double round(double price, int decimals);
}
