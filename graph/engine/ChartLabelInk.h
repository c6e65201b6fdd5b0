#pragma once

#include "TevClientGraph_global.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

class ChartTextCache;
class QColor;
class QPainter;

// Where the chart's axis labels put ink. The rows each character inks about
// its baseline are measured once per font, by drawing it, so a label's ink
// rows are those of its characters together (the font's ascent and descent
// reach further than the digits do). The labels drawn into the chart's image
// are kept by their ink, so that a box drawn over them later can take the
// place of exactly those it touches.
class TEVCLIENT_EXPORT ChartLabelInk
{
public:
    // Rows relative to the baseline, top to bottom; empty when nothing inks.
    // `left`: the first column the text's first letter inks, from the pen's
    // place (below 0 where it leans left of it, as an italic letter may);
    // `right`: the columns its last letter inks past its advance.
    struct Rows
    {
        int top = 0;
        int bottom = -1;
        int left = 0;
        int right = 0;
        bool isEmpty() const { return bottom < top; }
    };

    // The rows `text` inks in `font` (measured once per font and character),
    // and where its first letter starts inking.
    Rows rows(const QFont& font, const QString& text);

    // The labels of the image being drawn: forgotten at the start of each
    // rebuild, then each by its ink rows and the columns from the panes'
    // right frame line (which a six-digit label's first digit may cover) to
    // the widget's right edge.
    void clearDrawn()
    {
        m_drawnCount = 0;
        m_overCount = 0;
    }
    void addDrawn(const QRect& ink);
    // Gives every drawn label whose ink rows meet the rows of `box` back to
    // the frame line (`frame`) in its first column and to `background`
    // right of it, so that no label shows in part beside the box.
    void hideUnder(QPainter& painter, const QRect& box, const QColor& background, const QColor& frame) const;

    // A label that starts left of the frame line, inside a pane, is not
    // drawn into the image, where what the pane shows would be lost under
    // it: it is kept here, by its baseline, text and ink rows, and drawn
    // over the image at each paint unless a box hides it (`drawOver`).
    void addOver(const QPoint& baseline, const QString& text, int inkTop, int inkBottom);
    // Draws the kept labels whose ink rows do not meet the rows of `box`
    // (none hidden when `box` is null), in the painter's pen and font.
    void drawOver(QPainter& painter, ChartTextCache& texts, const QRect& box) const;

private:
    static const int kMeasured = 128;  // characters measured one by one; the rest count as the font's line
    void measure(int index);

    QFont m_font;
    bool m_hasFont = false;
    Rows m_glyphs[kMeasured];
    bool m_known[kMeasured] = {};
    Rows m_line;  // the font's ascent and descent, for any other character
    // The drawn labels are the first m_drawnCount; the rest is room kept
    // for the next rebuild, which then allocates nothing.
    QVector<QRect> m_drawn;
    int m_drawnCount = 0;
    struct Over
    {
        QPoint baseline;
        QString text;
        int inkTop = 0;     // rows relative to the baseline
        int inkBottom = -1;
    };
    QVector<Over> m_over;  // the first m_overCount are this image's
    int m_overCount = 0;
};
