// The drawing tools' shared geometry: distances of points to segments and
// lines, angles, and lines clipped to the price pane.
#include "TEVCLIENT_AnalysisAlgorithmsBase.h"

#include <QtTest>
#include <climits>

// Checks the static geometry functions of the tools' base class against results worked out by
// hand. Each data function fills a table of points and expected values, and its partner feeds one
// row at a time to the function under test. The rows favour the cases where integer arithmetic
// goes wrong: truncated lengths, squares beyond the int range, zero-length lines and nearly flat
// lines. No state is shared, so the tests can run in any order.
typedef TEVCLIENT_AnalysisAlgorithmsBase G;

// QtTest pairs the slots by name: distance_data() runs first and distance() then runs once per
// row. truncToInt() has no table and runs once.
class TestToolGeometry : public QObject
{
    Q_OBJECT
private slots:
    void distance_data();
    void distance();
    void pointSegmentDistance_data();
    void pointSegmentDistance();
    void pointLineDistance_data();
    void pointLineDistance();
    void angle_data();
    void angle();
    void clip_data();
    void clip();
    void clipFlatLineStaysInIntRange_data();
    void clipFlatLineStaysInIntRange();
    void truncToInt();
};

// Distances are expected in whole pixels, rounded down: offsets of 99 and 14 give the root of
// 9997, about 99.99, and so 99.
void TestToolGeometry::distance_data()
{
    QTest::addColumn<QPoint>("p");
    QTest::addColumn<QPoint>("q");
    QTest::addColumn<double>("expected");
    QTest::newRow("3-4-5") << QPoint(0, 0) << QPoint(3, 4) << 5.0;
    QTest::newRow("integer part of 1.41") << QPoint(0, 0) << QPoint(1, 1) << 1.0;
    QTest::newRow("integer part of 99.99") << QPoint(10, 10) << QPoint(109, 24) << 99.0;
    // 80000 squared does not fit an int.
    QTest::newRow("far apart") << QPoint(-40000, 0) << QPoint(40000, 0) << 80000.0;
    // The difference of the two x values is itself beyond the int range, so it has to be taken in
    // a wider type before squaring.
    QTest::newRow("int extremes") << QPoint(INT_MIN, 0) << QPoint(INT_MAX, 0) << 4294967295.0;
}

void TestToolGeometry::distance()
{
    QFETCH(QPoint, p);
    QFETCH(QPoint, q);
    QFETCH(double, expected);
    QCOMPARE(G::getDistance(p, q), expected);
    QCOMPARE(G::getDistance(q, p), expected);
}

void TestToolGeometry::pointSegmentDistance_data()
{
    QTest::addColumn<QPoint>("p1");
    QTest::addColumn<QPoint>("p2");
    QTest::addColumn<QPoint>("q");
    QTest::addColumn<double>("expected");
    const QPoint o(0, 0);
    const QPoint flat(100, 0);
    QTest::newRow("on the start point") << o << flat << o << 0.0;
    QTest::newRow("on the end point") << o << flat << flat << 0.0;
    // Sides truncated to 50, 50 and 100 made these 0 and 17.58.
    QTest::newRow("10 above the middle") << o << flat << QPoint(50, 10) << 10.0;
    QTest::newRow("20 above the middle") << o << flat << QPoint(50, 20) << 20.0;
    // Past either end the nearest point is the end itself: 120 - 100 = 20 here, and the next row
    // measures (-30, 40) from the start, giving 50.
    QTest::newRow("beyond the end point") << o << flat << QPoint(120, 0) << 20.0;
    QTest::newRow("beyond the start point") << o << flat << QPoint(-30, 40) << 50.0;
    QTest::newRow("beside the end point") << o << flat << QPoint(103, 4) << 5.0;
    // A sloped segment: truncated sides 53+53 = 106 gave a zero area and
    // 31+74 < 106 the root of a negative number (never picked).
    const QPoint sloped(100, 37);
    // The expected value is the cross product over the segment's length: 100 * 22 - 37 * 50 = 350,
    // divided by 106.63, is about 3.28.
    QTest::newRow("sloped, 3.28 away") << o << sloped << QPoint(50, 22) << 350.0 / std::hypot(100.0, 37.0);
    QTest::newRow("sloped, nearly on it") << o << sloped << QPoint(30, 11) << 10.0 / std::hypot(100.0, 37.0);
    QTest::newRow("sloped, 4.9 away") << o << sloped << QPoint(60, 27) << 480.0 / std::hypot(100.0, 37.0);
    // Both ends coincide, so there is no length to divide by and the result is the plain distance
    // for the offset (3, 4).
    QTest::newRow("point segment") << QPoint(5, 5) << QPoint(5, 5) << QPoint(8, 9) << 5.0;
    // Squared lengths past 46 000 pixels overflow an int.
    QTest::newRow("clip-sized segment")
        << QPoint(-50000, 0) << QPoint(50000, 1) << QPoint(0, 40000) << (4e9 - 50000.0) / std::hypot(100000.0, 1.0);
}

void TestToolGeometry::pointSegmentDistance()
{
    QFETCH(QPoint, p1);
    QFETCH(QPoint, p2);
    QFETCH(QPoint, q);
    QFETCH(double, expected);
    // Despite its name, getPointLineDistance() measures to the segment between the points;
    // getLineDistance(), tested further down, measures to the endless line.
    const double d = G::getPointLineDistance(p1, p2, q);
    QVERIFY2(std::isfinite(d), "not a number");
    QVERIFY2(std::fabs(d - expected) < 1e-6, qPrintable(QString::number(d, 'g', 12)));
    // Swapping the ends must not change the distance.
    QVERIFY(std::fabs(G::getPointLineDistance(p2, p1, q) - expected) < 1e-6);
}

void TestToolGeometry::pointLineDistance_data()
{
    QTest::addColumn<QPoint>("p1");
    QTest::addColumn<QPoint>("p2");
    QTest::addColumn<QPoint>("q");
    QTest::addColumn<double>("expected");
    QTest::newRow("beside the segment") << QPoint(0, 0) << QPoint(100, 0) << QPoint(50, 7) << 7.0;
    // The point is 200 pixels past the end yet on the line, so the distance is 0, where the
    // segment version would give 200.
    QTest::newRow("beyond the end, on the line") << QPoint(0, 0) << QPoint(100, 0) << QPoint(300, 0) << 0.0;
    // The point lies 10 rows off the line y = x, which makes the perpendicular distance 10 /
    // sqrt(2), about 7.07.
    QTest::newRow("beyond the end, off the line") << QPoint(0, 0) << QPoint(100, 100) << QPoint(300, 290)
                                                  << 10.0 / std::sqrt(2.0);
    QTest::newRow("point line") << QPoint(5, 5) << QPoint(5, 5) << QPoint(8, 9) << 5.0;
}

void TestToolGeometry::pointLineDistance()
{
    QFETCH(QPoint, p1);
    QFETCH(QPoint, p2);
    QFETCH(QPoint, q);
    QFETCH(double, expected);
    QVERIFY(std::fabs(G::getLineDistance(p1, p2, q) - expected) < 1e-9);
}

// Rows grow downward on screen, so a negative y offset counts as up. The angles are not brought
// into one 0 to 360 turn: down left is 225 and down is 270, but down right is -45, not 315.
void TestToolGeometry::angle_data()
{
    QTest::addColumn<QPoint>("p2");
    QTest::addColumn<double>("expected");
    QTest::newRow("right") << QPoint(10, 0) << 0.0;
    QTest::newRow("up right") << QPoint(10, -10) << 45.0;
    QTest::newRow("up") << QPoint(0, -10) << 90.0;
    QTest::newRow("left") << QPoint(-10, 0) << 180.0;
    QTest::newRow("down left") << QPoint(-10, 10) << 225.0;
    QTest::newRow("down") << QPoint(0, 10) << 270.0;
    QTest::newRow("down right") << QPoint(10, 10) << -45.0;
}

void TestToolGeometry::angle()
{
    QFETCH(QPoint, p2);
    QFETCH(double, expected);
    double out = 0.0;
    // The angle is both returned and written through the pointer, and the two must agree.
    QVERIFY(std::fabs(G::getAngle(QPoint(0, 0), p2, &out) - expected) < 1e-9);
    QVERIFY(std::fabs(out - expected) < 1e-9);
}

// The far edges are 410 and 300, left plus width and top plus height, one more than QRect's
// right() and bottom(). Horizontal lines give the left edge first, whichever way they are drawn.
void TestToolGeometry::clip_data()
{
    QTest::addColumn<QPoint>("p1");
    QTest::addColumn<QPoint>("p2");
    QTest::addColumn<QPoint>("edge1");
    QTest::addColumn<QPoint>("edge2");
    // Pane: left 10, top 0, right 409, bottom 299.
    QTest::newRow("horizontal") << QPoint(20, 50) << QPoint(40, 50) << QPoint(10, 50) << QPoint(410, 50);
    QTest::newRow("horizontal, reversed") << QPoint(40, 50) << QPoint(20, 50) << QPoint(10, 50) << QPoint(410, 50);
    QTest::newRow("vertical") << QPoint(100, 100) << QPoint(100, 20) << QPoint(100, 0) << QPoint(100, 300);
    // The line falls 5 rows per column, so row 0 is met at x = 100 - 100 / 5 = 80 and row 300 at
    // 100 + 200 / 5 = 140.
    QTest::newRow("steep, downward") << QPoint(100, 100) << QPoint(110, 150) << QPoint(80, 0) << QPoint(140, 300);
    // A sloped line is cut at the top and bottom rows, not at the sides, so x may leave the pane:
    // at half a row per column it reaches -100 and 500.
    QTest::newRow("flat, downward") << QPoint(100, 100) << QPoint(200, 150) << QPoint(-100, 0) << QPoint(500, 300);
    // Reversing a sloped line swaps the edges, unlike the horizontal case: the first edge lies on
    // the side of the first point.
    QTest::newRow("flat, upward") << QPoint(200, 150) << QPoint(100, 100) << QPoint(500, 300) << QPoint(-100, 0);
    // x = -23.33 and 676.67, truncated toward zero.
    QTest::newRow("truncated toward zero") << QPoint(0, 10) << QPoint(7, 13) << QPoint(-23, 0) << QPoint(676, 300);
}

void TestToolGeometry::clip()
{
    QFETCH(QPoint, p1);
    QFETCH(QPoint, p2);
    QFETCH(QPoint, edge1);
    QFETCH(QPoint, edge2);
    QPoint e1;
    QPoint e2;
    QVERIFY(G::clipLineToRect(QRect(10, 0, 400, 300), p1, p2, &e1, &e2));
    QCOMPARE(e1, edge1);
    QCOMPARE(e2, edge2);
}

void TestToolGeometry::clipFlatLineStaysInIntRange_data()
{
    QTest::addColumn<QPoint>("p1");
    QTest::addColumn<QPoint>("p2");
    QTest::addColumn<double>("rowAt200");
    // Column 200 is 200 / 100000 of the way along, which adds 0.002 to row 100. Cut at row 0, this
    // line would end ten million pixels to the left.
    QTest::newRow("one row over 100 000") << QPoint(0, 100) << QPoint(100000, 101) << 100.002;
    QTest::newRow("one row over the int range") << QPoint(0, 100) << QPoint(2000000000, 101) << 100.0;
    QTest::newRow("falling") << QPoint(0, 100) << QPoint(-2000000000, 101) << 100.0;
    // Column 200 is almost exactly midway between the int extremes, hence the row midway between
    // 100 and 99.
    QTest::newRow("far outside the pane") << QPoint(INT_MIN, 100) << QPoint(INT_MAX, 99) << 99.5;
}

void TestToolGeometry::clipFlatLineStaysInIntRange()
{
    QFETCH(QPoint, p1);
    QFETCH(QPoint, p2);
    QFETCH(double, rowAt200);
    const QRect pane(10, 0, 400, 300);
    QPoint e1;
    QPoint e2;
    QVERIFY(G::clipLineToRect(pane, p1, p2, &e1, &e2));
    // Both ends lie within a bounded margin around the pane...
    const QRect margin = pane.adjusted(-20000, -20000, 20000, 20000);
    QVERIFY2(margin.contains(e1) && margin.contains(e2),
             qPrintable(QStringLiteral("%1,%2 %3,%4").arg(e1.x()).arg(e1.y()).arg(e2.x()).arg(e2.y())));
    // ...on either side of it, and the drawn line still crosses the pane at
    // the line's row.
    QVERIFY(qMin(e1.x(), e2.x()) < pane.left() && qMax(e1.x(), e2.x()) > pane.right());
    // Interpolates the drawn line at column 200. The check above puts the ends on opposite sides
    // of the pane, so the divisor cannot be 0; the tolerance of one row allows for ends stored as
    // whole pixels.
    const double t = double(200 - e1.x()) / (e2.x() - e1.x());
    QVERIFY(std::fabs(e1.y() + t * (e2.y() - e1.y()) - rowAt200) < 1.0);
}

void TestToolGeometry::truncToInt()
{
    QCOMPARE(G::truncToInt(-23.9), -23);
    QCOMPARE(G::truncToInt(23.9), 23);
    // Converting a double beyond the int range, or a NaN, is undefined in C++, so the function
    // must settle these itself: the nearest int limit for huge values and 0 for NaN.
    QCOMPARE(G::truncToInt(1e30), INT_MAX);
    QCOMPARE(G::truncToInt(-1e30), INT_MIN);
    QCOMPARE(G::truncToInt(std::nan("")), 0);
}

// Runs without an application object, which is enough as the tests call static functions on points
// and rectangles and create no widgets.
QTEST_APPLESS_MAIN(TestToolGeometry)
#include "tst_toolgeometry.moc"
