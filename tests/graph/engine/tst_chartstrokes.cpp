// The chart's fast strokes draw exactly the pixels of the plain QPainter
// calls they stand for: lines along rows and columns of every pen width the
// chart uses, and one-pixel-wide and wider fills, over every length and
// order of ends, at and across the edges of a clip, with and without an
// integer translation; drawn at once or with their columns collected in a
// batch. A batch in a painter state it cannot write itself draws through
// QPainter, and never writes into a copy of the image.
#include "ChartStrokes.h"

#include <QPainter>
#include <QtTest>

namespace {
const QSize kCanvas(16, 16);
const QRect kClip(1, 1, 13, 13);
const QColor kBackground(Qt::black);
const QColor kInk(0xff, 0x50, 0x50);

// Draws with `draw` on a fresh canvas, clipped or not, translated by dx.
template <typename Draw>
QImage canvas(bool clipped, int dx, const QPen& pen, Draw draw)
{
    QImage image(kCanvas, QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter painter(&image);
    if (clipped)
        painter.setClipRect(kClip);
    painter.translate(dx, 0);
    painter.setPen(pen);
    draw(painter);
    return image;
}

// Whether `stroke`, handed a batch or none, draws what `plain` draws; the
// batch is drawn after the stroke.
template <typename Plain, typename Stroke>
bool drawnAlike(bool clipped, int dx, const QPen& pen, bool batched, Plain plain, Stroke stroke)
{
    ChartStrokes::ColumnBatch batch;
    return canvas(clipped, dx, pen, plain) == canvas(clipped, dx, pen, [&](QPainter& p) {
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
}

// Rows of every pen width with every rectangle width, drawn at once and
// with a batch.
void penAndRectangleRows(std::initializer_list<int> penWidths, std::initializer_list<int> rectWidths)
{
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<int>("rectWidth");
    QTest::addColumn<bool>("batched");
    for (int penWidth : penWidths) {
        for (int rectWidth : rectWidths) {
            QTest::addRow("pen %d, %d wide", penWidth, rectWidth) << penWidth << rectWidth << false;
            QTest::addRow("pen %d, %d wide, batch", penWidth, rectWidth) << penWidth << rectWidth << true;
        }
    }
}

class TestChartStrokes : public QObject
{
    Q_OBJECT
private slots:
    void lines_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("column");
        QTest::addColumn<bool>("batched");
        for (int width : {0, 1, 2, 3, 4}) {
            for (bool batched : {false, true}) {
                QTest::addRow("width %d, row%s", width, batched ? ", batch" : "") << width << false << batched;
                QTest::addRow("width %d, column%s", width, batched ? ", batch" : "") << width << true << batched;
            }
        }
    }

    void lines()
    {
        QFETCH(int, width);
        QFETCH(bool, column);
        QFETCH(bool, batched);
        const QPen pen(kInk, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        const QString difference = firstDifference([&](bool clipped, int dx, int from, int to) {
            const QPoint a = column ? QPoint(7, from) : QPoint(from, 7);
            const QPoint b = column ? QPoint(7, to) : QPoint(to, 7);
            return drawnAlike(
                clipped, dx, pen, batched, [&](QPainter& p) { p.drawLine(a, b); },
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

    void fills_data() { penAndRectangleRows({1, 2}, {1, 2, 5}); }

    void fills()
    {
        QFETCH(int, penWidth);
        QFETCH(int, rectWidth);
        QFETCH(bool, batched);
        const QPen pen(kInk, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        const QString difference = firstDifference([&](bool clipped, int dx, int from, int to) {
            const QRect rect(QPoint(6, from), QPoint(6 + rectWidth - 1, to));
            return drawnAlike(
                clipped, dx, pen, batched, [&](QPainter& p) { p.fillRect(rect, kInk); },
                [&](QPainter& p, ChartStrokes::ColumnBatch* batch) { ChartStrokes::fill(p, pen, rect, batch); });
        });
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Outlines of every width from none to several pixels, of one pen
    // width; the rectangle's height runs over the cases' ends.
    void outlines_data() { penAndRectangleRows({0, 1}, {0, 1, 2, 3, 6}); }

    void outlines()
    {
        QFETCH(int, penWidth);
        QFETCH(int, rectWidth);
        QFETCH(bool, batched);
        const QPen pen(kInk, penWidth);
        const QString difference = firstDifference([&](bool clipped, int dx, int from, int to) {
            if (to < from)
                return true;
            const QRect rect(6, from, rectWidth, to - from);
            return drawnAlike(
                clipped, dx, pen, batched, [&](QPainter& p) { p.drawRect(rect); },
                [&](QPainter& p, ChartStrokes::ColumnBatch* batch) { ChartStrokes::outline(p, pen, rect, batch); });
        });
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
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

    // A copy of the image taken while it is painted keeps its pixels, and the
    // painter and the batch go on drawing into the same image.
    void batchLeavesASharedCopyAlone()
    {
        QImage image(kCanvas, QImage::Format_RGB32);
        image.fill(kBackground);
        const QPen pen(kInk, 1);
        QPainter painter(&image);
        const QImage copy = image;
        ChartStrokes::ColumnBatch batch;
        batch.add(4, 2, 12);
        batch.drawAndClear(painter, pen);
        painter.fillRect(QRect(8, 2, 2, 2), kInk);
        painter.end();
        QCOMPARE(copy.pixel(4, 5), QColor(kBackground).rgb());
        QCOMPARE(image.pixel(4, 5), kInk.rgb());
        QCOMPARE(copy.pixel(8, 2), QColor(kBackground).rgb());
        QCOMPARE(image.pixel(8, 2), kInk.rgb());
        QVERIFY(batch.isEmpty());
    }
};

QTEST_MAIN(TestChartStrokes)
#include "tst_chartstrokes.moc"
