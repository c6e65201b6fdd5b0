// Indicators drawn by a real chart over trending candles: MA and BOLL over the
// candles of the price pane, the MACD lines and bars from the zero line and
// RSI in the indicator pane, each with its legend; compared with golden
// images. Each shown series leaves pixels of its own colour in its pane.
#include "ChartTestFixture.h"
#include "GoldenImage.h"
#include "TEVCLIENT_ColorTable.h"
#include "TEVCLIENT_FlowingWidget.h"
#include "TEVCLIENT_SpliterHelper.h"

#include <QtTest>

namespace {
typedef TEVCLIENT_IndicantInterface I;

const QString kCode = QStringLiteral("AG");
const QDateTime kFirst(QDate(2024, 3, 5), QTime(10, 0));

int pixelsOf(const QImage& image, const QRect& rect, const QColor& color)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += image.pixel(x, y) == color.rgb();
    }
    return n;
}
}

class TestIndicatorPainting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ChartTestHome::configureApplication();
    }

    void init() { QVERIFY(m_home.setUp()); }
    void cleanup() { m_home.tearDown(); }

    void scene_data()
    {
        QTest::addColumn<QStringList>("indicators");
        QTest::addColumn<int>("pane");
        QTest::addColumn<QString>("golden");
        QTest::newRow("MA and BOLL over the candles")
            << QStringList{"MA 移动平均线 (主图)", "BOLL 布林带 (主图)"} << int(TEVCLIENT_GraphWidget::PricePane)
            << "ma_boll";
        QTest::newRow("MACD lines and bars") << QStringList{"MACD 指数平滑异同平均线 (副图)"}
                                             << int(TEVCLIENT_GraphWidget::IndicatorPane) << "macd";
        QTest::newRow("RSI") << QStringList{"RSI 相对强弱指标 (副图)"} << int(TEVCLIENT_GraphWidget::IndicatorPane)
                             << "rsi";
    }

    void scene()
    {
        QFETCH(QStringList, indicators);
        QFETCH(int, pane);
        QFETCH(QString, golden);
        TEVCLIENT_GraphWidget* chart = m_home.manager()->showWidget(kCode, ChartPeriod::M5);
        chart->resize(480, 340);
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        for (const QString& name : indicators)
            chart->setIndicantVisible(name, true);
        QCOMPARE(chart->splitter()->isItemVisible(TEVCLIENT_GraphWidget::IndicatorPane),
                 pane == TEVCLIENT_GraphWidget::IndicatorPane);
        QList<QSharedPointer<tAtom>> atoms = ChartFixture::trendCandles(400, kFirst, 300);
        m_home.manager()->product(kCode)->caches[ChartPeriod::M5].dataResponse(atoms);
        // The newest candle is the hovered one while the mouse is away; the
        // panels of the price-pane indicators show its values once their
        // coalescing timer has run.
        QCursor::setPos(chart->mapToGlobal(QPoint(-50, -50)));
        chart->updateBuffer();
        for (const TEVCLIENT_FlowingWidget* panel : chart->findChildren<TEVCLIENT_FlowingWidget*>()) {
            QTRY_VERIFY2(panel->isVisible() && !panel->labelText().contains(QStringLiteral("none")),
                         qPrintable(panel->labelText()));
        }
        const QImage image = chart->grab().toImage();
        QCOMPARE(chart->warmUpAtoms().size(), 270);

        // The off-screen image holds the series without their legends: each
        // visible series has its colour in the pane, the MACD bars both
        // the rising and the falling colour.
        const QImage* scene = chart->offscreenImage();
        QVERIFY(scene);
        const QRect rect = chart->getRect(pane, false);
        for (const QString& name : indicators) {
            const I* indicator = ChartFixture::indicatorNamed(chart, name);
            QVERIFY(indicator && indicator->isVisible());
            for (const I* series : indicator->children()) {
                if (!series->isVisible())
                    continue;
                const QColor own = g_colorTable->getNamedColor(series->name(), false);
                const QList<QColor> colors = own.isValid()
                    ? QList<QColor>{own}
                    : QList<QColor>{g_colorTable->getColor(TEVCLIENT_ColorTable::RisingBar),
                                    g_colorTable->getColor(TEVCLIENT_ColorTable::FallingBar)};
                for (const QColor& color : colors)
                    QVERIFY2(pixelsOf(*scene, rect, color) > 0, qPrintable(series->name() + ' ' + color.name()));
            }
        }
        ORVO_COMPARE_GOLDEN(image, QStringLiteral("graph/indicators/goldens/") + golden + ".png");
    }

private:
    ChartTestHome m_home;
};

QTEST_MAIN(TestIndicatorPainting)
#include "tst_indicatorpainting.moc"
