// The chart's fast strokes draw exactly the pixels of the plain QPainter
// calls they stand for: lines along rows and columns of every pen width the
// chart uses, and one-pixel-wide and wider fills, over every length and
// order of ends, at and across the edges of a clip, with and without an
// integer translation; drawn at once or with their columns collected in a
// batch. Painter states and pens the fast paths cannot draw themselves
// (fractional or antialiased clips, a clip rectangle of negative size, clip
// paths whose region is one rectangle, scaling, a device pixel ratio of 2,
// antialiasing, opacity, composition modes other than source-over,
// fractional widths, flat and round caps, dashes, translucent pens) give the
// plain call's pixels too, as do strokes swept across the device's edges. A
// batch in a painter state it cannot write itself draws through QPainter,
// between the painter's own drawing.
#include "ChartStrokes.h"

#include <QPainter>
#include <QPainterPath>
#include <QtTest>

namespace {
const QSize kCanvas(16, 16);
const QRect kClip(1, 1, 13, 13);
const QColor kBackground(Qt::black);
const QColor kInk(0xff, 0x50, 0x50);
const QRectF kFractionalClip(2.5, 2.5, 9, 9);

// A clip rectangle of negative size both ways (from (9, 9) to (5, 5)): its
// region is empty, while the raster engine clips to the rectangle turned
// the right way round, as a chart pane under 2 pixels shrunk by 1 pixel on
// every side is.
const QRect kNegativeClip(QPoint(9, 9), QPoint(5, 5));

// The painter's state beyond a case's own clip and translation.
enum class State {
    Plain,
    FractionalClip,
    AntialiasedClip,
    NegativeClip,
    RoundedClipPath,
    NotchedClipPath,
    WholeClipPath,
    Scaled,
    PixelRatio2,
    Antialiased,
    HalfOpacity,
    Difference,
    Source
};

const char* stateName(State state)
{
    switch (state) {
    case State::Plain: return "";
    case State::FractionalClip: return ", fractional clip";
    case State::AntialiasedClip: return ", antialiased clip";
    case State::NegativeClip: return ", negative clip";
    case State::RoundedClipPath: return ", rounded clip path";
    case State::NotchedClipPath: return ", notched clip path";
    case State::WholeClipPath: return ", whole-pixel clip path";
    case State::Scaled: return ", scaled";
    case State::PixelRatio2: return ", pixel ratio 2";
    case State::Antialiased: return ", antialiased";
    case State::HalfOpacity: return ", opacity 0.5";
    case State::Difference: return ", difference";
    case State::Source: return ", source";
    }
    return "";
}

const State kOtherStates[] = {State::FractionalClip, State::AntialiasedClip, State::NegativeClip,
                              State::RoundedClipPath, State::NotchedClipPath, State::WholeClipPath,
                              State::Scaled,         State::PixelRatio2,     State::Antialiased,
                              State::HalfOpacity,    State::Difference,      State::Source};

// Clip paths over whole pixels from (2, 2) to (12, 12), set antialiased,
// whose region (each corner rounded off by less than half a pixel, or the
// left side pushed in by less than half a pixel at one point) is that one
// rectangle, while the raster engine covers the pixels along the rounded
// or pushed-in edge in part; and one that is the rectangle itself, drawn
// through a point halfway along its left side.
QPainterPath clipPath(State state)
{
    QPainterPath path;
    if (state == State::RoundedClipPath) {
        path.addRoundedRect(QRectF(2, 2, 10, 10), 0.45, 0.45);
    } else {
        path.moveTo(2, 2);
        path.lineTo(12, 2);
        path.lineTo(12, 12);
        path.lineTo(2, 12);
        path.lineTo(state == State::NotchedClipPath ? 2.45 : 2, 7);
        path.closeSubpath();
    }
    return path;
}

QPen squarePen(qreal width)
{
    return QPen(kInk, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QPen cappedPen(qreal width, Qt::PenCapStyle cap)
{
    return QPen(kInk, width, Qt::SolidLine, cap, Qt::BevelJoin);
}

QPen dashedPen(qreal width)
{
    QPen pen = squarePen(width);
    pen.setDashPattern({3, 2});
    return pen;
}

QPen translucentPen(qreal width)
{
    QColor ink = kInk;
    ink.setAlpha(120);
    return QPen(ink, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// Pens unlike the chart's, each with a name: fractional widths (1.5 covers
// the pixels of 2, 1.4 those of 2 too though its whole width reads 1), flat
// and round caps, dashes, translucent colours.
QVector<QPair<QByteArray, QPen>> otherPens()
{
    return {{"pen 1.4", squarePen(1.4)},      {"pen 1.5", squarePen(1.5)},      {"flat pen 1", cappedPen(1, Qt::FlatCap)},
            {"flat pen 2", cappedPen(2, Qt::FlatCap)}, {"round pen 1", cappedPen(1, Qt::RoundCap)},
            {"round pen 2", cappedPen(2, Qt::RoundCap)}, {"dashed pen 1", dashedPen(1)},
            {"dashed pen 2", dashedPen(2)}, {"translucent pen 1", translucentPen(1)},
            {"translucent pen 2", translucentPen(2)}};
}

// Draws with `draw` on a fresh canvas, clipped or not, translated by dx, in
// `state`.
template <typename Draw>
QImage canvas(bool clipped, int dx, State state, const QPen& pen, Draw draw)
{
    const int ratio = state == State::PixelRatio2 ? 2 : 1;
    QImage image(kCanvas * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(kBackground);
    QPainter painter(&image);
    if (clipped)
        painter.setClipRect(kClip);
    const Qt::ClipOperation clipOperation = clipped ? Qt::IntersectClip : Qt::ReplaceClip;
    // The raster engine rounds a fractional clip rectangle's edges, so that
    // it takes one row and column more than its region says; antialiased,
    // the edges cover half of their pixels.
    if (state == State::FractionalClip)
        painter.setClipRect(kFractionalClip, clipOperation);
    if (state == State::AntialiasedClip) {
        QPainterPath path;
        path.addRect(kFractionalClip);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(path, clipOperation);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    if (state == State::NegativeClip)
        painter.setClipRect(kNegativeClip, clipOperation);
    if (state == State::RoundedClipPath || state == State::NotchedClipPath || state == State::WholeClipPath) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(clipPath(state), clipOperation);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    painter.translate(dx, 0);
    if (state == State::Scaled)
        painter.scale(2, 2);
    painter.setRenderHint(QPainter::Antialiasing, state == State::Antialiased);
    if (state == State::HalfOpacity)
        painter.setOpacity(0.5);
    if (state == State::Difference)
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
    if (state == State::Source)
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setPen(pen);
    draw(painter);
    return image;
}

// Whether `stroke`, handed a batch or none, draws what `plain` draws; the
// batch is begun on the painter's state before the stroke and drawn after.
template <typename Plain, typename Stroke>
bool drawnAlike(bool clipped, int dx, State state, const QPen& pen, bool batched, Plain plain, Stroke stroke)
{
    ChartStrokes::ColumnBatch batch;
    return canvas(clipped, dx, state, pen, plain) == canvas(clipped, dx, state, pen, [&](QPainter& p) {
               if (batched)
                   batch.begin(p, pen);
               stroke(p, batched ? &batch : nullptr);
               batch.drawAndClear(p, pen);
           });
}

// The first case of (clip, translation, one end, other end) for which
// `same` is false, or an empty text.
template <typename Same>
QString firstDifference(Same same)
{
    for (const bool clipped : {false, true}) {
        for (int dx = -1; dx <= 1; ++dx) {
            for (int from = -3; from < 15; ++from) {
                for (int to = -3; to < 15; ++to) {
                    if (!same(clipped, dx, from, to))
                        return QStringLiteral("clip %1, dx %2, from %3 to %4").arg(clipped).arg(dx).arg(from).arg(to);
                }
            }
        }
    }
    return QString();
}

// Rows of a pen and a painter state with every rectangle width, drawn at
// once and with a batch.
void addRectangleRows(const QByteArray& penName, const QPen& pen, State state, std::initializer_list<int> rectWidths)
{
    for (int rectWidth : rectWidths) {
        for (bool batched : {false, true}) {
            QTest::addRow("%s, %d wide%s%s", penName.constData(), rectWidth, stateName(state), batched ? ", batch" : "")
                << pen << int(state) << rectWidth << batched;
        }
    }
}

// The rectangle tables: the chart's own pens and painter state, the other
// painter states and the other pens.
void rectangleRows(std::initializer_list<int> penWidths, std::initializer_list<int> rectWidths,
                   std::initializer_list<int> otherRectWidths)
{
    QTest::addColumn<QPen>("pen");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("rectWidth");
    QTest::addColumn<bool>("batched");
    for (int penWidth : penWidths)
        addRectangleRows("pen " + QByteArray::number(penWidth), squarePen(penWidth), State::Plain, rectWidths);
    for (State state : kOtherStates)
        addRectangleRows("pen 1", squarePen(1), state, otherRectWidths);
    for (const auto& pen : otherPens())
        addRectangleRows(pen.first, pen.second, State::Plain, otherRectWidths);
}

// What a sweep across the device's edges draws.
enum class Kind { RowLine, ColumnLine, Fill, Outline };

// The first placement of a rectangle (or the line along its top row or
// down its left column) swept in 1-pixel steps across the left and right
// edges of the device, at heights across the top and bottom edges, for
// which `same` is false, or an empty text.
template <typename Same>
QString firstDifferenceAcrossEdges(Same same)
{
    const QPair<int, int> rows[] = {{-3, 2}, {-1, 0}, {0, 4}, {5, 9}, {11, 15}, {15, 16}, {13, 19}, {-2, 17}};
    for (int dx = -1; dx <= 1; ++dx) {
        for (int left = -9; left <= kCanvas.width() + 1; ++left) {
            for (int width : {0, 1, 2, 3, 6}) {
                for (const auto& row : rows) {
                    const QRect rect(left, row.first, width, row.second - row.first);
                    if (!same(dx, rect))
                        return QStringLiteral("dx %1, rectangle at (%2, %3), %4 x %5")
                            .arg(dx)
                            .arg(rect.x())
                            .arg(rect.y())
                            .arg(rect.width())
                            .arg(rect.height());
                }
            }
        }
    }
    return QString();
}

void addLineRows(const QByteArray& penName, const QPen& pen, State state)
{
    for (bool batched : {false, true}) {
        for (bool column : {false, true}) {
            QTest::addRow("%s, %s%s%s", penName.constData(), column ? "column" : "row", stateName(state),
                          batched ? ", batch" : "")
                << pen << int(state) << column << batched;
        }
    }
}
}

class TestChartStrokes : public QObject
{
    Q_OBJECT
private slots:
    void lines_data()
    {
        QTest::addColumn<QPen>("pen");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("column");
        QTest::addColumn<bool>("batched");
        for (int width : {0, 1, 2, 3, 4})
            addLineRows("width " + QByteArray::number(width), squarePen(width), State::Plain);
        for (State state : kOtherStates) {
            for (int width : {1, 2})
                addLineRows("width " + QByteArray::number(width), squarePen(width), state);
        }
        for (const auto& pen : otherPens())
            addLineRows(pen.first, pen.second, State::Plain);
    }

    void lines()
    {
        QFETCH(QPen, pen);
        QFETCH(int, state);
        QFETCH(bool, column);
        QFETCH(bool, batched);
        const QString difference = firstDifference([&](bool clipped, int dx, int from, int to) {
            const QPoint a = column ? QPoint(7, from) : QPoint(from, 7);
            const QPoint b = column ? QPoint(7, to) : QPoint(to, 7);
            return drawnAlike(
                clipped, dx, State(state), pen, batched, [&](QPainter& p) { p.drawLine(a, b); },
                [&](QPainter& p, ChartStrokes::ColumnBatch* batch) { ChartStrokes::line(p, pen, a, b, batch); });
        });
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // The rectangle a square-capped line of an even width covers.
    void lineCover()
    {
        QCOMPARE(ChartStrokes::lineCover(QPoint(5, 9), QPoint(5, 2), 1), QRect(QPoint(5, 2), QPoint(5, 9)));
        QCOMPARE(ChartStrokes::lineCover(QPoint(5, 2), QPoint(5, 9), 2), QRect(QPoint(4, 1), QPoint(5, 9)));
        QCOMPARE(ChartStrokes::lineCover(QPoint(9, 3), QPoint(2, 3), 4), QRect(QPoint(0, 1), QPoint(10, 4)));
    }

    void fills_data() { rectangleRows({1, 2}, {1, 2, 5}, {1, 5}); }

    void fills()
    {
        QFETCH(QPen, pen);
        QFETCH(int, state);
        QFETCH(int, rectWidth);
        QFETCH(bool, batched);
        const QString difference = firstDifference([&](bool clipped, int dx, int from, int to) {
            const QRect rect(QPoint(6, from), QPoint(6 + rectWidth - 1, to));
            return drawnAlike(
                clipped, dx, State(state), pen, batched, [&](QPainter& p) { p.fillRect(rect, pen.color()); },
                [&](QPainter& p, ChartStrokes::ColumnBatch* batch) { ChartStrokes::fill(p, pen, rect, batch); });
        });
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Outlines of every width from none to several pixels, of one pen
    // width; the rectangle's height runs over the cases' ends.
    void outlines_data() { rectangleRows({0, 1}, {0, 1, 2, 3, 6}, {0, 1, 6}); }

    void outlines()
    {
        QFETCH(QPen, pen);
        QFETCH(int, state);
        QFETCH(int, rectWidth);
        QFETCH(bool, batched);
        const QString difference = firstDifference([&](bool clipped, int dx, int from, int to) {
            if (to < from)
                return true;
            const QRect rect(6, from, rectWidth, to - from);
            return drawnAlike(
                clipped, dx, State(state), pen, batched, [&](QPainter& p) { p.drawRect(rect); },
                [&](QPainter& p, ChartStrokes::ColumnBatch* batch) { ChartStrokes::outline(p, pen, rect, batch); });
        });
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Lines, fills and outlines swept across the device's edges, where the
    // raster engine clips what it draws to the image, and across the clips
    // it covers in part or turns round, whose corners the other sweeps miss.
    void acrossTheDeviceEdges_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QPen>("pen");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("batched");
        const struct {
            const char* name;
            Kind kind;
            std::initializer_list<int> penWidths;
        } kinds[] = {{"row line", Kind::RowLine, {1, 2}},
                     {"column line", Kind::ColumnLine, {1, 2}},
                     {"fill", Kind::Fill, {1, 2}},
                     {"outline", Kind::Outline, {0, 1}}};
        for (const auto& kind : kinds) {
            for (int width : kind.penWidths) {
                for (State state : {State::Plain, State::NegativeClip, State::RoundedClipPath, State::NotchedClipPath}) {
                    for (bool batched : {false, true})
                        QTest::addRow("%s, pen %d%s%s", kind.name, width, stateName(state), batched ? ", batch" : "")
                            << int(kind.kind) << squarePen(width) << int(state) << batched;
                }
            }
        }
    }

    void acrossTheDeviceEdges()
    {
        QFETCH(int, kind);
        QFETCH(QPen, pen);
        QFETCH(int, state);
        QFETCH(bool, batched);
        const QString difference = firstDifferenceAcrossEdges([&](int dx, const QRect& rect) {
            const QPoint a = rect.topLeft();
            const QPoint b = Kind(kind) == Kind::RowLine ? rect.topRight() + QPoint(1, 0) : rect.bottomLeft() + QPoint(0, 1);
            return drawnAlike(
                false, dx, State(state), pen, batched,
                [&](QPainter& p) {
                    switch (Kind(kind)) {
                    case Kind::RowLine:
                    case Kind::ColumnLine: p.drawLine(a, b); break;
                    case Kind::Fill: p.fillRect(rect, pen.color()); break;
                    case Kind::Outline: p.drawRect(rect); break;
                    }
                },
                [&](QPainter& p, ChartStrokes::ColumnBatch* batch) {
                    switch (Kind(kind)) {
                    case Kind::RowLine:
                    case Kind::ColumnLine: ChartStrokes::line(p, pen, a, b, batch); break;
                    case Kind::Fill: ChartStrokes::fill(p, pen, rect, batch); break;
                    case Kind::Outline: ChartStrokes::outline(p, pen, rect, batch); break;
                    }
                });
        });
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Strokes handed a batch begun with another pen or on another painter
    // read the state themselves: a translucent pen's outline is stroked by
    // drawRect though the batch was begun with an opaque pen, and a pen
    // changed after the batch was begun (so no longer the same pen) is read
    // afresh.
    void batchBegunWithAnotherPen()
    {
        const QPen opaque = squarePen(1);
        const QRect rect(3, 4, 0, 7);  // one pixel wide: drawRect strokes it twice
        const auto draw = [&](bool plain, const QPen& pen, bool otherPainter) {
            QImage image(kCanvas, QImage::Format_RGB32);
            image.fill(kBackground);
            QImage other(kCanvas, QImage::Format_RGB32);
            QPainter otherPen(&other);
            QPainter painter(&image);
            painter.setPen(pen);
            ChartStrokes::ColumnBatch batch;
            batch.begin(otherPainter ? otherPen : painter, opaque);
            if (plain)
                painter.drawRect(rect);
            else
                ChartStrokes::outline(painter, pen, rect, &batch);
            batch.drawAndClear(painter, pen);
            return image;
        };
        QPen changed = opaque;
        QColor ink = kInk;
        ink.setAlpha(100);
        changed.setColor(ink);
        for (const QPen& pen : {translucentPen(1), changed}) {
            QCOMPARE(draw(false, pen, false), draw(true, pen, false));
            QVERIFY(draw(true, pen, false) != draw(true, opaque, false));
        }
        QCOMPARE(draw(false, opaque, true), draw(true, opaque, false));
    }

    // Painter states the batch leaves to QPainter, each drawn both ways.
    void batchOutsideItsFastPath_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("two-rectangle clip") << 0;
        QTest::newRow("antialiased") << 1;
        QTest::newRow("translucent pen") << 2;
        QTest::newRow("scaled") << 3;
        QTest::newRow("half-pixel translation") << 4;
        QTest::newRow("flat cap") << 5;
        QTest::newRow("16-bit image") << 6;
    }

    void batchOutsideItsFastPath()
    {
        QFETCH(int, state);
        QColor ink = kInk;
        if (state == 2)
            ink.setAlpha(120);
        const QPen pen(ink, 1, Qt::SolidLine, state == 5 ? Qt::FlatCap : Qt::SquareCap);
        const auto draw = [&](bool batched) {
            QImage image(kCanvas, state == 6 ? QImage::Format_RGB16 : QImage::Format_RGB32);
            image.fill(kBackground);
            QPainter painter(&image);
            if (state == 0)
                painter.setClipRegion(QRegion(2, 2, 4, 12) + QRegion(9, 4, 4, 6));
            painter.setRenderHint(QPainter::Antialiasing, state == 1);
            if (state == 3)
                painter.scale(2, 2);
            if (state == 4)
                painter.translate(0.5, 0.5);
            painter.setPen(pen);
            ChartStrokes::ColumnBatch batch;
            for (int x = 1; x < 14; x += 2) {
                if (batched)
                    batch.add(x, x / 2, 14 - x / 2);
                else
                    painter.drawLine(x, x / 2, x, 14 - x / 2);
            }
            batch.drawAndClear(painter, pen);
            return image;
        };
        QCOMPARE(draw(true), draw(false));
    }

    // The batch writes into the image the painter paints, over what the
    // painter drew before and under what it draws after, as the plain calls
    // in the same order would; a copy taken while painting (a deep copy in
    // Qt) keeps the pixels it had.
    void batchDrawsBetweenThePaintersOwnDrawing()
    {
        const QPen pen(kInk, 1);
        QImage copy;
        const auto draw = [&](bool batched) {
            QImage image(kCanvas, QImage::Format_RGB32);
            image.fill(kBackground);
            QPainter painter(&image);
            painter.setPen(pen);
            painter.fillRect(QRect(2, 2, 8, 4), Qt::green);
            copy = image;
            ChartStrokes::ColumnBatch batch;
            for (int x = 3; x < 12; x += 2) {
                if (batched)
                    batch.add(x, 1, 12);
                else
                    painter.drawLine(x, 1, x, 12);
            }
            batch.drawAndClear(painter, pen);
            painter.fillRect(QRect(4, 8, 6, 2), Qt::blue);
            painter.end();
            return image;
        };
        const QImage plain = draw(false);
        QCOMPARE(draw(true), plain);
        QCOMPARE(copy.pixel(3, 3), QColor(Qt::green).rgb());
        QCOMPARE(copy.pixel(3, 8), QColor(kBackground).rgb());
    }
};

QTEST_MAIN(TestChartStrokes)
#include "tst_chartstrokes.moc"
