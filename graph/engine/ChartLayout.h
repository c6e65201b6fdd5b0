#pragma once

#include "TevClientGraph_global.h"

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QVector>

// The layout of a chart, as one function of its size and of what is on:
// which panes show and how high, their rectangles, the time axis under the
// last one, and which floating value panels show in the price pane and
// where. It depends on nothing else (no earlier size, no order of events),
// so every road to a size gives the same picture.
//
// Priority, highest first, when the chart is too low for everything:
//   1. the time axis and the price pane, at least its minimum height;
//   2. the volume pane, at least its minimum;
//   3. the indicator pane, at least its minimum;
//   4. the floating panels, top first, each only while the candles keep
//      their band of kCandleRows rows below the panels shown.
// A pane that is on but has no room folds away and comes back, at its
// height, wherever the chart has room again. A panel also hides where the
// pane is too narrow for its buttons and the smallest text it shows.
namespace ChartLayout {
enum Pane { Price = 0, Volume = 1, Indicator = 2, PaneCount = 3 };

// Smallest and largest splitter heights of the panes.
constexpr int kPaneMinimum[PaneCount] = {80, 120, 120};
constexpr int kPaneMaximum[PaneCount] = {16777215, 200, 200};
// Rows the candles keep below the floating panels at the least.
constexpr int kCandleRows = 32;
// The panel host's layout: a column of panels from the price pane's top.
constexpr int kPanelSpacing = 1;
inline QMargins panelMargins() { return QMargins(9, 1, 9, 9); }

// What a floating panel needs: its height, and the width below which its
// buttons no longer fit beside its shortest text.
struct Panel
{
    int height = 0;
    int minimumWidth = 0;
};

struct Input
{
    QSize size;                   // the chart widget's size
    bool on[PaneCount] = {true, false, false};
    // The heights the volume and indicator panes take when they show (as
    // shown, or as last dragged); kept within their limits.
    int height[PaneCount] = {0, kPaneMinimum[Volume], kPaneMinimum[Indicator]};
    QVector<Panel> panels;        // in stacking order, the top one first
};

struct Result
{
    int height[PaneCount] = {0, 0, 0};  // splitter heights; 0 for a pane not shown
    bool folded[PaneCount] = {false, false, false};  // on, but no room for it
    QRect panes[PaneCount];       // pane rectangles (those of getRect)
    QRect bottom;                 // the last shown pane's; the time axis is under it
    QVector<QRect> panels;        // in the panel host (the price pane); null: hidden
    int cover = 0;                // rows the shown panels cover from the price pane's top
};

TEVCLIENT_EXPORT Result compute(const Input& input);

// The pane rectangles of a chart of `size` whose splitter gives the panes
// these heights (0: not shown), and the rectangle of the last shown one.
TEVCLIENT_EXPORT void paneRects(const QSize& size, const int (&height)[PaneCount], QRect (&rects)[PaneCount],
                                QRect* bottom = nullptr);

// Rows of the price pane's scale, from the highest high to the lowest low,
// when no panel covers its top.
TEVCLIENT_EXPORT int scaleRows(const QRect& price);

// Places the panels that fit in the price pane (null rectangles for the
// others) and returns the rows they cover from its top.
TEVCLIENT_EXPORT int placePanels(const QRect& price, const QVector<Panel>& panels, QVector<QRect>* placed);
}
