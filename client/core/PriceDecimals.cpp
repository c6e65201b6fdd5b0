#include "PriceDecimals.h"

#include "ClientGlobals.h"

#include <QtGlobal>

#include <cmath>

namespace PriceDecimals {

int forStep(double step, int precision)
{
    if (!std::isfinite(step) || step <= 0.0)
        return qBound(0, precision, kMaxPriceDecimals);
    // The step comes from a decimal text, so step * 10^d lands next to a
    // whole number within a few units in the last place for the right d.
    double scaled = step;
    for (int decimals = 0; decimals < kMaxPriceDecimals; ++decimals) {
        const double whole = std::round(scaled);
        if (whole >= 1.0 && std::fabs(scaled - whole) <= 1e-9 * scaled)
            return decimals;
        scaled *= 10.0;
    }
    return kMaxPriceDecimals;
}

int forCommodity(const tMerpInfo& merp)
{
    return forStep(merp.mppicstep, merp.mpprecision);
}

int forCode(const QString& code)
{
    const auto it = g_merpMap.constFind(code);
    return it == g_merpMap.constEnd() ? 0 : forCommodity(it.value());
}

QString text(const QString& code, double price)
{
    return QString::number(price, 'f', forCode(code));
}

qint64 units(double price, int decimals)
{
    const double scaled = std::round(price * std::pow(10.0, qBound(0, decimals, kMaxPriceDecimals)));
    // Beyond the 64-bit range (or not a number) no price compares sensibly.
    if (!(std::fabs(scaled) < 9.0e18))
        return std::isnan(scaled) ? 0 : (scaled > 0 ? Q_INT64_C(9000000000000000000) : -Q_INT64_C(9000000000000000000));
    return qint64(scaled);
}

double round(double price, int decimals)
{
    if (!std::isfinite(price))
        return price;
    const double scale = std::pow(10.0, qBound(0, decimals, kMaxPriceDecimals));
    return std::round(price * scale) / scale;
}
}
