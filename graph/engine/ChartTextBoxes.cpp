/*
 * Works out integer rectangles and label positions from text widths the caller has measured,
 * keeping no state. Boxes that are both widened and shifted are widened first, so the limits apply
 * to the final width.
 */
#include "ChartTextBoxes.h"

namespace ChartTextBoxes {

namespace {
// The last column an axis label's advance reaches: one short of the
// widget's last, as the glyphs' edge pixels may reach past their advance.
int lastLabelColumn(int widgetWidth)
{
    return widgetWidth - 2;
}

QRect movedInside(QRect box, int left, int right)
{
    if (box.right() > right)
        box.moveRight(right);
    // Tested last, so a box wider than the span keeps its start and overruns on the right.
    if (box.left() < left)
        box.moveLeft(left);
    return box;
}
}

QRect valueBox(const QRect& box, int textWidth)
{
    QRect grown = box;
    const int needed = textWidth + kPadding;
    // QRect's right edge is inclusive, hence the + 1: right 99 and needed 40 give left 60.
    if (needed > grown.width())
        grown.setLeft(grown.right() - needed + 1);
    return grown;
}

QRect timeBox(const QRect& box, int textWidth, int widgetWidth)
{
    QRect grown = box;
    const int extra = textWidth + kPadding - grown.width();
    if (extra > 0) {
        // An odd extra puts its spare pixel on the right: 5 adds 2 left, 3 right.
        grown.setLeft(grown.left() - extra / 2);
        grown.setRight(grown.right() + extra - extra / 2);
    }
    return movedInside(grown, 0, widgetWidth - 1);
}

QRect overAxisLabels(const QRect& box, int widgetWidth)
{
    QRect grown = box;
    grown.setRight(qMax(grown.right(), lastLabelColumn(widgetWidth)));
    return grown;
}

bool labelMeetsBox(int y, int inkAbove, int inkBelow, const QRect& box)
{
    return !box.isEmpty() && y - inkAbove <= box.bottom() && y + inkBelow >= box.top();
}

int axisLabelX(int preferredX, int textWidth, int widgetWidth)
{
    // Widget 200, text 30: x is at most 169, ending at column 198.
    return qMin(preferredX, lastLabelColumn(widgetWidth) + 1 - textWidth);
}

QRect insidePane(const QRect& box, int textWidth, const QRect& pane, bool growLeft)
{
    QRect grown = box;
    if (textWidth > grown.width()) {
        if (growLeft)
            grown.setLeft(grown.right() - textWidth + 1);
        else
            grown.setRight(grown.left() + textWidth - 1);
    }
    grown = movedInside(grown, pane.left() + 1, pane.right() - 1);
    if (grown.top() < pane.top() + 1)
        grown.moveTop(pane.top() + 1);
    // Tested last, so the bottom limit wins in a pane too short for the box.
    if (grown.bottom() > pane.bottom() - 1)
        grown.moveBottom(pane.bottom() - 1);
    return grown;
}
}
