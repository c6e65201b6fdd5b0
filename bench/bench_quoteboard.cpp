// The quote board under a burst of quotes: 1 000 quotes per second over 40
// commodities, delivered to the main window as the price link delivers them
// (queued, in groups of ten every 10 ms), with the board visible. Prints the
// GUI thread's time per quote and how often the board repaints: at most once
// per pass of the event loop, not once per quote. Then the same feed again
// with the board hidden (as behind a chart), and the board shown again.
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

// Counts paint events of the watched widget, in total and per event-loop pass.
class PaintCounter : public QObject
{
public:
    int total = 0;
    int inPass = 0;
    int maxPerPass = 0;
    int passesWithPaint = 0;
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

    // Every quote is a record of its own, as the price link makes them.
    const int total = kQuotesPerSecond * kSeconds;
    std::vector<QSharedPointer<tPriceData>> quotes;
    quotes.reserve(size_t(total + kCommodities));
    for (int i = 0; i < total + kCommodities; ++i) {
        auto q = QSharedPointer<tPriceData>::create();
        q->code = codes.at(i % kCommodities);
        q->lastPrice = 4000.0f + float((i * 7919) % 41) - 20.0f;
        q->highPrice = 4030.0f;
        q->lowPrice = 3970.0f;
        q->openPrice = 4001.0f;
        q->preClosePrice = 3999.0f;
        q->volume = 100 + i;
        q->turnover = q->lastPrice * float(q->volume);
        q->askPrice1 = q->lastPrice + 1;
        q->bidPrice1 = q->lastPrice - 1;
        q->time = LocalInstant::fromDateTime(QDateTime(QDate(2024, 6, 3), QTime(9, 0).addSecs(i / kQuotesPerSecond)));
        quotes.push_back(q);
    }
    for (int i = 0; i < kCommodities; ++i)
        window->applyQuote(quotes[size_t(i)]);
    app.processEvents();
    if (table->rowCount() != kCommodities) {
        std::printf("board has %d rows, expected %d\n", table->rowCount(), kCommodities);
        return 1;
    }

    PaintCounter paints;
    table->viewport()->installEventFilter(&paints);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &paints,
                     [&paints] { paints.passEnded(); });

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

    double seconds = 0;
    double cpu = 0;
    runFeed(&seconds, &cpu);
    std::printf("bench_quoteboard: %d quotes over %d commodities in %.2f s (%d per second offered)\n", delivered,
                kCommodities, seconds, kQuotesPerSecond);
    std::printf("  GUI thread per quote (store + news + board + order book): %.1f us\n",
                handlerNs / 1e3 / delivered);
    std::printf("  GUI thread busy, including painting: %.1f %% (%.1f us per quote)\n", 100.0 * cpu / seconds,
                cpu * 1e6 / delivered);
    std::printf("  board repaints: %d (%.3f per quote), passes with a repaint: %d, most in one pass: %d\n",
                paints.total, double(paints.total) / delivered, paints.passesWithPaint, paints.maxPerPass);

    // The board hidden, as when a chart is in front: it keeps numbers only.
    board->hide();
    const int paintsBefore = paints.total;
    runFeed(&seconds, &cpu);
    std::printf("  board hidden: GUI thread per quote %.1f us, busy %.1f %% (%.1f us per quote), board repaints %d\n",
                handlerNs / 1e3 / delivered, 100.0 * cpu / seconds, cpu * 1e6 / delivered,
                paints.total - paintsBefore);
    QElapsedTimer catchUp;
    catchUp.start();
    board->show();
    app.processEvents();
    std::printf("  shown again: rows written and painted in %.2f ms\n", catchUp.nsecsElapsed() / 1e6);

    delete window;
    TEVCLIENT_DataManager::deleteGlobalDM();
    g_dataManager = nullptr;
    return paints.maxPerPass <= 1 ? 0 : 2;
}
