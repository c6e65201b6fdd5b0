#include "ChartStrokes.h"

#include "ChartPixel.h"

#include <QImage>
#include <QPainter>
#include <QPen>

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

// Whether the painter draws `pen` in whole pixels, the only case the fast
// paths stand in for: not antialiased, under at most a whole-pixel
// translation of the device (which a device pixel ratio other than 1 is
// not), with a solid, square-capped pen of a whole width and a solid brush.
// Outside it the stroke's pixels follow the pen's caps, dashes and exact
// width, and only the plain call draws them. Reads state only, so that it
// costs next to nothing per stroke.
bool drawsWholePixels(const QPainter& painter, const QPen& pen)
{
    if (painter.testRenderHint(QPainter::Antialiasing))
        return false;
    if (pen.style() != Qt::SolidLine || pen.capStyle() != Qt::SquareCap || !pen.isSolid() || !isWhole(pen.widthF()))
        return false;
    const QTransform& transform = painter.deviceTransform();
    return transform.type() <= QTransform::TxTranslate && isWhole(transform.dx()) && isWhole(transform.dy());
}

// Where a batch can write its columns itself: the painter's 32-bit image,
// the painter's whole-pixel offset and its clip in the image's pixels, and
// the pixel value of the pen. False when only QPainter draws it exactly.
struct DirectTarget
{
    QImage* image = nullptr;
    QPoint offset;
    QRect clip;
    quint32 pixel = 0;
};

bool directTarget(QPainter& painter, const QPen& pen, DirectTarget* target)
{
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image)
        return false;
    // Qt copies an image that is copied while it is painted, so the
    // painter's image is never shared and its pixels are written in place.
    QImage* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32
        && format != QImage::Format_ARGB32_Premultiplied)
        return false;
    if (!drawsWholePixels(painter, pen) || pixelWidth(pen) != 1 || pen.color().alpha() != 255
        || painter.opacity() != 1.0
        || (painter.compositionMode() != QPainter::CompositionMode_SourceOver
            && painter.compositionMode() != QPainter::CompositionMode_Source))
        return false;
    const QTransform& transform = painter.deviceTransform();
    target->offset = QPoint(int(transform.dx()), int(transform.dy()));
    target->clip = image->rect();
    if (painter.hasClipping()) {
        // The raster engine rounds a fractional clip rectangle otherwise
        // than its region does, and an antialiased clip path covers its
        // edge pixels in part: only a clip of whole pixels is written here.
        const QRectF bounds = painter.clipBoundingRect();
        if (!isWhole(bounds.left()) || !isWhole(bounds.top()) || !isWhole(bounds.right())
            || !isWhole(bounds.bottom()))
            return false;
        const QRegion clip = painter.clipRegion().translated(target->offset);
        if (clip.rectCount() > 1)
            return false;
        target->clip &= clip.boundingRect();
    }
    target->image = image;
    // An opaque colour is the same word in all three formats.
    target->pixel = pen.color().rgba();
    return true;
}
}

void ColumnBatch::drawAndClear(QPainter& painter, const QPen& pen)
{
    if (m_lines.isEmpty())
        return;
    DirectTarget target;
    if (directTarget(painter, pen, &target)) {
        uchar* bits = target.image->bits();
        const qsizetype stride = target.image->bytesPerLine();
        const QRect& clip = target.clip;
        for (const QLine& column : qAsConst(m_lines)) {
            const int x = column.x1() + target.offset.x();
            if (x < clip.left() || x > clip.right())
                continue;
            const int top = qMax(column.y1() + target.offset.y(), clip.top());
            const int bottom = qMin(column.y2() + target.offset.y(), clip.bottom());
            if (top > bottom)
                continue;
            uchar* at = bits + qsizetype(top) * stride + qsizetype(x) * 4;
            for (int y = top; y <= bottom; ++y, at += stride)
                *reinterpret_cast<quint32*>(at) = target.pixel;
        }
    } else {
        painter.setPen(pen);
        painter.drawLines(m_lines.constData(), m_lines.size());
    }
    m_lines.resize(0);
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
    if (!drawsWholePixels(painter, pen)) {
        painter.drawLine(a, b);
        return;
    }
    const bool row = a.y() == b.y();
    const bool column = a.x() == b.x();
    const int width = pixelWidth(pen);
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
    if (rect.width() == 1 && pixelWidth(pen) == 1 && drawsWholePixels(painter, pen))
        fillWholePixels(painter, pen, rect, columns);
    else
        painter.fillRect(rect, pen.color());
}

void outline(QPainter& painter, const QPen& pen, const QRect& rect, ColumnBatch* columns)
{
    // An empty rectangle (no width and no height) is the stroker's own case.
    if (pixelWidth(pen) != 1 || rect.width() < 0 || rect.height() < 0 || (rect.width() == 0 && rect.height() == 0)
        || !drawsWholePixels(painter, pen)) {
        painter.drawRect(rect);
        return;
    }
    // A stroked rectangle is one pixel larger than the rectangle each way.
    const QRect cover(rect.topLeft(), QSize(rect.width() + 1, rect.height() + 1));
    if (cover.width() <= 2 || cover.height() <= 2) {
        fillWholePixels(painter, pen, cover, columns);
        return;
    }
    const QColor& color = pen.color();
    painter.fillRect(QRect(cover.left(), cover.top(), cover.width(), 1), color);
    painter.fillRect(QRect(cover.left(), cover.bottom(), cover.width(), 1), color);
    for (const int x : {cover.left(), cover.right()}) {
        if (columns)
            columns->add(x, cover.top() + 1, cover.bottom() - 1);
        else
            painter.drawLine(x, cover.top() + 1, x, cover.bottom() - 1);
    }
}

}
