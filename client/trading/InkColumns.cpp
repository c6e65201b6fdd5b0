/*
 * Measures ink by drawing white on black and looking for pixels that are no longer black. Both
 * public measures split a place into a whole pixel and a fraction, and scan() draws at the
 * fraction only. ofText() draws the whole text each time, while ofGlyphs() draws a glyph once per
 * fraction, keeps the result and joins the shifted columns. The kept columns are not keyed by
 * font, so clear() must come before glyphs of another font.
 */
#include "InkColumns.h"

#include <QFont>
#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QStaticText>

#include <cmath>
#include <cstring>

namespace {

// The scratch image's room around the text, more than any overhang.
int padFor(qreal pixelSize)
{
    // A pixel size of 12.5 gives 4 + 13 = 17 pixels on each side.
    return 4 + int(std::ceil(pixelSize));
}

// Draws with `draw` on a black image of the widget's backing format, the
// text's place `pad + fraction` across and `pad` down, and scans for the
// first and last column any glyph coloured.
template <typename Draw>
InkColumns::Reach scan(qreal width, qreal height, qreal pixelSize, qreal fraction, Draw draw)
{
    const int pad = padFor(pixelSize);
    // The extra column makes room for the fraction, which moves the text right by less than a
    // pixel.
    QImage image(int(std::ceil(width)) + 2 * pad + 1, int(std::ceil(height)) + 2 * pad, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter painter(&image);
        painter.setPen(Qt::white);
        draw(painter, QPointF(pad + fraction, pad));
    }
    InkColumns::Reach reach;
    // Start values beyond either edge: the first coloured pixel replaces both, and last stays -1
    // when nothing was coloured.
    int first = image.width();
    int last = -1;
    const QRgb black = qRgb(0, 0, 0);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] != black) {
                first = qMin(first, x);
                last = qMax(last, x);
            }
        }
    }
    if (last >= 0) {
        // Taking off the pad makes the columns relative to the place's pixel, with the end
        // exclusive: with a pad of 20, coloured columns 21 to 27 become from 1 and to 8.
        reach.from = first - pad;
        reach.to = last + 1 - pad;
    }
    return reach;
}

// The exact bits serve as the hash key, so fractions that differ even slightly get entries of
// their own.
quint64 bitsOf(qreal value)
{
    quint64 bits = 0;
    static_assert(sizeof(bits) == sizeof(value), "a double's bits");
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

}

void InkColumns::Reach::add(const Reach& other)
{
    // An empty reach holds 0 and 0, which would wrongly pull the joined columns towards 0, so it
    // is skipped here and replaced below.
    if (!other.any())
        return;
    if (!any()) {
        *this = other;
        return;
    }
    from = qMin(from, other.from);
    to = qMax(to, other.to);
}

InkColumns::Reach InkColumns::ofText(const QStaticText& text, const QFont& font, qreal x)
{
    const QSizeF size = text.size();
    // Rounding down keeps the fraction from 0 up to 1 for negative places too: -0.25 lies in pixel
    // -1 at fraction 0.75.
    const qreal fraction = x - std::floor(x);
    return scan(size.width(), size.height(), QFontInfo(font).pixelSize(), fraction,
                [&](QPainter& painter, const QPointF& at) {
                    painter.setFont(font);
                    painter.drawStaticText(at, text);
                });
}

InkColumns::Reach InkColumns::ofGlyphs(const QRawFont& font, const quint32* glyphs, const QPointF* places,
                                        int count, qreal x)
{
    Reach reach;
    const qreal pixel = std::floor(x);
    for (int i = 0; i < count; ++i) {
        // With x at 10.5 and a place of 6.75, the glyph lies at 17.25: its columns are looked up
        // for fraction 0.25 and then shifted by 17 - 10 = 7.
        const qreal at = x + places[i].x();
        const qreal base = std::floor(at);
        const qreal fraction = at - base;
        const QPair<quint32, quint64> key(glyphs[i], bitsOf(fraction));
        auto kept = m_glyphs.constFind(key);
        if (kept == m_glyphs.constEnd()) {
            // Clearing leaves kept invalid, but the insert below sets it again, and reach holds
            // copies of the earlier columns.
            if (m_glyphs.size() >= kCapacity)
                m_glyphs.clear();
            const quint32 glyph = glyphs[i];
            // The place across is left out, as the fraction and the later shift carry it.
            const QPointF place(0, places[i].y());
            const Reach one = scan(font.maxCharWidth(), font.ascent() + font.descent(), font.pixelSize(), fraction,
                                   [&](QPainter& painter, const QPointF& origin) {
                                       QGlyphRun single;
                                       single.setRawFont(font);
                                       single.setGlyphIndexes({glyph});
                                       single.setPositions({place});
                                       painter.drawGlyphRun(origin, single);
                                   });
            kept = m_glyphs.insert(key, one);
        }
        Reach placed = *kept;
        // Relative to the pixel of x: the glyph's pixel lies that many further.
        const int shift = int(base - pixel);
        placed.from += shift;
        placed.to += shift;
        reach.add(placed);
    }
    return reach;
}
