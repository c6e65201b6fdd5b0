#pragma once

#include "FigureGlyphs.h"
#include "InkColumns.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QRegion>
#include <QStaticText>
#include <QString>
#include <QVector>

class QFont;
class QFontMetricsF;
class QLabel;
class QPainter;

// One line of a label's text, made of pieces (captions and figures) that are
// each laid out once and then drawn from that layout on every paint, where
// and as the label itself draws the whole line: after the label's margin and
// indent, vertically centred in its contents, each piece at the advance of
// the pieces before it. A new line lays out only the pieces whose text
// changed and tells which part of the line's pixels may differ, so the label
// repaints that part alone. The line is either plain text in the label's text
// colour, or a rich text that is one coloured span, which the label's
// document shows with its runs of blanks collapsed and in the span's colour.
class LabelLine
{
public:
    // Lays out the label text `labelText`, the pieces joined: plain text when
    // `colour` is invalid, else one span of that colour (its blanks collapsed
    // as the document collapses them). Pieces whose text and place stay keep
    // their layout. `pixelRatio` is the label's device pixel ratio. Returns
    // true when the whole label may change (a first layout, another colour,
    // number of pieces or pixel ratio); else changedRegion() says which part.
    bool set(const QString& labelText, const QVector<QString>& pieces, const QColor& colour, const QFont& font,
             qreal pixelRatio = 1.0);
    // The label's pixels that the last set() may have changed, when it did not
    // change the whole label: the columns of each piece whose text changed
    // and of each piece it moved, ink included, over the label's height.
    QRegion changedRegion(const QLabel& label) const;

    // Whether this is the layout of the label's text `labelText` (a text
    // given to the label by other means has none).
    bool holds(const QString& labelText) const { return m_laidOut && labelText == m_labelText; }
    // Drops the layout (the label's font changed): holds() is false until the next set.
    void forget() { m_laidOut = m_placed = false; }
    // The width of the laid-out text, in pixels.
    qreal width() const;
    bool isSpan() const { return m_colour.isValid(); }

    // Whether the label draws its text where paint() does: one line, left
    // aligned and vertically centred, left to right, enabled.
    static bool drawsLike(const QLabel& label);
    // Draws the pieces whose ink reaches into `exposed` into a painter open on the label.
    void paint(QPainter& painter, const QLabel& label, const QRegion& exposed) const;

private:
    struct Piece
    {
        QString text;
        // A figure the table sets is drawn from `figure`, any other text from `glyphs`.
        bool composed = false;
        FigureGlyphs::Run figure;
        QStaticText glyphs;
        qreal x = 0;
        qreal width = 0;
        // The columns its ink reaches, from x, antialiasing included: from
        // inkFrom up to, not including, inkTo.
        qreal inkFrom = 0;
        qreal inkTo = 0;
    };

    struct Span
    {
        qreal from;
        qreal to;
    };

    // Where the line's text starts in the label.
    QPointF origin(const QLabel& label) const;
    // Adds the columns from..to of the line to the changed spans, merged
    // with the last one where they meet.
    void addChange(qreal from, qreal to);
    // The last column any piece's ink may reach.
    qreal inkEnd() const;
    // Finds the columns the piece's ink reaches where it now lies.
    void findInk(Piece& piece, const QFont& font, const QFontMetricsF& metrics);

    // What origin() depends on besides whether the line is a span.
    struct Placement
    {
        QRect contents;
        int margin = 0;
        int indent = 0;
        int frame = 0;
        QFont font;
        bool operator==(const Placement& o) const
        {
            return contents == o.contents && margin == o.margin && indent == o.indent && frame == o.frame
                && font == o.font;
        }
    };

    QString m_labelText;
    QVector<Piece> m_pieces;
    // The last origin() worked out, and for what.
    mutable Placement m_placement;
    mutable QPointF m_origin;
    mutable bool m_placed = false;
    // The figures' glyphs in the line's font: a figure that changes is set, not shaped.
    FigureGlyphs m_figures;
    // Where the glyphs' ink reaches, found by drawing them, at a pixel ratio of 1.
    InkColumns m_ink;
    QFont m_inkFont;
    qreal m_pixelRatio = 1.0;
    QColor m_colour;
    // The columns the last set() changed, in order; their storage is kept.
    QVector<Span> m_changed;
    bool m_laidOut = false;
};
