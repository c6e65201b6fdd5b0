/*
 * Turns a window's price extremes into a linear scale and reads prices back from its rows, with
 * valueAt() relying on the nonNegative flag that fit() sets.
 */
#include "ChartPriceScale.h"

#include "ChartGridLayer.h"

#include <cmath>

namespace ChartPriceScale {

double minimumSpan(int rows)
{
    return rows > 0 ? kMinLabelStep * rows / ChartGridLayer::kGridStep : 0.0;
}

int lastLabelRow(int paneTop, int paneBottom)
{
    const int step = ChartGridLayer::kGridStep;
    // The bottom row itself is excluded: a pane from 22 to 150 gives 127 / 32 = 3 steps, so row
    // 118.
    const int steps = (paneBottom - 1 - paneTop) / step;
    return steps > 0 ? paneTop + steps * step : paneTop;
}

Scale fit(double lowest, double highest, int highRow, int rows, int lastLabelRow)
{
    Scale scale;
    scale.nonNegative = lowest >= 0.0;
    if (rows <= 0) {
        scale.top = highest;
        return scale;
    }
    double low = lowest;
    double high = highest;
    const double minimum = minimumSpan(rows);
    if (std::isfinite(low) && std::isfinite(high) && high - low < minimum) {
        // Halving before adding keeps two huge prices from overflowing to infinity.
        const double middle = low / 2 + high / 2;
        low = middle - minimum / 2;
        high = low + minimum;
    }
    scale.unit = (high - low) / rows;
    scale.top = high + highRow * scale.unit;
    if (lowest >= 0.0 && std::isfinite(scale.top) && scale.unit > 0.0) {
        const double atLast = scale.top - lastLabelRow * scale.unit;
        if (atLast < 0.0) {
            // Only the top moves, by the size of the negative reading, so the unit stays and
            // `highest` ends up below `highRow`.
            scale.top -= atLast;
            // The last label reads 0, never a rounding error below it.
            while (scale.top - lastLabelRow * scale.unit < 0.0)
                scale.top = std::nextafter(scale.top, HUGE_VAL);
        }
    }
    return scale;
}

double valueAt(const Scale& scale, int row)
{
    const double value = scale.top - row * scale.unit;
    // Also a rounding error just below 0, which would read "-0.00".
    return scale.nonNegative && !(value > 0.0) ? 0.0 : value;
}
}
