#pragma once

#include "TevClientGraph_global.h"

// The price pane's scale: the value at the widget's row 0 and the value a
// row, from the extremes of the candles (or intraday points) drawn. Candle
// and intraday charts share it.
namespace ChartPriceScale {
// The axis labels stand a grid step (32 rows) apart and show two decimals;
// a window narrower than this many price units per label step is shown over
// that span, so the labels differ whatever the prices.
constexpr double kMinLabelStep = 0.02;

struct Scale
{
    double top = 0.0;   // value at row 0
    double unit = 0.0;  // value per row; 0 without rows to scale over
    bool nonNegative = false;  // the window holds no price below 0
};

// The smallest span shown over `rows` rows between the highest high and the
// lowest low.
TEVCLIENT_EXPORT double minimumSpan(int rows);

// The row of a pane's last axis label: the grid's last dashed line above
// its bottom (the pane's top when it has none).
TEVCLIENT_EXPORT int lastLabelRow(int paneTop, int paneBottom);

// The scale that puts `highest` at row `highRow` and `lowest` `rows` rows
// below it. A window narrower than the minimum span is widened to it around
// its middle. A window of prices none of which is below 0 has no label
// below 0: where the scale would read below 0 at `lastLabelRow` (the pane's
// last label), it is raised so that this row reads 0, and the prices stand
// above it. Non-finite extremes are taken as they are.
TEVCLIENT_EXPORT Scale fit(double lowest, double highest, int highRow, int rows, int lastLabelRow);

// The price a row reads (the cross-hair's value): the scale's value there,
// and for a window of prices none of which is below 0 never below 0, not
// even on the rows under the last label.
TEVCLIENT_EXPORT double valueAt(const Scale& scale, int row);
}
