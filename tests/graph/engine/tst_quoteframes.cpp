// The chart's quote frames judged against the whole picture: after every
// frame a quote asked for, the chart on screen equals, pixel for pixel, the
// same chart drawn whole. The chart's own image is kept between frames (the
// judge's whole drawing is put back), so whatever a partial frame leaves
// behind piles up on screen and in the image as it does for a user.
#include "ChartTestFixture.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_IndicantInterface.h"
#include "TEVCLIENT_IndicantList.h"
#include "TEVCLIENT_IndicantSeries.h"
#include "TEVCLIENT_SpliterHelper.h"

#include <QDeadlineTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScreen>
#include <QtTest>
#include <cmath>
#include <limits>
#include <memory>

namespace {
const QString kCode = QStringLiteral("AG");
const QDateTime kDay(QDate(2024, 3, 5), QTime(10, 0));
const int kCandles = 160;
const int kFrames = 9;
// The chart fonts the sweep draws in, in pixels, and its frames and size steps per font.
const int kSmallestFont = 9;
const int kLargestFont = 20;
const int kSweepFrames = 4;
const int kSizeSteps = 10;

// The bounding box of the pixels where two pictures of one size differ.
QRect differing(const QImage& a, const QImage& b)
{
    QRect differ;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (rowA[x] != rowB[x])
                differ |= QRect(x, y, 1, 1);
        }
    }
    return differ;
}

QString rectText(const QRect& r)
{
    return QStringLiteral("(%1, %2) %3x%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

// The registry's indicators that stand alone (no series of another).
QList<TEVCLIENT_IndicantInterface*> topIndicators(const TEVCLIENT_GraphWidget* chart)
{
    QList<TEVCLIENT_IndicantInterface*> indicators;
    for (TEVCLIENT_IndicantInterface* item : chart->indicantList()->items()) {
        if (!item->parent())
            indicators << item;
    }
    return indicators;
}

// An indicator's series: its children, or itself for a single series.
QList<TEVCLIENT_IndicantInterface*> seriesOf(TEVCLIENT_IndicantInterface* indicator)
{
    QList<TEVCLIENT_IndicantInterface*> series = indicator->children();
    if (series.isEmpty())
        series << indicator;
    return series;
}

// One setup of the judge: the chart, its indicator and data, and its frames.
struct Setup
{
    TEVCLIENT_IndicantInterface* indicator = nullptr;
    int graphType = 0;
    int sizeIndex = 0;
    bool scrolled = false;
    bool pointer = false;
    bool sixDigits = false;
    QSize size;
    int frames = 0;
    // Between frames: a resize, a dock hidden and shown, the lower panes switched.
    bool disturb = false;
};

// The differential judge: a chart shown, its setups drawn whole, then quote
// frames, each compared with the whole picture.
struct Judge
{
    TEVCLIENT_DataManager* manager = nullptr;
    TEVCLIENT_GraphWidget* chart = nullptr;
    std::unique_ptr<ChartFixture::PaintRegions> paints;
    QList<TEVCLIENT_IndicantInterface*> indicators;
    QStringList failures;
    int partial = 0;
    int frames = 0;

    bool start(TEVCLIENT_DataManager* dataManager)
    {
        manager = dataManager;
        chart = manager->showWidget(kCode, ChartPeriod::M5);
        chart->show();
        if (!QTest::qWaitForWindowExposed(chart))
            return false;
        chart->stopWaitingTimer();  // its repaints would cover the quotes' own
        paints = std::make_unique<ChartFixture::PaintRegions>(chart);
        indicators = topIndicators(chart);
        return !indicators.isEmpty();
    }

    // Between frames: a resize, a dock hidden and shown, the lower panes switched.
    void disturb(int frame, const QSize& size)
    {
        if (frame == 3)
            chart->resize(size + QSize(-23, -37));
        else if (frame == 5)
            chart->resize(size + QSize(215, 0));
        else if (frame == 6)
            chart->resize(size - QSize(215, 0));
        else if (frame == 7)
            chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, false);
        else if (frame == 8)
            chart->splitter()->setItemVisible(
                TEVCLIENT_GraphWidget::IndicatorPane,
                !chart->splitter()->isItemVisible(TEVCLIENT_GraphWidget::IndicatorPane));
    }

    // The setup drawn whole, its history after the last setup's quotes
    // (`serial` orders them), then its frames; a frame that differs ends it.
    void run(const Setup& one, int serial)
    {
        TEVCLIENT_IndicantInterface* indicator = one.indicator;
        const QString name = QStringLiteral("%1, type %2, size %3, %4x%5, font %6 px%7%8%9%10")
                                 .arg(indicator->name())
                                 .arg(one.graphType)
                                 .arg(one.sizeIndex)
                                 .arg(one.size.width())
                                 .arg(one.size.height())
                                 .arg(chart->font().pixelSize())
                                 .arg(chart->font().italic() ? QStringLiteral(" italic") : QString())
                                 .arg(one.scrolled ? QStringLiteral(", scrolled back") : QString())
                                 .arg(one.pointer ? QStringLiteral(", pointer") : QString())
                                 .arg(one.sixDigits ? QStringLiteral(", six-digit prices") : QString());
        TEVCLIENT_DataAtom& cache = manager->product(kCode)->caches[ChartPeriod::M5];
        QList<QSharedPointer<tAtom>> atoms =
            ChartFixture::trendCandles(kCandles, kDay.addSecs(qint64(serial + 1) * 300 * 2 * kCandles), 300);
        if (one.sixDigits) {
            for (const QSharedPointer<tAtom>& atom : qAsConst(atoms)) {
                for (double* price : {&atom->firstPrice, &atom->lastPrice, &atom->maxPrice, &atom->minPrice})
                    *price *= 2548.0;
            }
        }
        cache.dataResponse(atoms);
        for (TEVCLIENT_IndicantInterface* other : qAsConst(indicators)) {
            if (other != indicator)
                chart->setIndicantVisible(other, false);
        }
        chart->setIndicantVisible(indicator, true);
        for (TEVCLIENT_IndicantInterface* item : chart->indicantList()->items())
            item->setFlag(TEVCLIENT_IndicantInterface::Selected, false);
        TEVCLIENT_IndicantInterface* series = indicator->children().isEmpty() ? indicator : indicator->children().last();
        series->setFlag(TEVCLIENT_IndicantInterface::Selected, true);
        chart->changeSize(one.sizeIndex - chart->sizeIndex());
        chart->setGraphType(TEVCLIENT_GraphWidget::GRAPH_TYPE(one.graphType));
        chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, true);
        chart->resize(one.size);
        chart->resetAnchor();
        if (one.scrolled) {
            // The candle ten before the newest in the pane's middle:
            // the newest in view at the small sizes, beyond it at the large.
            auto anchor = QSharedPointer<tScrollAnchor>::create();
            anchor->time = atoms.at(kCandles - 10)->time;
            anchor->x = 300;
            chart->setScrollAnchor(anchor);
        }
        chart->needUpdate(true);
        const int drawn = paints->count;
        QDeadlineTimer wait(10000);
        while ((paints->count <= drawn || chart->repaintPending()) && !wait.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
        ChartFixture::placeCursor(chart, one.pointer ? price.center() : QPoint(-50, -50));
        chart->needUpdate(false);
        QTRY_VERIFY(!chart->repaintPending());

        QRandomGenerator random{quint32(serial + 1)};
        LocalInstant time = atoms.last()->time;
        double last = atoms.last()->lastPrice;
        int dayVolume = atoms.last()->volume;
        for (int frame = 0; frame < one.frames; ++frame) {
            const QSize size = chart->size();
            if (one.disturb)
                disturb(frame, size);
            // One to three quotes, 20 s apart, drifting up.
            for (int q = 0; q <= frame % 3; ++q) {
                time = time.addSecs(20);
                last += (int(random.bounded(41)) - 12) / (one.sixDigits ? 1.0 : 100.0);
                dayVolume += 10 + int(random.bounded(200));
                ChartFixture::sendQuote(cache, kCode, time, last, dayVolume, chart);
            }
            // The frame's paint, waited for without a polling step.
            const int before = paints->count;
            QDeadlineTimer deadline(10000);
            while ((paints->count <= before || chart->repaintPending()) && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            QVERIFY2(paints->count > before && !chart->repaintPending(),
                     qPrintable(name + QStringLiteral(": frame %1 not painted").arg(frame)));
            QCoreApplication::sendPostedEvents();
            ++frames;
            if (paints->lastRegion != QRegion(chart->rect()))
                ++partial;
            const QImage shown =
                chart->screen()->grabWindow(chart->winId()).toImage().convertToFormat(QImage::Format_RGB32);
            // The whole picture, then the chart's own image back.
            const QImage kept = *chart->offscreenImage();
            chart->updateBuffer();
            const QImage whole = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const_cast<QImage&>(*chart->offscreenImage()) = kept;
            QCOMPARE(shown.size(), whole.size());
            if (shown != whole) {
                failures << QStringLiteral("%1: frame %2 differs in %3")
                                .arg(name)
                                .arg(frame)
                                .arg(rectText(differing(shown, whole)));
                break;
            }
        }
    }
};
}

class TestQuoteFrames : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ChartTestHome::configureApplication(); }

    void init()
    {
        QVERIFY(m_home.setUp());
        m_manager = m_home.manager();
    }

    void cleanup() { m_home.tearDown(); }

    // Every indicator of the registry, alone with its pane, on every chart
    // type and candle size, at ordinary and six-digit prices (whose axis
    // labels are drawn over the image), following the newest candle and
    // scrolled back, with the pointer on and off and the indicator's last
    // series selected;
    // between frames the chart is resized, widened and narrowed as by a dock
    // hidden and shown, and its lower panes switched. A trending feed: a new
    // high every few quotes, a new candle every fifteenth.
    void everyQuoteFrameIsTheWholePicture()
    {
        Judge judge;
        QVERIFY(judge.start(m_manager));
        int setup = 0;
        for (TEVCLIENT_IndicantInterface* indicator : qAsConst(judge.indicators)) {
            for (bool scrolled : {false, true}) {
                // Every type and every size, each size followed and scrolled back.
                Setup one;
                one.indicator = indicator;
                one.graphType = setup / 2 % 3;
                one.sizeIndex = (setup + setup / 6) % 6;
                one.scrolled = scrolled;
                one.pointer = setup % 4 < 2;
                // Every third setup at six-digit prices, whose price box
                // reaches left into the price pane.
                one.sixDigits = setup % 3 == 2;
                one.size = QSize(640, 430);
                one.frames = kFrames;
                one.disturb = true;
                ++setup;
                judge.run(one, setup);
                if (QTest::currentTestFailed())
                    return;
            }
        }
        QVERIFY2(judge.failures.isEmpty(), qPrintable(judge.failures.join(QLatin1Char('\n'))));
        // The frames that only quotes ask for are mostly partial.
        QVERIFY2(judge.partial * 3 >= judge.frames,
                 qPrintable(QStringLiteral("%1 of %2 frames partial").arg(judge.partial).arg(judge.frames)));
    }

    // The same judge at every chart font from the smallest to the largest,
    // upright and italic, each over a walk of sizes in small steps, growing
    // and then shrinking
    // (from a size of its own, so the fonts together spread over small and
    // large charts), the registry's indicators in turn, every other size at
    // six-digit prices, the pointer on the chart in some.
    void everyQuoteFrameAtEveryFontAndSize_data()
    {
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<QVector<QSize>>("sizes");
        for (int pixelSize = kSmallestFont; pixelSize <= kLargestFont; ++pixelSize) {
            const int k = pixelSize - kSmallestFont;
            const QSize base(480 + 53 * k, 300 + (97 * k) % 380);
            QVector<QSize> sizes;
            for (int step = 0; step < kSizeSteps; ++step) {
                const int d = step <= kSizeSteps / 2 ? step : kSizeSteps - step;
                sizes << base + QSize(d * 7 + (step > kSizeSteps / 2 ? 3 : 0), d * 5);
            }
            // Sizes where time labels met the panes' frame.
            sizes << QSize(616, 308) << QSize(764, 624);
            QTest::addRow("%d px", pixelSize) << pixelSize << sizes;
        }
    }

    void everyQuoteFrameAtEveryFontAndSize()
    {
        QFETCH(int, pixelSize);
        QFETCH(QVector<QSize>, sizes);
        Judge judge;
        QVERIFY(judge.start(m_manager));
        QFont font = judge.chart->font();
        font.setPixelSize(pixelSize);
        const int count = judge.indicators.size();
        for (int i = 0; i < sizes.size(); ++i) {
            // Every fourth size in the font's italic, whose letters lean past their advance.
            font.setItalic(i % 4 == 3);
            judge.chart->setFont(font);
            const int serial = (pixelSize - kSmallestFont) * sizes.size() + i;
            Setup one;
            one.indicator = judge.indicators.at(serial % count);
            one.graphType = serial % 3;
            one.sizeIndex = serial % 6;
            one.scrolled = serial % 5 == 4;
            one.pointer = serial % 3 == 0;
            one.sixDigits = i % 2 == 1;
            one.size = sizes.at(i);
            one.frames = kSweepFrames;
            judge.run(one, serial);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY2(judge.failures.isEmpty(), qPrintable(judge.failures.join(QLatin1Char('\n'))));
        QVERIFY2(judge.partial * 2 >= judge.frames,
                 qPrintable(QStringLiteral("%1 of %2 frames partial").arg(judge.partial).arg(judge.frames)));
    }

    // What the frame rests on: every indicator of the registry tells how far
    // back a quote moves its values, and no quote moves a value further
    // back, neither one in the newest candle nor one that begins a candle;
    // and none tells the whole window.
    void everyIndicatorTellsHowFarBackAQuoteReaches()
    {
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(kCode, ChartPeriod::M5);
        chart->resize(640, 430);
        TEVCLIENT_DataAtom& cache = m_manager->product(kCode)->caches[ChartPeriod::M5];
        // Fewer candles than the window holds: a new candle moves no other.
        QList<QSharedPointer<tAtom>> atoms = ChartFixture::trendCandles(100, kDay, 300);
        cache.dataResponse(atoms);
        const QList<TEVCLIENT_IndicantInterface*> indicators = topIndicators(chart);
        QVERIFY(!indicators.isEmpty());
        // The values of every series of an indicator, per visible candle.
        const auto values = [](TEVCLIENT_IndicantInterface* indicator) {
            const QList<TEVCLIENT_IndicantInterface*> series = seriesOf(indicator);
            QVector<QVector<double>> all;
            for (TEVCLIENT_IndicantInterface* item : series) {
                const auto* line = static_cast<TEVCLIENT_IDCDemo*>(item);
                QVector<double> one;
                for (int i = 0; i < line->count(); ++i)
                    one << (line->hasValue(i) ? line->value(i) : std::numeric_limits<double>::quiet_NaN());
                all << one;
            }
            return all;
        };
        LocalInstant time = atoms.last()->time;
        double last = atoms.last()->lastPrice;
        for (TEVCLIENT_IndicantInterface* indicator : indicators) {
            for (TEVCLIENT_IndicantInterface* other : indicators)
                chart->setIndicantVisible(other, other == indicator);
            const int reach = indicator->quoteReach(chart);
            QVERIFY2(reach >= 0 && reach < TEVCLIENT_IndicantInterface::kWholeWindow, qPrintable(indicator->name()));
            // A quote in the newest candle, then one that begins a candle.
            for (int secs : {20, 300}) {
                chart->updateBuffer();
                const QVector<QVector<double>> before = values(indicator);
                const int changed = chart->visibleAtoms().size() - 1;
                time = time.addSecs(secs);
                last += 0.37;
                QVERIFY(ChartFixture::sendQuote(cache, kCode, time, last, 1000 + secs));
                chart->updateBuffer();
                const QVector<QVector<double>> after = values(indicator);
                QCOMPARE(after.size(), before.size());
                QCOMPARE(chart->visibleAtoms().size(), changed + (secs == 300 ? 2 : 1));
                for (int s = 0; s < before.size(); ++s) {
                    for (int i = 0; i + reach < changed; ++i) {
                        const double a = before.at(s).at(i);
                        const double b = after.at(s).at(i);
                        QVERIFY2(a == b || (std::isnan(a) && std::isnan(b)),
                                 qPrintable(QStringLiteral("%1, series %2, a quote %3 s on: candle %4 of %5 moved "
                                                           "(reach %6)")
                                                .arg(indicator->name())
                                                .arg(s)
                                                .arg(secs)
                                                .arg(i)
                                                .arg(changed)
                                                .arg(reach)));
                    }
                }
            }
        }
    }

    // A quote frame computes the newest candle's values alone where an
    // indicator can: for every indicator of the registry, alone with its
    // pane, after each frame of a feed that climbs over the highs, falls
    // under the lows and begins candles, its values and rows equal those
    // of the whole computation, with fewer candles than the window holds
    // and with more.
    void everyIndicatorsQuoteFrameValuesAreTheWholeComputations()
    {
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(kCode, ChartPeriod::M5);
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        chart->stopWaitingTimer();
        chart->resize(640, 430);
        ChartFixture::PaintRegions paints(chart);
        TEVCLIENT_DataAtom& cache = m_manager->product(kCode)->caches[ChartPeriod::M5];
        const QList<TEVCLIENT_IndicantInterface*> indicators = topIndicators(chart);
        QVERIFY(!indicators.isEmpty());
        // Every series' values (NaN where none) and rows.
        const auto computed = [](TEVCLIENT_IndicantInterface* indicator) {
            const QList<TEVCLIENT_IndicantInterface*> series = seriesOf(indicator);
            QVector<QPair<double, int>> all;
            for (TEVCLIENT_IndicantInterface* item : series) {
                const auto* line = static_cast<TEVCLIENT_IDCDemo*>(item);
                for (int i = 0; i < line->count(); ++i)
                    all << qMakePair(line->hasValue(i) ? line->value(i) : std::numeric_limits<double>::quiet_NaN(),
                                     int(line->yPos(i)));
            }
            return all;
        };
        // Quote steps from the newest close: up past the highs, down under
        // the lows, back; a step of 0 begins a candle.
        const double steps[] = {0.9, 1.7, -0.4, 0, -3.1, -2.6, 0.8, 0, 2.2, 0.05, -0.05};
        int partial = 0;
        int frames = 0;
        int setup = 0;
        for (int count : {100, 400}) {
            for (TEVCLIENT_IndicantInterface* indicator : indicators) {
                // Each setup's history after the last setup's quotes.
                QList<QSharedPointer<tAtom>> atoms =
                    ChartFixture::trendCandles(count, kDay.addSecs(qint64(setup) * 300 * 2 * 400), 300);
                ++setup;
                cache.dataResponse(atoms);
                for (TEVCLIENT_IndicantInterface* other : indicators)
                    chart->setIndicantVisible(other, other == indicator);
                chart->needUpdate(true);
                QTRY_VERIFY(paints.count > 0 && !chart->repaintPending());
                LocalInstant time = atoms.last()->time;
                double last = atoms.last()->lastPrice;
                int dayVolume = atoms.last()->volume;
                for (double step : steps) {
                    time = time.addSecs(step == 0 ? 300 : 20);
                    last += step;
                    dayVolume += 150;
                    const int before = paints.count;
                    QVERIFY(ChartFixture::sendQuote(cache, kCode, time, last, dayVolume, chart));
                    // The frame at once, its paint waited for without a polling step.
                    chart->frameNow();
                    QDeadlineTimer deadline(10000);
                    while ((paints.count <= before || chart->repaintPending()) && !deadline.hasExpired())
                        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
                    QVERIFY(paints.count > before && !chart->repaintPending());
                    ++frames;
                    if (paints.lastRegion != QRegion(chart->rect()))
                        ++partial;
                    const QVector<QPair<double, int>> quoted = computed(indicator);
                    indicator->calculate(chart);
                    const QVector<QPair<double, int>> whole = computed(indicator);
                    QCOMPARE(quoted.size(), whole.size());
                    for (int i = 0; i < whole.size(); ++i) {
                        const double a = quoted.at(i).first;
                        const double b = whole.at(i).first;
                        QVERIFY2((a == b || (std::isnan(a) && std::isnan(b))) && quoted.at(i).second == whole.at(i).second,
                                 qPrintable(QStringLiteral("%1, %2 candles, a quote %3 on: value %4 is %5 at row %6, "
                                                           "whole %7 at row %8")
                                                .arg(indicator->name())
                                                .arg(count)
                                                .arg(step)
                                                .arg(i)
                                                .arg(a, 0, 'g', 17)
                                                .arg(quoted.at(i).second)
                                                .arg(b, 0, 'g', 17)
                                                .arg(whole.at(i).second)));
                    }
                }
            }
        }
        // The frames the quotes asked for were mostly drawn in part.
        QVERIFY2(partial * 2 >= frames, qPrintable(QStringLiteral("%1 of %2 frames partial").arg(partial).arg(frames)));
    }

    // A chart that shows nothing asks for no frames while quotes come, and
    // whatever shows it again, the screen then holds the whole picture of
    // its newest data. The chart is a page of a chart area, as in the
    // client: hidden and shown, covered by another page and brought back in
    // front.
    void aChartShownAgainShowsItsNewestData_data()
    {
        QTest::addColumn<QString>("how");
        for (const char* how : {"hidden", "covered"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }

    void aChartShownAgainShowsItsNewestData()
    {
        QFETCH(QString, how);
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(kCode, ChartPeriod::M5);
        chart->stopWaitingTimer();
        QMdiArea area;
        area.resize(700, 480);
        QMdiSubWindow* page = area.addSubWindow(chart);
        // The data manager deletes the chart: out of the area before the area goes.
        const auto giveBack = qScopeGuard([chart] { chart->setParent(nullptr); });
        auto* otherPage = new QWidget;
        otherPage->setAutoFillBackground(true);
        QMdiSubWindow* other = area.addSubWindow(otherPage);
        other->showMaximized();
        page->showMaximized();
        area.setActiveSubWindow(page);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        ChartFixture::PaintRegions paints(chart);
        TEVCLIENT_DataAtom& cache = m_manager->product(kCode)->caches[ChartPeriod::M5];
        QList<QSharedPointer<tAtom>> atoms = ChartFixture::trendCandles(kCandles, kDay, 300);
        cache.dataResponse(atoms);
        chart->needUpdate(true);
        QTRY_VERIFY(paints.count > 0 && !chart->repaintPending());

        LocalInstant time = atoms.last()->time;
        double last = atoms.last()->lastPrice;
        int dayVolume = atoms.last()->volume;
        const auto quote = [&] {
            time = time.addSecs(20);
            last += 0.4;  // a new high each time
            dayVolume += 50;
            ChartFixture::sendQuote(cache, kCode, time, last, dayVolume, chart);
        };
        if (how == QLatin1String("hidden"))
            chart->hide();
        else
            area.setActiveSubWindow(other);
        QCoreApplication::processEvents();
        // The first quote's frame finds the chart showing nothing; the
        // quotes after it ask for none.
        quote();
        QTRY_VERIFY(!chart->repaintPending());
        QCoreApplication::processEvents();
        const int paintsUnseen = paints.count;
        for (int i = 0; i < 5; ++i) {
            quote();
            QVERIFY2(!chart->repaintPending(),
                     qPrintable(QStringLiteral("quote %1 asked for a frame").arg(i)));
            QCoreApplication::processEvents();
        }
        QCOMPARE(paints.count, paintsUnseen);

        if (how == QLatin1String("hidden"))
            chart->show();
        else
            area.setActiveSubWindow(page);
        QTRY_VERIFY(paints.count > paintsUnseen && !chart->repaintPending());
        QCoreApplication::sendPostedEvents();
        const QPoint at = chart->mapTo(&area, QPoint(0, 0));
        const QImage shown = area.screen()
                                 ->grabWindow(area.winId(), at.x(), at.y(), chart->width(), chart->height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        chart->updateBuffer();
        const QImage whole = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), whole.size());
        QVERIFY2(shown == whole, qPrintable(QStringLiteral("differs in ") + rectText(differing(shown, whole))));
    }

private:
    ChartTestHome m_home;
    TEVCLIENT_DataManager* m_manager = nullptr;
};

QTEST_MAIN(TestQuoteFrames)
#include "tst_quoteframes.moc"
