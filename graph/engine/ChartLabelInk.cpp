/*
 * Measures where label text puts ink and uses that to keep labels and a box drawn over them apart.
 * rows() joins the extents of single characters, which measure() finds by drawing them. Labels
 * recorded with addDrawn() are already in the image, so hideUnder() paints over those the box
 * touches; labels recorded with addOver() are not, so drawOver() simply leaves those out. Both
 * lists count from the last clearDrawn().
 */
#include "ChartLabelInk.h"

#include "ChartTextBoxes.h"
#include "ChartTextCache.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

ChartLabelInk::Rows ChartLabelInk::rows(const QFont& font, const QString& text)
{
    // Measurements hold for one font only, so a caller that switches between fonts has each
    // character measured again after each switch.
    if (!m_hasFont || font != m_font) {
        m_font = font;
        m_hasFont = true;
        for (bool& known : m_known)
            known = false;
        const QFontMetrics metrics(font);
        m_line.top = -metrics.ascent();
        m_line.bottom = metrics.descent();
        // Any other letter may lean left of the pen as far as the font's widest bearing.
        m_line.left = qMin(0, metrics.minLeftBearing());
        // A negative bearing means that a letter reaches past its advance: -2 gives 2 columns,
        // while 1 gives 0.
        m_line.right = qMax(0, -metrics.minRightBearing());
    }
    Rows ink;
    bool first = true;
    for (const QChar c : text) {
        const int index = c.unicode();
        Rows glyph = m_line;
        if (index < kMeasured) {
            if (!m_known[index])
                measure(index);
            glyph = m_glyphs[index];
        }
        if (first)
            ink.left = glyph.left;
        first = false;
        // Overwritten for each character, so the last one decides, even if it is a blank.
        ink.right = glyph.right;
        if (glyph.isEmpty())
            continue;
        if (ink.isEmpty()) {
            ink.top = glyph.top;
            ink.bottom = glyph.bottom;
        } else {
            // Rows -9 to 0 joined with rows -2 to 3 give -9 to 3.
            ink.top = qMin(ink.top, glyph.top);
            ink.bottom = qMax(ink.bottom, glyph.bottom);
        }
    }
    return ink;
}

// Draws the character alone, white on black, with room around it, and
// keeps the rows that took any ink.
void ChartLabelInk::measure(int index)
{
    const QFontMetrics metrics(m_font);
    const QString text = QString(QChar(index));
    // Room for a letter that leans or reaches past its advance, italic ones too.
    const int pad = 4 + metrics.height() / 2;
    const int baseline = pad + metrics.ascent();
    QImage image(qMax(1, metrics.horizontalAdvance(text)) + 2 * pad, metrics.height() + 2 * pad,
                 QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.setFont(m_font);
        painter.setPen(Qt::white);
        painter.drawText(QPoint(pad, baseline), text);
    }
    const QRgb black = QColor(Qt::black).rgb();
    Rows rows;
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width(); ++x) {
            // Any pixel that is not pure black counts, so the faint edges of smoothed letters
            // belong to the ink.
            if (line[x] != black) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (first < 0)
            continue;
        left = qMin(left, first);
        right = qMax(right, last);
        // Only the first inked row sets the top, while each later one moves the bottom, so a gap
        // as in the letter i lies within the range.
        if (rows.isEmpty())
            rows.top = y - baseline;
        rows.bottom = y - baseline;
    }
    // With a pad of 10, a leftmost inked column of 9 gives -1. With an advance of 7 and a
    // rightmost column of 17, the line below gives 17 + 1 - 10 - 7 = 1.
    rows.left = rows.isEmpty() ? 0 : left - pad;
    // Columns past the advance: the pen's place after it is pad + advance.
    rows.right = rows.isEmpty() ? 0 : qMax(0, right + 1 - pad - metrics.horizontalAdvance(text));
    m_glyphs[index] = rows;
    m_known[index] = true;
}

void ChartLabelInk::addDrawn(const QRect& ink)
{
    if (m_drawnCount < m_drawn.size())
        m_drawn[m_drawnCount] = ink;
    else
        m_drawn.append(ink);
    ++m_drawnCount;
}

void ChartLabelInk::hideUnder(QPainter& painter, const QRect& box, const QColor& background,
                              const QColor& frame) const
{
    for (int i = 0; i < m_drawnCount; ++i) {
        const QRect& ink = m_drawn.at(i);
        // The ink's rows as those of a label with its baseline at row 0.
        if (!ChartTextBoxes::labelMeetsBox(0, -ink.top(), ink.bottom(), box))
            continue;
        // Both corners of a QRect are inclusive, so this one is a single column wide.
        painter.fillRect(QRect(ink.topLeft(), QPoint(ink.left(), ink.bottom())), frame);
        painter.fillRect(ink.adjusted(1, 0, 0, 0), background);
    }
}

void ChartLabelInk::addOver(const QPoint& baseline, const QString& text, int inkTop, int inkBottom)
{
    if (m_overCount == m_over.size())
        m_over.append(Over());
    // A reused slot still holds a label of an earlier image, so all four fields must be set.
    Over& over = m_over[m_overCount++];
    over.baseline = baseline;
    over.text = text;
    over.inkTop = inkTop;
    over.inkBottom = inkBottom;
}

void ChartLabelInk::drawOver(QPainter& painter, ChartTextCache& texts, const QRect& box) const
{
    for (int i = 0; i < m_overCount; ++i) {
        const Over& over = m_over.at(i);
        // inkTop is negative above the baseline and changes sign for the call: -9 goes in as 9.
        if (!ChartTextBoxes::labelMeetsBox(over.baseline.y(), -over.inkTop, over.inkBottom, box))
            texts.draw(painter, over.baseline, over.text);
    }
}
