#pragma once

#include "TevClientGraph_global.h"

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

class QPainter;
class QPoint;
class QRect;

// The short one-line texts of one chart (axis labels, time marks, value
// boxes, the high and low figures, the overlay's pieces), each measured once
// and laid out once when first drawn, and kept. A rebuild or a quote frame
// mostly draws the texts the last one drew, and laying a text out (shaping
// it) costs several times drawing its glyphs.
// Drawing and measuring give exactly what QPainter::drawText and
// QFontMetrics::horizontalAdvance give in the painter's font.
class TEVCLIENT_EXPORT ChartTextCache
{
public:
    // Texts kept at most; past it the cache starts again.
    static const int kCapacity = 512;
    // A text's first draws are QPainter::drawText's: measuring and laying
    // out a text costs about two of them, which a text drawn once or twice
    // (a figure of a moving market) does not repay.
    static const int kPlainDraws = 2;

    // painter.drawText(baseline, text): from the kept layout where draw()
    // in a rectangle would draw from it, by painter.drawText otherwise.
    void draw(QPainter& painter, const QPoint& baseline, const QString& text);
    // painter.drawText(rect, flags, text). A one-line text drawn with
    // alignment flags (and Qt::TextSingleLine, Qt::TextDontClip) by a
    // left-to-right painter under a translation at most is drawn from its
    // kept layout; any other text or flag is handed to painter.drawText.
    void draw(QPainter& painter, const QRect& rect, int flags, const QString& text);
    // QFontMetrics(painter.font()).horizontalAdvance(text).
    int advance(const QPainter& painter, const QString& text);
    // QFontMetrics(font).horizontalAdvance(text).
    int advance(const QFont& font, const QString& text);

    // Whether draw(painter, rect, flags, text) draws `text` from its kept
    // layout rather than handing it to painter.drawText.
    bool keepsInRect(const QPainter& painter, int flags, const QString& text);

    int size() const { return m_entries.size(); }

private:
    struct Entry
    {
        QStaticText layout;
        // Measured when its advance is asked for or once its plain draws
        // are done, and laid out then.
        int plainDraws = 0;
        bool measured = false;
        bool laidOut = false;
        // One line of letters drawn left to right: no line or paragraph
        // break, tab, length separator or right-to-left letter or mark.
        bool oneLine = false;
        // From the text's own line: a letter from a fallback font can
        // reach higher than the font's ascent.
        qreal ascent = 0;
        qreal height = 0;       // the line's ascent and descent
        qreal width = 0;        // its letters' natural width, trailing blanks aside
        qreal lineAdvance = 0;  // to where a following text would start
        int advance = 0;
    };
    // The text's entry, measured unless told not to.
    Entry& entry(const QFont& font, const QString& text, bool measured = true);
    static void measure(const QFont& font, const QString& text, Entry* fresh);
    // Whether a one-line text is drawn from its kept layout by this painter
    // with these flags.
    static bool drawableFrom(const QPainter& painter, int flags);
    // The kept entry `text` is drawn from with these flags, or none where
    // the text or the painter asks for QPainter::drawText itself, as a
    // text's first draws do.
    Entry* keptFor(const QPainter& painter, int flags, const QString& text);
    void drawLayout(QPainter& painter, Entry& kept, const QString& text, const QPointF& topLeft);

    QFont m_font;
    bool m_hasFont = false;  // a default font can equal the first font drawn in
    QHash<QString, Entry> m_entries;
};
