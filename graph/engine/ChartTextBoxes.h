#pragma once

#include "TevClientGraph_global.h"

#include <QRect>

// Where the chart's boxes and labels go once their text is measured in the
// font they are drawn with: no box or label drops a character, and none
// leaves the widget (or, for the high/low labels, the price pane).
namespace ChartTextBoxes {
// Room a box keeps around its text, in pixels, left and right together.
constexpr int kPadding = 4;

// A value box (current price, cross-hair value) keeps its right edge and
// grows to the left when the text needs more than its width.
TEVCLIENT_EXPORT QRect valueBox(const QRect& box, int textWidth);

// A box drawn over the axis labels after them (the cross-hair's value box)
// reaches right to the last column a label uses (see axisLabelX), so no
// digit of a label under it shows beside it.
TEVCLIENT_EXPORT QRect overAxisLabels(const QRect& box, int widgetWidth);

// Whether an axis label written at baseline `y`, whose ink takes the rows
// from `inkAbove` above the baseline to `inkBelow` below it, would show in
// part under or beside `box` (a box drawn after the labels hides them
// instead): whether the box shares one of those rows.
TEVCLIENT_EXPORT bool labelMeetsBox(int y, int inkAbove, int inkBelow, const QRect& box);

// The cross-hair time box grows evenly around its centre, then moves
// inside 0..widgetWidth - 1 when it would pass an edge.
TEVCLIENT_EXPORT QRect timeBox(const QRect& box, int textWidth, int widgetWidth);

// The left end of an axis label: `preferredX`, or the place where the text
// ends one column short of the widget's last when it would pass it (the
// glyphs' edge pixels may reach past their advance).
TEVCLIENT_EXPORT int axisLabelX(int preferredX, int textWidth, int widgetWidth);

// A high/low label box at least as wide as its text, moved inside `pane`.
TEVCLIENT_EXPORT QRect insidePane(const QRect& box, int textWidth, const QRect& pane, bool growLeft);
}
