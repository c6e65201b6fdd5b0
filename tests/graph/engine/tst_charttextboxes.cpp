// Where the chart's boxes and labels go once their text is measured: value
// boxes grow left, the time box grows around its centre and stays inside the
// widget, axis labels end inside the widget and make way for the boxes over
// them, high/low labels stay in the pane;
// the rows a label's digits ink; and pixel coordinates stay inside the int
// range.
#include "ChartLabelInk.h"
#include "ChartPixel.h"
#include "ChartPriceScale.h"
#include "ChartTextBoxes.h"
#include "ClientLook.h"

#include <QPainter>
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

    // Labels whose ink reaches 11 rows above and 3 below the baseline, and
    // whose ink rows meet the box rows 100..112.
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

    // The rows a label inks about its baseline, from its characters
    // measured once per font: exactly the rows the text inks drawn alone in
    // the client's font, fewer than the font's line holds.
    void labelInk_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("six digits") << "254800.00";
        QTest::newRow("flat digits") << "111.11";
        QTest::newRow("round digits") << "6098.03";
        QTest::newRow("negative") << "-0.50";
        QTest::newRow("exponent") << "1e+06";
        QTest::newRow("one digit") << "7";
    }

    void labelInk()
    {
        QFETCH(QString, text);
        ClientLook::apply(*qApp);
        const QFont font = qApp->font();
        const QFontMetrics metrics(font);
        QImage image(metrics.horizontalAdvance(text) + 20, metrics.height() + 20, QImage::Format_RGB32);
        image.fill(Qt::black);
        const int baseline = 10 + metrics.ascent();
        {
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(QPoint(7, baseline), text);
        }
        int top = 0;
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != QColor(Qt::black).rgb()) {
                    if (bottom < top)
                        top = y - baseline;
                    bottom = y - baseline;
                    break;
                }
            }
        }
        ChartLabelInk ink;
        for (int pass = 0; pass < 2; ++pass) {  // measured, then from what was kept
            const ChartLabelInk::Rows rows = ink.rows(font, text);
            QCOMPARE(rows.top, top);
            QCOMPARE(rows.bottom, bottom);
        }
        QVERIFY(-top < metrics.ascent() || bottom < metrics.descent());
        // A character the labels never use counts as the font's whole line.
        const ChartLabelInk::Rows wide = ink.rows(font, text + QChar(0x4e2d));
        QCOMPARE(wide.top, -metrics.ascent());
        QCOMPARE(wide.bottom, metrics.descent());
        QVERIFY(ink.rows(font, QString()).isEmpty());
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

    // The price scale over 200 rows from row 32: a window narrower than the
    // minimum span is widened to it around its middle; a wider one is kept;
    // a window of non-negative prices reads no label below 0 (the last
    // label, row 214, reads 0 when the widened span would reach below it).
    void priceScale_data()
    {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("span");     // shown from row 32 to row 232
        QTest::addColumn<double>("atLabel");  // value at the last label's row, -1: not checked
        const double minimum = ChartPriceScale::minimumSpan(200);
        QTest::newRow("flat 5230") << 5230.0 << 5230.0 << minimum << -1.0;
        QTest::newRow("a cent apart") << 5230.0 << 5230.01 << minimum << -1.0;
        QTest::newRow("wider than the minimum") << 5230.0 << 5231.0 << 1.0 << -1.0;
        QTest::newRow("flat 0") << 0.0 << 0.0 << minimum << 0.0;
        QTest::newRow("flat 0.05") << 0.05 << 0.05 << minimum << 0.0;
        QTest::newRow("flat -0.05, not raised") << -0.05 << -0.05 << minimum << -1.0;
    }

    void priceScale()
    {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, span);
        QFETCH(double, atLabel);
        QCOMPARE(ChartPriceScale::lastLabelRow(22, 242), 214);
        QCOMPARE(ChartPriceScale::lastLabelRow(22, 246), 214);
        QCOMPARE(ChartPriceScale::lastLabelRow(22, 247), 246);
        const ChartPriceScale::Scale scale = ChartPriceScale::fit(low, high, 32, 200, 214);
        QVERIFY(qAbs(scale.unit * 200 - span) < 1e-9);
        // The labels 32 rows apart differ by the minimum step at the least.
        QVERIFY(scale.unit * 32 >= ChartPriceScale::kMinLabelStep - 1e-12);
        const double atLast = scale.top - 214 * scale.unit;
        if (atLabel >= 0) {
            QVERIFY(atLast >= 0 && atLast < 1e-9);
            QVERIFY(scale.top - 32 * scale.unit >= high);
        } else {
            // Centred: the window's middle on row 132.
            QVERIFY(qAbs(scale.top - 132 * scale.unit - (low + high) / 2) < 1e-6);
        }
    }
};

QTEST_MAIN(TestChartTextBoxes)
#include "tst_charttextboxes.moc"
