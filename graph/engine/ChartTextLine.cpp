#include "ChartTextLine.h"

#include "ChartTextCache.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QRect>
#include <cmath>

namespace ChartTextLine {
namespace {
Recorder& recorder()
{
    static Recorder held;
    return held;
}

// Integer and fractional metrics, read alike.
qreal advance(const QFontMetricsF& metrics, const QString& text)
{
    return metrics.horizontalAdvance(text);
}
qreal advance(const QFontMetrics& metrics, const QString& text)
{
    return metrics.horizontalAdvance(text);
}
QString elided(const QFontMetricsF& metrics, const QString& text, qreal width)
{
    return metrics.elidedText(text, Qt::ElideRight, width);
}
QString elided(const QFontMetrics& metrics, const QString& text, qreal width)
{
    return metrics.elidedText(text, Qt::ElideRight, int(std::floor(width)));
}

// Integer metrics whose advances come from kept texts (the same numbers
// QFontMetrics gives, each text measured once), or from the metrics when
// none are kept.
struct KeptMetrics
{
    const QFontMetrics& metrics;
    const QFont& font;
    ChartTextCache* texts;
};
qreal advance(const KeptMetrics& metrics, const QString& text)
{
    return metrics.texts ? metrics.texts->advance(metrics.font, text) : metrics.metrics.horizontalAdvance(text);
}
QString elided(const KeptMetrics& metrics, const QString& text, qreal width)
{
    return elided(metrics.metrics, text, width);
}

// A text drawn in a box or from a baseline: from its kept layout when the
// texts are kept (drawn again in a later paint, it is not shaped again),
// by the painter otherwise.
void drawIn(QPainter& painter, const QRect& box, int flags, const QString& text, ChartTextCache* texts)
{
    if (texts)
        texts->draw(painter, box, flags, text);
    else
        painter.drawText(box, flags, text);
}
void drawAt(QPainter& painter, const QPoint& baseline, const QString& text, ChartTextCache* texts)
{
    if (texts)
        texts->draw(painter, baseline, text);
    else
        painter.drawText(baseline, text);
}

// As much of its start as fits `width` with a "…" after it (the whole text
// and "…" where that fits, never less than its first letter and "…"); a
// trailing blank of the piece is kept after the "…" when `keepBlanks` (it
// parts the piece from the next), dropped otherwise. Empty for a text of
// one letter.
template <typename Metrics>
QString cut(const Metrics& metrics, const QString& text, qreal width, bool keepBlanks)
{
    QString core = text;
    int blanks = 0;
    while (core.endsWith(QLatin1Char(' '))) {
        core.chop(1);
        ++blanks;
    }
    if (core.size() < 2)
        return QString();
    const QString tail(keepBlanks ? blanks : 0, QLatin1Char(' '));
    const QString least = core.left(core.at(0).isHighSurrogate() ? 2 : 1) + ellipsis();
    const qreal room = width - advance(metrics, tail);
    QString start = room >= advance(metrics, least) ? elided(metrics, core + ellipsis(), room) : QString();
    if (start.size() < 2 || !start.endsWith(ellipsis()))
        start = least;  // Qt left nothing of it
    return start + tail;
}

template <typename Metrics>
Fitted fitWith(const QVector<Piece>& pieces, qreal room, const Metrics& metrics)
{
    const int n = pieces.size();
    QVector<QString> texts(n);
    QVector<qreal> widths(n);
    QVector<bool> shown(n, true);
    QVector<bool> whole(n, true);
    for (int i = 0; i < n; ++i) {
        texts[i] = pieces.at(i).text;
        widths[i] = advance(metrics, texts.at(i));
    }
    const auto total = [&](qreal tail) {
        qreal sum = 0;
        bool any = false;
        for (int i = 0; i < n; ++i) {
            if (!shown.at(i))
                continue;
            if (any)
                sum += pieces.at(i).gapBefore;
            sum += widths.at(i);
            any = true;
        }
        return sum + tail;
    };
    const qreal mark = advance(metrics, ellipsis());
    const auto setText = [&](int i, const QString& text) {
        texts[i] = text;
        widths[i] = advance(metrics, text);
        whole[i] = false;
    };
    // 1. Captions shorten, the last first, down to their first letter and "…".
    for (int i = n - 1; i >= 0 && total(0) > room; --i) {
        if (pieces.at(i).kind != Caption)
            continue;
        const QString shorter = cut(metrics, pieces.at(i).text, widths.at(i) - (total(0) - room), true);
        if (!shorter.isEmpty())
            setText(i, shorter);
    }
    // 2. Then to a bare "…", the last first; one "…" stands for a run of them.
    for (int i = n - 1; i >= 0 && total(0) > room; --i) {
        if (pieces.at(i).kind != Caption)
            continue;
        setText(i, ellipsis());
    }
    for (int i = 1; i < n; ++i) {
        if (!whole.at(i) && !whole.at(i - 1) && texts.at(i) == ellipsis() && texts.at(i - 1) == ellipsis()
            && pieces.at(i).kind == Caption && pieces.at(i - 1).kind == Caption && !pieces.at(i).rightAligned)
            shown[i] = false;
    }
    // 3. Figures go, the last first, and a "…" ends the line.
    Fitted fitted;
    const qreal blank = advance(metrics, QStringLiteral(" "));
    bool figuresGone = false;
    if (total(0) > room) {
        figuresGone = true;
        int figuresLeft = 0;
        for (int i = 0; i < n; ++i)
            figuresLeft += pieces.at(i).kind == Figure ? 1 : 0;
        for (int i = n - 1; i >= 0 && total(blank + mark) > room; --i) {
            if (!shown.at(i))
                continue;
            if (pieces.at(i).kind == Figure)
                --figuresLeft;
            shown[i] = false;
            if (figuresLeft == 0)
                break;
        }
        if (figuresLeft == 0) {
            // Not even the first figure with the "…": the captions' marks
            // go, and the first figure's start shows with its own "…".
            shown.fill(false);
            for (int i = 0; i < n; ++i) {
                if (pieces.at(i).kind != Figure)
                    continue;
                // Alone on the line and ending it: no blank after its "…".
                const QString start = cut(metrics, pieces.at(i).text, room, false);
                if (!start.isEmpty() && advance(metrics, start) <= room) {
                    setText(i, start);
                    shown[i] = true;
                    figuresGone = false;  // the cut figure ends in "…" itself
                }
                break;
            }
            if (figuresGone) {
                if (mark <= room) {
                    fitted.ellipsis = true;
                    fitted.width = mark;
                }
                return fitted;
            }
        }
    }
    qreal x = 0;
    bool any = false;
    for (int i = 0; i < n; ++i) {
        if (!shown.at(i))
            continue;
        if (any)
            x += pieces.at(i).gapBefore;
        Placed placed;
        placed.piece = i;
        placed.text = texts.at(i);
        placed.x = x;
        placed.whole = whole.at(i);
        if (pieces.at(i).rightAligned && !figuresGone)
            placed.x = qMax(x, room - widths.at(i));
        fitted.placed.append(placed);
        x = placed.x + widths.at(i);
        any = true;
    }
    fitted.width = x;
    if (figuresGone) {
        fitted.ellipsis = true;
        fitted.ellipsisX = any ? x + blank : 0;
        fitted.width = fitted.ellipsisX + mark;
    }
    return fitted;
}
}

const QString& ellipsis()
{
    static const QString mark(QChar(0x2026));
    return mark;
}

Fitted fit(const QVector<Piece>& pieces, qreal room, const QFontMetricsF& metrics)
{
    return fitWith(pieces, room, metrics);
}

Fitted fit(const QVector<Piece>& pieces, int room, const QFontMetrics& metrics)
{
    return fitWith(pieces, qreal(room), metrics);
}

void drawInBox(QPainter& painter, const QRect& box, const QVector<Piece>& pieces, ChartTextCache* texts)
{
    const QFontMetrics metrics = painter.fontMetrics();
    const KeptMetrics kept{metrics, painter.font(), texts};
    const Fitted fitted = fitWith(pieces, qreal(box.width()), kept);
    noteDrawn(pieces, fitted, box.width());
    const QPen entry = painter.pen();
    const QLatin1Char blank(' ');
    const qreal blankWidth = metrics.horizontalAdvance(blank);
    // Runs of one colour, blanks between them kept, as one text each.
    int i = 0;
    while (i < fitted.placed.size()) {
        const Placed& first = fitted.placed.at(i);
        const Piece& piece = pieces.at(first.piece);
        QString run = first.text;
        const qreal firstWidth = advance(kept, first.text);
        qreal end = first.x + firstWidth;
        int j = i + 1;
        while (!piece.rightAligned && j < fitted.placed.size()) {
            const Placed& next = fitted.placed.at(j);
            const Piece& other = pieces.at(next.piece);
            if (other.rightAligned || other.colour != piece.colour || !qFuzzyCompare(other.gapBefore, blankWidth)
                || !qFuzzyCompare(next.x + 1, end + blankWidth + 1))
                break;
            run += blank + next.text;
            end = next.x + advance(kept, next.text);
            ++j;
        }
        painter.setPen(piece.colour.isValid() ? QPen(piece.colour) : entry);
        if (piece.rightAligned && qFuzzyCompare(first.x + firstWidth + 1, box.width() + 1.0))
            drawIn(painter, box, Qt::AlignRight | Qt::AlignBottom, run, texts);
        else
            drawIn(painter, box.adjusted(int(first.x), 0, 0, 0), Qt::AlignLeft | Qt::AlignBottom, run, texts);
        i = j;
    }
    if (fitted.ellipsis) {
        painter.setPen(entry);
        drawIn(painter, box.adjusted(int(fitted.ellipsisX), 0, 0, 0), Qt::AlignLeft | Qt::AlignBottom, ellipsis(),
               texts);
    }
    painter.setPen(entry);
}

void drawAtBaseline(QPainter& painter, const QPoint& origin, int room, const QVector<Piece>& pieces,
                    ChartTextCache* texts)
{
    const QFontMetrics metrics = painter.fontMetrics();
    const Fitted fitted = fitWith(pieces, qreal(room), KeptMetrics{metrics, painter.font(), texts});
    noteDrawn(pieces, fitted, room);
    const QPen entry = painter.pen();
    for (const Placed& placed : fitted.placed) {
        const QColor& colour = pieces.at(placed.piece).colour;
        painter.setPen(colour.isValid() ? QPen(colour) : entry);
        drawAt(painter, QPoint(origin.x() + int(placed.x), origin.y()), placed.text, texts);
    }
    if (fitted.ellipsis) {
        painter.setPen(entry);
        drawAt(painter, QPoint(origin.x() + int(fitted.ellipsisX), origin.y()), ellipsis(), texts);
    }
    painter.setPen(entry);
}

void setRecorder(const Recorder& held)
{
    recorder() = held;
}

void noteDrawn(const QVector<Piece>& pieces, const Fitted& fitted, qreal room)
{
    if (recorder())
        recorder()(pieces, fitted, room);
}
}
