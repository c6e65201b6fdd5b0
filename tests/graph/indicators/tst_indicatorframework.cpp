// The chart's indicator registry: its order and start-up state, one
// sub-chart indicator at a time, the minimum of visible lines, the
// visibility map of the settings file; the indicator pane's scale, the rows
// of the values, the hit geometry and the chart's hit test, and how line
// and bar series are drawn.
#include "ChartTestFixture.h"
#include "IndicatorFixture.h"
#include "TEVCLIENT_ColorTable.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_IDCASI.h"
#include "TEVCLIENT_IDCMacdDma.h"
#include "TEVCLIENT_IDCOscillators.h"
#include "TEVCLIENT_IndicantLegend.h"
#include "TEVCLIENT_IndicantList.h"
#include "TEVCLIENT_SpliterHelper.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {
typedef TEVCLIENT_IndicantInterface I;

// The position in this list is the registry index that the tests pass to topIndicator and
// container: 0 is RSI, 1 is MA, 4 is BOLL, 6 is MACD, 9 is CCI. The same strings serve as keys for
// switching an indicator by name and, for CCI, in the colour table. Moving an entry therefore
// means renumbering the tests, not only this list.
const QStringList kOrder{
    "RSI 相对强弱指标 (副图)", "MA 移动平均线 (主图)", "BBI 多空指数 (主图)", "PBX 瀑布线 (主图)",
    "BOLL 布林带 (主图)", "DKX 多空线 (主图)", "MACD 指数平滑异同平均线 (副图)", "DMA 平均线差 (副图)",
    "ASI 震动升降指标 (副图)", "CCI 顺势指标 (副图)", "ROC 变动速率 (副图)", "MMV 移中平均线 (主图)"};

// The cast gives null when the indicator at that index is not a container with series. The callers
// use the result unchecked, so pass only the index of an indicator that has series.
TEVCLIENT_IDCDemoContainer* container(TEVCLIENT_GraphWidget* chart, int index)
{
    return dynamic_cast<TEVCLIENT_IDCDemoContainer*>(ChartFixture::topIndicator(chart, index));
}
}

// Qt Test runs init before and cleanup after each test function and each data row, so a test
// starts with a freshly set up home and its own chart. Tests of the registry, visibility and
// settings go through the chart. Tests of rows, hits and drawing mostly fix the scale by hand,
// feed values to an indicator and let calcYPositions turn them into rows. That order matters:
// prepare, setValue, calcYPositions, and only then a look at rows, hits or pixels.
class TestIndicatorFramework : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, ahead of the first init, so the application is configured before the first home
    // is set up.
    void initTestCase()
    {
        ChartTestHome::configureApplication();
    }

    void init()
    {
        // A failed check returns from init at once, so m_manager is not refreshed, and Qt Test
        // then skips the test function instead of running it on a home that was not set up.
        QVERIFY(m_home.setUp());
        m_manager = m_home.manager();
    }

    void cleanup()
    {
        m_home.tearDown();
    }

    void registryOrderAndStartState()
    {
        // This chart is built directly and not through the manager, so what is checked is the
        // state its constructor leaves.
        TEVCLIENT_GraphWidget widget;
        TEVCLIENT_GraphWidget* chart = &widget;
        QStringList names;
        chart->getIndicantNames(names);
        QCOMPARE(names, kOrder);
        // The sum is 41: 12 top-level indicators and 29 series. Only the total is compared, so a
        // series that moved from one indicator to another would not show up here.
        const QList<I*>& items = chart->indicantList()->items();
        // Each top-level indicator is followed by its series.
        QCOMPARE(items.size(), 12 + 3 + 6 + 6 + 3 + 2 + 3 + 2 + 2 + 2);
        // Both tables are indexed by registry position. The sub-chart indicators are 0 and 6 to
        // 10; those without settings are 0, 2 and 8.
        const QVector<quint8> subChart{1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0};
        const QVector<quint8> settings{0, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1};
        for (int i = 0; i < 12; ++i) {
            I* item = ChartFixture::topIndicator(chart, i);
            QVERIFY2(!item->isVisible(), qPrintable(item->name()));
            QCOMPARE(item->testFlag(I::SubChart), bool(subChart[i]));
            QCOMPARE(item->testFlag(I::HasSettings), bool(settings[i]));
            QVERIFY(item->testFlag(I::Registered));
            // The series start with their own visible bit set although the bit of their indicator
            // is clear. The two bits are independent, so switching an indicator on does not have
            // to touch its series.
            for (I* child : item->children()) {
                QVERIFY(child->isVisible());
                QVERIFY(child->testFlag(I::Registered));
            }
        }
        // QCOMPARE wants the same type on both sides, hence the quint8 around the literal.
        QCOMPARE(container(chart, 1)->minVisibleChildren(), quint8(2));
        QCOMPARE(container(chart, 3)->minVisibleChildren(), quint8(2));
        // Series with their own colour are in the colour table; the MACD bars are not.
        QCOMPARE(g_colorTable->getNamedColor(QStringLiteral("MA5"), true), QColor(255, 0, 255));
        QCOMPARE(g_colorTable->getNamedColor(QStringLiteral("PBX1"), true), QColor(240, 240, 240));
        // CCI draws its values itself, so its colour is stored under the indicator's full registry
        // name and not under that of a series.
        QCOMPARE(g_colorTable->getNamedColor(kOrder[9], true), QColor(Qt::white));
        QVERIFY(!g_colorTable->getNamedColor(QStringLiteral("MACD"), true).isValid());
        // MA is only the parent of its lines. The colours belong to the lines, and asking for the
        // parent's name gives an invalid colour.
        QVERIFY(!g_colorTable->getNamedColor(kOrder[1], true).isValid());
    }

    // A colour the user chose survives the next chart's registration.
    void registrationKeepsStoredColours()
    {
        // The name gets its default and then the user's colour before any chart is made here, so
        // the registration started by showWidget meets an entry that already differs from its
        // default.
        g_colorTable->addDefaultColor(QStringLiteral("MA1"), Qt::yellow);
        g_colorTable->setNamedColor(QStringLiteral("MA1"), Qt::cyan);
        m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::D1);
        QCOMPARE(g_colorTable->getNamedColor(QStringLiteral("MA1"), false), QColor(Qt::cyan));
    }

    // An indicator can leave the sub-chart in two ways. When another one replaces it, its visible
    // bit is cleared and nothing is remembered. When it is switched off itself, the pane is
    // hidden, its bit stays set and the chart remembers it, so it can come back with the pane.
    void oneSubChartIndicatorAtATime()
    {
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::D1);
        I* rsi = ChartFixture::topIndicator(chart, 0);
        I* macd = ChartFixture::topIndicator(chart, 6);
        chart->setIndicantVisible(rsi, true);
        QVERIFY(chart->splitter()->isItemVisible(TEVCLIENT_GraphWidget::IndicatorPane));
        // This call goes by name, the one above by pointer; both overloads have to keep to the
        // rule of one indicator at a time.
        chart->setIndicantVisible(kOrder[6], true);
        QVERIFY(macd->isVisible());
        QVERIFY(!rsi->isVisible());
        QVERIFY(!chart->rememberedSubChartIndicant());
        QCOMPARE(chart->indicantList()->getSubChartIndicant(false), macd);

        chart->setIndicantVisible(macd, false);
        QVERIFY(!chart->splitter()->isItemVisible(TEVCLIENT_GraphWidget::IndicatorPane));
        QCOMPARE(chart->rememberedSubChartIndicant(), macd);
        // With false the list reports only an indicator whose pane is showing; with true it also
        // finds the one that is on behind a hidden pane. Here the same MACD is missing from the
        // first answer and present in the second.
        QVERIFY(!chart->indicantList()->getSubChartIndicant(false));
        QCOMPARE(chart->indicantList()->getSubChartIndicant(true), macd);
        QVERIFY(macd->isVisible());
        // On, but without its pane: not on the chart, as the menus tick it;
        // switched on again, its pane comes back.
        QVERIFY(!chart->getIndicantVisible(kOrder[6]));
        chart->setIndicantVisible(kOrder[6], true);
        QVERIFY(chart->splitter()->isItemVisible(TEVCLIENT_GraphWidget::IndicatorPane));
        QVERIFY(chart->getIndicantVisible(kOrder[6]));
        QVERIFY(!chart->getIndicantVisible(kOrder[0]));
    }

    void maKeepsTwoLines()
    {
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::D1);
        TEVCLIENT_IDCDemoContainer* ma = container(chart, 1);
        for (int i = 0; i < 4; ++i)
            QVERIFY(ma->series(i)->setVisible(false));
        QVERIFY(!ma->series(4)->canBeHidden());
        QVERIFY(!ma->series(4)->setVisible(false));
        // The way through the chart has to respect the minimum as well; it gives no result to
        // check here, so the bits of both lines are read instead.
        chart->setIndicantVisible(ma->series(5), false);
        QVERIFY(ma->series(4)->isVisible() && ma->series(5)->isVisible());
        // Containers without a minimum hide every line.
        TEVCLIENT_IDCDemoContainer* boll = container(chart, 4);
        for (int i = 0; i < 3; ++i)
            QVERIFY(boll->series(i)->setVisible(false));
    }

    // The settings file keeps the visible bit of every indicator and series by name.
    void visibilityWrittenAndReadByName()
    {
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::D1);
        chart->setIndicantVisible(kOrder[1], true);
        chart->setIndicantVisible(kOrder[9], true);
        container(chart, 1)->series(2)->setVisible(false);
        // 20 differs from the 14 that the CCI legend shows by default, so reading it back proves
        // that the value came from the file.
        chart->setParam(TEVCLIENT_ChartSettings::CciPeriod, 20);
        chart->serialize(true);
        // With the old chart gone, the next showWidget has to build a new one, so the checks below
        // see what was stored and not what was left in memory. The pointer is invalid until it is
        // assigned again.
        delete chart;

        chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::D1);
        QVERIFY(ChartFixture::topIndicator(chart, 1)->isVisible());
        QVERIFY(ChartFixture::topIndicator(chart, 9)->isVisible());
        QVERIFY(!ChartFixture::topIndicator(chart, 0)->isVisible());
        QVERIFY(!container(chart, 1)->series(2)->isVisible());
        QVERIFY(container(chart, 1)->series(3)->isVisible());
        QCOMPARE(chart->getParam(TEVCLIENT_ChartSettings::CciPeriod), 20);
        // A shown main-pane indicator comes back with its panel.
        QVERIFY(ChartFixture::topIndicator(chart, 1)->flowingWidget());
    }

    // The first row is a range that has taken in no value, its ends inverted; it becomes -1 to 1.
    // Equal ends are moved apart by 1 each way, 50 to 49 and 51, because a range of zero height
    // would give 0 units per pixel. A real spread is kept as it is.
    void subChartScale_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("wantMin");
        QTest::addColumn<double>("wantMax");
        QTest::newRow("no values") << tValueRange::kEmpty << -tValueRange::kEmpty << -1.0 << 1.0;
        QTest::newRow("all equal") << 50.0 << 50.0 << 49.0 << 51.0;
        QTest::newRow("spread") << -20.0 << 80.0 << -20.0 << 80.0;
    }

    // The maximum lies on the pane's top + 10, the minimum on its bottom - 9.
    void subChartScale()
    {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, wantMin);
        QFETCH(double, wantMax);
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::D1);
        // 128 rows between the maximum's and the minimum's, so the scale is exact.
        chart->getRect(TEVCLIENT_GraphWidget::IndicatorPane, false) = QRect(10, 300, 500, 148);
        tValueRange range;
        range.minimum = minimum;
        range.maximum = maximum;
        I::normalizeValueRange(range, chart);
        QCOMPARE(range.minimum, wantMin);
        QCOMPARE(range.maximum, wantMax);
        const double unit = (wantMax - wantMin) / 128;
        QCOMPARE(chart->subChartUnitsPerPixel(), unit);
        // The top value belongs to row 0 of the chart, not to the top of the pane, hence the 310
        // rows added above the maximum. For -20 to 80 the unit is 100 / 128 = 0.78125 and the top
        // value 80 + 242.1875 = 322.1875; the value -20 then falls on 342.1875 / 0.78125 = 438.
        QCOMPARE(chart->subChartTopValue(), wantMax + unit * 310);
        // This indicator is not the chart's own CCI; it only borrows the scale of the chart passed
        // to calcYPositions. Index 1 is left without a value to show that a gap gets row -1.
        TEVCLIENT_IDCCCI cci;
        cci.setVisible(true);
        cci.prepare(3);
        cci.setValue(0, wantMax);
        cci.setValue(2, wantMin);
        cci.calcYPositions(chart);
        QCOMPARE(int(cci.yPos(0)), 310);
        QCOMPARE(int(cci.yPos(1)), -1);
        QCOMPARE(int(cci.yPos(2)), 438);
    }

    // Rows that are no number, or that 16 bits cannot hold, stay off the drawing.
    void rowsOfBadNumbers()
    {
        // NaN and infinity give -1, the mark for no row. Finite values beyond 16 bits are clamped
        // to the nearest end instead, so they keep their direction, up or down.
        QCOMPARE(int(TEVCLIENT_IDCDemo::toRow(std::numeric_limits<double>::quiet_NaN())), -1);
        QCOMPARE(int(TEVCLIENT_IDCDemo::toRow(std::numeric_limits<double>::infinity())), -1);
        QCOMPARE(int(TEVCLIENT_IDCDemo::toRow(1e12)), 32767);
        QCOMPARE(int(TEVCLIENT_IDCDemo::toRow(-1e12)), -32768);
        TEVCLIENT_IDCCCI cci;
        cci.setVisible(true);
        cci.prepare(2);
        // setValue reports a refusal by returning false, both for a value that is no number and
        // for an index beyond the prepared count. The refused slot still counts as empty.
        QVERIFY(!cci.setValue(0, std::numeric_limits<double>::quiet_NaN()));
        QVERIFY(!cci.setValue(5, 1.0));
        QVERIFY(!cci.hasValue(0));
        // No scale yet (0 units per pixel): no rows.
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::D1);
        // The value 3 is accepted below, yet its row stays -1, because a row is found by dividing
        // by the units per pixel.
        chart->setSubChartScale(10, 0);
        QVERIFY(cci.setValue(1, 3.0));
        cci.calcYPositions(chart);
        QCOMPARE(int(cci.yPos(1)), -1);
    }

    // x = 6 lies halfway between the rows 140 and 120, which gives row 130; the factor is the
    // offset 2 over the root of 20² + 2², about 0.0995. x = -2 extends the first segment to the
    // left: it drops 40 rows in 4 pixels, so the row is 100 - 20 = 80, and the negative offset
    // makes the factor negative. Column 3 has no value, so x = 12 and x = 9 both give -1.
    void hitGeometry_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<double>("cosine");
        const int s = 4;  // the default size's candle spacing
        QTest::newRow("on a column") << s << 140 << 1.0;
        QTest::newRow("between") << s + 2 << 130 << 2.0 / std::sqrt(20.0 * 20 + 4);
        QTest::newRow("before the first") << -2 << 80 << -2.0 / std::sqrt(40.0 * 40 + 4);
        QTest::newRow("newest column") << 3 * s << -1 << 0.0;
        QTest::newRow("next to a gap") << 2 * s + 1 << -1 << 0.0;
    }

    // Rows 100, 140, 120, none at columns 0, s, 2s, 3s.
    void hitGeometry()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(double, cosine);
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::D1);
        // The data rows are written for a spacing of 4 with the first candle at x = 0. If either
        // default changes, these checks fail first and point to the cause.
        QCOMPARE(chart->getSpace(), 4);
        QCOMPARE(int(chart->firstCandleX()), 0);
        // With top value 200 and 1 unit per pixel the row is 200 minus the value: 100, 60 and 80
        // become rows 100, 140 and 120.
        chart->setSubChartScale(200, 1);
        TEVCLIENT_IDCCCI line;
        line.setVisible(true);
        line.prepare(4);
        line.setValue(0, 100);
        line.setValue(1, 60);
        line.setValue(2, 80);
        line.calcYPositions(chart);
        double factor = 0;
        QCOMPARE(line.getYPosFromXPos(x, chart, &factor), y);
        // The factor means something only when a row was found. qFuzzyCompare is also unfit for
        // comparing with 0, the placeholder in the rows without a hit.
        if (y >= 0)
            QVERIFY(qFuzzyCompare(factor, cosine));
    }

    // The nearest series within 4 pixels; a series of a hidden pane, or a
    // hidden one, is never picked.
    void chartHitTest()
    {
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::D1);
        chart->setSubChartScale(200, 1);
        TEVCLIENT_IDCDemoContainer* rsi = container(chart, 0);
        chart->setIndicantVisible(rsi, true);
        // The three lines are flat, so at x = 4, the column of index 1, the distance to a series
        // is simply the difference in rows.
        const double values[3] = {100, 104, 150};  // rows 100, 96, 50
        for (int s = 0; s < 3; ++s) {
            rsi->series(s)->prepare(3);
            for (int i = 0; i < 3; ++i)
                rsi->series(s)->setValue(i, values[s]);
            rsi->series(s)->calcYPositions(chart);
        }
        QCOMPARE(chart->getIndicantFromPos(4, 101), rsi->series(0));
        QCOMPARE(chart->getIndicantFromPos(4, 97), rsi->series(1));
        QCOMPARE(chart->getIndicantFromPos(4, 98), rsi->series(0));  // a tie goes to the earlier
        // Row 54 is exactly 4 away from row 50, so the limit itself still counts as a hit.
        QCOMPARE(chart->getIndicantFromPos(4, 54), rsi->series(2));
        // The nearest line to row 70 is 20 rows away.
        QVERIFY(!chart->getIndicantFromPos(4, 70));
        rsi->series(0)->setVisible(false);
        // Row 99 is 1 away from the hidden series 0 and 3 from series 1. The hidden one is passed
        // over although it is nearer and still has its rows.
        QCOMPARE(chart->getIndicantFromPos(4, 99), rsi->series(1));
        // The series keep their rows, but their pane is hidden.
        chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::IndicatorPane, false);
        QVERIFY(!chart->getIndicantFromPos(4, 97));
    }

    // A line joins neighbouring values and breaks at a missing one; bars run
    // from the zero line in the rising colour above it and the falling
    // colour on or below it.
    void drawing()
    {
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::D1);
        chart->setSubChartScale(100, 1);
        QImage image(40, 120, QImage::Format_RGB32);
        image.fill(Qt::black);
        TEVCLIENT_IDCCCI line;
        line.setVisible(true);
        line.prepare(5);
        // Columns are 4 pixels apart, so the line runs from x = 0 to 4 and from 12 to 16 on row
        // 50, with nothing between because index 2 is missing.
        for (int i : {0, 1, 3, 4})
            line.setValue(i, 50);
        line.calcYPositions(chart);
        {
            // The line takes its colour from the pen set by the caller. The inner block ends the
            // painter before the image is read and filled again.
            QPainter painter(&image);
            painter.setPen(Qt::white);
            line.draw(&painter, chart);
        }
        QCOMPARE(image.pixelColor(2, 50), QColor(Qt::white));
        QCOMPARE(image.pixelColor(10, 50), QColor(Qt::black));  // the gap around index 2
        QCOMPARE(image.pixelColor(14, 50), QColor(Qt::white));

        image.fill(Qt::black);
        TEVCLIENT_IDCMACD bars;
        // These bars are not registered with a chart, so the flag is set by hand, as is the zero
        // line below, which in normal use follows from the container's calculate.
        bars.setFlag(I::SubChart, true);
        bars.setVisible(true);
        bars.prepare(3);
        bars.setValue(0, 20);
        bars.setValue(1, 0);
        bars.setValue(2, -20);
        bars.calcYPositions(chart);
        // The values 20, 0 and -20 lie on rows 80, 100 and 120. The last row is just below the
        // 120-pixel image, so that bar is cut off at the edge, and row 110 is read for it.
        bars.setZeroLine(100);
        {
            QPainter painter(&image);
            bars.draw(&painter, chart);
        }
        const QColor rising = g_colorTable->getColor(TEVCLIENT_ColorTable::RisingBar);
        const QColor falling = g_colorTable->getColor(TEVCLIENT_ColorTable::FallingBar);
        // If both colours were the same, the pixel checks below could not tell a rising bar from a
        // falling one.
        QVERIFY(rising != falling);
        QCOMPARE(image.pixelColor(0, 90), rising);
        QCOMPARE(image.pixelColor(4, 100), falling);
        QCOMPARE(image.pixelColor(8, 110), falling);
        // The bar of a negative value runs down from the zero line, so the area above it must stay
        // black.
        QCOMPARE(image.pixelColor(8, 90), QColor(Qt::black));
    }

    // The MACD zero line sits on the row of the value 0.
    void macdZeroLine()
    {
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::D1);
        // The scale covers rows 310 to 410 here. With -1 to 1 that makes 0.02 units per pixel and
        // a top value of 7.2, so the zero line belongs on row 360.
        chart->getRect(TEVCLIENT_GraphWidget::IndicatorPane, false) = QRect(10, 300, 500, 120);
        TEVCLIENT_IDCMACDContainer* macd = static_cast<TEVCLIENT_IDCMACDContainer*>(container(chart, 6));
        chart->setIndicantVisible(macd, true);
        // No candles: the range is -1 .. 1, so 0 lies in the middle of the scale.
        macd->calculate(chart);
        const auto* bars = static_cast<TEVCLIENT_IDCDemo2*>(macd->series(0));
        // 7.2 / 0.02 can come out slightly under 360 in floating point. The expected row is
        // therefore worked out from the chart's own scale with floor and not written as a number.
        QCOMPARE(int(bars->zeroLine()), int(std::floor(chart->subChartTopValue() / chart->subChartUnitsPerPixel())));
        QCOMPARE(macd->series(1)->count(), 0);
    }

    // Texts and colours run in parallel, one entry for each piece of the legend. A colour is
    // either empty, a name to look up in the colour table or a literal starting with #. The spaces
    // belong to the texts and are compared too, such as the leading one in ASI's value.
    void legends_data()
    {
        QTest::addColumn<int>("indicator");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("colors");  // "" = the painter's pen on entry
        QTest::newRow("RSI") << 0 << QStringList{"相对强弱指标", "(6,12,24) ", "RSI1:none ", "RSI2:none ", "RSI3:none "}
                             << QStringList{"", "", "RSI/6", "RSI/12", "RSI/24"};
        QTest::newRow("MACD") << 6
                              << QStringList{"MACD 指数平滑异同平均线", "(26,12,9) ", "DIFF:none ", "DEA:none ",
                                             "MACD:none "}
                              << QStringList{"", "", "MACD DIFF", "MACD DEA", "#ff00ff"};
        QTest::newRow("DMA") << 7 << QStringList{"DMA 平均线差", "(10,50,10) ", "DDD:", "none ", "AMA:", "none"}
                             << QStringList{"", "", "DMA DDD", "DMA DDD", "DMA AMA", "DMA AMA"};
        QTest::newRow("ASI") << 8 << QStringList{"ASI 震动升降指标", " none"}
                             << QStringList{"", "ASI 震动升降指标 (副图)"};
        QTest::newRow("CCI") << 9 << QStringList{"CCI 顺势指标", "(14) ", "none "}
                             << QStringList{"", "", "CCI 顺势指标 (副图)"};
        QTest::newRow("ROC") << 10 << QStringList{"ROC 变动速率", "(12,6) ", "ROC:none ", "ROCMA:none "}
                             << QStringList{"", "", "ROC", "ROC MA"};
    }

    // The legends with no candle under the mouse.
    void legends()
    {
        QFETCH(int, indicator);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, colors);
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::D1);
        I* item = ChartFixture::topIndicator(chart, indicator);
        chart->setIndicantVisible(item, true);
        // The legend is given null in place of something to draw on; the test reads the pieces it
        // records instead of pixels.
        IndicantLegend legend(nullptr, chart);
        // writeLegend is called on the concrete type, so the type is found by trying one cast
        // after another. The last branch takes whatever is left for ROC without a check; a data
        // row for another kind of indicator needs a branch of its own before it.
        if (auto* rsi = dynamic_cast<TEVCLIENT_IDCRsiContainer*>(item))
            rsi->writeLegend(legend, chart);
        else if (auto* macd = dynamic_cast<TEVCLIENT_IDCMACDContainer*>(item))
            macd->writeLegend(legend, chart);
        else if (auto* dma = dynamic_cast<TEVCLIENT_IDCDMAContainer*>(item))
            dma->writeLegend(legend, chart);
        else if (auto* asi = dynamic_cast<TEVCLIENT_IDCASI*>(item))
            asi->writeLegend(legend, chart);
        else if (auto* cci = dynamic_cast<TEVCLIENT_IDCCCI*>(item))
            cci->writeLegend(legend, chart);
        else
            static_cast<TEVCLIENT_IDCROCContainer*>(item)->writeLegend(legend, chart);
        QStringList gotTexts;
        QStringList gotColors;
        for (const IndicantLegend::Piece& piece : legend.pieces()) {
            gotTexts << piece.text;
            // A piece without a colour of its own carries an invalid QColor. It is turned into an
            // empty string to match the table.
            gotColors << (piece.color.isValid() ? piece.color.name() : QString());
        }
        // Names are resolved only now, after the chart has registered its colours, so the table
        // follows the defaults without repeating them.
        for (QString& color : colors) {
            if (!color.isEmpty() && !color.startsWith('#'))
                color = g_colorTable->getNamedColor(color, false).name();
        }
        QCOMPARE(gotTexts, texts);
        QCOMPARE(gotColors, colors);
    }

    // The MACD parameter text names only the shown lines, and none when none is.
    void macdLegendFollowsShownLines()
    {
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::D1);
        auto* macd = static_cast<TEVCLIENT_IDCMACDContainer*>(container(chart, 6));
        // Piece 0 is the title and piece 1 the parameter text. Hiding series 1 drops the 26 from
        // (26,12,9).
        macd->series(1)->setVisible(false);
        {
            IndicantLegend legend(nullptr, chart);
            macd->writeLegend(legend, chart);
            QCOMPARE(legend.pieces().at(1).text, QStringLiteral("(12,9) "));
        }
        macd->series(0)->setVisible(false);
        macd->series(2)->setVisible(false);
        IndicantLegend legend(nullptr, chart);
        macd->writeLegend(legend, chart);
        // With all three lines hidden the parameter piece is left out altogether, so the DIFF
        // value moves up to index 1. The value pieces themselves are still written.
        QCOMPARE(legend.pieces().at(1).text, QStringLiteral("DIFF:none "));
    }

private:
    ChartTestHome m_home;
    // Borrowed from m_home and fetched again in each init, so tests must neither delete it nor
    // keep it from one test to the next.
    TEVCLIENT_DataManager* m_manager = nullptr;
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it; without that line its meta-object code would be missing at link time.
QTEST_MAIN(TestIndicatorFramework)
#include "tst_indicatorframework.moc"
