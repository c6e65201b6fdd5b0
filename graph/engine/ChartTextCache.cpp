#include "ChartTextCache.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace {
// The ascent of the line `text` lays out in: the largest of the fonts its
// letters come from, where a letter the font lacks is taken from a fallback
// font. A static text puts its first baseline that far below its top.
qreal lineAscent(const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() ? line.ascent() : QFontMetricsF(font).ascent();
}
}

const ChartTextCache::Entry& ChartTextCache::entry(const QFont& font, const QString& text)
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
        fresh.layout.setText(text);
        fresh.layout.setTextFormat(Qt::PlainText);
        fresh.layout.prepare(QTransform(), font);
        fresh.ascent = lineAscent(font, text);
        fresh.advance = QFontMetrics(font).horizontalAdvance(text);
        found = m_entries.insert(text, fresh);
    }
    return *found;
}

void ChartTextCache::draw(QPainter& painter, const QPoint& baseline, const QString& text)
{
    const Entry& laidOut = entry(painter.font(), text);
    // A static text is placed by its top left; its first line's baseline is
    // one line ascent below.
    painter.drawStaticText(QPointF(baseline.x(), baseline.y() - laidOut.ascent), laidOut.layout);
}

int ChartTextCache::advance(const QPainter& painter, const QString& text)
{
    return entry(painter.font(), text).advance;
}
