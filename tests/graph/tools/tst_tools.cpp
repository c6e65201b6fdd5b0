// The drawing tools: type ids, names, serial numbers, property records,
// anchoring, selection, moving, each tool's hit test at and just past its
// reach, what they draw, and golden images of each family.
#include "FakeToolCanvas.h"
#include "ClientLook.h"
#include "GoldenImage.h"
#include "ToolFactory.h"

#include <QImage>
#include <QPainter>
#include <QtTest>
#include <memory>

namespace {
// Owns a tool for the length of one test. The tools here are made with a null first argument, so
// this pointer is what frees them.
typedef std::unique_ptr<TEVCLIENT_AnalysisAlgorithmsBase> ToolPtr;

// Must differ from the red that a property record's pen starts with, or isRed could not tell a
// drawn pixel from an untouched one.
const QColor kBackground(Qt::black);

// The image is larger than the pane, which covers columns 10 to 409 and rows 0 to 299. The spare
// margin is where drawing that runs past the pane would show.
QImage blankImage()
{
    QImage image(420, 310, QImage::Format_RGB32);
    image.fill(kBackground);
    return image;
}

// The painter ends with the function, so the image is complete when a test reads its pixels.
// Painting also matters for its side effect: some tools store the lines or arcs they drew, and
// their hit tests and accessors read those afterwards.
void paint(QImage& image, TEVCLIENT_AnalysisAlgorithmsInterface* tool)
{
    QPainter painter(&image);
    tool->draw(&painter);
}

// Compares for the exact colour. A pixel blended with the background counts as not red, so the
// tests can name single rows and columns.
bool isRed(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y) == QColor(Qt::red);
}

// Gives null for a tool that is not derived from the line class. Callers pass the result on
// unchecked, so only two-point tools may come here; goldens sorts out the channel first.
TEVCLIENT_AnalysisAlgorithmsLine* asLine(TEVCLIENT_AnalysisAlgorithmsBase* tool)
{
    return dynamic_cast<TEVCLIENT_AnalysisAlgorithmsLine*>(tool);
}
}

// Qt Test runs the private slots in order and calls a slot once per row of its _data partner. The
// slots share one canvas, so a test that changes its scroll, spacing or conversion switch puts the
// value back before it ends. Expected pixels are worked out from the canvas's fixed scale of 10
// pixels per candle, starting at x = 10.
class TestTools : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void typesAndNames_data();
    void typesAndNames();
    void serialNumbers();
    void propertyRecord();
    void description();
    void nodeAnchoring();
    void lineSelectionAndMoving();
    void lineHitTest_data();
    void lineHitTest();
    void shapeHitTests_data();
    void shapeHitTests();
    void channelHitTests_data();
    void channelHitTests();
    void flatChannelDrawsNoParallels_data();
    void flatChannelDrawsNoParallels();
    void lineRaysReachThePaneEdges();
    void fibonacciLevelRows();
    void cycleLines();
    void spiralWithCoincidingNodesDrawsHandlesOnly();
    void goldens_data();
    void goldens();

private:
    // Created once and kept for all tests. Tools built without a chart convert between pixels and
    // candle or price through it, so it has to exist before the first tool does.
    std::unique_ptr<FakeToolCanvas> m_canvas;
};

void TestTools::initTestCase()
{
    ClientLook::apply(*qApp);
    m_canvas.reset(new FakeToolCanvas);
}

// The position in the array is the type id, so the names must stay in id order and the loop bound
// must match their number.
void TestTools::typesAndNames_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    const char* names[] = {"线段", "直线", "黄金分割弧", "黄金分割线", "甘氏（江恩）线", "阻速线",
                           "黄金螺线", "黄金周期线", "等距周期", "商品箱", "椭圆分析", "等距平行线"};
    for (int id = 0; id < 12; ++id)
        QTest::addRow("%d", id) << id << QString::fromUtf8(names[id]);
}

void TestTools::typesAndNames()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    ToolPtr tool(makeTool(id, QPoint(50, 60)));
    QCOMPARE(tool->getTypeId(), id);
    QCOMPARE(tool->getName(), name);
    // create() makes a tool of the same class at the point.
    std::unique_ptr<TEVCLIENT_AnalysisAlgorithmsInterface> made(tool->create(nullptr, QPoint(7, 8)));
    QCOMPARE(made->getTypeId(), id);
    QCOMPARE(made->getName(), name);
    QVERIFY(made->isSelected());
    // typeid on a reference to a polymorphic object yields its dynamic class. A create() inherited
    // from a base class and returning that base would fail here even if it reported the right id
    // and name.
    const auto& madeTool = *made;
    const auto& original = *tool;
    QCOMPARE(typeid(madeTool), typeid(original));
    // The brush is blue for the box, the ellipse and the channel, else white.
    const QColor fill = id >= 9 ? QColor(Qt::blue) : QColor(Qt::white);
    QCOMPARE(tool->getProperty()->brush.color(), fill);
    // Only type 1 runs on past both of its points. Types 4 and 5 are fans that go on past the end
    // alone, and the rest stop at their points.
    QCOMPARE(tool->getProperty()->extendStart, id == 1);
    QCOMPARE(tool->getProperty()->extendEnd, id == 1 || id == 4 || id == 5);
}

// Counters belong to a class, not to an object, and earlier tests have already advanced them. The
// checks are therefore relative to counts read at the start, never absolute numbers.
void TestTools::serialNumbers()
{
    TEVCLIENT_AnalysisAlgorithmsLine probe(nullptr, QPoint());
    TEVCLIENT_AnalysisAlgorithmsFibonacciArcs arcsProbe(nullptr, QPoint());
    TEVCLIENT_Node nodeProbe(nullptr, QPoint());
    // Read after all three probes exist, because building a probe moves counters too: the arcs
    // probe advances the segment's counter, and both two-point probes make nodes. Reading between
    // the constructions would shift the expected values.
    const int lines = probe.getSerialCount();
    const int arcs = arcsProbe.getSerialCount();
    const int nodes = nodeProbe.getSerialCount();

    // A tool takes the count as it stands and then advances it: with a count of 5, this line gets
    // serial number 5 and leaves 6 for the next.
    TEVCLIENT_AnalysisAlgorithmsLine line(nullptr, QPoint());
    QCOMPARE(line.getProperty()->serialNo, lines);
    // A line tool draws from the segment's counter too.
    TEVCLIENT_AnalysisAlgorithmsLine2 line2(nullptr, QPoint());
    QCOMPARE(line2.getProperty()->serialNo, lines + 1);
    // A shape advances the segment's counter once and numbers itself from
    // its own.
    TEVCLIENT_AnalysisAlgorithmsFibonacciArcs arc(nullptr, QPoint());
    QCOMPARE(arc.getProperty()->serialNo, arcs);
    // Three steps since the count was read: the line, the line tool and the arcs shape.
    QCOMPARE(probe.getSerialCount(), lines + 3);
    QCOMPARE(arcsProbe.getSerialCount(), arcs + 1);
    // Each two-point tool made two nodes; a channel makes three and leaves
    // the segment's counter alone.
    QCOMPARE(nodeProbe.getSerialCount(), nodes + 6);
    TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines channel(nullptr, QPoint());
    QCOMPARE(nodeProbe.getSerialCount(), nodes + 9);
    QCOMPARE(probe.getSerialCount(), lines + 3);
    // newSerialNo stores the counter and returns it incremented.
    const int before = arc.getSerialCount();
    QCOMPARE(arc.newSerialNo(), before + 1);
    QCOMPARE(arc.getProperty()->serialNo, before);
}

// Pins the values a new record starts with, then what copying keeps and drops. Empty and null
// strings are told apart on purpose: title and remark start empty but not null, while typeName
// starts null.
void TestTools::propertyRecord()
{
    TEVCLIENT_AnalysisAlgorithmsProperty record;
    QVERIFY(record.title.isEmpty() && !record.title.isNull());
    QVERIFY(record.typeName.isNull());
    QVERIFY(record.remark.isEmpty() && !record.remark.isNull());
    QCOMPARE(record.pen.color(), QColor(Qt::red));
    QCOMPARE(record.pen.style(), Qt::SolidLine);
    // A pen of width 0 is cosmetic in Qt: it draws one pixel wide whatever the painter's scale,
    // which the single-pixel checks in this file lean on.
    QCOMPARE(record.pen.width(), 0);
    QCOMPARE(record.brush.style(), Qt::SolidPattern);
    QCOMPARE(record.brush.color(), QColor(Qt::white));
    QCOMPARE(record.price, 0.0);
    QCOMPARE(record.point, QPoint(0, 0));
    // A record starts selected and grabbed, the two flags that moving depends on: nodeAnchoring
    // shows an ungrabbed node staying put, and lineSelectionAndMoving an unselected line.
    QVERIFY(!record.extendStart && !record.extendEnd && record.visible && record.selected && record.grabbed
            && !record.locked && record.movableX && record.movableY);
    QCOMPARE(record.serialNo, 0);

    record.typeName = QStringLiteral("线段");
    // Set to something other than -1, so that the -1 found in the copy can only come from the
    // copying.
    record.typeId = 0;
    record.title = QStringLiteral("x");
    record.serialNo = 4;
    // Copying carries the title and serial number over but not the type: the name goes back to
    // null and the id to -1. Code that copies a record must not expect the copy to know which tool
    // it came from.
    const TEVCLIENT_AnalysisAlgorithmsProperty copy(record);
    QVERIFY(copy.typeName.isNull());
    QCOMPARE(copy.typeId, -1);
    QCOMPARE(copy.title, QStringLiteral("x"));
    QCOMPARE(copy.serialNo, 4);
}

// The first call on an untitled tool builds the text from type name and serial number and stores
// it as the title; later calls return the title. With serial number 7 the text is the type name
// followed by 7, and it stays so after the number becomes 107.
void TestTools::description()
{
    TEVCLIENT_AnalysisAlgorithmsLine line(nullptr, QPoint());
    const int number = line.getProperty()->serialNo;
    QVERIFY(line.getProperty()->title.isEmpty());
    const QString expected = QStringLiteral("线段") + QString::number(number);
    QCOMPARE(line.getDescription(), expected);
    QCOMPARE(line.getProperty()->title, expected);
    // Changing the number shows that the second call reads the stored title instead of building
    // the text again.
    line.getProperty()->serialNo = number + 100;
    QCOMPARE(line.getDescription(), expected);
    line.getProperty()->title = QStringLiteral("支撑");
    QCOMPARE(line.getDescription(), QStringLiteral("支撑"));
}

// A node keeps two positions: a pixel point and an anchor of candle time and price. valuesToPixels
// recomputes the point from the anchor, and moveBy shifts the point and, where the chart can
// convert, the anchor with it.
void TestTools::nodeAnchoring()
{
    // Candles every 10 pixels from x = 10, prices 1000 at row 0 falling 0.5
    // per row: (105, 100) is the candle at 10:00 and the price 950.
    TEVCLIENT_Node node(nullptr, QPoint(105, 100));
    // Candles are a minute apart, so 600 seconds is candle 10. Its column is 10 + 10 * 10 = 110,
    // which is where the node stands after the next conversion, although it was made at 105.
    QCOMPARE(node.getProperty()->time, m_canvas->origin.addSecs(600));
    QCOMPARE(node.getProperty()->price, 950.0);
    QVERIFY(node.isLocked());
    QCOMPARE(node.getTypeId(), 14);
    node.valuesToPixels();
    QCOMPARE(node.point(), QPoint(110, 100));
    // Scrolled 30 pixels: the node follows its candle.
    m_canvas->scroll = 30;
    node.valuesToPixels();
    QCOMPARE(node.point(), QPoint(140, 100));
    m_canvas->scroll = 0;
    // Where the chart cannot convert, the node keeps its point and anchor.
    m_canvas->converts = false;
    // The scroll is back at 0, so a working conversion would return the node to 110. Staying at
    // 140 proves that the failed conversion left the point alone.
    node.valuesToPixels();
    QCOMPARE(node.point(), QPoint(140, 100));
    // moveBy acts only on a grabbed node, so the flag is set here to make the move below count.
    node.setGrabbed(true);
    node.moveBy(QPoint(10, 10));
    QCOMPARE(node.point(), QPoint(150, 110));
    // Row 110 would read as 945. The old price shows that a move without conversion shifts the
    // pixels only.
    QCOMPARE(node.getProperty()->price, 950.0);
    // Put back for the tests that follow, which share the canvas.
    m_canvas->converts = true;
    // An ungrabbed node does not move.
    node.setGrabbed(false);
    node.moveBy(QPoint(10, 10));
    QCOMPARE(node.point(), QPoint(150, 110));
}

// Moving needs two things, both shown here: the line must be selected, and hitTest must have
// grabbed the nodes that are to move. moveBy itself takes no position, so a hit test has to come
// before it.
void TestTools::lineSelectionAndMoving()
{
    TEVCLIENT_AnalysisAlgorithmsLine line(nullptr, QPoint(100, 100));
    // Not drawn out yet: toggling leaves it selected.
    line.toggleSelected();
    QVERIFY(line.isSelected());
    placeLine(&line, QPoint(50, 50), QPoint(150, 100));
    line.toggleSelected();
    QVERIFY(!line.isSelected());
    // The nodes' visibility follows the line's selection, in both directions.
    QVERIFY(!line.startNode()->isVisible() && !line.endNode()->isVisible());
    // An unselected line does not move.
    double d = 0;
    // (100, 75) is the middle of the segment, far from both nodes, so this is a hit on the body
    // and not on an end point.
    line.hitTest(QPoint(100, 75), &d);
    line.moveBy(QPoint(10, 0));
    QCOMPARE(line.startNode()->point(), QPoint(50, 50));
    line.toggleSelected();
    QVERIFY(line.isSelected() && line.startNode()->isVisible());
    // A body hit grabs both nodes: the line moves whole; movableY false keeps
    // it on its rows.
    line.hitTest(QPoint(100, 75), &d);
    line.getProperty()->movableY = false;
    line.moveBy(QPoint(10, 20));
    QCOMPARE(line.startNode()->point(), QPoint(60, 50));
    QCOMPARE(line.endNode()->point(), QPoint(160, 100));
}

// The two reaches differ at their limit: a node is still caught at exactly 5 pixels, while the
// body is caught only below 5. A caught node reports distance 0, whereas the body reports its real
// distance.
void TestTools::lineHitTest_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("end");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<double>("distance");
    QTest::addColumn<bool>("startGrabbed");
    QTest::addColumn<bool>("endGrabbed");
    const QPoint s(100, 100);
    const QPoint e(200, 100);
    // The offset is (4, 3), exactly 5 from the end node.
    QTest::newRow("end node at 5") << s << e << QPoint(204, 103) << 0.0 << false << true;
    // The point is only 4 rows from the line's extension, but the segment ends at x = 200, so the
    // distance is taken to the end node: about 6.4.
    QTest::newRow("past the end node") << s << e << QPoint(205, 104) << std::hypot(5.0, 4.0) << false << false;
    QTest::newRow("start node at 5") << s << e << QPoint(97, 96) << 0.0 << true << false;
    QTest::newRow("body at 4") << s << e << QPoint(150, 104) << 4.0 << true << true;
    QTest::newRow("body at 5") << s << e << QPoint(150, 105) << 5.0 << false << false;
    // The truncated sides of the old formula made this 0.
    QTest::newRow("body at 10") << s << e << QPoint(150, 110) << 10.0 << false << false;
    // The cross product of (100, 37) and (60, 27) is 2700 - 2220 = 480; divided by the segment's
    // length of about 106.6 it gives 4.50, just within reach.
    QTest::newRow("sloped body at 4.5") << QPoint(0, 0) << QPoint(100, 37) << QPoint(60, 27)
                                        << 480.0 / std::hypot(100.0, 37.0) << true << true;
    // The start node is nearer, 1.41 against 2.24, yet the end node is taken. This lets a line
    // whose nodes nearly coincide be pulled apart by its end.
    QTest::newRow("both nodes near: the end wins") << s << QPoint(103, 100) << QPoint(101, 101) << 0.0 << false
                                                   << true;
}

void TestTools::lineHitTest()
{
    QFETCH(QPoint, start);
    QFETCH(QPoint, end);
    QFETCH(QPoint, point);
    QFETCH(double, distance);
    QFETCH(bool, startGrabbed);
    QFETCH(bool, endGrabbed);
    TEVCLIENT_AnalysisAlgorithmsLine line(nullptr, QPoint());
    placeLine(&line, start, end);
    // Starts at a value no distance can have, so a hitTest that leaves it unwritten fails the
    // comparison.
    double d = -1;
    // hitTest returns true for a miss as well. Whether the tool was reached shows only in the
    // distance and in the grabbed flags, so all three are compared.
    QVERIFY(line.hitTest(point, &d));
    QVERIFY2(std::fabs(d - distance) < 1e-9, qPrintable(QString::number(d)));
    QCOMPARE(line.startNode()->isGrabbed(), startGrabbed);
    QCOMPARE(line.endNode()->isGrabbed(), endGrabbed);
}

// Rows come mostly in pairs, one just within a tool's reach and one just past it. bothGrabbed
// tells whether the whole tool would move; it is false for a miss and also when a single node is
// caught.
void TestTools::shapeHitTests_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("end");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<double>("distance");
    QTest::addColumn<bool>("bothGrabbed");
    // Circles of radius 33, 38, 50, 61 and 66 around (100, 150).
    QTest::newRow("arcs: 4 from the circle of 50") << 2 << QPoint(100, 150) << QPoint(200, 150) << QPoint(100, 96)
                                                   << 4.0 << true;
    // The point is 55 from the centre: 5 from the circle of 50 and 6 from the one of 61. The
    // nearer circle gives the distance, and 5 is already out of reach.
    QTest::newRow("arcs: 5 from it") << 2 << QPoint(100, 150) << QPoint(200, 150) << QPoint(100, 95) << 5.0 << false;
    // Levels at rows 50, 97.2, 126.4, 150, 173.6 and 250.
    QTest::newRow("levels: 4 below 150") << 3 << QPoint(100, 250) << QPoint(200, 50) << QPoint(300, 154) << 4.0
                                         << true;
    QTest::newRow("levels: 5 below 150") << 3 << QPoint(100, 250) << QPoint(200, 50) << QPoint(300, 155) << 5.0
                                         << false;
    // The 2x ray from (100, 200) through (120, 190) crosses (300, 100).
    QTest::newRow("Gann: 4.47 from a ray") << 4 << QPoint(100, 200) << QPoint(110, 190) << QPoint(300, 105)
                                           << 10.0 / std::sqrt(5.0) << true;
    QTest::newRow("Gann: 5.37 from it") << 4 << QPoint(100, 200) << QPoint(110, 190) << QPoint(300, 106)
                                        << 12.0 / std::sqrt(5.0) << false;
    // The ray through (140, 170) ends at the top edge at (366, 0).
    const double ray = std::hypot(266.0, 200.0);
    // The ray runs by (266, -200) from (100, 200), and the point lies at (200, -145) from there.
    // The cross product is 40000 - 38570 = 1430, divided by a length of about 332.8. One row
    // lower, in the next row, it is 1696.
    QTest::newRow("speed lines: 4.3 from a ray") << 5 << QPoint(100, 200) << QPoint(140, 160) << QPoint(300, 55)
                                                 << 1430.0 / ray << true;
    QTest::newRow("speed lines: 5.1 from it") << 5 << QPoint(100, 200) << QPoint(140, 160) << QPoint(300, 56)
                                              << 1696.0 / ray << false;
    // dx = 3 quarters to 0: three rays straight down to the bottom edge.
    QTest::newRow("speed lines: narrow box rays run down") << 5 << QPoint(100, 200) << QPoint(103, 150)
                                                          << QPoint(104, 280) << 4.0 << true;
    // Lines at x = 10, 20, 30, 40, 60, 90, 140, 220, 350.
    QTest::newRow("Fibonacci cycles: 4 from x 90") << 7 << QPoint(10, 150) << QPoint(20, 150) << QPoint(94, 50) << 4.0
                                                   << true;
    // Only the column counts: x = 96 is 6 from the line at 90, however far the point is from the
    // two nodes' row.
    QTest::newRow("Fibonacci cycles: 6 from it") << 7 << QPoint(10, 150) << QPoint(20, 150) << QPoint(96, 50) << 6.0
                                                 << false;
    QTest::newRow("cycles: 4 from the end line") << 8 << QPoint(105, 150) << QPoint(125, 150) << QPoint(129, 50)
                                                 << 4.0 << true;
    QTest::newRow("cycles: 6 from it") << 8 << QPoint(105, 150) << QPoint(125, 150) << QPoint(131, 50) << 6.0
                                       << false;
    // Only the lines through the two points count, not the ones between.
    QTest::newRow("cycles: a drawn line at 45") << 8 << QPoint(105, 150) << QPoint(125, 150) << QPoint(45, 150)
                                                << 60.0 << false;
    // The first quarter arc runs from 0 to 90 degrees, radius 50.
    QTest::newRow("spiral: on the first arc") << 6 << QPoint(200, 150) << QPoint(250, 150) << QPoint(235, 115) << 1.0
                                              << true;
    // The point is 50 from the centre like the first arc, but at 180 degrees, outside that arc's 0
    // to 90. Comparing radii alone would wrongly give 0.
    QTest::newRow("spiral: same circle, outside its quarter") << 6 << QPoint(200, 150) << QPoint(250, 150)
                                                               << QPoint(150, 150) << 22.0 << false;
    // A quarter from 250 to 340 degrees: the point at 300 degrees is found
    // although its angle reads -60.
    QTest::newRow("spiral: quarter across 360 degrees") << 6 << QPoint(200, 150) << QPoint(183, 197)
                                                         << QPoint(224, 192) << 1.0 << true;
    QTest::newRow("box: inside") << 9 << QPoint(100, 100) << QPoint(200, 180) << QPoint(150, 140) << 0.0 << true;
    // Outside the box the distance is not measured to the nearest edge, 6 rows away, but to the
    // start point: the offset (50, 86) gives 99.48, truncated to 99.
    QTest::newRow("box: outside") << 9 << QPoint(100, 100) << QPoint(200, 180) << QPoint(150, 186)
                                  << std::trunc(std::hypot(50.0, 86.0)) << false;
    // The start is the lower right corner here, so the corners have to be put in order before the
    // test, and the border itself counts as inside.
    QTest::newRow("box: on the far corner's bound") << 9 << QPoint(200, 180) << QPoint(100, 100) << QPoint(200, 100)
                                                    << 0.0 << true;
    // The point lies outside the curve: from the centre (150, 140), (40/50)² + (30/40)² is about
    // 1.2. It is a hit all the same, because the bounding box is tested and not the ellipse.
    QTest::newRow("ellipse: inside its box") << 10 << QPoint(100, 100) << QPoint(200, 180) << QPoint(110, 170) << 0.0
                                             << true;
    // The offset (2, 2) is 2.83 long and reported truncated as 2. One node is grabbed, so the
    // ellipse would be resized and not moved.
    QTest::newRow("ellipse: its start node alone") << 10 << QPoint(100, 100) << QPoint(200, 180) << QPoint(102, 102)
                                                   << 2.0 << false;
}

// The order matters: the points are placed, the tool is painted, and only then is it hit. A tool
// that measures against its last drawing would otherwise answer for older points or for none.
void TestTools::shapeHitTests()
{
    QFETCH(int, id);
    QFETCH(QPoint, start);
    QFETCH(QPoint, end);
    QFETCH(QPoint, point);
    QFETCH(double, distance);
    QFETCH(bool, bothGrabbed);
    ToolPtr tool(makeTool(id));
    TEVCLIENT_AnalysisAlgorithmsLine* line = asLine(tool.get());
    placeLine(line, start, end);
    // Cycle lines and the spiral measure against what they drew last.
    QImage image = blankImage();
    paint(image, tool.get());
    double d = -1;
    QVERIFY(tool->hitTest(point, &d));
    QVERIFY2(std::fabs(d - distance) < 1e-6, qPrintable(QString::number(d, 'g', 10)));
    // Uses "and", so a single caught node counts as false, the same as a miss.
    QCOMPARE(line->startNode()->isGrabbed() && line->endNode()->isGrabbed(), bothGrabbed);
}

void TestTools::channelHitTests_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<double>("distance");
    QTest::addColumn<int>("grabbed");  // bits: 1 first, 2 second, 4 third
    // Vertical base x = 100 through (100, 250) and (100, 50); parallel x = 140
    // through the third point (140, 150); mirror x = 60.
    QTest::newRow("second node") << QPoint(103, 54) << 0.0 << 2;
    // The offset (-3, -4) is exactly 5 and still catches the node. The real distance is reported
    // here, while the second node reports 0 at the same offset.
    QTest::newRow("third node") << QPoint(137, 146) << 5.0 << 4;
    QTest::newRow("first node") << QPoint(100, 247) << 3.0 << 1;
    // Row 20 lies above the second node at row 50, so no node is in reach and the lines must be
    // measured over their drawn length. Mask 7 means that all three nodes are grabbed and the
    // channel moves whole.
    QTest::newRow("4 from the mirror") << QPoint(64, 20) << 4.0 << 7;
    // A distance of exactly 5 still grabs the channel, unlike the body of a segment, which is let
    // go at 5.
    QTest::newRow("5 from the parallel") << QPoint(145, 20) << 5.0 << 7;
    QTest::newRow("6 from the base") << QPoint(106, 20) << 6.0 << 0;
}

void TestTools::channelHitTests()
{
    QFETCH(QPoint, point);
    QFETCH(double, distance);
    QFETCH(int, grabbed);
    TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines channel(nullptr, QPoint());
    placeChannel(&channel, QPoint(100, 250), QPoint(100, 50), QPoint(140, 150));
    QImage image = blankImage();
    paint(image, &channel);
    // The lines run from the pane's top to its bottom even though the first node is the lower one.
    // The mirror lies as far left of the base as the parallel lies right of it: 100 - 40 = 60.
    QCOMPARE(channel.baseLine(), QLine(100, 0, 100, 300));
    QCOMPARE(channel.parallelLine(), QLine(140, 0, 140, 300));
    QCOMPARE(channel.mirrorLine(), QLine(60, 0, 60, 300));
    double d = -1;
    QVERIFY(channel.hitTest(point, &d));
    QCOMPARE(d, distance);
    const int bits = (channel.firstNode()->isGrabbed() ? 1 : 0) | (channel.secondNode()->isGrabbed() ? 2 : 0)
        | (channel.thirdNode()->isGrabbed() ? 4 : 0);
    QCOMPARE(bits, grabbed);
}

void TestTools::flatChannelDrawsNoParallels_data()
{
    QTest::addColumn<QPoint>("p1");
    QTest::addColumn<QPoint>("p2");
    QTest::addColumn<bool>("parallels");
    // Both directions are tried, because swapping the nodes turns the angle from 0 to 180 degrees
    // and the line is just as flat.
    QTest::newRow("0 degrees") << QPoint(100, 150) << QPoint(300, 150) << false;
    QTest::newRow("180 degrees") << QPoint(300, 150) << QPoint(100, 150) << false;
    // Nearly flat: the parallels reach the pane's top and bottom only far
    // outside it, and stop within the int range.
    QTest::newRow("one row over the pane") << QPoint(10, 150) << QPoint(400, 151) << true;
}

// The third point fixes the parallel 50 rows below the base line. Whether parallels are drawn is
// decided while painting, so parallelsDrawn is read only after it.
void TestTools::flatChannelDrawsNoParallels()
{
    QFETCH(QPoint, p1);
    QFETCH(QPoint, p2);
    QFETCH(bool, parallels);
    TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines channel(nullptr, QPoint());
    placeChannel(&channel, p1, p2, QPoint(200, 200));
    QImage image = blankImage();
    paint(image, &channel);
    QCOMPARE(channel.parallelsDrawn(), parallels);
    // The base line runs across the pane.
    QVERIFY(isRed(image, 250, 150) || isRed(image, 250, 151));
    // At one row in 390 pixels, the 150 rows up to the pane's top would take 58500 pixels. The end
    // points therefore have to be cut off well before that, and this rectangle is the limit
    // allowed.
    const QRect margin = m_canvas->pane.adjusted(-20000, -20000, 20000, 20000);
    if (parallels) {
        for (const QLine& line : {channel.parallelLine(), channel.mirrorLine()})
            QVERIFY(margin.contains(line.p1()) && margin.contains(line.p2()));
        // The parallel through (200, 200) is drawn inside the pane.
        QVERIFY(isRed(image, 300, 199) || isRed(image, 300, 200));
    } else {
        // The point is where the parallel would run. With none drawn, only the base line at row
        // 150 is left to measure against: 200 - 150 = 50.
        double d = -1;
        channel.hitTest(QPoint(250, 200), &d);
        QCOMPARE(d, 50.0);
    }
}

void TestTools::lineRaysReachThePaneEdges()
{
    // The segment (100, 100)-(200, 150) on y = x / 2 + 50.
    for (int id : {0, 1}) {
        ToolPtr tool(makeTool(id));
        placeLine(asLine(tool.get()), QPoint(100, 100), QPoint(200, 150));
        QImage image = blankImage();
        paint(image, tool.get());
        QVERIFY(isRed(image, 150, 125));
        // Only the line tool goes on to the pane's edges.
        QCOMPARE(isRed(image, 50, 75), id == 1);
        // On the line's own formula: 300 / 2 + 50 = 200. The next check takes the pane's last
        // column, 409, where 254.5 is drawn in row 254.
        QCOMPARE(isRed(image, 300, 200), id == 1);
        QCOMPARE(isRed(image, 409, 254), id == 1);
        // Never beyond the pane.
        QVERIFY(!isRed(image, 8, 54));
    }
    // Coinciding nodes: the handles only.
    TEVCLIENT_AnalysisAlgorithmsLine2 dot(nullptr, QPoint(100, 100));
    QImage image = blankImage();
    paint(image, &dot);
    // The handle covers the pixel 2 to the left of the node but not the one 5 to the left. Row 50
    // would be red if a ray had been drawn from a segment without direction.
    QVERIFY(isRed(image, 98, 100));
    QVERIFY(!isRed(image, 95, 100) && !isRed(image, 100, 50));
}

void TestTools::fibonacciLevelRows()
{
    TEVCLIENT_AnalysisAlgorithmsFibonacciLines levels(nullptr, QPoint());
    placeLine(&levels, QPoint(100, 300), QPoint(200, 100));
    QImage image = blankImage();
    paint(image, &levels);
    // The points span 200 rows from 100 to 300. The ratios 0.236, 0.382, 0.5 and 0.618 give 147.2,
    // 176.4, 200 and 223.6, each truncated to its row.
    const QList<int> rows{100, 147, 176, 200, 223};
    // Column 400 lies well to the right of both nodes, so no handle can colour it. Each row is
    // checked in both directions: a missing level fails, and so does an extra one.
    for (int y = 90; y < 299; ++y)
        QVERIFY2(isRed(image, 400, y) == rows.contains(y), qPrintable(QString::number(y)));
}

void TestTools::cycleLines()
{
    TEVCLIENT_AnalysisAlgorithmsFibonacciCycleLines fibonacci(nullptr, QPoint());
    placeLine(&fibonacci, QPoint(10, 150), QPoint(20, 150));
    QImage image = blankImage();
    paint(image, &fibonacci);
    QCOMPARE(fibonacci.cycleNumbers(), (QList<int>{0, 1, 2, 3, 5, 8, 13, 21, 34}));
    // The pane shows 40 candles at 10 pixels: 34 is the last.
    m_canvas->spacing = 40;
    // At 40 pixels per candle the 400 pixel pane holds 10 candles, so the list ends at 8, because
    // the next number is 13.
    image = blankImage();
    paint(image, &fibonacci);
    QCOMPARE(fibonacci.cycleNumbers(), (QList<int>{0, 1, 2, 3, 5, 8}));
    // Restored at once, because the expected columns below, and the later tests, assume 10 pixels
    // per candle.
    m_canvas->spacing = 10;

    TEVCLIENT_AnalysisAlgorithmsCycleLines equal(nullptr, QPoint());
    // The points are 20 apart, and that step is repeated to both sides: 25, 45, up to 405. Row 20
    // is used for the check because the handles sit at row 150.
    placeLine(&equal, QPoint(105, 150), QPoint(125, 150));
    image = blankImage();
    paint(image, &equal);
    for (int x = 10; x <= 409; ++x)
        QVERIFY2(isRed(image, x, 20) == ((x - 25) % 20 == 0), qPrintable(QString::number(x)));
    // With the start point left of the pane nothing is drawn.
    placeLine(&equal, QPoint(5, 150), QPoint(25, 150));
    image = blankImage();
    paint(image, &equal);
    for (int x = 10; x <= 409; ++x)
        QVERIFY(!isRed(image, x, 20));
    // With no horizontal distance only the handles.
    placeLine(&equal, QPoint(105, 150), QPoint(105, 100));
    image = blankImage();
    paint(image, &equal);
    QVERIFY(isRed(image, 103, 100) && !isRed(image, 105, 20));
}

void TestTools::spiralWithCoincidingNodesDrawsHandlesOnly()
{
    TEVCLIENT_AnalysisAlgorithmsHilexs spiral(nullptr, QPoint(200, 150));
    // Three pixels apart already counts as coinciding: no arcs are made, which spares the spiral a
    // radius too small to grow from.
    placeLine(&spiral, QPoint(200, 150), QPoint(203, 150));
    QImage image = blankImage();
    paint(image, &spiral);
    QVERIFY(spiral.spiralArcs().isEmpty());
    // The same tool is placed again and painted, so the arcs must be rebuilt from the new points.
    // The image is not cleared, since only the arc list is read from here on.
    placeLine(&spiral, QPoint(200, 150), QPoint(250, 150));
    paint(image, &spiral);
    // Arcs until one reaches past the farthest corner, each growing.
    const QVector<TEVCLIENT_AnalysisAlgorithmsHilexs::Arc>& arcs = spiral.spiralArcs();
    // The upper bound catches a spiral that goes on growing after it has left the pane, the lower
    // one a spiral that stops too early.
    QVERIFY(arcs.size() > 3 && arcs.size() < 20);
    for (int i = 1; i < arcs.size(); ++i)
        QVERIFY(arcs.at(i).radius > arcs.at(i - 1).radius);
    // The farthest corners are 210 columns and 150 rows from the centre, a distance of about 258.
    QVERIFY(arcs.last().radius > std::hypot(210.0, 150.0));
}

// The name is the stem of the golden file. The twelve type ids are divided among the rows, each in
// exactly one, so a new tool needs a place here and points in goldens.
void TestTools::goldens_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("segment and line") << QStringLiteral("lines") << QList<int>{0, 1};
    QTest::newRow("Fibonacci circles and levels") << QStringLiteral("fibonacci") << QList<int>{2, 3};
    QTest::newRow("cycles and spiral") << QStringLiteral("cycles") << QList<int>{6, 7, 8};
    QTest::newRow("fans") << QStringLiteral("fans") << QList<int>{4, 5};
    QTest::newRow("box, ellipse and channel") << QStringLiteral("shapes") << QList<int>{9, 10, 11};
}

// The tools of a row are painted into one image in the order of their ids, so where they overlap
// the later one lies on top. Changing the order or the points calls for a new golden image.
void TestTools::goldens()
{
    QFETCH(QString, name);
    QFETCH(QList<int>, ids);
    // Where each tool's points lie in the pane (left 10, top 0, 400 x 300).
    const QMap<int, QList<QPoint>> points{
        {0, {QPoint(40, 60), QPoint(160, 120)}},
        {1, {QPoint(200, 250), QPoint(300, 200)}},
        {2, {QPoint(120, 160), QPoint(240, 130)}},
        {3, {QPoint(260, 280), QPoint(330, 60)}},
        {4, {QPoint(60, 260), QPoint(90, 230)}},
        {5, {QPoint(220, 280), QPoint(340, 180)}},
        {6, {QPoint(230, 150), QPoint(260, 150)}},
        {7, {QPoint(20, 280), QPoint(35, 250)}},
        {8, {QPoint(330, 40), QPoint(355, 60)}},
        {9, {QPoint(30, 30), QPoint(150, 110)}},
        {10, {QPoint(120, 150), QPoint(260, 240)}},
        {11, {QPoint(230, 120), QPoint(390, 40), QPoint(300, 160)}},
    };
    QImage image = blankImage();
    for (int id : ids) {
        ToolPtr tool(makeTool(id));
        // value() returns a copy; binding it to a const reference keeps that copy alive until the
        // end of the loop body.
        const QList<QPoint>& at = points.value(id);
        // The channel takes three points and is not handled as a line, so it has to be recognised
        // before asLine is used.
        if (auto* channel = dynamic_cast<TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines*>(tool.get()))
            placeChannel(channel, at.at(0), at.at(1), at.at(2));
        else
            placeLine(asLine(tool.get()), at.at(0), at.at(1));
        paint(image, tool.get());
    }
    ORVO_COMPARE_GOLDEN(image, QStringLiteral("graph/tools/goldens/%1.png").arg(name));
}

// Supplies main() with the application object that initTestCase styles through qApp. The moc
// include after it is needed because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestTools)
#include "tst_tools.moc"
