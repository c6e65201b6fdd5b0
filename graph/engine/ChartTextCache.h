#pragma once

#include "TevClientGraph_global.h"

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

class QPainter;
class QPoint;

// The short one-line texts of one chart (axis labels, time marks, the
// overlay's pieces), each measured once and laid out once when first drawn,
// and kept. A rebuild mostly draws the texts the last one drew, and laying a
// text out (shaping it) costs several times drawing its glyphs.
// Drawing and measuring give exactly what QPainter::drawText and
// QFontMetrics::horizontalAdvance give in the painter's font.
class TEVCLIENT_EXPORT ChartTextCache
{
public:
    // Texts kept at most; past it the cache starts again.
    static const int kCapacity = 512;

    // painter.drawText(baseline, text).
    void draw(QPainter& painter, const QPoint& baseline, const QString& text);
    // QFontMetrics(painter.font()).horizontalAdvance(text).
    int advance(const QPainter& painter, const QString& text);
    // QFontMetrics(font).horizontalAdvance(text).
    int advance(const QFont& font, const QString& text);

    int size() const { return m_entries.size(); }

private:
    struct Entry
    {
        QStaticText layout;
        bool laidOut = false;  // the layout is prepared once the text is drawn
        // From the text's own line: a letter from a fallback font can
        // reach higher than the font's ascent.
        qreal ascent = 0;
        int advance = 0;
    };
    Entry& entry(const QFont& font, const QString& text);

    QFont m_font;
    bool m_hasFont = false;  // a default font can equal the first font drawn in
    QHash<QString, Entry> m_entries;
};
