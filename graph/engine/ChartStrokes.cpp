#include "ChartStrokes.h"

#include "ChartPixel.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <algorithm>

namespace ChartStrokes {

namespace {
// Cosmetic pens (width 0) draw one pixel wide, like width 1.
int pixelWidth(const QPen& pen)
{
    return pen.width() < 1 ? 1 : pen.width();
}

// Whether `value` is a whole number of pixels that converts to int safely
// (NaN is not).
bool isWhole(qreal value)
{
    return qAbs(value) <= ChartPixel::kLimit && value == qreal(int(value));
}

// Parts of a pixel the clip's region is taken at.
constexpr int kProbe = 256;

// The painter's clip in device pixels when it is whole pixels: its region
// taken at 1/kProbe of a pixel is rectangles on the pixel grid, not empty,
// and bounded as QPainter's bounding rectangle of the clip says. An edge
// inside a pixel (a fractional rectangle, a clip path off the grid, which
// the raster engine covers in part when set antialiased) or accounts that
// disagree (a rectangle of negative size: an empty region, while the raster
// engine clips to the rectangle turned round) give false. The painter's
// state is as it was on return.
bool wholePixelClip(QPainter& painter, const QPoint& offset, QRegion* clip)
{
    const QRectF bounds = painter.clipBoundingRect();
    if (!isWhole(bounds.left()) || !isWhole(bounds.top()) || !isWhole(bounds.right())
        || !isWhole(bounds.bottom()))
        return false;
    painter.save();
    painter.setWorldTransform(QTransform::fromScale(1.0 / kProbe, 1.0 / kProbe));
    const QTransform probeToDevice = painter.deviceTransform();
    const QRegion fine = painter.clipRegion();
    painter.restore();
    if (fine.isEmpty() || probeToDevice.type() > QTransform::TxScale || !isWhole(probeToDevice.dx())
        || !isWhole(probeToDevice.dy()))
        return false;
    const QPoint view(int(probeToDevice.dx()), int(probeToDevice.dy()));
    QRegion whole;
    for (const QRect& rect : fine) {
        if (rect.left() % kProbe || rect.top() % kProbe || (rect.right() + 1) % kProbe || (rect.bottom() + 1) % kProbe)
            return false;
        whole += QRect(rect.left() / kProbe, rect.top() / kProbe, rect.width() / kProbe, rect.height() / kProbe)
                     .translated(view);
    }
    if (whole.boundingRect() != bounds.toRect().translated(offset))
        return false;
    *clip = whole;
    return true;
}

bool penDrawsWholePixels(const QPen& pen)
{
    return pen.style() == Qt::SolidLine && pen.capStyle() == Qt::SquareCap && pen.isSolid() && isWhole(pen.widthF());
}

// The state of `painter` and `pen` as the fast paths need it. It reads the
// clip (by a moment's change of the painter's transform, undone) only when
// there is one.
StrokeState readState(QPainter& painter, const QPen& pen)
{
    StrokeState state;
    state.penWidth = pixelWidth(pen);
    QPaintDevice* device = painter.device();
    if (!device || painter.testRenderHint(QPainter::Antialiasing) || !penDrawsWholePixels(pen))
        return state;
    // A device pixel ratio other than 1 scales the device transform.
    const QTransform& transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || !isWhole(transform.dx()) || !isWhole(transform.dy()))
        return state;
    // Past the transform test the device pixel ratio is 1.
    state.offset = QPoint(int(transform.dx()), int(transform.dy()));
    const QRect deviceRect(0, 0, device->width(), device->height());
    QRegion clip(deviceRect);
    if (painter.hasClipping() && !wholePixelClip(painter, state.offset, &clip))
        return state;
    state.wholePixels = true;
    const QPainter::CompositionMode mode = painter.compositionMode();
    state.opaque = pen.color().alpha() == 255 && painter.opacity() == 1.0
                   && (mode == QPainter::CompositionMode_SourceOver || mode == QPainter::CompositionMode_Source);
    state.device = deviceRect.translated(-state.offset);
    if (clip.rectCount() == 1)
        state.clip = (clip.boundingRect() & deviceRect).translated(-state.offset);
    return state;
}
}

void ColumnBatch::begin(QPainter& painter, const QPen& pen)
{
    m_state = readState(painter, pen);
    m_painter = &painter;
    m_pen = pen;
}

const StrokeState* ColumnBatch::begunState(const QPainter& painter, const QPen& pen) const
{
    // The batch's copy shares the pen's data, so a pen changed since
    // `begin` has detached from it: the same data is the same pen. Reading
    // the pointer changes nothing, whatever the const_cast says.
    return m_painter == &painter && const_cast<QPen&>(pen).data_ptr() == const_cast<QPen&>(m_pen).data_ptr()
               ? &m_state
               : nullptr;
}

void ColumnBatch::drawAndClear(QPainter& painter, const QPen& pen)
{
    // The state read at `begin` serves here too, when begun with these.
    const bool begun = begunState(painter, pen) != nullptr;
    m_painter = nullptr;
    m_pen = QPen();
    if (m_lines.isEmpty())
        return;
    const StrokeState state = begun ? m_state : readState(painter, pen);
    QPaintDevice* device = painter.device();
    QImage* image = device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    const QImage::Format format = image ? image->format() : QImage::Format_Invalid;
    const bool direct = state.wholePixels && state.opaque && state.penWidth == 1 && !state.clip.isNull()
                        && (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
                            || format == QImage::Format_ARGB32_Premultiplied);
    if (!direct) {
        painter.setPen(pen);
        painter.drawLines(m_lines.constData(), m_lines.size());
        m_lines.resize(0);
        return;
    }
    // Qt copies an image that is copied while it is painted, so the
    // painter's image is never shared and its pixels are written in place.
    // An opaque colour is the same word in all three formats.
    const quint32 pixel = pen.color().rgba();
    uchar* bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    const QRect clip = state.clip.translated(state.offset);
    for (const QLine& line : qAsConst(m_lines)) {
        if (line.x1() != line.x2()) {
            // A row.
            const int y = line.y1() + state.offset.y();
            const int left = qMax(line.x1() + state.offset.x(), clip.left());
            const int right = qMin(line.x2() + state.offset.x(), clip.right());
            if (y < clip.top() || y > clip.bottom() || left > right)
                continue;
            quint32* at = reinterpret_cast<quint32*>(bits + qsizetype(y) * stride) + left;
            std::fill(at, at + (right - left + 1), pixel);
            continue;
        }
        const QLine& column = line;
        const int x = column.x1() + state.offset.x();
        if (x < clip.left() || x > clip.right())
            continue;
        const int top = qMax(column.y1() + state.offset.y(), clip.top());
        const int bottom = qMin(column.y2() + state.offset.y(), clip.bottom());
        if (top > bottom)
            continue;
        uchar* at = bits + qsizetype(top) * stride + qsizetype(x) * 4;
        for (int y = top; y <= bottom; ++y, at += stride)
            *reinterpret_cast<quint32*>(at) = pixel;
    }
    m_lines.resize(0);
}

namespace {
// The state of `painter` and `pen`: the one `columns` read at its begin
// when it was begun with them, else read now.
StrokeState stateFor(QPainter& painter, const QPen& pen, const ColumnBatch* columns)
{
    if (columns) {
        if (const StrokeState* begun = columns->begunState(painter, pen))
            return *begun;
    }
    return readState(painter, pen);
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

void line(QPainter& painter, const QPen& pen, const QPoint& a, const QPoint& b, ColumnBatch* columns)
{
    // Outside whole pixels the plain call draws, batch or not: a batch draws
    // its columns top to bottom, while a dash pattern starts at `a`.
    const StrokeState state = stateFor(painter, pen, columns);
    if (!state.wholePixels) {
        painter.drawLine(a, b);
        return;
    }
    const bool row = a.y() == b.y();
    const bool column = a.x() == b.x();
    const int width = state.penWidth;
    if (columns && column && width == 1) {
        columns->add(a.x(), qMin(a.y(), b.y()), qMax(a.y(), b.y()));
        return;
    }
    // A one-pixel line down a column already takes the fast cosmetic path;
    // odd widths above one the stroker rounds otherwise: both left to it.
    const bool asRectangle = (row || column) && (width == 1 ? row : width % 2 == 0);
    if (asRectangle)
        painter.fillRect(lineCover(a, b, width), pen.color());
    else
        painter.drawLine(a, b);
}

namespace {
// The one-pixel-wide `rect` of a fill or an outline, where the painter draws
// the painter's one-pixel pen in whole pixels: a column down it (into
// `columns` when given) when it is taller than one pixel.
void fillWholePixels(QPainter& painter, const QPen& pen, const QRect& rect, ColumnBatch* columns)
{
    if (rect.width() == 1 && rect.height() > 1) {
        if (columns)
            columns->add(rect.left(), rect.top(), rect.bottom());
        else
            painter.drawLine(rect.topLeft(), rect.bottomLeft());
    } else {
        painter.fillRect(rect, pen.color());
    }
}
}

void fill(QPainter& painter, const QPen& pen, const QRect& rect, ColumnBatch* columns)
{
    if (rect.width() == 1 && pixelWidth(pen) == 1 && stateFor(painter, pen, columns).wholePixels)
        fillWholePixels(painter, pen, rect, columns);
    else
        painter.fillRect(rect, pen.color());
}

void outline(QPainter& painter, const QPen& pen, const QRect& rect, ColumnBatch* columns)
{
    // An empty rectangle (no width and no height) is the stroker's own case.
    if (pixelWidth(pen) != 1 || rect.width() < 0 || rect.height() < 0 || (rect.width() == 0 && rect.height() == 0)) {
        painter.drawRect(rect);
        return;
    }
    // A stroked rectangle is one pixel larger than the rectangle each way.
    const QRect cover(rect.topLeft(), QSize(rect.width() + 1, rect.height() + 1));
    const StrokeState state = stateFor(painter, pen, columns);
    if (!state.wholePixels || !state.opaque || !state.device.contains(cover)) {
        painter.drawRect(rect);
        return;
    }
    if (cover.width() <= 2 || cover.height() <= 2) {
        fillWholePixels(painter, pen, cover, columns);
        return;
    }
    const QColor& color = pen.color();
    if (columns) {
        columns->addRow(cover.left(), cover.right(), cover.top());
        columns->addRow(cover.left(), cover.right(), cover.bottom());
    } else {
        painter.fillRect(QRect(cover.left(), cover.top(), cover.width(), 1), color);
        painter.fillRect(QRect(cover.left(), cover.bottom(), cover.width(), 1), color);
    }
    for (const int x : {cover.left(), cover.right()}) {
        if (columns)
            columns->add(x, cover.top() + 1, cover.bottom() - 1);
        else
            painter.drawLine(x, cover.top() + 1, x, cover.bottom() - 1);
    }
}

}
