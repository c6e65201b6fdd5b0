#pragma once

#include "TevClientGraph_global.h"

#include <QColor>
#include <QString>
#include <QVector>

#include <functional>

class ChartTextCache;
class QFontMetrics;
class QFontMetricsF;
class QPainter;
class QPoint;
class QRect;

// A line of text the chart draws (the information line with the status
// text, the volume pane's title, the indicators' legends and floating
// panels): pieces in a row, each a caption or a figure, fitted to its room
// by one rule.
//
// Figures outrank captions. Where the line is wider than its room, the
// captions shorten first, the last first, each down to its first letter and
// "…", then to a bare "…" (one for a run of them), which marks where they
// were. Only then do figures go, the last first, and the line ends in "…";
// where not even the first figure fits with it, the captions' marks go and
// that figure is cut and ends in "…". Whatever is cut ends in "…".
namespace ChartTextLine {
enum Kind { Caption, Figure };

struct Piece
{
    QString text;
    Kind kind = Figure;
    QColor colour;             // invalid: the pen the line is drawn with
    qreal gapBefore = 0;       // room left before it when a piece stands before it
    bool rightAligned = false; // the last piece only: it stands at the room's right end
};

struct Placed
{
    int piece = 0;       // index in the pieces
    QString text;        // the piece's text, or its cut start and "…"
    qreal x = 0;         // from the line's start
    bool whole = true;
};

struct Fitted
{
    QVector<Placed> placed;  // in the pieces' order
    bool ellipsis = false;   // a "…" follows the placed pieces: figures went
    qreal ellipsisX = 0;
    qreal width = 0;         // from the line's start to the end of what is drawn
};

// The ellipsis every cut text ends in.
TEVCLIENT_EXPORT const QString& ellipsis();

// The pieces fitted to `room` pixels in the font of the metrics.
TEVCLIENT_EXPORT Fitted fit(const QVector<Piece>& pieces, qreal room, const QFontMetricsF& metrics);
// The same in whole pixels, as QPainter::drawText places texts at integer points.
TEVCLIENT_EXPORT Fitted fit(const QVector<Piece>& pieces, int room, const QFontMetrics& metrics);

// Fits the pieces to the box's width and draws them on its bottom in the
// painter's font: runs of one colour as one text, the right-aligned piece
// at the box's right. The texts are measured and drawn through `texts`
// when given, whose kept advances and layouts give what QFontMetrics and
// QPainter::drawText give: a piece that stays from one paint to the next is
// measured and laid out once.
TEVCLIENT_EXPORT void drawInBox(QPainter& painter, const QRect& box, const QVector<Piece>& pieces,
                                ChartTextCache* texts = nullptr);
// Fits the pieces to `room` pixels and draws them from the baseline point
// `origin`, each piece at its place; measured and drawn through `texts` as above.
TEVCLIENT_EXPORT void drawAtBaseline(QPainter& painter, const QPoint& origin, int room, const QVector<Piece>& pieces,
                                     ChartTextCache* texts = nullptr);

// Every line fitted to be drawn (those above, and the panels' at their
// paint) is told to the recorder, when one is set: tests see every such
// text the chart draws.
typedef std::function<void(const QVector<Piece>& pieces, const Fitted& fitted, qreal room)> Recorder;
TEVCLIENT_EXPORT void setRecorder(const Recorder& recorder);
TEVCLIENT_EXPORT void noteDrawn(const QVector<Piece>& pieces, const Fitted& fitted, qreal room);
}
