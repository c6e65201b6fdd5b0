// The chart's fast strokes draw exactly the pixels of the plain QPainter
// calls they stand for: lines along rows and columns of every pen width the
// chart uses, and one-pixel-wide and wider fills, over every length and
// order of ends, at and across the edges of a clip, with and without an
// integer translation.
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

class TestChartStrokes : public QObject
{
    Q_OBJECT
private slots:
    void lines_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("column");
        for (int width : {0, 1, 2, 3, 4}) {
            QTest::addRow("width %d, row", width) << width << false;
            QTest::addRow("width %d, column", width) << width << true;
        }
    }

    void lines()
    {
        QFETCH(int, width);
        QFETCH(bool, column);
        const QPen pen(kInk, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        const QString difference = firstDifference([&](bool clipped, int dx, int from, int to) {
            const QPoint a = column ? QPoint(7, from) : QPoint(from, 7);
            const QPoint b = column ? QPoint(7, to) : QPoint(to, 7);
            return canvas(clipped, dx, pen, [&](QPainter& p) { p.drawLine(a, b); })
                   == canvas(clipped, dx, pen, [&](QPainter& p) { ChartStrokes::line(p, pen, a, b); });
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

    void fills_data()
    {
        QTest::addColumn<int>("penWidth");
        QTest::addColumn<int>("rectWidth");
        for (int penWidth : {1, 2}) {
            for (int rectWidth : {1, 2, 5}) {
                QTest::addRow("pen %d, %d wide", penWidth, rectWidth) << penWidth << rectWidth;
            }
        }
    }

    void fills()
    {
        QFETCH(int, penWidth);
        QFETCH(int, rectWidth);
        const QPen pen(kInk, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        const QString difference = firstDifference([&](bool clipped, int dx, int from, int to) {
            const QRect rect(QPoint(6, from), QPoint(6 + rectWidth - 1, to));
            return canvas(clipped, dx, pen, [&](QPainter& p) { p.fillRect(rect, kInk); })
                   == canvas(clipped, dx, pen, [&](QPainter& p) { ChartStrokes::fill(p, pen, rect); });
        });
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

QTEST_MAIN(TestChartStrokes)
#include "tst_chartstrokes.moc"
