#pragma once

class QLayout;

// The floating value panels stacked from the top of the price pane in their
// host's layout (the panel shown last first). A low price pane cannot hold
// them all and still show its candles beside them: only the first panels
// whose stack fits in the rows the pane can spare are shown, the rest wait
// hidden, so panels never squeeze into each other and never cover the band
// of candles the pane keeps.
namespace ChartPanelStack {
// Rows from the host's top that the first panels of the layout cover when
// as many of them are taken, in layout order, as stay within `room` rows;
// 0 when not even the first fits. Changes nothing.
int cover(const QLayout& layout, int room);
// Shows the panels that cover() takes and hides the others; returns their
// cover.
int fit(QLayout& layout, int room);
}
