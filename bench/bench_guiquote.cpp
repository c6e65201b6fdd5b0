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
#include <cstring>

namespace {

constexpr int kQuoteIntervalMs = 16; // 8 commodities a step: about 500 quotes a second
constexpr int kCharts = 4;
constexpr int kSeconds = 5;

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

}

int main(int argc, char** argv)
{
    bool together = false;
    for (int i = 1; i < argc; ++i)
        together = together || std::strcmp(argv[i], "--together") == 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});

    // The centre lives in its own thread.
    QThread centreThread;
    centreThread.start();
    QObject centreHome;
    centreHome.moveToThread(&centreThread);
    SimulatedCentre* centre = nullptr;
    bool started = false;
    QMetaObject::invokeMethod(&centreHome, [&] {
        centre = new SimulatedCentre;
        SimulatedCentre::Ports ports;
        started = centre->start(ports) && centre->writeServerList();
        centre->setBusyFeed(!together);
        centre->setQuoteInterval(kQuoteIntervalMs);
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

    std::printf("bench_guiquote: %s feed, about %d quotes a second, %d charts open\n",
                together ? "together (a step's quotes in one write)" : "busy (a quote a packet)",
                1000 * g_merpMap.size() / kQuoteIntervalMs, kCharts);
    int quotes = 0;
    QObject::connect(window, &QOrvoClient_MainWindow::signal_UpdatePriceData, window, [&quotes] { ++quotes; });
    for (int handOverMs : {0, QOrvoClient_PriceInterface::kFrameMs}) {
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

    if (codes.size() > kCharts) {
        g_graphMdiArea->slot_newGraphWindow(codes.at(kCharts));
        waitFor([] { return false; }, 2000);
    }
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
