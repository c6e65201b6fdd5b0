#include "ChartStrokes.h"

#include <QPainter>
#include <QPen>

namespace ChartStrokes {

namespace {
// Cosmetic pens (width 0) draw one pixel wide, like width 1.
int pixelWidth(const QPen& pen)
{
    return pen.width() < 1 ? 1 : pen.width();
}
}

QRect lineCover(const QPoint& a, const QPoint& b, int width)
{
    // A square cap reaches half the width beyond each end; across the line
    // an even width lies half on each side, the odd pixel before the line.
    const int before = width / 2;
    const int after = width - 1 - before;
    if (a.x() == b.x()) {
        const int top = qMin(a.y(), b.y());
        const int bottom = qMax(a.y(), b.y());
        return QRect(QPoint(a.x() - before, top - before), QPoint(a.x() + after, bottom + after));
    }
    const int left = qMin(a.x(), b.x());
    const int right = qMax(a.x(), b.x());
    return QRect(QPoint(left - before, a.y() - before), QPoint(right + after, a.y() + after));
}

void line(QPainter& painter, const QPen& pen, const QPoint& a, const QPoint& b)
{
    const bool row = a.y() == b.y();
    const bool column = a.x() == b.x();
    const int width = pixelWidth(pen);
    // A one-pixel line down a column already takes the fast cosmetic path;
    // odd widths above one the stroker rounds otherwise: both left to it.
    const bool asRectangle = (row || column) && (width == 1 ? row : width % 2 == 0);
    if (asRectangle)
        painter.fillRect(lineCover(a, b, width), pen.color());
    else
        painter.drawLine(a, b);
}

void fill(QPainter& painter, const QPen& pen, const QRect& rect)
{
    if (rect.width() == 1 && rect.height() > 1 && pixelWidth(pen) == 1)
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
    else
        painter.fillRect(rect, pen.color());
}

}
