#include "LabelLine.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <cmath>

namespace {

// The pieces as a document shows their joined text: each run of blanks, even
// one that spans pieces, as one blank, and none at the line's ends.
QVector<QString> collapsedBlanks(const QVector<QString>& pieces)
{
    QVector<QString> out;
    out.reserve(pieces.size());
    bool blankPending = false;
    bool anyText = false;
    for (const QString& piece : pieces) {
        QString collapsed;
        collapsed.reserve(piece.size());
        for (const QChar c : piece) {
            if (c.isSpace()) {
                blankPending = anyText;
                continue;
            }
            if (blankPending)
                collapsed += QLatin1Char(' ');
            blankPending = false;
            anyText = true;
            collapsed += c;
        }
        out.append(collapsed);
    }
    return out;
}

}

namespace {

// What antialiasing and hinting may add to a glyph's outline on either side,
// where the ink is not found by drawing (a pixel ratio other than 1).
constexpr qreal kInkSpread = 2;

}

bool LabelLine::set(const QString& labelText, const QVector<QString>& pieces, const QColor& colour, const QFont& font,
                    qreal pixelRatio)
{
    const QVector<QString> texts = colour.isValid() ? collapsedBlanks(pieces) : pieces;
    const bool whole = !m_laidOut || texts.size() != m_pieces.size() || colour != m_colour
                       || pixelRatio != m_pixelRatio;
    m_labelText = labelText;
    m_colour = colour;
    m_pixelRatio = pixelRatio;
    m_changed.clear();
    const QFontMetricsF metrics(font);
    m_figures.follow(font);
    if (font != m_inkFont) {
        m_ink.clear();
        m_inkFont = font;
    }
    if (whole) {
        m_pieces.resize(texts.size());
        m_placed = false;  // a span is placed otherwise
    }
    const qreal oldInkEnd = inkEnd();
    qreal x = 0;
    // From the first piece that moves or changes its width on, every piece
    // may be drawn elsewhere: the change runs to the end of the longer line's ink.
    bool moved = false;
    qreal movedFrom = 0;
    for (int i = 0; i < texts.size(); ++i) {
        Piece& piece = m_pieces[i];
        const bool newText = whole || piece.text != texts.at(i);
        const qreal oldX = piece.x;
        const qreal oldWidth = piece.width;
        const qreal oldInkFrom = piece.inkFrom;
        const qreal oldInkTo = piece.inkTo;
        if (newText) {
            piece.text = texts.at(i);
            piece.composed = m_figures.compose(piece.text, &piece.figure);
            if (piece.composed) {
                piece.width = piece.figure.width;
            } else {
                piece.glyphs.setTextFormat(Qt::PlainText);
                piece.glyphs.setText(piece.text);
                piece.glyphs.prepare(QTransform(), font);
                piece.width = metrics.horizontalAdvance(piece.text);
            }
        }
        piece.x = x;
        x += piece.width;
        if (newText || piece.x != oldX)
            findInk(piece, font, metrics);
        if (whole || moved)
            continue;
        if (oldX != piece.x || oldWidth != piece.width) {
            moved = true;
            movedFrom = qMin(oldX + oldInkFrom, piece.x + piece.inkFrom);
        } else if (newText) {
            addChange(piece.x + qMin(oldInkFrom, piece.inkFrom), piece.x + qMax(oldInkTo, piece.inkTo));
        }
    }
    m_laidOut = true;
    if (moved)
        addChange(movedFrom, qMax(oldInkEnd, inkEnd()));
    return whole;
}

void LabelLine::findInk(Piece& piece, const QFont& font, const QFontMetricsF& metrics)
{
    if (m_pixelRatio == 1.0) {
        // The columns the glyphs colour; a figure's from its glyphs' kept columns.
        const InkColumns::Reach reach =
            piece.composed ? m_ink.ofGlyphs(piece.figure.run.rawFont(), piece.figure.glyphs.constData(),
                                            piece.figure.places.constData(), piece.figure.glyphs.size(), piece.x)
                           : InkColumns::ofText(piece.glyphs, font, piece.x);
        const qreal pixel = std::floor(piece.x) - piece.x;
        piece.inkFrom = reach.any() ? pixel + reach.from : 0;
        piece.inkTo = reach.any() ? pixel + reach.to : 0;
        return;
    }
    const QRectF ink = piece.composed ? QRectF(QPointF(piece.figure.inkFrom, 0), QPointF(piece.figure.inkTo, 0))
                                      : metrics.boundingRect(piece.text);
    // A blank's ink is nothing; its columns are covered by the advance.
    piece.inkFrom = qMin(ink.left(), qreal(0)) - kInkSpread;
    piece.inkTo = qMax(ink.right(), piece.width) + kInkSpread;
}

void LabelLine::addChange(qreal from, qreal to)
{
    const Span span{from, to};
    if (!m_changed.isEmpty() && span.from <= m_changed.last().to)
        m_changed.last().to = qMax(m_changed.last().to, span.to);
    else
        m_changed.append(span);
}

qreal LabelLine::inkEnd() const
{
    qreal end = 0;
    if (!m_laidOut)
        return end;
    for (const Piece& piece : m_pieces) {
        if (piece.inkTo > piece.inkFrom)
            end = qMax(end, piece.x + piece.inkTo);
    }
    return end;
}

qreal LabelLine::width() const
{
    if (!m_laidOut || m_pieces.isEmpty())
        return 0.0;
    return m_pieces.last().x + m_pieces.last().width;
}

bool LabelLine::drawsLike(const QLabel& label)
{
    return label.isEnabled() && !label.wordWrap() && label.layoutDirection() == Qt::LeftToRight
        && (label.alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)) == (Qt::AlignLeft | Qt::AlignVCenter);
}

QPointF LabelLine::origin(const QLabel& label) const
{
    // Worked out again only when what places the text changed.
    const Placement placement{label.contentsRect(), label.margin(), label.indent(), label.frameWidth(), label.font()};
    if (m_placed && placement == m_placement)
        return m_origin;
    m_placement = placement;
    m_placed = true;

    // The label's own text rectangle: its contents less the margin, and the
    // indent it keeps when it has a frame (half an "x") and no indent of its own.
    QRect rect = placement.contents;
    const int margin = placement.margin;
    rect.adjust(margin, margin, -margin, -margin);
    int indent = placement.indent;
    if (indent < 0 && placement.frame)
        indent = QFontMetrics(placement.font).horizontalAdvance(QLatin1Char('x')) / 2 - margin;
    if (indent > 0)
        rect.setLeft(rect.left() + indent);

    const QFontMetricsF metrics(placement.font);
    const qreal lineHeight = metrics.ascent() + metrics.descent();
    // The document is placed at a whole pixel, never above the rectangle.
    const qreal top = isSpan() ? std::floor(rect.y() + qMax((rect.height() - lineHeight) / 2, qreal(0)))
                               : rect.y() + (rect.height() - lineHeight) / 2;
    m_origin = QPointF(rect.x(), top);
    return m_origin;
}

QRegion LabelLine::changedRegion(const QLabel& label) const
{
    QRegion region;
    const qreal left = origin(label).x();
    for (const Span& span : m_changed) {
        const int from = int(std::floor(left + span.from));
        const int to = int(std::ceil(left + span.to));
        region += QRect(from, 0, to - from, label.height()) & label.rect();
    }
    return region;
}

void LabelLine::paint(QPainter& painter, const QLabel& label, const QRegion& exposed) const
{
    if (m_colour.isValid()) {
        painter.setPen(m_colour);
    } else {
        QStyleOption option;
        option.initFrom(&label);
        painter.setPen(QPen(option.palette.brush(label.foregroundRole()), 1));
    }
    painter.setFont(label.font());
    const QPointF at = origin(label);
    // Pieces whose ink stays outside the exposed columns are not drawn.
    for (const Piece& piece : m_pieces) {
        if (piece.inkTo <= piece.inkFrom)
            continue;  // no ink
        const qreal inkFrom = at.x() + piece.x + piece.inkFrom;
        const qreal inkTo = at.x() + piece.x + piece.inkTo;
        bool reached = false;
        for (const QRect& rect : exposed) {
            if (inkTo > rect.left() && inkFrom < rect.right() + 1) {
                reached = true;
                break;
            }
        }
        if (!reached)
            continue;
        const QPointF place(at.x() + piece.x, at.y());
        if (piece.composed)
            painter.drawGlyphRun(place, piece.figure.run);
        else
            painter.drawStaticText(place, piece.glyphs);
    }
}
