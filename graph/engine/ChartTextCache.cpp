#include "ChartTextCache.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace {
// The line `text` lays out in, once: its ascent is the largest of the fonts
// its letters come from, where a letter the font lacks is taken from a
// fallback font (a static text puts its first baseline that far below its
// top); its advance is the text's, as QFontMetrics measures it.
void measureLine(const QFont& font, const QString& text, qreal* ascent, int* advance)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // A text with a length separator is measured up to it.
    if (!line.isValid() || text.contains(QChar(0x9c))) {
        *ascent = line.isValid() ? line.ascent() : QFontMetricsF(font).ascent();
        *advance = QFontMetrics(font).horizontalAdvance(text);
        return;
    }
    *ascent = line.ascent();
    *advance = qRound(line.horizontalAdvance());
}
}

ChartTextCache::Entry& ChartTextCache::entry(const QFont& font, const QString& text)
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
    if (found == m_entries.end()) {
        Entry fresh;
        measureLine(font, text, &fresh.ascent, &fresh.advance);
        found = m_entries.insert(text, fresh);
    }
    return *found;
}

void ChartTextCache::draw(QPainter& painter, const QPoint& baseline, const QString& text)
{
    Entry& kept = entry(painter.font(), text);
    if (!kept.laidOut) {
        kept.layout.setText(text);
        kept.layout.setTextFormat(Qt::PlainText);
        kept.layout.prepare(QTransform(), painter.font());
        kept.laidOut = true;
    }
    // A static text is placed by its top left; its first line's baseline is
    // one line ascent below.
    painter.drawStaticText(QPointF(baseline.x(), baseline.y() - kept.ascent), kept.layout);
}

int ChartTextCache::advance(const QPainter& painter, const QString& text)
{
    return entry(painter.font(), text).advance;
}

int ChartTextCache::advance(const QFont& font, const QString& text)
{
    return entry(font, text).advance;
}
