#include "ChartTextCache.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace {
// The length separator: a text holding it lists variants of itself.
const QChar kLengthSeparator(0x9c);

// The flags a kept layout draws as QPainter::drawText does: alignment and
// the two that change nothing for a line with no break.
const int kKeptFlags = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignAbsolute | Qt::AlignTop
                       | Qt::AlignBottom | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;

// Whether the text is one line whose letters run left to right: no line
// or paragraph break, tab (each of which QPainter::drawText treats apart),
// length separator, right-to-left letter or direction mark.
bool oneLeftToRightLine(const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        uint code = text.at(i).unicode();
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (code == '\n' || code == '\r' || code == '\t' || code == kLengthSeparator.unicode()
            || code == QChar::LineSeparator || code == QChar::ParagraphSeparator)
            return false;
        switch (QChar::direction(code)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirB:
        case QChar::DirS:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return false;
        default:
            break;
        }
    }
    return true;
}
}

ChartTextCache::Entry& ChartTextCache::entry(const QFont& font, const QString& text, bool measured)
{
    const bool newFont = !m_hasFont || font != m_font;
    if (newFont || m_entries.size() >= kCapacity) {
        if (newFont) {
            m_font = font;
            m_hasFont = true;
        }
        m_entries.clear();
    }
    auto found = m_entries.find(text);
    if (found == m_entries.end())
        found = m_entries.insert(text, Entry());
    if (measured && !found->measured)
        measure(font, text, &*found);
    return *found;
}

void ChartTextCache::measure(const QFont& font, const QString& text, Entry* fresh)
{
    // The line `text` lays out in, once, as QPainter::drawText lays a line
    // out: its ascent and descent are the largest of the fonts its letters
    // come from, where a letter the font lacks is taken from a fallback font
    // (a static text puts its first baseline that far below its top); its
    // advance is the text's, as QFontMetrics measures it.
    fresh->measured = true;
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignLeft);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(0x01000000);
    layout.endLayout();
    if (!line.isValid() || text.contains(kLengthSeparator)) {
        // A text with a length separator is measured up to it.
        fresh->ascent = line.isValid() ? line.ascent() : QFontMetricsF(font).ascent();
        fresh->advance = QFontMetrics(font).horizontalAdvance(text);
        return;
    }
    fresh->oneLine = oneLeftToRightLine(text);
    fresh->ascent = line.ascent();
    fresh->height = line.ascent() + line.descent();
    fresh->width = line.naturalTextWidth();
    fresh->lineAdvance = line.horizontalAdvance();
    fresh->advance = qRound(fresh->lineAdvance);
}

void ChartTextCache::drawLayout(QPainter& painter, Entry& kept, const QString& text, const QPointF& topLeft)
{
    if (!kept.laidOut) {
        kept.layout.setText(text);
        kept.layout.setTextFormat(Qt::PlainText);
        kept.layout.prepare(QTransform(), painter.font());
        kept.laidOut = true;
    }
    painter.drawStaticText(topLeft, kept.layout);
}

bool ChartTextCache::drawableFrom(const QPainter& painter, int flags)
{
    // A painter's direction is left to right, or taken from the text (an
    // image's painter): a text of left-to-right letters runs left to right.
    const QFont& font = painter.font();
    return !(flags & ~kKeptFlags) && painter.layoutDirection() != Qt::RightToLeft
           && painter.worldTransform().type() <= QTransform::TxTranslate && !font.underline() && !font.overline()
           && !font.strikeOut();
}

ChartTextCache::Entry* ChartTextCache::keptFor(const QPainter& painter, int flags, const QString& text)
{
    if (!drawableFrom(painter, flags))
        return nullptr;
    Entry& kept = entry(painter.font(), text, false);
    // Its first draws are drawText's: a text drawn once or twice (a figure
    // of a moving market) costs no more than before. Drawn again, it is kept.
    if (kept.plainDraws < kPlainDraws) {
        ++kept.plainDraws;
        return nullptr;
    }
    if (!kept.measured)
        measure(painter.font(), text, &kept);
    return kept.oneLine ? &kept : nullptr;
}

bool ChartTextCache::keepsInRect(const QPainter& painter, int flags, const QString& text)
{
    return text.isEmpty() || (drawableFrom(painter, flags) && entry(painter.font(), text).oneLine);
}

void ChartTextCache::draw(QPainter& painter, const QPoint& baseline, const QString& text)
{
    Entry* kept = text.isEmpty() ? nullptr : keptFor(painter, 0, text);
    if (!kept) {
        painter.drawText(baseline, text);
        return;
    }
    // A static text is placed by its top left; its first line's baseline is
    // one line ascent below.
    drawLayout(painter, *kept, text, QPointF(baseline.x(), baseline.y() - kept->ascent));
}

void ChartTextCache::draw(QPainter& painter, const QRect& rect, int flags, const QString& text)
{
    if (text.isEmpty())
        return;  // drawText draws nothing either
    Entry* kept = keptFor(painter, flags, text);
    if (!kept) {
        painter.drawText(rect, flags, text);
        return;
    }
    // Placed as QPainter::drawText places a single line: its box is the
    // line's natural width and height, aligned in the rectangle; the line
    // starts where its advance, so aligned, starts.
    const QRectF r(rect);
    qreal yoff = 0;
    if (flags & Qt::AlignBottom)
        yoff = r.height() - kept->height;
    else if (flags & Qt::AlignVCenter)
        yoff = (r.height() - kept->height) / 2;
    qreal boxX = 0;
    qreal lineX = 0;
    if (flags & Qt::AlignRight) {
        boxX = r.width() - kept->width;
        lineX = r.width() - kept->lineAdvance;
    } else if (flags & Qt::AlignHCenter) {
        boxX = (r.width() - kept->width) / 2;
        lineX = (r.width() - kept->lineAdvance) / 2;
    }
    const QPointF topLeft(r.x() + lineX, r.y() + yoff);
    // A line that leaves the rectangle is clipped to it, unless told not to.
    if (!(flags & Qt::TextDontClip) && !r.contains(QRectF(r.x() + boxX, r.y() + yoff, kept->width, kept->height))) {
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
        drawLayout(painter, *kept, text, topLeft);
        painter.restore();
        return;
    }
    drawLayout(painter, *kept, text, topLeft);
}

int ChartTextCache::advance(const QPainter& painter, const QString& text)
{
    return entry(painter.font(), text).advance;
}

int ChartTextCache::advance(const QFont& font, const QString& text)
{
    return entry(font, text).advance;
}
