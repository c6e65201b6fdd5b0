// The quote board under a burst of quotes: 1 000 quotes per second over 40
// commodities, delivered to the main window as the price link delivers them
// (queued, in groups of ten every 10 ms), with the board visible. Prints the
// GUI thread's time per quote and how often the board repaints: at most once
// per pass of the event loop, not once per quote. Then the same feed again
// with the board hidden (as behind a chart), and the board shown again.
// All of it twice: with four-digit prices (near 4 000.00) and with six-digit
// ones (near 254 800.00, as copper by the 5 tonnes).
//
// Last, a fixed run for instruction counts, which stay the same under load:
// passes of ten quotes, each pass painted before the next, with no timer.
// Count it alone with
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*feedFixedPasses*' bench_quoteboard --fixed --six
// (--fixed skips the timed feeds; --four or --six keeps one price level).
#include "BenchThreadCpu.h"
#include "ClientGlobals.h"
#include "ClientLook.h"
#include "QOrvoClient_LayoutHelper.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_MerpLastPriceDockWidget.h"
#include "TEVCLIENT_DataManager.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

constexpr int kCommodities = 40;
constexpr int kQuotesPerSecond = 1000;
constexpr int kTickMs = 10;
constexpr int kSeconds = 3;
constexpr int kFixedPasses = 300;

// Counts paint events of the watched widget, in total and per event-loop pass.
class PaintCounter : public QObject
{
public:
    int total = 0;
    int inPass = 0;
    int maxPerPass = 0;
    int passesWithPaint = 0;
    void reset()
    {
        total = 0;
        inPass = 0;
        maxPerPass = 0;
        passesWithPaint = 0;
    }
    void passEnded()
    {
        if (inPass > 0)
            ++passesWithPaint;
        maxPerPass = qMax(maxPerPass, inPass);
        inPass = 0;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++total;
            ++inPass;
        }
        return QObject::eventFilter(watched, event);
    }
};

// One price level of the feed: every quote moves around its commodity's
// base price by whole steps, 41 prices in all, as a busy market does.
struct PriceLevel
{
    const char* name;
    float base;
    float step;
};

// Every quote is a record of its own, as the price link makes them.
std::vector<QSharedPointer<tPriceData>> makeQuotes(const QStringList& codes, const PriceLevel& level, int count)
{
    std::vector<QSharedPointer<tPriceData>> quotes;
    quotes.reserve(size_t(count));
    const float base = level.base;
    for (int i = 0; i < count; ++i) {
        auto q = QSharedPointer<tPriceData>::create();
        q->code = codes.at(i % codes.size());
        q->lastPrice = base + (float((i * 7919) % 41) - 20.0f) * level.step;
        q->highPrice = base + 30.0f * level.step;
        q->lowPrice = base - 30.0f * level.step;
        q->openPrice = base + level.step;
        q->preClosePrice = base - level.step;
        q->volume = 100 + i;
        q->turnover = q->lastPrice * float(q->volume);
        q->askPrice1 = q->lastPrice + level.step;
        q->bidPrice1 = q->lastPrice - level.step;
        q->time = LocalInstant::fromDateTime(QDateTime(QDate(2024, 6, 3), QTime(9, 0).addSecs(i / kQuotesPerSecond)));
        quotes.push_back(q);
    }
    return quotes;
}

// Passes of ten quotes, each followed by one pass of the event loop, which
// refreshes the order book and lets the board repaint. No timer and no
// waiting: the same work at every run, for instruction counts. Returns the
// wall seconds.
Q_NEVER_INLINE double feedFixedPasses(QApplication& app, QOrvoClient_MainWindow* window,
                                       const std::vector<QSharedPointer<tPriceData>>& quotes, int first)
{
    constexpr int kPerPass = kQuotesPerSecond * kTickMs / 1000;
    QElapsedTimer wall;
    wall.start();
    size_t next = size_t(first);
    for (int pass = 0; pass < kFixedPasses; ++pass) {
        for (int k = 0; k < kPerPass; ++k)
            window->applyQuote(quotes[next++ % quotes.size()]);
        app.processEvents();
    }
    return wall.nsecsElapsed() / 1e9;
}

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ClientLook::apply(app);
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    g_dataManager = TEVCLIENT_DataManager::initGlobalDM(7);

    auto* window = new QOrvoClient_MainWindow(nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // Hidden while its start-up timer fires, so no login window opens.
    window->hide();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 20)
        app.processEvents(QEventLoop::AllEvents, 5);
    window->resize(1400, 900);
    window->show();

    auto* board = static_cast<QOrvoClient_MerpLastPriceDockWidget*>(
        window->m_layout.widget(QOrvoClient_LayoutHelper::kQuoteBoard));
    QTableWidget* table = board->boardTable();

    QStringList codes{"kmAg100", "kmAg500a", "kmAg1000", "kmAg2000", "kmAg5000", "Cu100KG", "Cu1T", "Cu5T"};
    for (int i = codes.size(); i < kCommodities; ++i)
        codes << QStringLiteral("X%1").arg(i, 2, 10, QLatin1Char('0'));
    for (const QString& code : codes) {
        tMerpInfo m;
        m.mpcode = code;
        m.mpname = QStringLiteral("商品") + code;
        m.mppicstep = 0.01;
        g_merpMap.insert(code, m);
    }
    window->m_userId = 7;

    const QStringList arguments = app.arguments();
    const bool fixedOnly = arguments.contains(QStringLiteral("--fixed"));
    const PriceLevel levels[] = {{"four-digit prices (near 4 000.00)", 4000.0f, 1.0f},
                                 {"six-digit prices (near 254 800.00)", 254800.0f, 1.37f}};
    const int total = kQuotesPerSecond * kSeconds;

    PaintCounter paints;
    table->viewport()->installEventFilter(&paints);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &paints,
                     [&paints] { paints.passEnded(); });

    std::vector<QSharedPointer<tPriceData>> quotes;
    qint64 handlerNs = 0;
    int delivered = 0;
    int next = kCommodities;
    QTimer feed;
    feed.setTimerType(Qt::PreciseTimer);
    QObject::connect(&feed, &QTimer::timeout, window, [&] {
        // One tick's quotes wait in the queue together, as a burst from the link does.
        for (int k = 0; k < kQuotesPerSecond * kTickMs / 1000 && next < int(quotes.size()); ++k) {
            QSharedPointer<tPriceData> q = quotes[size_t(next++)];
            QMetaObject::invokeMethod(window, [&, q] {
                QElapsedTimer t;
                t.start();
                window->applyQuote(q);
                handlerNs += t.nsecsElapsed();
                ++delivered;
            }, Qt::QueuedConnection);
        }
        if (next >= int(quotes.size()))
            feed.stop();
    });

    // Feeds every quote once; returns the wall seconds and the GUI thread's CPU seconds.
    const auto runFeed = [&](double* seconds, double* cpu) {
        handlerNs = 0;
        delivered = 0;
        next = kCommodities;
        const qint64 cpuStart = threadCpuNs();
        QElapsedTimer wall;
        wall.start();
        feed.start(kTickMs);
        while (delivered < total)
            app.processEvents(QEventLoop::WaitForMoreEvents);
        // Let the last repaint happen.
        QElapsedTimer tail;
        tail.start();
        while (tail.elapsed() < 50)
            app.processEvents(QEventLoop::AllEvents, 10);
        *seconds = wall.nsecsElapsed() / 1e9;
        *cpu = (threadCpuNs() - cpuStart) / 1e9;
    };

    int status = 0;
    for (const PriceLevel& level : levels) {
        if (arguments.contains(QStringLiteral("--six")) && level.base < 100000.0f)
            continue;
        if (arguments.contains(QStringLiteral("--four")) && level.base >= 100000.0f)
            continue;
        quotes = makeQuotes(codes, level, total + kCommodities);
        // The rows come (or take this level's prices) before the feed starts.
        for (int i = 0; i < kCommodities; ++i)
            window->applyQuote(quotes[size_t(i)]);
        app.processEvents();
        if (table->rowCount() != kCommodities) {
            std::printf("board has %d rows, expected %d\n", table->rowCount(), kCommodities);
            return 1;
        }
        std::printf("bench_quoteboard, %s:\n", level.name);

        if (!fixedOnly) {
            paints.reset();
            double seconds = 0;
            double cpu = 0;
            runFeed(&seconds, &cpu);
            std::printf("  %d quotes over %d commodities in %.2f s (%d per second offered)\n", delivered,
                        kCommodities, seconds, kQuotesPerSecond);
            std::printf("  GUI thread per quote (store + news + board + order book): %.1f us\n",
                        handlerNs / 1e3 / delivered);
            std::printf("  GUI thread busy, including painting: %.1f %% (%.1f us per quote)\n", 100.0 * cpu / seconds,
                        cpu * 1e6 / delivered);
            std::printf("  board repaints: %d (%.3f per quote), passes with a repaint: %d, most in one pass: %d\n",
                        paints.total, double(paints.total) / delivered, paints.passesWithPaint, paints.maxPerPass);
            if (paints.maxPerPass > 1)
                status = 2;

            // The board hidden, as when a chart is in front: it keeps numbers only.
            board->hide();
            const int paintsBefore = paints.total;
            runFeed(&seconds, &cpu);
            std::printf("  board hidden: GUI thread per quote %.1f us, busy %.1f %% (%.1f us per quote), board "
                        "repaints %d\n",
                        handlerNs / 1e3 / delivered, 100.0 * cpu / seconds, cpu * 1e6 / delivered,
                        paints.total - paintsBefore);
            QElapsedTimer catchUp;
            catchUp.start();
            board->show();
            app.processEvents();
            std::printf("  shown again: rows written and painted in %.2f ms\n", catchUp.nsecsElapsed() / 1e6);
        }

        // The fixed passes never block, so the paints of one pass are counted here.
        paints.reset();
        const qint64 cpuStart = threadCpuNs();
        const double seconds = feedFixedPasses(app, window, quotes, kCommodities);
        const double cpu = (threadCpuNs() - cpuStart) / 1e9;
        std::printf("  fixed passes: %d passes of %d quotes, each painted: %.1f us per pass (CPU %.1f us), board "
                    "repaints %d\n",
                    kFixedPasses, kQuotesPerSecond * kTickMs / 1000, seconds * 1e6 / kFixedPasses,
                    cpu * 1e6 / kFixedPasses, paints.total);
    }

    delete window;
    TEVCLIENT_DataManager::deleteGlobalDM();
    g_dataManager = nullptr;
    return status;
}
