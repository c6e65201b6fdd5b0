// The chart's geometry: the layout of panes and floating panels at every
// height on both roads, pane rectangles, the visible window, the candle,
// time and x conversions over a cache with a gap, the anchor across a
// rebuild, paging at the oldest candle, the status line and a period switch.
#include "ChartLayout.h"
#include "ChartSettingsFile.h"
#include "ChartStatusText.h"
#include "ChartTestFixture.h"
#include "ConfigFolder.h"
#include "TEVCLIENT_DataInterface.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_FlowingWidget.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_SpliterHelper.h"
#include "TEVCLIENT_UiTexts.h"
#include "TestGraphServer.h"

#include <QLayout>
#include <QPainter>
#include <QSet>
#include <QtTest>

namespace {
const QString kCode = QStringLiteral("AG");
const QDateTime kDay(QDate(2024, 3, 5), QTime(10, 0));

QDateTime at(int minute, int second = 0)
{
    return kDay.addSecs(minute * 60 + second);
}

// M1 candles 10:00-10:09 and 10:20-10:29: a gap of ten minutes between them.
QList<QSharedPointer<tAtom>> gapCandles()
{
    QList<QSharedPointer<tAtom>> atoms;
    for (int minute : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}) {
        auto atom = QSharedPointer<tAtom>::create();
        atom->time = LocalInstant::fromDateTime(at(minute));
        atom->firstPrice = 100 + minute;
        atom->lastPrice = 101 + minute;
        atom->minPrice = 99 + minute;
        atom->maxPrice = 102 + minute;
        atom->volume = 10 * (minute + 1);
        atoms << atom;
    }
    return atoms;
}

// The six indicators with a floating panel, and one of the indicator pane.
const QStringList kPanelIndicators{
    QStringLiteral("MA 移动平均线 (主图)"),  QStringLiteral("BBI 多空指数 (主图)"),
    QStringLiteral("PBX 瀑布线 (主图)"),     QStringLiteral("BOLL 布林带 (主图)"),
    QStringLiteral("DKX 多空线 (主图)"),     QStringLiteral("MMV 移中平均线 (主图)")};
const QString kRsi = QStringLiteral("RSI 相对强弱指标 (副图)");

// Checks the rules every layout keeps, whatever led to it; empty when it
// keeps them, else what it breaks.
QString brokenRule(const ChartLayout::Input& input, const ChartLayout::Result& layout)
{
    using namespace ChartLayout;
    const int height = input.size.height();
    // The panes fill the chart, the price pane first and kept.
    if (layout.height[Price] + layout.height[Volume] + layout.height[Indicator] != qMax(1, height))
        return QStringLiteral("panes do not fill the chart");
    if (layout.height[Price] <= 0)
        return QStringLiteral("no price pane");
    // Nothing past the bottom: the time labels stand 13 rows under the last pane.
    if (layout.bottom.bottom() + 13 >= height || layout.bottom.bottom() < layout.bottom.top())
        return QStringLiteral("time axis past the bottom");
    int top = 0;
    for (int pane = 0; pane < PaneCount; ++pane) {
        if (layout.height[pane] == 0)
            continue;
        const QRect& rect = layout.panes[pane];
        if (rect.top() < top || rect.bottom() < rect.top() || rect.bottom() >= height)
            return QStringLiteral("pane %1 out of place").arg(pane);
        top = rect.bottom() + 1;
        if (pane != Price && (layout.height[pane] < kPaneMinimum[pane] || layout.height[pane] > kPaneMaximum[pane]))
            return QStringLiteral("pane %1 outside its limits").arg(pane);
    }
    // One priority: a lower pane is shown exactly when it is on and the
    // minimums of the price pane, the shown panes before it and its own fit.
    int needed = kPaneMinimum[Price];
    for (int pane = Volume; pane < PaneCount; ++pane) {
        const bool room = needed + kPaneMinimum[pane] <= height;
        if ((layout.height[pane] > 0) != (input.on[pane] && room) || layout.folded[pane] != (input.on[pane] && !room))
            return QStringLiteral("pane %1 shown against the priority").arg(pane);
        if (layout.height[pane] > 0)
            needed += kPaneMinimum[pane];
    }
    if (layout.height[Volume] + layout.height[Indicator] > 0 && layout.height[Price] < kPaneMinimum[Price])
        return QStringLiteral("price pane below its minimum beside another pane");
    // The candles keep their band below the panels, and the panels shown are
    // the longest run from the top that leaves it (those with room for their
    // buttons).
    const int rows = scaleRows(layout.panes[Price]);
    if (rows - layout.cover < kCandleRows)
        return QStringLiteral("candle band lost: %1 rows, %2 covered").arg(rows).arg(layout.cover);
    const int width = layout.panes[Price].width() - panelMargins().left() - panelMargins().right();
    int cover = 0;
    bool full = false;
    for (int i = 0; i < input.panels.size(); ++i) {
        const Panel& panel = input.panels.at(i);
        const QRect& placed = layout.panels.at(i);
        const bool buttonsFit = panel.minimumWidth <= width;
        const int grown = (cover == 0 ? panelMargins().top() : cover + kPanelSpacing) + panel.height;
        full = full || (buttonsFit && rows - grown < kCandleRows);
        const bool shown = buttonsFit && !full;
        if (placed.isNull() == shown)
            return QStringLiteral("panel %1 %2").arg(i).arg(shown ? "hidden with room" : "shown without room");
        if (shown) {
            if (placed != QRect(panelMargins().left(), grown - panel.height, width, panel.height))
                return QStringLiteral("panel %1 out of place").arg(i);
            cover = grown;
        }
    }
    if (cover != layout.cover)
        return QStringLiteral("cover %1, panels %2").arg(layout.cover).arg(cover);
    return QString();
}
}

class TestChartGeometry : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ChartTestHome::configureApplication();
    }

    // Each test in a fresh data folder, so it starts from the default settings.
    void init()
    {
        QVERIFY(m_home.setUp(0));
        m_manager = m_home.manager();
    }

    void cleanup() { m_home.tearDown(); }

    void paneRectangles_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("volume");
        QTest::addColumn<bool>("indicator");
        QTest::addColumn<QRect>("price");
        QTest::addColumn<QRect>("volumeRect");
        QTest::addColumn<QRect>("indicatorRect");
        QTest::addColumn<QRect>("bottom");
        const auto r = [](int l, int t, int rt, int b) { return QRect(QPoint(l, t), QPoint(rt, b)); };
        QTest::newRow("price alone 600x400") << QSize(600, 400) << false << false << r(10, 22, 539, 381)
                                             << r(10, 381, 539, 381) << r(10, 381, 539, 381) << r(10, 22, 539, 381);
        QTest::newRow("price alone 800x300") << QSize(800, 300) << false << false << r(10, 22, 739, 281)
                                             << r(10, 281, 739, 281) << r(10, 281, 739, 281) << r(10, 22, 739, 281);
        QTest::newRow("with volume 600x400") << QSize(600, 400) << true << false << r(10, 22, 539, 273)
                                             << r(10, 298, 539, 381) << r(10, 381, 539, 381) << r(10, 298, 539, 381);
        QTest::newRow("with volume 800x300") << QSize(800, 300) << true << false << r(10, 22, 739, 173)
                                             << r(10, 198, 739, 281) << r(10, 281, 739, 281) << r(10, 198, 739, 281);
        QTest::newRow("with indicator 600x400") << QSize(600, 400) << false << true << r(10, 22, 539, 273)
                                                << r(10, 381, 539, 381) << r(10, 298, 539, 381) << r(10, 298, 539, 381);
        QTest::newRow("all three 600x400") << QSize(600, 400) << true << true << r(10, 22, 539, 153)
                                           << r(10, 178, 539, 273) << r(10, 298, 539, 381) << r(10, 298, 539, 381);
        // Too low for the three minimums: the indicator pane gives way.
        QTest::newRow("all three 800x300") << QSize(800, 300) << true << true << r(10, 22, 739, 173)
                                           << r(10, 198, 739, 281) << r(10, 281, 739, 281) << r(10, 198, 739, 281);
    }

    void paneRectangles()
    {
        QFETCH(QSize, size);
        QFETCH(bool, volume);
        QFETCH(bool, indicator);
        TEVCLIENT_GraphWidget* chart = shownChart(size);
        chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, volume);
        chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::IndicatorPane, indicator);
        for (int pane = 0; pane < TEVCLIENT_GraphWidget::PaneCount; ++pane)
            chart->getRect(pane, true);
        QTEST(chart->getRect(TEVCLIENT_GraphWidget::PricePane, false), "price");
        QTEST(chart->getRect(TEVCLIENT_GraphWidget::VolumePane, false), "volumeRect");
        QTEST(chart->getRect(TEVCLIENT_GraphWidget::IndicatorPane, false), "indicatorRect");
        QTEST(chart->getBottomRect(), "bottom");
        QCOMPARE(chart->getRect(3, true), QRect());
    }

    // The layout function alone, over every height from 100 to 900 with each
    // lower pane on and off, 0 to 6 panels, lower panes at their minimum and
    // maximum heights and panels too wide for a narrow chart.
    void layoutKeepsItsRulesAtEveryHeight_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lowerHeight");
        QTest::addColumn<int>("panelWidth");
        QTest::newRow("600 wide, lower panes at 120") << 600 << 120 << 80;
        QTest::newRow("600 wide, lower panes at 200") << 600 << 200 << 80;
        QTest::newRow("900 wide, lower panes at 160") << 900 << 160 << 80;
        QTest::newRow("140 wide, panels without room") << 140 << 120 << 80;
    }

    void layoutKeepsItsRulesAtEveryHeight()
    {
        QFETCH(int, width);
        QFETCH(int, lowerHeight);
        QFETCH(int, panelWidth);
        using namespace ChartLayout;
        int folds = 0;
        int hiddenPanels = 0;
        for (int panels = 0; panels <= 6; ++panels) {
            for (int on = 0; on < 4; ++on) {
                Input input;
                input.on[Volume] = on & 1;
                input.on[Indicator] = on & 2;
                input.height[Volume] = input.height[Indicator] = lowerHeight;
                for (int i = 0; i < panels; ++i)
                    input.panels.append({22, panelWidth});
                for (int height = 100; height <= 900; ++height) {
                    input.size = QSize(width, height);
                    const Result layout = compute(input);
                    const QString broken = brokenRule(input, layout);
                    QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("%1 panels, panes %2, height %3: %4")
                                                              .arg(panels).arg(on).arg(height).arg(broken)));
                    folds += layout.folded[Volume] + layout.folded[Indicator];
                    for (const QRect& panel : layout.panels)
                        hiddenPanels += panel.isNull();
                }
            }
        }
        // The sweep passes the heights where panes fold and panels hide.
        QVERIFY(folds > 0);
        QVERIFY(hiddenPanels > 0);
    }

    // The chart itself shrunk from 900 to its least height and grown back in
    // 1-pixel steps, with volume on and off, the indicator pane on and off
    // and 0 to 6 panels: each height has one layout on both roads, the one
    // the layout function gives, and it keeps the rules.
    void layoutSameOnBothRoads_data()
    {
        QTest::addColumn<bool>("volume");
        QTest::addColumn<bool>("indicator");
        for (int on = 0; on < 4; ++on) {
            const bool volume = on & 1;
            const bool indicator = on & 2;
            QTest::addRow("%s%s", volume ? "volume" : "no volume", indicator ? ", RSI" : "") << volume << indicator;
        }
    }

    void layoutSameOnBothRoads()
    {
        QFETCH(bool, volume);
        QFETCH(bool, indicator);
        TEVCLIENT_GraphWidget* chart = shownChart(QSize(600, 900));
        chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, volume);
        chart->setIndicantVisible(kRsi, indicator);
        const int least = TEVCLIENT_GraphWidget::minimumChartHeight();
        int differentLayouts = 0;
        for (int panels = 0; panels <= kPanelIndicators.size(); ++panels) {
            if (panels > 0)
                chart->setIndicantVisible(kPanelIndicators.at(panels - 1), true);
            QHash<int, QString> shrinking;
            for (int height = 900; height >= 100; --height) {
                chart->resize(600, height);
                QCOMPARE(chart->height(), qMax(height, least));
                shrinking.insert(chart->height(), layoutOf(chart, volume, indicator));
                if (QTest::currentTestFailed())
                    return;
            }
            for (int height = 100; height <= 900; ++height) {
                chart->resize(600, height);
                const QString grown = layoutOf(chart, volume, indicator);
                if (QTest::currentTestFailed())
                    return;
                QVERIFY2(grown == shrinking.value(chart->height()),
                         qPrintable(QStringLiteral("%1 panels, height %2: shrunk %3, grown %4")
                                        .arg(panels).arg(chart->height())
                                        .arg(shrinking.value(chart->height()), grown)));
            }
            differentLayouts += QSet<QString>(shrinking.cbegin(), shrinking.cend()).size();
        }
        QVERIFY(differentLayouts > 7);
    }

    // Other roads to the same size and the same things on: a period without
    // an indicator pane and back, a panel hidden and shown again, the
    // volume pane hidden and shown again. Each ends in the layout it left.
    void otherRoadsEndInTheSameLayout_data()
    {
        QTest::addColumn<int>("height");
        QTest::newRow("all fit at 600") << 600;
        QTest::newRow("indicator pane folded at 300") << 300;
        QTest::newRow("panels hidden at 340") << 340;
        QTest::newRow("volume folded at 170") << 170;
    }

    void otherRoadsEndInTheSameLayout()
    {
        QFETCH(int, height);
        TEVCLIENT_GraphWidget* chart = shownChart(QSize(600, height));
        chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, true);
        chart->setIndicantVisible(kRsi, true);
        chart->setIndicantVisible(kPanelIndicators.at(0), true);
        chart->setIndicantVisible(kPanelIndicators.at(3), true);
        const QString before = layoutOf(chart, true, true);

        chart->setTimeType(ChartPeriod::S1);
        QVERIFY(!chart->splitter()->isItemVisible(TEVCLIENT_GraphWidget::IndicatorPane));
        (void)layoutOf(chart, true, false);
        chart->setTimeType(ChartPeriod::M1);
        QCOMPARE(layoutOf(chart, true, true), before);

        chart->setIndicantVisible(kPanelIndicators.at(0), false);
        chart->setIndicantVisible(kPanelIndicators.at(0), true);
        QCOMPARE(layoutOf(chart, true, true), before);

        chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, false);
        (void)layoutOf(chart, false, true);
        chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, true);
        if (height >= 200)  // a folded pane cannot be switched through the splitter
            QCOMPARE(layoutOf(chart, true, true), before);
    }

    // A pane dragged to a height keeps it on every road back to a size: a
    // chart shrunk until the panes give way and grown again shows them as
    // they were dragged.
    void draggedPaneKeepsItsHeight()
    {
        TEVCLIENT_GraphWidget* chart = shownChart(QSize(600, 600));
        TEVCLIENT_SpliterHelper* splitter = chart->splitter();
        splitter->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, true);
        QCOMPARE(splitter->getH(TEVCLIENT_GraphWidget::VolumePane), 120);
        // Drag the separator above the volume pane 60 pixels up.
        const QPoint grip(300, splitter->getY(TEVCLIENT_GraphWidget::PricePane));
        QMouseEvent move(QEvent::MouseMove, grip, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(chart, &move);
        QMouseEvent press(QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(chart, &press);
        QVERIFY(splitter->isMoveStarted());
        QMouseEvent drag(QEvent::MouseMove, grip - QPoint(0, 60), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(chart, &drag);
        QMouseEvent release(QEvent::MouseButtonRelease, grip - QPoint(0, 60), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(chart, &release);
        QCOMPARE(splitter->getH(TEVCLIENT_GraphWidget::VolumePane), 180);
        const QString dragged = layoutOf(chart, true, false, 180);
        for (int height = 600; height >= 144; --height)
            chart->resize(600, height);
        QCOMPARE(splitter->isItemVisible(TEVCLIENT_GraphWidget::VolumePane), false);  // folded
        for (int height = 144; height <= 600; ++height) {
            chart->resize(600, height);
            if (height >= 260)
                QCOMPARE(splitter->getH(TEVCLIENT_GraphWidget::VolumePane), 180);
        }
        QCOMPARE(layoutOf(chart, true, false, 180), dragged);
    }

    // Both sub-panes in a 300 pixel chart, shown or grown into, and a chart
    // shrunk below their minimums: the time axis and the volume pane stay.
    void lowChartKeepsTheTimeAxis_data()
    {
        QTest::addColumn<bool>("shrink");
        QTest::newRow("shown at 300") << false;
        QTest::newRow("shrunk to 300") << true;
    }

    void lowChartKeepsTheTimeAxis()
    {
        QFETCH(bool, shrink);
        TEVCLIENT_GraphWidget* chart = shownChart(QSize(600, shrink ? 400 : 300));
        chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, true);
        chart->setIndicantVisible(QStringLiteral("RSI 相对强弱指标 (副图)"), true);
        if (shrink) {
            QVERIFY(chart->splitter()->isItemVisible(TEVCLIENT_GraphWidget::IndicatorPane));
            chart->resize(600, 300);
            QCoreApplication::processEvents();
        }
        TEVCLIENT_SpliterHelper* splitter = chart->splitter();
        QVERIFY(splitter->isItemVisible(TEVCLIENT_GraphWidget::VolumePane));
        QVERIFY(!splitter->isItemVisible(TEVCLIENT_GraphWidget::IndicatorPane));
        QVERIFY(splitter->getY(splitter->getLastVisibleItem()) <= chart->height());
        for (int pane = 0; pane < TEVCLIENT_GraphWidget::PaneCount; ++pane)
            chart->getRect(pane, true);
        // The time labels stand 13 pixels below the last pane's bottom.
        QVERIFY(chart->getBottomRect().bottom() + 13 < chart->height());
    }

    // 120 pixels wide: eleven M1 candles 4 pixels apart, the oldest visible
    // at x 11 (older ones are cached), the gap between the first two.
    void atomFromX_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("minute");  // -1: no candle
        QTest::addColumn<int>("centre");
        QTest::newRow("first centre") << 11 << 9 << 11;
        QTest::newRow("one space left truncates to the first") << 6 << 9 << 11;
        QTest::newRow("left of the window") << 5 << -1 << 0;
        QTest::newRow("across the gap") << 15 << 20 << 15;
        QTest::newRow("last") << 52 << 29 << 51;
        QTest::newRow("right of the window") << 53 << -1 << 0;
    }

    void atomFromX()
    {
        QFETCH(int, x);
        QFETCH(int, minute);
        TEVCLIENT_GraphWidget* chart = gapChart();
        int centre = 0;
        const QSharedPointer<tAtom> atom = chart->getAtomFromXPos(x, &centre);
        if (minute < 0) {
            QVERIFY(!atom);
            return;
        }
        QVERIFY(atom);
        QCOMPARE(atom->time, LocalInstant::fromDateTime(at(minute)));
        QTEST(centre, "centre");
    }

    void timeFromX_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QDateTime>("time");  // invalid: false
        QTest::newRow("first visible") << 11 << false << at(9);
        QTest::newRow("across the gap") << 15 << false << at(20);
        QTest::newRow("left of the window, cached") << 1 << false << at(7);
        QTest::newRow("oldest cached") << -27 << false << at(0);
        QTest::newRow("past the oldest") << -31 << false << QDateTime();
        QTest::newRow("newest") << 49 << false << at(29);
        QTest::newRow("past the newest") << 53 << false << QDateTime();
        QTest::newRow("exact: a pixel right of a centre") << 12 << true << at(9, 15);
        QTest::newRow("exact: a pixel left of a centre") << 14 << true << at(20, -15);
    }

    void timeFromX()
    {
        QFETCH(int, x);
        QFETCH(bool, exact);
        QFETCH(QDateTime, time);
        TEVCLIENT_GraphWidget* chart = gapChart();
        chart->setExactConverterFlag(exact);
        QDateTime found;
        QCOMPARE(chart->getTimeFromXPos(x, found), time.isValid());
        if (time.isValid())
            QCOMPARE(found, time);
    }

    void xFromTime_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<int>("x");  // -1000: false
        QTest::newRow("first visible") << at(9) << false << 11;
        QTest::newRow("after the gap") << at(20) << false << 15;
        QTest::newRow("within a period") << at(9, 20) << false << 11;
        QTest::newRow("older, cached") << at(7) << false << 3;
        QTest::newRow("oldest") << at(0) << false << -25;
        QTest::newRow("in the gap") << at(15) << false << 15;
        QTest::newRow("before the oldest") << at(-1) << false << -1000;
        QTest::newRow("after the newest") << at(31) << false << -1000;
        QTest::newRow("exact within a period") << at(9, 20) << true << 12;
        QTest::newRow("exact in the gap") << at(15) << true << 13;
    }

    void xFromTime()
    {
        QFETCH(QDateTime, time);
        QFETCH(bool, exact);
        QFETCH(int, x);
        TEVCLIENT_GraphWidget* chart = gapChart();
        chart->setExactConverterFlag(exact);
        int found = -1000;
        QCOMPARE(chart->getXPosFromTime(time, found), x != -1000);
        if (x != -1000)
            QCOMPARE(found, x);
    }

    // Candles at one price, but for one a cent higher or lower at the first
    // or the last place: each window, narrower than the minimum span, is
    // scaled over that span around its middle (in the middle of the scale's
    // rows), the odd candle on a row of its own. Rows and prices convert
    // both ways.
    void flatCandlesScaledAroundThePrice_data()
    {
        QTest::addColumn<int>("odd");       // place of the odd candle, -1 for none
        QTest::addColumn<double>("shift");  // its difference to the others
        QTest::newRow("flat") << -1 << 0.0;
        QTest::newRow("higher first") << 0 << 0.01;
        QTest::newRow("higher last") << 19 << 0.01;
        QTest::newRow("lower first") << 0 << -0.01;
        QTest::newRow("lower last") << 19 << -0.01;
    }

    void flatCandlesScaledAroundThePrice()
    {
        QFETCH(int, odd);
        QFETCH(double, shift);
        TEVCLIENT_GraphWidget* chart = shownChart(QSize(400, 300));
        QList<QSharedPointer<tAtom>> atoms = gapCandles();
        for (auto& atom : atoms)
            atom->firstPrice = atom->lastPrice = atom->minPrice = atom->maxPrice = 50.0;
        if (odd >= 0)
            atoms[odd]->firstPrice = atoms[odd]->lastPrice = atoms[odd]->minPrice = atoms[odd]->maxPrice = 50.0 + shift;
        cache().dataResponse(atoms);
        chart->updateBuffer();
        QCOMPARE(chart->visibleAtoms().size(), 20);
        QVERIFY(chart->priceUnitsPerPixel() > 0.0);
        const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
        const int top = price.top() + 10;
        const int bottom = price.bottom() - 9;
        int yHigh = -1;
        int yLow = -1;
        QVERIFY(chart->getYPosFromValue(qMax(50.0, 50.0 + shift), yHigh));
        QVERIFY(chart->getYPosFromValue(qMin(50.0, 50.0 + shift), yLow));
        if (odd < 0) {
            QCOMPARE(yHigh, yLow);
            QVERIFY2(qAbs(yHigh - (top + bottom) / 2) <= 1, qPrintable(QString::number(yHigh)));
        } else {
            QVERIFY2(yHigh < yLow && qAbs(yHigh + yLow - top - bottom) <= 2,
                     qPrintable(QStringLiteral("%1..%2 in %3..%4").arg(yHigh).arg(yLow).arg(top).arg(bottom)));
        }
        double value = 0;
        QVERIFY(chart->getYValueFromPos(yHigh, value));
        QVERIFY(value >= qMax(50.0, 50.0 + shift) - chart->priceUnitsPerPixel() - 1e-9);
        QVERIFY(value <= qMax(50.0, 50.0 + shift) + chart->priceUnitsPerPixel() + 1e-9);
        QVERIFY(!chart->grab().isNull());
    }

    // Widths of the candle area ("width" = widget width - 1) at the smallest
    // size: too narrow for a candle is an empty window, never a negative count.
    void narrowWidths_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("anchored");
        QTest::addColumn<int>("visible");
        for (bool anchored : {false, true}) {
            const char* how = anchored ? "anchored" : "following";
            QTest::addRow("69 %s", how) << 69 << anchored << 0;
            QTest::addRow("70 %s", how) << 70 << anchored << 0;
            QTest::addRow("72 %s", how) << 72 << anchored << 0;
            // An anchored window keeps four candles beyond the right edge.
            QTest::addRow("80 %s", how) << 80 << anchored << (anchored ? 11 : 7);
        }
    }

    void narrowWidths()
    {
        QFETCH(int, width);
        QFETCH(bool, anchored);
        TEVCLIENT_ChartSettings settings;
        settings.applyDefaults();
        settings.setSizeIndex(0);
        QVERIFY(ConfigFolder::writeWhole(ChartSettingsFile::path(kCode), ChartSettingsFile::encode(settings, {})));
        TEVCLIENT_GraphWidget* chart = shownChart(QSize(width + 1, 300));
        QCOMPARE(chart->getSpace(), 1);
        QList<QSharedPointer<tAtom>> atoms = gapCandles();
        cache().dataResponse(atoms);
        if (anchored) {
            auto anchor = QSharedPointer<tScrollAnchor>::create();
            anchor->time = LocalInstant::fromDateTime(at(25));
            anchor->x = 40;
            chart->setScrollAnchor(anchor);
        }
        chart->updateOnScreenData();
        QTEST(chart->visibleAtoms().size(), "visible");
        if (anchored) {
            QVERIFY(chart->anchor()->olderCount >= 0);
            QVERIFY(chart->anchor()->newerCount >= 0);
        }
    }

    // A scrolled view keeps the anchor's candle under the same pixel when
    // the window is rebuilt, though the anchor moves to the centre column.
    void anchorKeepsItsCandle()
    {
        TEVCLIENT_GraphWidget* chart = shownChart(QSize(200, 300));
        QList<QSharedPointer<tAtom>> atoms;
        for (int i = 0; i < 120; ++i) {
            auto atom = QSharedPointer<tAtom>::create();
            atom->time = LocalInstant::fromDateTime(at(i));
            atom->firstPrice = atom->minPrice = 100 + i % 7;
            atom->lastPrice = atom->maxPrice = 101 + i % 7;
            atoms << atom;
        }
        cache().dataResponse(atoms);
        const LocalInstant pinned = LocalInstant::fromDateTime(at(60));
        for (int x : {30, 97, 150}) {
            auto anchor = QSharedPointer<tScrollAnchor>::create();
            anchor->time = pinned;
            anchor->x = x;
            anchor->direction = -1;
            chart->setScrollAnchor(anchor);
            chart->setScrollingFlags(true, false);
            chart->updateOnScreenData();
            QImage image(10, 10, QImage::Format_RGB32);
            QPainter painter(&image);
            chart->setPainterTransForExactScroll(painter, true);
            const int offset = int(painter.transform().dx());
            int index = -1;
            for (int i = 0; i < chart->visibleAtoms().size(); ++i) {
                if (chart->visibleAtoms().at(i)->time == pinned)
                    index = i;
            }
            QVERIFY2(index >= 0, qPrintable(QString::number(x)));
            QCOMPARE(chart->firstCandleX() + index * chart->getSpace() + offset, x);
            // The anchor now sits near the centre column (width 199: column 75).
            QVERIFY(qAbs(chart->anchor()->x - 75) <= chart->getSpace());
        }
    }

    // A drag that reaches the oldest candle asks for the page before it once:
    // the request state moves on, and later rebuilds send nothing.
    void dragToTheOldestAsksOnce()
    {
        KQ_ReconnectPolicy policy;
        policy.delaySecs = 1;
        policy.tickMs = 20;
        KQ_LongLinkInterface::setReconnectPolicy(policy);
        TestGraphServer server;
        server.setNow(kDay.addSecs(3600));
        server.setHistoryDepth(300);
        QVERIFY(server.start());
        m_manager->setServerAddr(QStringLiteral("127.0.0.1"), server.port());
        QTRY_VERIFY(m_manager->link()->isConnected());
        TEVCLIENT_GraphWidget* chart = shownChart(QSize(400, 300));
        QTRY_COMPARE(cache().requestState(), int(TEVCLIENT_DataAtom::RequestReceived));
        QCOMPARE(server.requests().size(), 1);

        auto anchor = QSharedPointer<tScrollAnchor>::create();
        anchor->time = cache().atoms().firstKey();
        anchor->x = 200;
        anchor->direction = -1;
        chart->setScrollAnchor(anchor);
        chart->setScrollingFlags(true, false);
        for (int rebuild = 0; rebuild < 3; ++rebuild)
            chart->updateOnScreenData();
        QCOMPARE(cache().requestState(), int(TEVCLIENT_DataAtom::RequestPageSent));
        QTRY_COMPARE(server.requests().size(), 2);
        QVERIFY(server.requests().last().page);
        // The history holds nothing older: the reply ends paging.
        QTRY_COMPARE(cache().requestState(), int(TEVCLIENT_DataAtom::RequestExhausted));
        for (int rebuild = 0; rebuild < 3; ++rebuild)
            chart->updateOnScreenData();
        // Sending sets the state at once; it stays exhausted.
        QCOMPARE(cache().requestState(), int(TEVCLIENT_DataAtom::RequestExhausted));
        QCOMPARE(server.requests().size(), 2);
        KQ_LongLinkInterface::setReconnectPolicy(KQ_LongLinkInterface::defaultReconnectPolicy());
    }

    // A page reply whose candles are all newer than the oldest held ends paging.
    void pageReplyWithNothingOlder()
    {
        TEVCLIENT_DataAtom cache(ChartPeriod::M1);
        cache.createCache();
        QList<QSharedPointer<tAtom>> atoms = gapCandles();
        cache.dataResponse(atoms);
        cache.setRequestState(TEVCLIENT_DataAtom::RequestPageSent);
        QList<QSharedPointer<tAtom>> newer = gapCandles().mid(5);
        cache.dataResponse(newer);
        QCOMPARE(cache.requestState(), int(TEVCLIENT_DataAtom::RequestExhausted));
        cache.setRequestState(TEVCLIENT_DataAtom::RequestPageSent);
        auto older = QSharedPointer<tAtom>::create();
        older->time = LocalInstant::fromDateTime(at(-5));
        QList<QSharedPointer<tAtom>> page{older};
        cache.dataResponse(page);
        QCOMPARE(cache.requestState(), int(TEVCLIENT_DataAtom::RequestReceived));
    }

    void statusLine_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("link");
        QTest::addColumn<int>("countdown");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        const int up = ChartStatusText::LinkUp;
        const int down = ChartStatusText::LinkDown;
        const int stopped = ChartStatusText::LinkStopped;
        QTest::newRow("up, not requested") << 0 << up << 0 << u8"未与报价服务器连接" << QColor(Qt::red);
        QTest::newRow("up, requested") << 1 << up << 0 << u8"正在获取数据..." << QColor(Qt::yellow);
        QTest::newRow("up, received") << 2 << up << 0 << u8"获取数据成功" << QColor(Qt::green);
        QTest::newRow("up, page sent") << 3 << up << 3 << u8"正在获取数据..." << QColor(Qt::blue);
        QTest::newRow("up, exhausted") << 4 << up << 0 << u8"获取数据成功" << QColor(Qt::blue);
        QTest::newRow("down, counting") << 2 << down << 4 << u8"等待重新连接(4)" << QColor(Qt::red);
        QTest::newRow("down, attempting") << 0 << down << 0 << u8"正在重新连接图形服务器" << QColor(Qt::red);
        QTest::newRow("stopped") << 0 << stopped << 0 << u8"未与报价服务器连接" << QColor(Qt::red);
        QTest::newRow("stopped, counting") << 2 << stopped << 3 << u8"未与报价服务器连接" << QColor(Qt::red);
    }

    void statusLine()
    {
        QFETCH(int, state);
        QFETCH(int, link);
        QFETCH(int, countdown);
        const ChartStatusText::Line line =
            ChartStatusText::build(state, ChartStatusText::LinkState(link), countdown);
        QTEST(line.text, "text");
        QTEST(line.color, "color");
    }

    // Switching to a period whose cache holds nothing shows no candle of the
    // old period, and the time/x walks have nothing to start from.
    void periodSwitchToAnEmptyCache()
    {
        TEVCLIENT_GraphWidget* chart = shownChart(QSize(400, 300));
        QList<QSharedPointer<tAtom>> atoms = gapCandles();
        cache().dataResponse(atoms);
        chart->updateBuffer();
        QCOMPARE(chart->visibleAtoms().size(), 20);
        const QImage before = chart->grab().toImage();

        chart->setTimeType(ChartPeriod::M5);
        QVERIFY(chart->visibleAtoms().isEmpty());
        QVERIFY(!chart->offscreenImage());
        QDateTime time;
        QVERIFY(!chart->getTimeFromXPos(20, time));
        int x = 0;
        QVERIFY(!chart->getXPosFromTime(at(9), x));
        const QImage after = chart->grab().toImage();
        QVERIFY(chart->visibleAtoms().isEmpty());
        // No candle colour is left anywhere in the picture.
        const QColor rising = m_manager->getColor(4);
        const QColor falling = m_manager->getColor(5);
        int candlePixels = 0;
        for (int yy = 0; yy < before.height(); ++yy) {
            for (int xx = 0; xx < before.width(); ++xx) {
                const QRgb pixel = after.pixel(xx, yy);
                QVERIFY(pixel != rising.rgb() && pixel != falling.rgb());
                if (before.pixel(xx, yy) == rising.rgb())
                    ++candlePixels;
            }
        }
        QVERIFY(candlePixels > 0);
    }

private:
    // The chart's layout as it stands (splitter heights, pane rectangles,
    // panel host and panels), checked against the layout function for the
    // chart's size and what is on, and against its rules.
    QString layoutOf(TEVCLIENT_GraphWidget* chart, bool volume, bool indicator, int lowerHeight = 120)
    {
        ChartLayout::Input input;
        input.size = chart->size();
        input.on[ChartLayout::Volume] = volume;
        input.on[ChartLayout::Indicator] = indicator;
        input.height[ChartLayout::Volume] = input.height[ChartLayout::Indicator] = lowerHeight;
        QVector<QWidget*> panels;
        const QLayout* host = chart->panelHost()->layout();
        for (int i = 0; i < host->count(); ++i) {
            if (QWidget* panel = host->itemAt(i)->widget()) {
                panels.append(panel);
                input.panels.append({panel->sizeHint().height(), panel->minimumSizeHint().width()});
            }
        }
        const ChartLayout::Result expected = ChartLayout::compute(input);
        QString problem = brokenRule(input, expected);
        QString text;
        TEVCLIENT_SpliterHelper* splitter = chart->splitter();
        for (int pane = 0; pane < TEVCLIENT_GraphWidget::PaneCount; ++pane) {
            const QRect rect = chart->getRect(pane, true);
            text += QStringLiteral("%1:%2 ").arg(splitter->getH(pane)).arg(rect.bottom());
            if (splitter->getH(pane) != expected.height[pane] || rect != expected.panes[pane])
                problem = QStringLiteral("pane %1 not as the layout function gives").arg(pane);
        }
        if (chart->panelHost()->geometry() != expected.panes[ChartLayout::Price])
            problem = QStringLiteral("panel host not on the price pane");
        for (int i = 0; i < panels.size(); ++i) {
            const QRect placed = panels.at(i)->isHidden() ? QRect() : panels.at(i)->geometry();
            text += QStringLiteral("%1,%2 ").arg(placed.top()).arg(placed.width());
            if (placed != expected.panels.at(i)) {
                problem = QStringLiteral("panel %1 at %2,%3 %4x%5, not as the layout function gives")
                              .arg(i).arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height());
            }
        }
        const QString where = QStringLiteral("height %1: %2").arg(chart->height()).arg(problem);
        QTest::qVerify(problem.isEmpty(), "layout", qPrintable(where), __FILE__, __LINE__);
        return text;
    }

    TEVCLIENT_DataAtom& cache() { return m_manager->product(kCode)->caches[m_chart->getTimeType()]; }

    TEVCLIENT_GraphWidget* shownChart(const QSize& size)
    {
        m_chart = m_manager->showWidget(kCode, ChartPeriod::M1);
        m_chart->resize(size);
        m_chart->show();
        if (!QTest::qWaitForWindowExposed(m_chart))
            qWarning("chart not exposed");
        return m_chart;
    }

    TEVCLIENT_GraphWidget* gapChart()
    {
        TEVCLIENT_GraphWidget* chart = shownChart(QSize(120, 300));
        QList<QSharedPointer<tAtom>> atoms = gapCandles();
        cache().dataResponse(atoms);
        chart->updateBuffer();
        return chart;
    }

    ChartTestHome m_home;
    TEVCLIENT_DataManager* m_manager = nullptr;
    TEVCLIENT_GraphWidget* m_chart = nullptr;
};

QTEST_MAIN(TestChartGeometry)
#include "tst_chartgeometry.moc"
