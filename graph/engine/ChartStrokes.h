#pragma once

#include "TevClientGraph_global.h"

#include <QLine>
#include <QPoint>
#include <QRect>
#include <QVector>

class QPainter;
class QPen;

// Lines along a row or a column, filled rectangles and rectangle outlines,
// drawn on fast paths with exactly the pixels of the plain QPainter calls.
// The fast paths take a painter that is not antialiased, under at most a
// whole-pixel translation, and a solid, square-capped pen of a whole width;
// in any other state (scaled, a device pixel ratio above 1, fractional
// widths, other caps, dashes) the plain call draws.
//
// A one-pixel-wide fill goes row by row through the span filler, slowly,
// while a one-pixel line down a column is one cosmetic line; a row of pixels
// and a square-capped line of an even width are one rectangle fill, while
// the wide line is stroked as a path. Columns a caller collects in a
// `ColumnBatch` are written straight into the painter's image, which costs a
// fraction of the raster engine's pixel-by-pixel cosmetic line.
namespace ChartStrokes {

// One-pixel lines down columns, of one pen, collected while a scene is drawn
// and drawn together. The batch keeps its storage from one scene to the next.
class TEVCLIENT_EXPORT ColumnBatch
{
public:
    // The column of pixels from (x, top) to (x, bottom), both included, in
    // the painter's coordinates.
    void add(int x, int top, int bottom) { m_lines.append(QLine(x, top, x, bottom)); }
    bool isEmpty() const { return m_lines.isEmpty(); }

    // Draws the columns as painter.drawLine with `pen`, which becomes the
    // painter's pen, and empties the batch. Into a 32-bit image painted with
    // an opaque, solid, one-pixel, square-capped pen, not antialiased, under
    // at most a whole-pixel translation and a clip of one rectangle of whole
    // pixels, the pixels are written directly; anything else (a fractional
    // or antialiased clip among it) goes through QPainter.
    void drawAndClear(QPainter& painter, const QPen& pen);

private:
    QVector<QLine> m_lines;
};

// The one-pixel columns of a chart's candles, by the candle pens, and of its
// volume bars.
struct ChartColumns
{
    ColumnBatch rising;
    ColumnBatch falling;
    ColumnBatch flat;
    ColumnBatch volume;
};

// The pixels drawLine(a, b) covers with a solid, square-capped pen of
// `width` (1 or even), a and b on one row or column.
TEVCLIENT_EXPORT QRect lineCover(const QPoint& a, const QPoint& b, int width);

// painter.drawLine(a, b) with `pen`, which is the painter's pen, a and b on
// one row or column. A one-pixel column goes into `columns` when given.
TEVCLIENT_EXPORT void line(QPainter& painter, const QPen& pen, const QPoint& a, const QPoint& b,
                           ColumnBatch* columns = nullptr);

// painter.fillRect(rect, pen.color()), where `pen` is the painter's pen: a
// one-pixel-wide rectangle is drawn as a line down its column when the pen
// is one pixel wide, or goes into `columns` when given.
TEVCLIENT_EXPORT void fill(QPainter& painter, const QPen& pen, const QRect& rect, ColumnBatch* columns = nullptr);

// painter.drawRect(rect) with no brush, where `pen` is the painter's pen: a
// one-pixel pen's outline is filled as its rows and columns, where the
// raster engine would stroke the rectangle pixel by pixel. The columns go
// into `columns` when given.
TEVCLIENT_EXPORT void outline(QPainter& painter, const QPen& pen, const QRect& rect, ColumnBatch* columns = nullptr);

}
