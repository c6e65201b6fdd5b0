/*
 * Sets short numeric texts from per-letter tables of glyphs, advances and ink columns. follow()
 * fills the tables and must run before compose(), which declines every text until a font has
 * passed all the checks. compose() then adds up the advances to place each glyph and points the
 * caller's glyph run at the caller's own arrays.
 */
#include "FigureGlyphs.h"

#include <QFontMetricsF>

const QString& FigureGlyphs::letters()
{
    static const QString kLetters = QStringLiteral("0123456789.-+%");
    return kLetters;
}

void FigureGlyphs::follow(const QFont& font)
{
    if (m_made && font == m_font)
        return;
    m_font = font;
    m_made = true;
    // Stays false until the last check has passed, so each early return below leaves compose()
    // declining; m_made is already set, so a font that failed is not tried again.
    m_usable = false;
    m_raw = QRawFont::fromFont(font);
    const QString& all = letters();
    m_glyph.fill(0, all.size());
    m_advance.fill(0, all.size());
    m_inkLeft.fill(0, all.size());
    m_inkRight.fill(0, all.size());
    if (!m_raw.isValid())
        return;
    const QFontMetricsF metrics(font);
    for (int i = 0; i < all.size(); ++i) {
        // A letter the font lacks is set from a fallback font by shaping.
        if (!m_raw.supportsCharacter(all.at(i)))
            return;
        const QVector<quint32> glyph = m_raw.glyphIndexesForString(QString(all.at(i)));
        // Glyph index 0 is the font's missing-glyph box.
        if (glyph.size() != 1 || glyph.first() == 0)
            return;
        m_glyph[i] = glyph.first();
        m_advance[i] = m_raw.advancesForGlyphIndexes(glyph).value(0).x();
        if (m_advance[i] != metrics.horizontalAdvance(all.at(i)))
            return;
        const QRectF outline = m_raw.boundingRect(m_glyph[i]);
        m_inkLeft[i] = outline.left();
        m_inkRight[i] = outline.right();
    }
    // Shaping moves no letter of a pair: the places the table gives are the shaped ones.
    for (int i = 0; i < all.size(); ++i) {
        // Both orders of a pair are measured, since kerning may differ between them: 14 letters
        // give 196 pairs.
        for (int j = 0; j < all.size(); ++j) {
            const QString pair = QString(all.at(i)) + all.at(j);
            if (metrics.horizontalAdvance(pair) != m_advance[i] + m_advance[j])
                return;
        }
    }
    m_ascent = metrics.ascent();
    m_usable = true;
}

bool FigureGlyphs::compose(const QString& text, Run* out) const
{
    if (!m_usable || text.isEmpty())
        return false;
    const QString& all = letters();
    const int n = text.size();
    // Checked whole before anything is written, so a declined text leaves the run as it was.
    for (const QChar c : text) {
        if (!all.contains(c))
            return false;
    }
    out->glyphs.resize(n);
    out->places.resize(n);
    qreal x = 0;
    qreal inkFrom = 0;
    qreal inkTo = 0;
    for (int i = 0; i < n; ++i) {
        const int at = all.indexOf(text.at(i));
        out->glyphs[i] = m_glyph.at(at);
        out->places[i] = QPointF(x, m_ascent);
        // The first glyph sets both ends, as starting from 0 would count the blank before its ink.
        // With an advance of 6 and ink from 1 to 5, "11" has its glyphs at 0 and 6, ink from 1 to
        // 11 and a width of 12.
        inkFrom = i == 0 ? x + m_inkLeft.at(at) : qMin(inkFrom, x + m_inkLeft.at(at));
        inkTo = i == 0 ? x + m_inkRight.at(at) : qMax(inkTo, x + m_inkRight.at(at));
        x += m_advance.at(at);
    }
    out->width = x;
    out->inkFrom = inkFrom;
    out->inkTo = inkTo;
    out->run.setRawFont(m_raw);
    // The run keeps pointers into these vectors, not copies, so it is valid only while their
    // storage stays in place.
    out->run.setRawData(out->glyphs.constData(), out->places.constData(), n);
    return true;
}
