#include "PriceText.h"

#include "ClientGlobals.h"

#include <cmath>

namespace PriceText {

namespace {
constexpr int kMaxDecimals = 6;
}

int decimalsForStep(double step)
{
    if (!std::isfinite(step) || step <= 0.0)
        return kDefaultDecimals;
    double scaled = step;
    for (int decimals = 0; decimals <= kMaxDecimals; ++decimals) {
        // A step read from decimal text is off its decimal value by rounding
        // only, far less than this tolerance.
        const double whole = std::round(scaled);
        if (whole >= 1.0 && std::fabs(scaled - whole) <= 1e-9 * scaled)
            return decimals;
        scaled *= 10.0;
    }
    return kDefaultDecimals;
}

int decimalsOf(const QString& code)
{
    const auto found = g_merpMap.constFind(code);
    return found == g_merpMap.constEnd() ? kDefaultDecimals : decimalsForStep(found.value().mppicstep);
}

QString format(double price, int decimals)
{
    return QString::number(price, 'f', decimals);
}

QString of(const QString& code, double price)
{
    return format(price, decimalsOf(code));
}

}
