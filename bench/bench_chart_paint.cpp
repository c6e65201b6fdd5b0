// Cost of painting a chart at 1920x1080, at the sizes 0 (one-pixel candles,
// 1846 fit) and 3 (five-pixel bodies), for 200, 1000 and 1846 cached M1
// candles: rebuilding the off-screen image (updateBuffer) beside a bare
// QPainter loop that draws the same candles with the same pens and fills,
// under the same clip as the chart's candles, into an image of the same size;
// and the overlay repaint (cached image plus cross-hair) beside a plain blit
// of the image. Then how often a chart and its floating panel repaint while
// quotes change it 500 times a second, and how long a quote waits for the
// paint that shows it. Last, what a frame of quotes that keep the scale
// costs: the whole picture drawn again for each (as every quote did before
// the quote road) against the quote road, which draws again and repaints
// what the quote changed.
//
// Then the same on a trending feed, a new high every third quote, with the
// MACD pane beside the volume pane: the price scale moves every few frames.
//
// `bench_chart_paint --quote-frames whole|quote FRAMES [trend]` runs only
// that frame loop (runQuoteFrames), for an instruction counter.
//
// `bench_chart_paint SIZE COUNT` runs the one case of that size and candle
// count; `bench_chart_paint --instructions SIZE COUNT RUNS` rebuilds the chart
// RUNS times in rebuildRuns and draws the bare loop RUNS times in
// bareLoopRuns, untimed, for an instruction counter (callgrind) to compare
// the two functions' inclusive counts, which the machine's load does not
// move.
#include "BenchChartApp.h"
#include "BenchThreadCpu.h"
#include "BenchZones.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_SpliterHelper.h"
#include "TEVCLIENT_UiTexts.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QPainter>
#include <QPaintEvent>
#include <QTimer>
#include <cmath>
#include <cstdio>

namespace {
const QString kCode = QStringLiteral("AG");
const QSize kSize(1920, 1080);

QList<QSharedPointer<tAtom>> candles(int count)
{
    QList<QSharedPointer<tAtom>> atoms;
    const LocalInstant start = LocalInstant::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    int volume = 0;
    for (int i = 0; i < count; ++i) {
        auto atom = QSharedPointer<tAtom>::create();
        atom->time = start.addSecs(60LL * i);
        const double base = 100 + 8 * std::sin(i / 40.0);
        const int kind = i % 3;
        atom->firstPrice = kind == 0 ? base - 1 : kind == 1 ? base + 1 : base;
        atom->lastPrice = kind == 0 ? base + 1 : kind == 1 ? base - 1 : base;
        atom->maxPrice = base + 1.5;
        atom->minPrice = base - 1.5;
        volume += 20 + (i * 53) % 90;
        atom->volume = volume;
        atoms << atom;
    }
    return atoms;
}

// The same candles drawn by hand, clipped to the price pane inside its frame
// as the chart clips its candles: one pen and fill per direction, bodies
// filled, wicks and flat candles as lines, no antialiasing.
void bareLoop(QImage& image, const TEVCLIENT_GraphWidget& chart, const QRect& clip, const QColor& background)
{
    const QVector<QSharedPointer<tAtom>>& visible = chart.visibleAtoms();
    const double top = chart.priceTopValue();
    const double unit = chart.priceUnitsPerPixel();
    const int space = chart.getSpace();
    const int half = chart.getHalfWidth();
    const int width = chart.getLineWidth();
    const QColor rising(0xffff5050), falling(0xff50ffff);
    const QPen risingPen(rising, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const QPen fallingPen(falling, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const QPen flatPen(QColor(Qt::gray), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    image.fill(background);
    QPainter painter(&image);
    painter.setClipRect(clip);
    int x = chart.firstCandleX();
    for (const QSharedPointer<tAtom>& atom : visible) {
        const int yHigh = int(std::floor((top - atom->maxPrice) / unit));
        const int yLow = int(std::floor((top - atom->minPrice) / unit));
        const int yOpen = int(std::floor((top - atom->firstPrice) / unit));
        const int yClose = int(std::floor((top - atom->lastPrice) / unit));
        const double d = atom->firstPrice - atom->lastPrice;
        if (d < 0) {
            painter.setPen(risingPen);
            painter.fillRect(QRect(QPoint(x - half, yClose), QPoint(x + half, yOpen)), rising);
        } else if (d > 0) {
            painter.setPen(fallingPen);
            painter.fillRect(QRect(QPoint(x - half, yOpen), QPoint(x + half, yClose)), falling);
        } else {
            painter.setPen(flatPen);
            painter.drawLine(x - half, yOpen, x + half, yOpen);
        }
        painter.drawLine(x, yHigh, x, yLow);
        x += space;
    }
}

// The lowest of several batches: the figure a shared machine's other load
// disturbs least.
template <typename F>
double bestPerRunUs(F f)
{
    double best = 0;
    for (int batch = 0; batch < 7; ++batch) {
        const double us = perRunUs(15, f);
        if (batch == 0 || us < best)
            best = us;
    }
    return best;
}

// The instruction counter's two functions, kept out of line so that their
// inclusive counts stand apart.
Q_NEVER_INLINE void rebuildRuns(TEVCLIENT_GraphWidget* chart, int runs)
{
    for (int i = 0; i < runs; ++i)
        chart->updateBuffer();
}

Q_NEVER_INLINE void bareLoopRuns(QImage& image, const TEVCLIENT_GraphWidget& chart, const QRect& clip, int runs)
{
    for (int i = 0; i < runs; ++i)
        bareLoop(image, chart, clip, Qt::black);
}

// A chart of `count` M1 candles at size `sizeIndex`, 1920x1080, with the
// volume pane shown and its image built once.
TEVCLIENT_GraphWidget* benchChart(int sizeIndex, int count)
{
    TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::initGlobalDM(0);
    TEVCLIENT_GraphWidget* chart = showBenchChart(manager, kCode, kSize, sizeIndex);
    chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, true);
    QApplication::processEvents();
    QList<QSharedPointer<tAtom>> atoms = candles(count);
    manager->product(kCode)->caches[ChartPeriod::M1].dataResponse(atoms);
    chart->updateBuffer();
    return chart;
}

QRect candleClip(TEVCLIENT_GraphWidget& chart)
{
    return chart.getRect(TEVCLIENT_GraphWidget::PricePane, false).adjusted(1, 1, -1, -1);
}

void instructionRuns(int sizeIndex, int count, int runs)
{
    TEVCLIENT_GraphWidget* chart = benchChart(sizeIndex, count);
    QImage bare(kSize, QImage::Format_RGB32);
    rebuildRuns(chart, runs);
    bareLoopRuns(bare, *chart, candleClip(*chart), runs);
    std::printf("size %d, %d candles (%d visible): %d rebuilds and %d bare loops\n", sizeIndex, count,
                int(chart->visibleAtoms().size()), runs, runs);
    delete chart;
    TEVCLIENT_DataManager::deleteGlobalDM();
}

void runCase(int sizeIndex, int count)
{
    TEVCLIENT_GraphWidget* chart = benchChart(sizeIndex, count);
    const int visible = chart->visibleAtoms().size();
    const QRect clip = candleClip(*chart);
    const double rebuild = bestPerRunUs([&] { chart->updateBuffer(); });
    QImage bare(kSize, QImage::Format_RGB32);
    const double loop = bestPerRunUs([&] { bareLoop(bare, *chart, clip, Qt::black); });
    std::printf("  size %d, %4d candles (%4d visible): updateBuffer %8.1f us, clipped bare loop %8.1f us, ratio %.2f\n",
                sizeIndex, count, visible, rebuild, loop, rebuild / loop);
    // Where the rest goes: the dashed grid, then the volume pane.
    chart->showGrid(false);
    const double noGrid = bestPerRunUs([&] { chart->updateBuffer(); });
    chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, false);
    const double priceOnly = bestPerRunUs([&] { chart->updateBuffer(); });
    chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, true);
    chart->showGrid(true);
    chart->updateBuffer();
    std::printf("        grid hidden %8.1f us (ratio %.2f), and no volume pane %8.1f us (ratio %.2f)\n", noGrid,
                noGrid / loop, priceOnly, priceOnly / loop);

    if (count == 1000) {
        // Overlay: the cached image with the cross-hair, info and status lines.
        QCursor::setPos(chart->mapToGlobal(QPoint(900, 400)));
        QImage target(kSize, QImage::Format_RGB32);
        const double overlay = bestPerRunUs([&] { chart->render(&target); });
        const QImage cached = *chart->offscreenImage();
        const double blit = bestPerRunUs([&] {
            QPainter painter(&target);
            painter.drawImage(0, 0, cached);
        });
        std::printf("  size %d overlay repaint %8.1f us, plain image blit %8.1f us, ratio %.2f\n", sizeIndex,
                    overlay, blit, overlay / blit);
    }
    delete chart;
    TEVCLIENT_DataManager::deleteGlobalDM();
}
}

// Counts the paints of a chart and of its floating panels, and the longest
// wait from the oldest quote not yet shown to the chart's next paint.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget* chart) : m_chart(chart) { m_clock.start(); }
    void quote()
    {
        if (m_pendingSince < 0)
            m_pendingSince = m_clock.nsecsElapsed();
    }
    int chartPaints = 0;
    int panelPaints = 0;
    double longestWaitMs = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        if (watched != m_chart) {
            ++panelPaints;
            return false;
        }
        ++chartPaints;
        if (m_pendingSince >= 0) {
            longestWaitMs = qMax(longestWaitMs, (m_clock.nsecsElapsed() - m_pendingSince) / 1e6);
            m_pendingSince = -1;
        }
        return false;
    }

private:
    QWidget* m_chart;
    QElapsedTimer m_clock;
    qint64 m_pendingSince = -1;
};

void repaintRate()
{
    const int kQuotesPerSecond = 500;
    const int kSeconds = 2;
    TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::initGlobalDM(1);  // with the MA panel
    TEVCLIENT_GraphWidget* chart = showBenchChart(manager, kCode, kSize, 3);
    QList<QSharedPointer<tAtom>> atoms = candles(1000);
    manager->product(kCode)->caches[ChartPeriod::M1].dataResponse(atoms);
    QApplication::processEvents();
    PaintWatch watch(chart);
    int panels = 0;
    for (QWidget* child : chart->findChildren<QWidget*>()) {
        if (child->inherits("TEVCLIENT_FlowingWidget")) {
            child->installEventFilter(&watch);
            ++panels;
        }
    }
    chart->installEventFilter(&watch);
    // Each quote changes the newest candle and takes the quote road, as a live price does.
    int quotes = 0;
    runFeed(kQuotesPerSecond, kSeconds, [&] {
        atoms.last()->lastPrice = 100 + (quotes % 20) * 0.05;
        chart->newestCandleChanged();
        watch.quote();
        ++quotes;
    });
    std::printf("  %d quotes in %d s: %d chart paints, %d paints of %d floating panels; longest wait for a paint "
                "%.1f ms\n",
                quotes, kSeconds, watch.chartPaints, watch.panelPaints, panels, watch.longestWaitMs);
    delete chart;
    TEVCLIENT_DataManager::deleteGlobalDM();
}

// Counts a widget's paints and the pixels they repaint.
class PaintArea : public QObject
{
public:
    explicit PaintArea(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    int paints = 0;
    qint64 pixels = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint) {
            ++paints;
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                pixels += qint64(rect.width()) * rect.height();
        }
        return false;
    }

private:
    QWidget* m_widget;
};

// `frames` frames of a quote each: the newest candle's close moves inside
// its high and low, so the window and the scale stay; or, on a trending
// feed, it climbs over the window's highest high, a new high every third
// quote, with the day's volume growing. Each quote takes the quote road or
// asks for the whole picture, and its frame comes at once.
Q_NEVER_INLINE void runQuoteFrames(TEVCLIENT_GraphWidget* chart, tAtom& newest, bool quoteRoad, bool trend,
                                    int frames, PaintArea& watch)
{
    const double low = newest.minPrice;
    const double step = (newest.maxPrice - newest.minPrice) / 20;
    double high = 0;
    for (const QSharedPointer<tAtom>& atom : chart->visibleAtoms())
        high = qMax(high, atom->maxPrice);
    for (int i = 0; i < frames; ++i) {
        if (trend) {
            // +0.06, -0.02, -0.02: a new high every third quote.
            newest.lastPrice = high + 0.02 * (i / 3) + (i % 3 == 0 ? 0.06 : i % 3 == 1 ? 0.04 : 0.02);
            newest.maxPrice = qMax(newest.maxPrice, newest.lastPrice);
            newest.volume += 7;
        } else {
            newest.lastPrice = low + (i % 21) * step;
        }
        if (quoteRoad)
            chart->newestCandleChanged();
        else
            chart->needUpdate(true);
        chart->frameNow();
        const int before = watch.paints;
        while (watch.paints == before)
            QApplication::processEvents();
    }
}

// A 1920x1080 M1 chart of 1000 candles at size 3 with the MA lines (and
// their panel) and the volume pane, and on a trending feed the MACD pane,
// taking `frames` quote frames; prints the CPU time and the pixels
// repainted per frame, and returns the CPU time.
double quoteFrames(bool quoteRoad, bool trend, int frames, bool print)
{
    TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::initGlobalDM(1);  // with the MA
    TEVCLIENT_GraphWidget* chart = showBenchChart(manager, kCode, kSize, 3);
    chart->stopWaitingTimer();
    chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, true);
    if (trend)
        chart->setIndicantVisible(UiText::text(UiText::MacdName), true);
    QList<QSharedPointer<tAtom>> atoms = candles(1000);
    manager->product(kCode)->caches[ChartPeriod::M1].dataResponse(atoms);
    runEventsFor(300);
    PaintArea watch(chart);
    const qint64 cpu = threadCpuNs();
    runQuoteFrames(chart, *atoms.last(), quoteRoad, trend, frames, watch);
    const double us = (threadCpuNs() - cpu) / 1000.0 / frames;
    if (print)
        std::printf("  %s: %7.1f us of the GUI thread and %9.0f pixels repainted (%.1f %% of the chart) per frame\n",
                    quoteRoad ? "quote road           " : "whole picture redrawn", us,
                    double(watch.pixels) / watch.paints,
                    100.0 * double(watch.pixels) / watch.paints / (kSize.width() * kSize.height()));
    delete chart;
    TEVCLIENT_DataManager::deleteGlobalDM();
    return us;
}

int main(int argc, char** argv)
{
    BenchChartApp app(argc, argv, QStringLiteral("kelmar"));

    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 4 && args.at(0) == QLatin1String("--instructions")) {
        instructionRuns(args.at(1).toInt(), args.at(2).toInt(), args.at(3).toInt());
        return 0;
    }
    if ((args.size() == 3 || args.size() == 4) && args.at(0) == QLatin1String("--quote-frames")) {
        quoteFrames(args.at(1) == QLatin1String("quote"), args.size() == 4 && args.at(3) == QLatin1String("trend"),
                    args.at(2).toInt(), true);
        return 0;
    }
    if (args.size() == 2) {
        runCase(args.at(0).toInt(), args.at(1).toInt());
        return 0;
    }
    forEachZoneSetting([](const char* zone) {
        std::printf("%s\n", zone);
        for (int sizeIndex : {0, 3}) {
            for (int count : {200, 1000, 1846})
                runCase(sizeIndex, count);
        }
    });
    std::printf("repaints under a fast market\n");
    repaintRate();
    std::printf("frames of quotes that keep the scale, 1920x1080, 1000 M1 candles, MA and volume\n");
    for (bool quoteRoad : {false, true})
        quoteFrames(quoteRoad, false, 200, true);
    std::printf("frames of a trending feed, a new high every third quote, MA, volume and MACD\n");
    // The lowest of three runs of each, and their ratio.
    double cost[2] = {0, 0};
    for (int run = 0; run < 3; ++run) {
        for (bool quoteRoad : {false, true}) {
            const double us = quoteFrames(quoteRoad, true, 200, true);
            if (run == 0 || us < cost[quoteRoad])
                cost[quoteRoad] = us;
        }
    }
    std::printf("  quote road / whole picture: %.2f\n", cost[1] / cost[0]);
    return 0;
}
