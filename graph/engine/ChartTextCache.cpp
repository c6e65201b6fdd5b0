#include "ChartTextCache.h"

#include <QFontMetrics>
#include <QPainter>

const ChartTextCache::Entry& ChartTextCache::entry(const QFont& font, const QString& text)
{
    const bool newFont = !m_hasFont || font != m_font;
    if (newFont || m_entries.size() >= kCapacity) {
        if (newFont) {
            m_font = font;
            m_hasFont = true;
            m_ascent = QFontMetricsF(font).ascent();
        }
        m_entries.clear();
    }
    auto found = m_entries.find(text);
    if (found == m_entries.end()) {
        Entry fresh;
        fresh.layout.setText(text);
        fresh.layout.setTextFormat(Qt::PlainText);
        fresh.layout.prepare(QTransform(), font);
        fresh.advance = QFontMetrics(font).horizontalAdvance(text);
        found = m_entries.insert(text, fresh);
    }
    return *found;
}

void ChartTextCache::draw(QPainter& painter, const QPoint& baseline, const QString& text)
{
    const Entry& laidOut = entry(painter.font(), text);
    // A static text is placed by its top left; its first line's baseline is
    // one ascent below.
    painter.drawStaticText(QPointF(baseline.x(), baseline.y() - m_ascent), laidOut.layout);
}

int ChartTextCache::advance(const QPainter& painter, const QString& text)
{
    return entry(painter.font(), text).advance;
}
