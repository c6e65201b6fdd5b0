#include "ChartLayout.h"

#include <QtGlobal>

namespace ChartLayout {
namespace {
// Pane rectangles: left edge, the price axis strip at the right, and the
// margins above and below each pane for its labels.
const int kPaneLeft = 10;
const int kAxisStrip = 60;
const int kPriceTop = 22;
const int kPaneTitle = 18;        // above the volume and indicator panes
const int kBottomAxis = 18;       // time axis under the last pane
const int kBetweenPanes = 6;      // volume pane above a shown indicator pane
const int kPriceBottomAlone = 19; // price pane as the only pane
const int kPriceBottomShared = 7;
// Scale rows: the highest high 10 rows below the price pane's top, the
// lowest low 9 rows above its bottom.
const int kPriceSpare = 19;

const Pane kLowerPanes[] = {Volume, Indicator};
}

void paneRects(const QSize& size, const int (&height)[PaneCount], QRect (&rects)[PaneCount], QRect* bottom)
{
    // Right and bottom edges of the widget ("width" and "height" count from 0).
    const int right = size.width() - 1 - kAxisStrip;
    const int lowest = size.height() - 1;
    int shown = 0;
    for (int pane = 0; pane < PaneCount; ++pane)
        shown += height[pane] > 0 ? 1 : 0;
    int start = 0;  // top of the pane's splitter area
    int last = -1;
    for (int pane = 0; pane < PaneCount; ++pane) {
        QRect& rect = rects[pane];
        if (pane == Price) {
            const int spare = shown < 2 ? kPriceBottomAlone : kPriceBottomShared;
            rect = QRect(QPoint(kPaneLeft, kPriceTop), QPoint(right, height[Price] - spare));
        } else if (height[pane] <= 0) {
            rect = QRect(QPoint(kPaneLeft, lowest - kBottomAxis), QPoint(right, lowest - kBottomAxis));
        } else {
            const int areaBottom = start + height[pane] - 1;
            const int spare = pane == Volume && height[Indicator] > 0 ? kBetweenPanes : kBottomAxis;
            rect = QRect(QPoint(kPaneLeft, start + kPaneTitle), QPoint(right, areaBottom - spare));
        }
        if (height[pane] > 0) {
            start += height[pane];
            last = pane;
        }
    }
    if (bottom)
        *bottom = last >= 0 ? rects[last] : QRect();
}

int scaleRows(const QRect& price)
{
    return price.bottom() - price.top() - kPriceSpare;
}

int placePanels(const QRect& price, const QVector<Panel>& panels, QVector<QRect>* placed)
{
    const QMargins margins = panelMargins();
    const int width = price.width() - margins.left() - margins.right();
    // The panels may cover the rows of the scale that the candles' band leaves.
    const int room = scaleRows(price) - kCandleRows;
    if (placed)
        placed->fill(QRect(), panels.size());
    int cover = 0;  // rows of the panels taken so far, the top margin included
    bool full = false;
    for (int i = 0; i < panels.size() && !full; ++i) {
        const Panel& panel = panels.at(i);
        if (panel.minimumWidth > width)
            continue;  // no room for its buttons: it hides, the next moves up
        const int above = cover == 0 ? margins.top() : cover + kPanelSpacing;
        const int grown = above + panel.height;
        full = grown > room;
        if (full)
            break;  // neither it nor any panel under it
        cover = grown;
        if (placed)
            (*placed)[i] = QRect(margins.left(), above, width, panel.height);
    }
    return cover;
}

Result compute(const Input& input)
{
    Result result;
    const int height = input.size.height();
    // The lower panes in their order of priority, each while the panes
    // before it keep their minimums too.
    int needed = kPaneMinimum[Price];
    for (const Pane pane : kLowerPanes) {
        if (!input.on[pane])
            continue;
        if (needed + kPaneMinimum[pane] > height) {
            result.folded[pane] = true;
            continue;
        }
        needed += kPaneMinimum[pane];
        result.height[pane] = qBound(kPaneMinimum[pane], input.height[pane], kPaneMaximum[pane]);
    }
    // The price pane takes the rest; below its minimum the lower panes give
    // back, in their order, down to theirs.
    int shortfall = kPaneMinimum[Price] - (height - result.height[Volume] - result.height[Indicator]);
    for (const Pane pane : kLowerPanes) {
        if (shortfall <= 0 || result.height[pane] == 0)
            continue;
        const int given = qMin(shortfall, result.height[pane] - kPaneMinimum[pane]);
        result.height[pane] -= given;
        shortfall -= given;
    }
    result.height[Price] = qMax(1, height - result.height[Volume] - result.height[Indicator]);
    paneRects(input.size, result.height, result.panes, &result.bottom);
    result.cover = placePanels(result.panes[Price], input.panels, &result.panels);
    return result;
}
}
