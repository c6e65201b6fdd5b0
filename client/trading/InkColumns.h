#pragma once

#include <QHash>
#include <QPair>

#include <QPointF>
#include <QRawFont>

class QFont;
class QStaticText;

// The pixel columns a text's glyphs colour when drawn at a place, found by
// drawing them once on a scratch image as a widget's painter draws them
// (antialiasing, hinting and a letter's overhang included, nothing more).
// Where a glyph falls within its first pixel changes its columns, not where
// a whole pixel further it falls: columns are relative to the pixel the
// place lies in, and a glyph's are kept per fraction of a pixel.
class InkColumns
{
public:
    // Columns from..to-1, relative to the pixel column of the place; none
    // when the text colours no pixel.
    struct Reach
    {
        int from = 0;
        int to = 0;
        bool any() const { return to > from; }
        void add(const Reach& other);
    };

    // The columns `text`, prepared in `font`, colours drawn at x.
    static Reach ofText(const QStaticText& text, const QFont& font, qreal x);
    // The columns `count` glyphs of `font`, at `places` from x, colour,
    // glyph by glyph from kept columns.
    Reach ofGlyphs(const QRawFont& font, const quint32* glyphs, const QPointF* places, int count, qreal x);
    // Forgets the kept columns (the font changed).
    void clear() { m_glyphs.clear(); }

    // Glyphs and fractions kept at most; past it the keeping starts again.
    static const int kCapacity = 1024;

private:
    // A glyph index and the bits of the fraction of its place.
    QHash<QPair<quint32, quint64>, Reach> m_glyphs;
};
