// Where the chart's boxes and labels go once their text is measured: value
// boxes grow left, the time box grows around its centre and stays inside the
// widget, axis labels end inside the widget and make way for the boxes over
// them, high/low labels stay in the pane;
// and pixel coordinates stay inside the int range.
#include "ChartPixel.h"
#include "ChartTextBoxes.h"

#include <QtTest>
#include <limits>

class TestChartTextBoxes : public QObject
{
    Q_OBJECT
private slots:
    void valueBox_data()
    {
        QTest::addColumn<int>("textWidth");
        QTest::addColumn<QRect>("box");
        const QRect base(QPoint(540, 100), QPoint(593, 112));
        QTest::newRow("fits") << 40 << base;
        QTest::newRow("exactly") << 50 << base;
        QTest::newRow("wider: grows left") << 60 << QRect(QPoint(530, 100), QPoint(593, 112));
    }

    void valueBox()
    {
        QFETCH(int, textWidth);
        QTEST(ChartTextBoxes::valueBox(QRect(QPoint(540, 100), QPoint(593, 112)), textWidth), "box");
    }

    void timeBox_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("textWidth");
        QTest::addColumn<QRect>("box");
        const auto r = [](int l, int rt) { return QRect(QPoint(l, 300), QPoint(rt, 312)); };
        QTest::newRow("fits") << 200 << 60 << r(180, 249);
        QTest::newRow("grows around its centre") << 200 << 76 << r(175, 254);
        QTest::newRow("kept inside on the right") << 580 << 76 << r(520, 599);
        QTest::newRow("kept inside on the left") << 5 << 60 << r(0, 69);
    }

    void timeBox()
    {
        QFETCH(int, x);
        QFETCH(int, textWidth);
        QTEST(ChartTextBoxes::timeBox(QRect(QPoint(x - 20, 300), QPoint(x + 49, 312)), textWidth, 600), "box");
    }

    void axisLabel()
    {
        QCOMPARE(ChartTextBoxes::axisLabelX(542, 50, 600), 542);
        QCOMPARE(ChartTextBoxes::axisLabelX(542, 64, 600), 535);
    }

    // A box over the labels reaches the column where the widest label ends.
    void overAxisLabels()
    {
        const QRect box(QPoint(520, 100), QPoint(592, 112));
        const QRect over = ChartTextBoxes::overAxisLabels(box, 600);
        QCOMPARE(over, QRect(QPoint(520, 100), QPoint(598, 112)));
        QCOMPARE(over.right(), ChartTextBoxes::axisLabelX(542, 64, 600) + 64 - 1);
        QCOMPARE(ChartTextBoxes::overAxisLabels(QRect(QPoint(520, 100), QPoint(599, 112)), 600).right(), 599);
    }

    // Labels (ascent 11, descent 3) whose glyph rows meet the box rows 100..112.
    void labelMeetsBox_data()
    {
        QTest::addColumn<int>("baseline");
        QTest::addColumn<bool>("meets");
        QTest::newRow("ends just above") << 96 << false;
        QTest::newRow("descent reaches the top row") << 97 << true;
        QTest::newRow("inside") << 108 << true;
        QTest::newRow("ascent reaches the bottom row") << 123 << true;
        QTest::newRow("starts just below") << 124 << false;
    }

    void labelMeetsBox()
    {
        QFETCH(int, baseline);
        QTEST(ChartTextBoxes::labelMeetsBox(baseline, 11, 3, QRect(QPoint(540, 100), QPoint(593, 112))), "meets");
        QVERIFY(!ChartTextBoxes::labelMeetsBox(baseline, 11, 3, QRect()));
    }

    void insidePane()
    {
        const QRect pane(QPoint(10, 22), QPoint(539, 381));
        // Right of the candle near the pane's right edge: moved back inside.
        QRect box = ChartTextBoxes::insidePane(QRect(QPoint(500, 30), QPoint(564, 52)), 70, pane, false);
        QCOMPARE(box.right(), 538);
        QVERIFY(box.width() >= 70);
        // Left of a candle near the left edge, and below the pane's bottom.
        box = ChartTextBoxes::insidePane(QRect(QPoint(0, 370), QPoint(64, 392)), 50, pane, true);
        QCOMPARE(box.left(), 11);
        QCOMPARE(box.bottom(), 380);
    }

    void pixels_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("pixel");
        const int limit = int(ChartPixel::kLimit);
        QTest::newRow("ordinary") << 123.9 << 123;
        QTest::newRow("negative") << -7.0 << -7;
        QTest::newRow("huge") << 1e300 << limit;
        QTest::newRow("huge negative") << -1e300 << -limit;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << limit;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << limit;
    }

    void pixels()
    {
        QFETCH(double, value);
        QTEST(ChartPixel::fromDouble(value), "pixel");
    }
};

QTEST_MAIN(TestChartTextBoxes)
#include "tst_charttextboxes.moc"
