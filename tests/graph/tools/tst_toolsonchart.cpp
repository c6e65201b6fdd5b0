// Drawing tools drawn with the mouse on a real chart over wave candles: a
// segment, Fibonacci levels and a box are armed, pressed, dragged and
// released in the price pane; their nodes are anchored to the candles and
// prices under the mouse, they move with their candles when newer candles
// arrive, and the chart's pictures are compared with golden images. A drawn
// tool names itself in a tool tip that reads as every other tip.
#include "ChartTestFixture.h"
#include "GoldenImage.h"
#include "TEVCLIENT_AnalysisAlgorithmsLine.h"
#include "TEVCLIENT_AnalysisAlgorithmsPool.h"
#include "TEVCLIENT_Node.h"
#include "TEVCLIENT_SpliterHelper.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QToolTip>
#include <QtTest>

namespace {
const QString kCode = QStringLiteral("AG");
const QDateTime kFirst(QDate(2024, 3, 5), QTime(10, 0));
const int kCandles = 200;  // more than the chart shows
const QString kMa = QStringLiteral("MA 移动平均线 (主图)");
}

class TestToolsOnChart : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ChartTestHome::configureApplication();
    }

    void init() { QVERIFY(m_home.setUp()); }
    void cleanup() { m_home.tearDown(); }

    void drawn_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<QString>("golden");
        QTest::newRow("segment") << 0 << QPoint(60, 50) << QPoint(300, 160) << "chart_segment";
        QTest::newRow("Fibonacci levels") << 3 << QPoint(120, 190) << QPoint(320, 40) << "chart_fibonacci";
        QTest::newRow("box") << 9 << QPoint(150, 60) << QPoint(290, 150) << "chart_box";
    }

    void drawn()
    {
        QFETCH(int, type);
        QFETCH(QPoint, press);
        QFETCH(QPoint, release);
        QFETCH(QString, golden);
        TEVCLIENT_GraphWidget* chart = m_home.manager()->showWidget(kCode, ChartPeriod::M5);
        TEVCLIENT_DataAtom& cache = m_home.manager()->product(kCode)->caches[ChartPeriod::M5];
        chart->setIndicantVisible(kMa, false);  // the candles and the tool alone
        chart->resize(480, 260);
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        QList<QSharedPointer<tAtom>> atoms = ChartFixture::waveCandles(kCandles, kFirst, 300);
        cache.dataResponse(atoms);
        chart->updateBuffer();
        QVERIFY(chart->getRect(TEVCLIENT_GraphWidget::PricePane, false).contains(QRect(press, release).normalized()));

        // Arm the tool, then press, drag and release with the left button.
        chart->registerAAnalysisAlgorithm(type);
        TEVCLIENT_AnalysisAlgorithmsPool* pool = chart->analysisPool(ChartPeriod::M5);
        QCOMPARE(pool->state(), int(TEVCLIENT_AnalysisAlgorithmsPool::Armed));
        QWindow* window = chart->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, press);
        QTest::mouseMove(window, (press + release) / 2);
        QTest::mouseMove(window, release);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, release);
        QCOMPARE(pool->elements().size(), 1);
        QCOMPARE(pool->state(), int(TEVCLIENT_AnalysisAlgorithmsPool::Idle));
        QVERIFY(!chart->settings().testBit(TEVCLIENT_ChartSettings::DragScrolling));

        // The end node stays at the press, the start node follows the drag;
        // each is anchored to the candle and the price under its point.
        auto* tool = dynamic_cast<TEVCLIENT_AnalysisAlgorithmsLine*>(pool->elements().first());
        QVERIFY(tool);
        const QList<QPair<TEVCLIENT_Node*, QPoint>> nodes{{tool->endNode(), press}, {tool->startNode(), release}};
        for (const auto& node : nodes) {
            QDateTime time;
            QVERIFY(chart->getTimeFromXPos(node.second.x(), time));
            double price = 0;
            QVERIFY(chart->getYValueFromPos(node.second.y(), price));
            QCOMPARE(node.first->getProperty()->time, time);
            QCOMPARE(node.first->getProperty()->price, price);
        }

        ChartFixture::placeCursor(chart, QPoint(-50, -50));  // no cross-hair
        ORVO_COMPARE_GOLDEN(chart->grab().toImage(), QStringLiteral("graph/tools/goldens/") + golden + ".png");

        // Ten newer candles push the older ones left: the nodes go with them.
        const int before = tool->endNode()->point().x();
        atoms = ChartFixture::waveCandles(kCandles + 10, kFirst, 300);
        cache.dataResponse(atoms);
        chart->updateBuffer();
        QCOMPARE(tool->endNode()->point().x(), before - 10 * chart->getSpace());
    }

    // Resting the mouse on a drawn segment shows its description in the
    // tool tip palette's colours and the client's font, with the chart in a
    // window that carries the client's style sheet, as in the client.
    void toolTipKeepsTheTipPalette()
    {
        QMainWindow window;
        window.setStyleSheet(ClientLook::styleSheet());
        QVERIFY(!window.styleSheet().isEmpty());
        TEVCLIENT_GraphWidget* chart = m_home.manager()->showWidget(kCode, ChartPeriod::M5);
        QVERIFY(!chart->styleSheet().isEmpty());  // the chart's own text colour rule
        chart->setIndicantVisible(kMa, false);
        window.setCentralWidget(chart);
        window.resize(480, 260);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QList<QSharedPointer<tAtom>> atoms = ChartFixture::waveCandles(kCandles, kFirst, 300);
        m_home.manager()->product(kCode)->caches[ChartPeriod::M5].dataResponse(atoms);
        chart->updateBuffer();

        const QPoint press(60, 50);
        const QPoint release(300, 160);
        chart->registerAAnalysisAlgorithm(0);
        QWindow* handle = window.windowHandle();
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, chart->mapTo(&window, press));
        QTest::mouseMove(handle, chart->mapTo(&window, release));
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, chart->mapTo(&window, release));
        TEVCLIENT_AnalysisAlgorithmsPool* pool = chart->analysisPool(ChartPeriod::M5);
        QCOMPARE(pool->elements().size(), 1);

        auto* segment = dynamic_cast<TEVCLIENT_AnalysisAlgorithmsLine*>(pool->elements().first());
        QVERIFY(segment);
        const QPoint rest = (segment->startNode()->point() + segment->endNode()->point()) / 2;
        QHelpEvent help(QEvent::ToolTip, rest, chart->mapToGlobal(rest));
        QApplication::sendEvent(chart, &help);
        QPointer<QLabel> tip;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QLatin1String("qtooltip_label") && top->isVisible())
                tip = qobject_cast<QLabel*>(top);
        }
        QVERIFY(tip);
        QCOMPARE(tip->text(), pool->elements().first()->getDescription());
        const QColor text = tip->palette().color(tip->foregroundRole());
        QCOMPARE(text, QToolTip::palette().color(QPalette::ToolTipText));
        QVERIFY(text != QColor(0xfa, 0xfa, 0xfa));
        QCOMPARE(tip->palette().color(tip->backgroundRole()), QToolTip::palette().color(QPalette::ToolTipBase));
        QCOMPARE(tip->font().family(), QString::fromLatin1(ClientLook::kFontFamily));

        // Resting away from every tool takes the tip down.
        const QPoint away(press.x(), release.y());
        QHelpEvent elsewhere(QEvent::ToolTip, away, chart->mapToGlobal(away));
        QApplication::sendEvent(chart, &elsewhere);
        QTRY_VERIFY(!tip || !tip->isVisible());
        chart->setParent(nullptr);  // the data manager's charts go with the test's home
    }

private:
    ChartTestHome m_home;
};

QTEST_MAIN(TestToolsOnChart)
#include "tst_toolsonchart.moc"
