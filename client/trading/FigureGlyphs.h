#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <QVector>

// The glyphs of a figure (digits, a point, a sign, a percent) set from a
// table made once per font, instead of shaping each new figure: a figure
// that moves with every quote then costs a lookup per letter. The table is
// used only where it sets a figure exactly as shaping does: every letter in
// the font itself, each pair of letters as wide as its two letters alone (no
// kerning or ligature), so the glyphs, places and width equal the shaped
// text's. Otherwise, and for any other letter, compose() declines and the
// caller shapes the text.
class FigureGlyphs
{
public:
    // A figure's glyphs and places, kept between figures: a new figure of no
    // more letters reuses the storage.
    struct Run
    {
        QVector<quint32> glyphs;
        QVector<QPointF> places;
        QGlyphRun run;
        qreal width = 0;
        // The columns the glyphs' outlines cover, from the run's origin.
        qreal inkFrom = 0;
        qreal inkTo = 0;
    };

    // Makes the table for `font` (again only when the font changed).
    void follow(const QFont& font);
    // Sets `text` into `out`, its places on a baseline at the line's ascent
    // from the top (where a shaped line's first baseline lies), and its
    // advance. False, leaving `out` as it was, when the table cannot set it.
    bool compose(const QString& text, Run* out) const;
    // Whether the table sets figures in the font it follows.
    bool usable() const { return m_usable; }

    // The letters the table holds.
    static const QString& letters();

private:
    QFont m_font;
    bool m_made = false;
    bool m_usable = false;
    QRawFont m_raw;
    qreal m_ascent = 0;
    // Per letter of letters(), in its order: its glyph, advance and the
    // columns of its outline from its origin.
    QVector<quint32> m_glyph;
    QVector<qreal> m_advance;
    QVector<qreal> m_inkLeft;
    QVector<qreal> m_inkRight;
};
