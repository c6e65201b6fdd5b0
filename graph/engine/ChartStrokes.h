#pragma once

#include "TevClientGraph_global.h"

#include <QPoint>
#include <QRect>

class QPainter;
class QPen;

// Lines along a row or a column, and filled rectangles, drawn on the raster
// engine's fast paths with exactly the pixels of the plain QPainter calls
// (painter not antialiased, at most an integer translation, solid pen).
//
// A one-pixel-wide fill goes row by row through the span filler, slowly,
// while a one-pixel line down a column is one cosmetic line; a row of pixels
// and a square-capped line of an even width are one rectangle fill, while
// the wide line is stroked as a path.
namespace ChartStrokes {

// The pixels drawLine(a, b) covers with a solid, square-capped pen of
// `width` (1 or even), a and b on one row or column.
TEVCLIENT_EXPORT QRect lineCover(const QPoint& a, const QPoint& b, int width);

// painter.drawLine(a, b) with `pen`, which is the painter's pen, a and b on
// one row or column.
TEVCLIENT_EXPORT void line(QPainter& painter, const QPen& pen, const QPoint& a, const QPoint& b);

// painter.fillRect(rect, pen.color()), where `pen` is the painter's pen: a
// one-pixel-wide rectangle is drawn as a line down its column when the pen
// is one pixel wide.
TEVCLIENT_EXPORT void fill(QPainter& painter, const QPen& pen, const QRect& rect);

}
