// The price link against the test price server: subscription, quotes into the
// latest-price map and the charts, quotes handed over once a frame,
// reconnects and unreadable records.
#include "ClientGlobals.h"
#include "LinkTestSupport.h"
#include "ClientTestHome.h"
#include "LiveWidgets.h"
#include "ModalAnswerer.h"
#include "PriceRecordWriter.h"
#include "QOrvoClient_LoginWindow.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_PriceInterface.h"
#include "TestPriceServer.h"

#include <QPointer>
#include <QtTest>


namespace {

constexpr quint64 kSeconds = 1700000000ull;

// Exposes the receiver count of the link's signals.
class WiringProbe : public QOrvoClient_PriceInterface
{
public:
    WiringProbe() : QOrvoClient_PriceInterface(nullptr) {}
    using QObject::receivers;
};

int directionOf(const tPriceData& quote)
{
    return PriceDirection::of(quote.flags);
}

// What reaches the main window, in order: "quote:<last price>" for each
// quote it takes, "pass" where the event-loop pass that took quotes ends (a
// call queued by the first quote of a pass runs in the next pass, behind
// everything already posted), and "down" when the link reports a drop.
class WindowLog : public QObject
{
public:
    WindowLog(QOrvoClient_MainWindow* window, QOrvoClient_PriceInterface* link, const QString& code)
    {
        connect(window, &QOrvoClient_MainWindow::signal_UpdatePriceData, this, [this, code] {
            events << QStringLiteral("quote:%1").arg(double(g_priceMap.value(code)->lastPrice));
            if (m_passOpen)
                return;
            m_passOpen = true;
            QMetaObject::invokeMethod(this, [this] {
                m_passOpen = false;
                events << QStringLiteral("pass");
            }, Qt::QueuedConnection);
        });
        connect(link, &KQ_LongLinkInterface::signal_NetStateChanged, this, [this](int state) {
            if (state == 0)
                events << QStringLiteral("down");
        });
    }
    QStringList withoutPasses() const
    {
        QStringList list = events;
        list.removeAll(QStringLiteral("pass"));
        return list;
    }

    QStringList events;

private:
    bool m_passOpen = false;
};

// A hand-off interval no test outlives: quotes it holds go over only when
// something other than its end demands it.
constexpr int kEndlessFrameMs = 3600 * 1000;
// A frame long enough that a few packets the test sends right after a
// hand-off surely land inside it, even on a loaded machine.
constexpr int kSlowFrameMs = 1000;

}

class TestPriceLink : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
        // The main window opens the login window, which reports the missing server list.
        new ModalAnswerer(this);
        m_window = new QOrvoClient_MainWindow(nullptr);
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        // The window's start drops its links; the tests' links come after it.
        QTRY_COMPARE(liveWidgets<QOrvoClient_LoginWindow>().size(), 1);

        KQ_LongLinkInterface::setReconnectPolicy(fastReconnectPolicy(1));
    }

    void cleanupTestCase()
    {
        delete m_window;
        m_home.tearDown();
        KQ_LongLinkInterface::setReconnectPolicy(KQ_LongLinkInterface::defaultReconnectPolicy());
    }

    void init()
    {
        g_priceMap.clear();
        m_quotes.clear();
        m_dataErrors = 0;
        m_server = new TestPriceServer(this);
        QVERIFY(m_server->start());
        m_link = new QOrvoClient_PriceInterface(nullptr);
        // What the test sees of the link, in the GUI thread and in arrival
        // order. The calls are queued to a receiver of this test's own, so
        // those still posted when the test ends go with it instead of
        // reaching the next test.
        m_receiver = new QObject;
        connect(m_link, &QOrvoClient_PriceInterface::signal_PriceData, m_receiver,
                [this](QSharedPointer<tPriceData> quote) { m_quotes << quote; }, Qt::QueuedConnection);
        connect(m_link, &QOrvoClient_PriceInterface::signal_DataError, m_receiver, [this] { ++m_dataErrors; },
                Qt::QueuedConnection);
        m_link->setHeartSecs(10);
        m_link->setFirstMsg(QByteArray(PriceWire::kSubscription, PriceWire::kSubscriptionSize));
        m_link->start(QStringLiteral("127.0.0.1"), m_server->port());
        // The window takes quotes from its current price link only.
        m_window->m_priceInterface = m_link;
    }

    void cleanup()
    {
        m_window->m_priceInterface = nullptr;
        delete m_link;
        m_link = nullptr;
        // Drops the calls still posted to it with it.
        delete m_receiver;
        m_receiver = nullptr;
        delete m_server;
        m_server = nullptr;
    }

    void subscribesOnConnectAndAfterDrop()
    {
        QTRY_COMPARE(m_server->subscriptionCount(), 1);
        QTRY_VERIFY(m_link->isConnected());
        m_server->dropClients();
        QTRY_COMPARE(m_server->subscriptionCount(), 2);
        QCOMPARE(m_server->badRequestCount(), 0);
        QCOMPARE(m_server->subscribedCount(), 1);
    }

    void quotesReachPriceMapAndCharts()
    {
        // The charts take live prices only while they have a graph link.
        g_dataManager->setServerAddr(QStringLiteral("127.0.0.1"), 1);
        m_server->setTradingHoursOnSubscribe(75600, 9000);
        m_server->setPieces(7, 5);  // every write cut into pieces of 1..7 bytes
        QTRY_COMPARE(m_server->subscriptionCount(), 1);

        const QStringList codes = TestPriceServer::centreCommodities();
        m_server->sendQuote(codes.at(0), 10.5f, 4, 42.0f, kSeconds);
        m_server->sendQuote(codes.at(1), 10.6f, 1, 10.6f, kSeconds);
        m_server->sendQuote(codes.at(2), 10.6f, 1, 10.6f, kSeconds);
        m_server->sendFiller();
        m_server->setPieces(0);
        m_server->beginBurst();  // the second round in one write
        m_server->sendQuote(codes.at(0), 10.6f, 8, 84.8f, kSeconds + 1);
        m_server->sendFiller();
        m_server->sendQuote(codes.at(1), 10.6f, 2, 21.2f, kSeconds + 1);
        m_server->sendQuote(codes.at(2), 10.5f, 0, 0.0f, kSeconds + 1);
        for (int i = 3; i < codes.size(); ++i)
            m_server->sendQuote(codes.at(i), 100.0f + float(i), 10, 1000.0f, kSeconds + 1);
        m_server->endBurst();

        QTRY_COMPARE(m_quotes.size(), 11);
        QTRY_COMPARE(g_dataManager->latestPrices().size(), codes.size());
        QCOMPARE(g_priceMap.size(), codes.size());

        const auto up = g_priceMap.value(codes.at(0));
        QCOMPARE(up->lastPrice, 10.6f);
        QCOMPARE(directionOf(*up), 1);
        QCOMPARE(directionOf(*g_priceMap.value(codes.at(1))), 0);
        QCOMPARE(directionOf(*g_priceMap.value(codes.at(2))), -1);
        QCOMPARE(directionOf(*g_priceMap.value(codes.at(5))), 0);
        QCOMPARE(up->time.toMSecsSinceEpoch(), qint64(kSeconds + 1) * 1000 - 28800000);

        const auto chart = g_dataManager->latestPrices().value(codes.at(0));
        QCOMPARE(chart->code, codes.at(0));
        QCOMPARE(chart->price, double(10.6f));
        QCOMPARE(chart->volume, 8);
        QCOMPARE(chart->average, double(84.8f) / 8.0);
        QCOMPARE(chart->time, up->time);
        QCOMPARE(g_dataManager->latestPrices().value(codes.at(2))->average, 0.0);

        QCOMPARE(g_dataManager->openTime(), 42);
        QCOMPARE(g_dataManager->openSpan(), 11);
    }

    // A lone quote is not held for a second one. The quotes of packets that
    // follow within the frame are held (none reaches the window while it
    // runs its event loop between them) and reach it together, in order:
    // in one pass when the frame ends, and before the drop when the server
    // drops the link first.
    void quotesWithinAFrameReachTheWindowTogether_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("frame ends") << "frame";
        QTest::newRow("server drops") << "drop";
    }
    void quotesWithinAFrameReachTheWindowTogether()
    {
        QFETCH(QString, end);
        const QString code = QStringLiteral("Cu5T");
        WindowLog log(m_window, m_link, code);
        QTRY_COMPARE(m_server->subscriptionCount(), 1);
        // The frame of the subscription's answer over, the frame stretched so
        // that the packets below surely fall inside the one the first quote
        // begins (a quiet link hands that quote over at once).
        QTRY_VERIFY(m_link->intervalsEnded() > 0 && m_link->intervalsEnded() == m_link->intervalsBegun());
        m_link->setHandOverInterval(end == "frame" ? kSlowFrameMs : kEndlessFrameMs);

        m_server->sendQuote(code, 254800.0f, 1, 254800.0f, kSeconds);
        QTRY_COMPARE(log.events, (QStringList{"quote:254800", "pass"}));
        const QList<float> prices{254850.0f, 254900.0f, 254750.0f, 254800.0f};
        for (float price : prices) {
            m_server->sendQuote(code, price, 1, price, kSeconds + 1);  // a packet of its own
            QTest::qWait(20);
        }
        QCOMPARE(log.events, (QStringList{"quote:254800", "pass"}));

        if (end == "frame") {
            // The held quotes leave the link's thread in one queued call, so
            // no pass of the window's event loop can fall between them.
            QTRY_COMPARE_WITH_TIMEOUT(log.events.size(), 7, 5000 + kSlowFrameMs);
            QCOMPARE(log.events, (QStringList{"quote:254800", "pass", "quote:254850", "quote:254900",
                                              "quote:254750", "quote:254800", "pass"}));
        } else {
            m_server->dropClients();
            QTRY_VERIFY(log.events.contains("down"));
            QCOMPARE(log.withoutPasses(), (QStringList{"quote:254800", "quote:254850", "quote:254900",
                                                       "quote:254750", "quote:254800", "down"}));
        }
        QCOMPARE(directionOf(*g_priceMap.value(code)), 1);
    }

    void afterReconnectQuotesWaitForTheIds()
    {
        QTRY_COMPARE(m_server->subscriptionCount(), 1);
        m_server->sendQuote(QStringLiteral("Cu1T"), 5.0f, 1, 5.0f, kSeconds);
        QTRY_COMPARE(m_quotes.size(), 1);

        m_server->setAnnounceOnSubscribe(false);
        m_server->dropClients();
        QTRY_COMPARE(m_server->subscriptionCount(), 2);
        // Same connection, in order: a quote before the ids, the ids, a quote.
        m_server->sendQuote(QStringLiteral("Cu1T"), 1.0f, 1, 1.0f, kSeconds + 1);
        m_server->sendQuote(QStringLiteral("Cu5T"), 1.0f, 1, 1.0f, kSeconds + 1);
        m_server->announceCommodities();
        m_server->sendQuote(QStringLiteral("Cu1T"), 2.0f, 1, 2.0f, kSeconds + 2);

        QTRY_COMPARE(m_quotes.size(), 2);
        QTest::qWait(50);
        QCOMPARE(m_quotes.size(), 2);
        QCOMPARE(m_quotes.last()->lastPrice, 2.0f);
        QVERIFY(!g_priceMap.contains(QStringLiteral("Cu5T")));
        QCOMPARE(directionOf(*g_priceMap.value(QStringLiteral("Cu1T"))), -1);  // against 5.0
    }

    void unknownRecordStartsAFreshConnection()
    {
        QTRY_COMPARE(m_server->subscriptionCount(), 1);
        m_server->sendQuote(QStringLiteral("kmAg100"), 3.0f, 1, 3.0f, kSeconds);
        m_server->sendRaw(QByteArray("\x03") + PriceRecordWriter::filler());
        m_server->sendQuote(QStringLiteral("kmAg100"), 4.0f, 1, 4.0f, kSeconds);  // behind the bad bytes

        QTRY_COMPARE(m_server->subscriptionCount(), 2);
        QTRY_COMPARE(m_dataErrors, 1);
        QCOMPARE(m_quotes.size(), 1);
        QCOMPARE(m_quotes.first()->lastPrice, 3.0f);

        // The fresh connection is announced and quotes flow again.
        m_server->sendQuote(QStringLiteral("kmAg100"), 5.0f, 1, 5.0f, kSeconds + 1);
        QTRY_COMPARE(m_quotes.size(), 2);
        QCOMPARE(m_quotes.last()->lastPrice, 5.0f);
        QCOMPARE(m_server->badRequestCount(), 0);
    }

    void wiredToTheMainWindowAndTheCharts()
    {
        WiringProbe link;
        for (const char* signal : {SIGNAL(signal_NetStateChanged(int)), SIGNAL(signal_ReconnectError()),
                                   SIGNAL(signal_Reconnect()), SIGNAL(signal_ReconnectTimer(int)),
                                   SIGNAL(signal_PriceData(QSharedPointer<tPriceData>)),
                                   SIGNAL(signal_toGraphData(QSharedPointer<tNewData>)),
                                   SIGNAL(signal_OpenCloseTime(int,int))})
            QVERIFY2(link.receivers(signal) == 1, signal);
        QCOMPARE(link.receivers(SIGNAL(signal_DataError())), 0);
        // Quotes are handed over at most once a frame.
        QCOMPARE(link.handOverInterval(), QOrvoClient_PriceInterface::kFrameMs);
    }

    void deletingTheLinkStopsIt()
    {
        QTRY_COMPARE(m_server->subscriptionCount(), 1);
        QPointer<QOrvoClient_PriceInterface> guard(m_link);
        delete m_link;
        m_link = nullptr;
        QVERIFY(guard.isNull());
        QTRY_COMPARE(m_server->subscribedCount(), 0);
        m_server->sendQuote(QStringLiteral("kmAg100"), 3.0f, 1, 3.0f, kSeconds);
        QTest::qWait(50);
        QVERIFY(m_quotes.isEmpty());
    }

private:
    ClientTestHome m_home;
    QOrvoClient_MainWindow* m_window = nullptr;
    TestPriceServer* m_server = nullptr;
    QOrvoClient_PriceInterface* m_link = nullptr;
    QObject* m_receiver = nullptr;
    QList<QSharedPointer<tPriceData>> m_quotes;
    int m_dataErrors = 0;
};

QTEST_MAIN(TestPriceLink)
#include "tst_pricelink.moc"
