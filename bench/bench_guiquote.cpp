// The client's GUI thread under a fast market: the main window logs in to the
// simulated centre (running in a thread of its own, so its work is not
// counted), four charts are open, and the centre streams about 500 quotes a
// second over its 8 commodities through the real price link, each quote in a
// packet of its own as a busy exchange sends them ("--together": a step's 8
// quotes in one write). Measured twice: with the price link handing each
// arrival to its parser at once, and handing over once a frame as it ships.
// Prints the GUI thread's CPU time per quote, its share of a core and its
// wake-ups, the price link thread's share of a core and its wake-ups, and
// how often each view repaints; then opens a fifth chart and
// prints the resident memory (run it on X11 to see what the platform loads:
// QT_QPA_PLATFORM=xcb, with and without QT_XCB_GL_INTEGRATION=none).
//
// "--commodities N" lists N commodities (the standard 8, then generated
// ones). "--fixed" skips the timed runs for a fixed run, for instruction
// counts, which stay the same under load: the account holds six positions
// and an order (seedAccount), the centre falls quiet, and passes
// of quotes made from the latest ones (every commodity in turn, each price
// moving and each volume growing) go through a price link's signals as
// decoded, each pass painted before the next, with no timer. Count it alone
// with
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*feedFixedPasses*'
//     bench_guiquote --fixed --commodities 200
// (the inclusive cost of deliverPass is the dispatch without painting).
#include "BenchThreadCpu.h"
#include "ClientGlobals.h"
#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_PriceInterface.h"
#include "SimulatedCentre.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_GraphWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kQuoteIntervalMs = 16; // 8 commodities a step: about 500 quotes a second
constexpr int kCharts = 4;
constexpr int kSeconds = 5;
// The fixed run: a frame's quotes at 5 000 a second, per pass.
constexpr int kFixedPasses = 60;
constexpr int kFixedPerPass = 80;

// Counts paint events per painted class (a table's viewport counts for its
// table's dock).
class PaintCounter : public QObject
{
public:
    QMap<QString, int> counts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++counts[nameOf(watched)];
        return QObject::eventFilter(watched, event);
    }

private:
    static QString nameOf(QObject* object)
    {
        for (QObject* o = object; o; o = o->parent()) {
            const QString name = QString::fromLatin1(o->metaObject()->className());
            if (name.startsWith(QLatin1String("QOrvoClient_")) || name.startsWith(QLatin1String("TEVCLIENT_")))
                return name;
        }
        return QString::fromLatin1(object->metaObject()->className());
    }
};

// Resident memory of the process in MiB, from /proc.
double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0.0;
}

// Runs the event loop, sleeping while it has nothing to do (so the GUI
// thread's time is the client's alone), until `done` holds or the time is up.
template <typename F>
bool waitFor(F done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    QTimer wake;
    wake.start(10);
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// For the fixed run, the demo account holds a bought and a sold position in
// each of the first three commodities and an open order far below the
// market, so the position and order lists have rows to follow.
void seedAccount(CentreBook& book)
{
    const CentreBook::User* demo = book.userByName(QStringLiteral("demo"));
    CentreBook::User* user = demo ? book.user(demo->uid) : nullptr;
    if (!user)
        return;
    for (int i = 0; i < 3 && i < book.commodities().size(); ++i) {
        const CentreBook::Commodity& c = book.commodities().at(i);
        for (bool isBuy : {true, false}) {
            CentreBook::Position p;
            p.id = 900001 + 2 * i + (isBuy ? 0 : 1);
            p.isBuy = isBuy;
            p.code = c.code;
            p.price = c.basePrice;
            p.lots = 1 + i;
            p.time = QStringLiteral("2024-06-03 09:30:00");
            user->positions << p;
        }
    }
    CentreBook::Order order;
    order.id = 700001;
    order.user = user->uid;
    order.code = book.commodities().value(0).code;
    order.lots = 1;
    order.price = book.commodities().value(0).basePrice / 2;
    order.time = QStringLiteral("2024-06-03 09:31:00");
    user->orders << order;
}

// One quote as the price link decodes it: the record for the main window
// and the chart's record.
struct FixedQuote
{
    QSharedPointer<tPriceData> quote;
    QSharedPointer<tNewData> chart;
};

// Every commodity in turn, starting from its latest quote: the price moves
// within 20 steps of it and the volume grows by one lot a quote.
std::vector<FixedQuote> makeFixedQuotes(int count)
{
    std::vector<FixedQuote> quotes;
    quotes.reserve(size_t(count));
    const QStringList codes = g_priceMap.keys();
    for (int i = 0; i < count; ++i) {
        const tPriceData& latest = *g_priceMap.value(codes.at(i % codes.size()));
        auto q = QSharedPointer<tPriceData>::create(latest);
        const float step = float(g_merpMap.value(latest.code).mppicstep);
        q->lastPrice = latest.lastPrice + (float((i * 7919) % 41) - 20.0f) * step;
        q->volume = latest.volume + 1 + i / codes.size();
        q->flags = 0;
        auto c = QSharedPointer<tNewData>::create();
        c->code = q->code;
        c->volume = q->volume;
        c->time = q->time;
        c->price = double(q->lastPrice);
        c->average = double(q->turnover) / double(qMax(1, q->volume));
        quotes.push_back({q, c});
    }
    return quotes;
}

// One pass's quotes through the link's signals, as its hand-over emits them,
// ended as the hand-over ends: the charts whose frames fall due draw them.
Q_NEVER_INLINE void deliverPass(QOrvoClient_PriceInterface* link, const std::vector<FixedQuote>& quotes, size_t first)
{
    for (size_t k = first; k < first + kFixedPerPass; ++k) {
        emit link->signal_PriceData(quotes[k].quote);
        emit link->signal_toGraphData(quotes[k].chart);
    }
    if (TEVCLIENT_DataManager* charts = TEVCLIENT_DataManager::instance())
        charts->endOfQuoteTurn();
}

// The passes, each followed by one pass of the event loop (the views' frame).
Q_NEVER_INLINE void feedFixedPasses(QApplication& app, QOrvoClient_PriceInterface* link,
                                    const std::vector<FixedQuote>& quotes)
{
    for (int pass = 0; pass < kFixedPasses; ++pass) {
        deliverPass(link, quotes, size_t(pass) * kFixedPerPass);
        app.processEvents();
    }
}

}

int main(int argc, char** argv)
{
    bool together = false;
    bool fixedOnly = false;
    int commodities = CentreBook::kStandardCommodities;
    for (int i = 1; i < argc; ++i) {
        together = together || std::strcmp(argv[i], "--together") == 0;
        fixedOnly = fixedOnly || std::strcmp(argv[i], "--fixed") == 0;
        if (std::strcmp(argv[i], "--commodities") == 0 && i + 1 < argc)
            commodities = qMax(1, std::atoi(argv[++i]));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});

    // Every commodity moves once an interval: the same quotes a second
    // whatever the number of commodities.
    const double intervalMs = double(kQuoteIntervalMs) * commodities / CentreBook::kStandardCommodities;

    // The centre lives in its own thread.
    QThread centreThread;
    centreThread.start();
    QObject centreHome;
    centreHome.moveToThread(&centreThread);
    SimulatedCentre* centre = nullptr;
    bool started = false;
    QMetaObject::invokeMethod(&centreHome, [&] {
        centre = new SimulatedCentre(commodities);
        if (fixedOnly)
            seedAccount(centre->book());
        SimulatedCentre::Ports ports;
        started = centre->start(ports) && centre->writeServerList();
        centre->setBusyFeed(!together);
        centre->setQuoteInterval(intervalMs);
    }, Qt::BlockingQueuedConnection);
    if (!started) {
        std::printf("bench_guiquote: the centre did not start\n");
        return 1;
    }

    g_dataManager = TEVCLIENT_DataManager::initGlobalDM(7);
    auto* window = new QOrvoClient_MainWindow(nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // Hidden while its start-up timer fires, so no login window opens.
    window->hide();
    waitFor([] { return false; }, 20);
    window->resize(1400, 900);
    window->show();
    window->StartLogin(QStringLiteral("demo"), QStringLiteral("123456"), QStringLiteral("127.0.0.1"),
                       centre->tradePort(), QStringLiteral("127.0.0.1"), centre->graphPort(),
                       QStringLiteral("127.0.0.1"), centre->pricePort());
    if (!waitFor([&] { return window->m_online && g_priceMap.size() == g_merpMap.size() && !g_merpMap.isEmpty(); },
                 15000)) {
        std::printf("bench_guiquote: no login or no quotes\n");
        return 1;
    }

    const QStringList codes = g_merpMap.keys();
    for (int i = 0; i < kCharts && i < codes.size(); ++i)
        g_graphMdiArea->slot_newGraphWindow(codes.at(i));
    // Let the charts get their history.
    waitFor([] { return false; }, 2000);

    // The price link's thread, by the name Qt gives it (its class name,
    // cut to the kernel's fifteen characters). The quotes themselves are
    // emitted in the GUI thread, so they cannot name it.
    QOrvoClient_PriceInterface* link = window->m_priceInterface;
    if (!waitFor([&] { return !g_priceMap.isEmpty(); }, 5000)) {
        std::printf("bench_guiquote: no quotes on the price link\n");
        return 1;
    }
    const BenchThread linkThread = BenchThread::named("QOrvoClient_Pri");
    if (linkThread.tid == 0) {
        std::printf("bench_guiquote: the price link's thread has no known name\n");
        return 1;
    }
    const BenchThread guiThread = BenchThread::current();

    if (fixedOnly) {
        // The centre falls quiet, and the fixed quotes come from a link of
        // their own that never connects, standing in for the real one: what
        // the real link still brings (quotes on their way, the state it
        // restates when it connects again) reaches neither the main window
        // nor the charts.
        QMetaObject::invokeMethod(&centreHome, [&] { centre->setQuoteInterval(0); }, Qt::BlockingQueuedConnection);
        QObject::disconnect(link, SIGNAL(signal_toGraphData(QSharedPointer<tNewData>)), nullptr, nullptr);
        auto* fixedLink = new QOrvoClient_PriceInterface(nullptr);
        window->m_priceInterface = fixedLink;
        waitFor([] { return false; }, 500);
        const std::vector<FixedQuote> quotes = makeFixedQuotes(kFixedPasses * kFixedPerPass);
        const qint64 cpuStart = guiThread.cpuNs();
        feedFixedPasses(app, fixedLink, quotes);
        const double cpu = (guiThread.cpuNs() - cpuStart) / 1e9;
        window->m_priceInterface = link;
        delete fixedLink;
        std::printf("bench_guiquote --fixed: %d commodities, %d positions, %d orders, %d charts open, a chart in "
                    "front: %d passes of %d quotes, each painted: CPU %.2f us per quote\n",
                    g_merpMap.size(), g_positionList.size(), g_orderList.size(), kCharts, kFixedPasses,
                    kFixedPerPass, cpu * 1e6 / quotes.size());
    }
    if (!fixedOnly)
        std::printf("bench_guiquote: %s feed, about %.0f quotes a second, %d charts open\n",
                    together ? "together (a step's quotes in one write)" : "busy (a quote a packet)",
                    1000 * g_merpMap.size() / intervalMs, kCharts);
    int quotes = 0;
    QObject::connect(window, &QOrvoClient_MainWindow::signal_UpdatePriceData, window, [&quotes] { ++quotes; });
    for (int handOverMs : {0, QOrvoClient_PriceInterface::kFrameMs}) {
        if (fixedOnly)
            break;
        link->setHandOverInterval(handOverMs);
        waitFor([] { return false; }, 500);

        PaintCounter paints;
        app.installEventFilter(&paints);
        quotes = 0;
        const qint64 cpuStart = guiThread.cpuNs();
        const qint64 wakeStart = guiThread.wakeUps();
        const qint64 linkCpuStart = linkThread.cpuNs();
        const qint64 linkWakeStart = linkThread.wakeUps();
        QElapsedTimer wall;
        wall.start();
        {
            QEventLoop loop;
            QTimer::singleShot(kSeconds * 1000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        const double seconds = wall.nsecsElapsed() / 1e9;
        const double cpu = (guiThread.cpuNs() - cpuStart) / 1e9;
        const double linkCpu = (linkThread.cpuNs() - linkCpuStart) / 1e9;
        app.removeEventFilter(&paints);

        std::printf(handOverMs ? "  price link hands over once a frame (%d ms):\n"
                               : "  price link hands each arrival over at once (%d ms):\n",
                    handOverMs);
        std::printf("    %d quotes in %.2f s (%.0f per second)\n", quotes, seconds, quotes / seconds);
        std::printf("    GUI thread per quote, everything included: %.1f us\n", quotes ? cpu * 1e6 / quotes : 0.0);
        std::printf("    GUI thread busy: %.1f %% of a core, woken %.0f times a second\n", 100.0 * cpu / seconds,
                    (guiThread.wakeUps() - wakeStart) / seconds);
        std::printf("    price link thread busy: %.2f %% of a core, woken %.0f times a second\n",
                    100.0 * linkCpu / seconds, (linkThread.wakeUps() - linkWakeStart) / seconds);
        std::printf("    repaints per second, by view:");
        for (auto it = paints.counts.cbegin(); it != paints.counts.cend(); ++it)
            std::printf(" %s %.0f;", qPrintable(it.key()), it.value() / seconds);
        std::printf("\n");
    }

    if (!fixedOnly && codes.size() > kCharts) {
        g_graphMdiArea->slot_newGraphWindow(codes.at(kCharts));
        waitFor([] { return false; }, 2000);
    }
    if (!fixedOnly)
        std::printf("  resident with %d charts on %s (GL integration \"%s\"): %.0f MiB\n", kCharts + 1,
                    qPrintable(QGuiApplication::platformName()), qgetenv("QT_XCB_GL_INTEGRATION").constData(),
                    residentMiB());

    delete window;
    TEVCLIENT_DataManager::deleteGlobalDM();
    g_dataManager = nullptr;
    QMetaObject::invokeMethod(&centreHome, [&] { delete centre; }, Qt::BlockingQueuedConnection);
    centreThread.quit();
    centreThread.wait();
    return 0;
}
