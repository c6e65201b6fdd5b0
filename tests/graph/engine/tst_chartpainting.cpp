// The chart's pictures: candles, bamboo bars and the close line over rising,
// falling and unchanged candles, with the grid hidden and shown, the price
// line inside and outside the pane, the high and low labels on both sides,
// the volume pane, and the cross-hair overlay; compared with golden images.
#include "ChartTestFixture.h"
#include "GoldenImage.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_SpliterHelper.h"

#include <QtTest>

namespace {
const QString kCode = QStringLiteral("AG");
const QDateTime kDay(QDate(2024, 3, 5), QTime(10, 0));

// Ninety M5 candles on the shared wave, the newest closing at `lastClose`.
QList<QSharedPointer<tAtom>> waveCandles(double lastClose)
{
    QList<QSharedPointer<tAtom>> atoms = ChartFixture::waveCandles(90, kDay, 300);
    atoms.last()->lastPrice = lastClose;
    return atoms;
}
}

class TestChartPainting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ChartTestHome::configureApplication();
        GoldenImage::useTestFont(12);
    }

    // Each test in a fresh data folder, so it starts from the default settings.
    void init()
    {
        QVERIFY(m_home.setUp(0));
        m_manager = m_home.manager();
    }

    void cleanup() { m_home.tearDown(); }

    void scene_data()
    {
        QTest::addColumn<int>("graphType");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<bool>("volume");
        QTest::addColumn<double>("lastClose");
        QTest::addColumn<QString>("golden");
        // A last close inside the range puts the price line in the pane; one
        // far below the range is beyond the pane.
        QTest::newRow("candles, grid, volume") << 0 << true << true << 104.0 << "candles_grid_volume";
        QTest::newRow("candles, no grid") << 0 << false << false << 104.0 << "candles_nogrid";
        QTest::newRow("bamboo, grid") << 1 << true << false << 104.0 << "bamboo_grid";
        QTest::newRow("line, price line below the pane") << 2 << true << true << 80.0 << "line_volume";
    }

    void scene()
    {
        QFETCH(int, graphType);
        QFETCH(bool, grid);
        QFETCH(bool, volume);
        QFETCH(double, lastClose);
        QFETCH(QString, golden);
        TEVCLIENT_GraphWidget* chart = chartWith(waveCandles(lastClose));
        chart->setGraphType(TEVCLIENT_GraphWidget::GRAPH_TYPE(graphType));
        chart->showGrid(grid);
        chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, volume);
        QCursor::setPos(chart->mapToGlobal(QPoint(-50, -50)));  // no cross-hair
        const QImage image = chart->grab().toImage();
        // Dashed grid lines run through the price pane only when shown.
        const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
        int gridPixels = 0;
        for (int y = price.top() + 1; y < price.bottom(); ++y)
            gridPixels += image.pixel(price.left() + 32, y) == m_manager->getColor(3).rgb();
        QCOMPARE(gridPixels > 0, grid);
        ORVO_COMPARE_GOLDEN(image, QStringLiteral("graph/engine/goldens/") + golden + ".png");
    }

    // One chart through changes of what its grid shows, and of its size: each
    // picture is the one a fresh chart draws in that state.
    void gridFollowsChanges()
    {
        TEVCLIENT_GraphWidget* chart = chartWith(waveCandles(104.0));
        chart->setGraphType(TEVCLIENT_GraphWidget::GRAPH_TYPE(0));
        QCursor::setPos(chart->mapToGlobal(QPoint(-50, -50)));
        const QSize size = chart->size();
        const auto picture = [chart](bool grid, bool volume) {
            chart->showGrid(grid);
            chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, volume);
            chart->needUpdate(true);
            return chart->grab().toImage();
        };
        const QString withGrid = QStringLiteral("graph/engine/goldens/candles_grid_volume.png");
        ORVO_COMPARE_GOLDEN(picture(true, true), withGrid);
        ORVO_COMPARE_GOLDEN(picture(false, false), QStringLiteral("graph/engine/goldens/candles_nogrid.png"));
        ORVO_COMPARE_GOLDEN(picture(true, true), withGrid);
        chart->resize(size / 2);
        QVERIFY(chart->size() != size);
        QCOMPARE(picture(true, true).size(), chart->size());
        chart->resize(size);
        ORVO_COMPARE_GOLDEN(picture(true, true), withGrid);
    }

    // The newest close far outside the visible range: no price line, no box.
    void priceLineOutsideThePane()
    {
        QList<QSharedPointer<tAtom>> atoms = waveCandles(104.0);
        TEVCLIENT_GraphWidget* chart = chartWith(atoms);
        chart->updateBuffer();
        int y = 0;
        QVERIFY(chart->getYPosFromValue(104.0, y));
        const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
        QVERIFY(y > price.top() && y < price.bottom());

        atoms.last()->lastPrice = 1000.0;  // beyond the high: above the pane
        atoms.last()->maxPrice = 105.0;
        chart->needUpdate(true);
        QCursor::setPos(chart->mapToGlobal(QPoint(-50, -50)));
        const QImage image = chart->grab().toImage();
        QVERIFY(chart->getYPosFromValue(1000.0, y));
        QVERIFY(y < price.top());
        const QRgb line = m_manager->getColor(7).rgb();
        for (int x = price.left(); x <= price.right() + 53; ++x) {
            for (int row = price.top(); row <= price.bottom(); ++row)
                QVERIFY(image.pixel(x, row) != line);
        }
    }

    // The cross-hair over the cached image: lines, the time and value boxes
    // and the information line of the candle under the cursor.
    void crossHair()
    {
        TEVCLIENT_GraphWidget* chart = chartWith(waveCandles(104.0));
        chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, true);
        QCursor::setPos(chart->mapToGlobal(QPoint(301, 120)));
        ORVO_COMPARE_GOLDEN(chart->grab().toImage(), QStringLiteral("graph/engine/goldens/crosshair.png"));
    }

private:
    TEVCLIENT_GraphWidget* chartWith(QList<QSharedPointer<tAtom>> atoms)
    {
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(kCode, ChartPeriod::M5);
        chart->resize(480, 260);
        chart->show();
        if (!QTest::qWaitForWindowExposed(chart))
            qWarning("chart not exposed");
        m_manager->product(kCode)->caches[ChartPeriod::M5].dataResponse(atoms);
        chart->needUpdate(true);
        return chart;
    }

    ChartTestHome m_home;
    TEVCLIENT_DataManager* m_manager = nullptr;
};

QTEST_MAIN(TestChartPainting)
#include "tst_chartpainting.moc"
