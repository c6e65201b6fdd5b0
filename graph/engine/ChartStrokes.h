#pragma once

#include "TevClientGraph_global.h"

#include <QLine>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QVector>

class QPainter;

// Lines along a row or a column, filled rectangles and rectangle outlines,
// drawn on fast paths with exactly the pixels of the plain QPainter calls.
// The fast paths take a painter that is not antialiased, under at most a
// whole-pixel translation, with no clip or a clip that QPainter reports as
// whole pixels (see below), and a solid, square-capped pen of a whole width;
// in any other state (scaled, a device pixel ratio above 1, fractional
// widths, other caps, dashes, a fractional clip, a clip path off the pixel
// grid, a clip rectangle of negative size) the plain call draws. Outlines
// take the fast path only with an opaque pen, opacity 1 and source-over or
// source composition, and only inside the device: where the outline crosses
// the device's edge, or where a translucent pen or another composition mode
// would blend a pixel drawRect strokes twice, drawRect draws.
//
// The clip is whole pixels when QPainter's region of it, taken at 1/256 of a
// pixel, is rectangles on the pixel grid and agrees with its bounding
// rectangle: so a clip path whose edges run inside a pixel (which the raster
// engine covers in part when it was set antialiased) or a rectangle of
// negative size (whose region is empty while the raster engine clips to it
// turned round) leaves the drawing to QPainter.
//
// The state is read once per stroke, or once per batch: strokes handed a
// `ColumnBatch` begun on the painter with the stroke's pen use the state the
// batch read at `begin`, so that a scene's many strokes cost one reading.
//
// A one-pixel-wide fill goes row by row through the span filler, slowly,
// while a one-pixel line down a column is one cosmetic line; a row of pixels
// and a square-capped line of an even width are one rectangle fill, while
// the wide line is stroked as a path. Columns a caller collects in a
// `ColumnBatch` are written straight into the painter's image, which costs a
// fraction of the raster engine's pixel-by-pixel cosmetic line.
namespace ChartStrokes {

// What the fast paths need of a painter and a pen, read at once.
struct StrokeState
{
    // Not antialiased, a whole-pixel translation, a clip of whole pixels,
    // and a solid, square-capped pen of a whole width.
    bool wholePixels = false;
    // An opaque pen at opacity 1, composed source-over or source: a pixel
    // drawn twice looks as drawn once.
    bool opaque = false;
    int penWidth = 1;
    // The device's pixels and the painter's offset from them, in the
    // painter's coordinates.
    QRect device;
    QPoint offset;
    // The clip as one rectangle in the painter's coordinates, the device's
    // when there is none; null when the clip is more than one rectangle.
    QRect clip;
};

// One-pixel lines down columns or along rows, of one pen, collected while a
// scene is drawn and drawn together. The batch keeps its storage from one
// scene to the next.
class TEVCLIENT_EXPORT ColumnBatch
{
public:
    // Reads the state of `painter` and `pen` once for the strokes handed
    // this batch with that painter and pen, until `drawAndClear`. Call it
    // after setting the painter's clip, transform, render hints, opacity and
    // composition mode, and change none of them before `drawAndClear`.
    void begin(QPainter& painter, const QPen& pen);

    // The column of pixels from (x, top) to (x, bottom), both included, in
    // the painter's coordinates.
    void add(int x, int top, int bottom) { m_lines.append(QLine(x, top, x, bottom)); }
    // The row of pixels from (left, y) to (right, y), both included.
    void addRow(int left, int right, int y) { m_lines.append(QLine(left, y, right, y)); }
    bool isEmpty() const { return m_lines.isEmpty(); }

    // Draws the columns and rows as painter.drawLine with `pen`, which becomes the
    // painter's pen, and empties the batch and ends its `begin`. Into a
    // 32-bit image painted with an opaque, solid, one-pixel, square-capped
    // pen at opacity 1, source-over or source, not antialiased, under at
    // most a whole-pixel translation and a clip of one rectangle of whole
    // pixels (as above), the pixels are written directly; anything else goes
    // through QPainter.
    void drawAndClear(QPainter& painter, const QPen& pen);

    // The state read at `begin`, when it was begun on `painter` with `pen`;
    // null otherwise.
    const StrokeState* begunState(const QPainter& painter, const QPen& pen) const;

private:
    QVector<QLine> m_lines;
    const QPainter* m_painter = nullptr;
    QPen m_pen;
    StrokeState m_state;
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
// raster engine would stroke the rectangle pixel by pixel. The rows and
// columns go into `columns` when given.
TEVCLIENT_EXPORT void outline(QPainter& painter, const QPen& pen, const QRect& rect, ColumnBatch* columns = nullptr);

}
