// What the floating value panels cost a chart under a fast market: a
// 1200x700 M1 chart with the MA and BOLL panels takes 500 quotes a second
// for two seconds, first with the mouse away, then with the mouse sweeping
// across the candles. Counted per second: ticks of the chart's repaint
// timer, paints of the chart (and those no tick asked for), of the panels and
// of their text labels, and layout requests the panels receive (each one lays
// out the panel's label and buttons again).
#include "BenchCandles.h"
#include "BenchChartApp.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_GraphWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>
#include <cmath>
#include <cstdio>

namespace {
const QString kCode = QStringLiteral("AG");
const QSize kSize(1200, 700);
const int kQuotesPerSecond = 500;
const int kSeconds = 2;

// Counts the chart's repaint ticks, paints of the chart (and those with no
// tick since the chart's previous paint), of the panels and of their labels,
// and the panels' layout requests.
class PanelWatch : public QObject
{
public:
    PanelWatch(TEVCLIENT_GraphWidget* chart, const QList<QWidget*>& panels) : m_chart(chart), m_panels(panels)
    {
        chart->installEventFilter(this);
        connect(&chart->repaintTimer(), &QTimer::timeout, this, [this] {
            ++ticks;
            m_unansweredTick = true;
        });
        for (QWidget* panel : panels) {
            panel->installEventFilter(this);
            if (QWidget* label = panel->findChild<QWidget*>(QStringLiteral("label")))
                label->installEventFilter(this);
        }
    }
    int ticks = 0;
    int chartPaints = 0;
    int paintsOffTick = 0;
    int panelPaints = 0;
    int labelPaints = 0;
    int layoutRequests = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest && watched != m_chart) {
            ++layoutRequests;
        } else if (event->type() == QEvent::Paint) {
            if (watched == m_chart) {
                ++chartPaints;
                if (!m_unansweredTick)
                    ++paintsOffTick;
                m_unansweredTick = false;
            } else if (m_panels.contains(static_cast<QWidget*>(watched))) {
                ++panelPaints;
            } else {
                ++labelPaints;
            }
        }
        return false;
    }

private:
    QWidget* m_chart;
    QList<QWidget*> m_panels;
    bool m_unansweredTick = false;
};

void run(bool mouseSweeps)
{
    TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::initGlobalDM(0);
    TEVCLIENT_GraphWidget* chart = showBenchChart(manager, kCode, kSize, 3);
    // Without a graph link the waiting texts' timer would repaint too.
    chart->stopWaitingTimer();
    chart->setIndicantVisible(QStringLiteral("MA 移动平均线 (主图)"), true);
    chart->setIndicantVisible(QStringLiteral("BOLL 布林带 (主图)"), true);
    QList<QSharedPointer<tAtom>> atoms = waveCandles(1000);
    manager->product(kCode)->caches[ChartPeriod::M1].dataResponse(atoms);
    // Settle: the first rebuild, the panels' first texts and layouts.
    runEventsFor(500);
    QList<QWidget*> panels;
    for (QWidget* child : chart->findChildren<QWidget*>()) {
        if (child->inherits("TEVCLIENT_FlowingWidget"))
            panels << child;
    }
    PanelWatch watch(chart, panels);
    // Each quote changes the newest candle and takes the quote road, as a live price does.
    int quotes = 0;
    const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
    const double seconds = runFeed(kQuotesPerSecond, kSeconds, [&] {
        atoms.last()->lastPrice = 4000 + (quotes % 20) * 0.05;
        chart->newestCandleChanged();
        if (mouseSweeps && quotes % 5 == 0) {
            const QPoint at(price.left() + 20 + (quotes * 3) % (price.width() - 40), price.center().y());
            QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(chart, &move);
        }
        ++quotes;
    });
    std::printf("  %s: %d quotes in %.1f s, per second: repaint ticks %5.1f, chart paints %5.1f (%5.1f of them "
                "with no tick), panel paints %5.1f, label paints %5.1f, panel layout requests %5.1f (%d panels)\n",
                mouseSweeps ? "mouse sweeping" : "mouse away    ", quotes, seconds, watch.ticks / seconds,
                watch.chartPaints / seconds, watch.paintsOffTick / seconds, watch.panelPaints / seconds, watch.labelPaints / seconds, watch.layoutRequests / seconds,
                int(panels.size()));
    delete chart;
    TEVCLIENT_DataManager::deleteGlobalDM();
}
}

int main(int argc, char** argv)
{
    BenchChartApp app(argc, argv, QStringLiteral("kelmar"));
    std::printf("floating panels under %d quotes a second\n", kQuotesPerSecond);
    run(false);
    run(true);
    return 0;
}
