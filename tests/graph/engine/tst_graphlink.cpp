// The graph link against the test graph server: history requests, replies
// into the period caches, pages, recovery from cut and bad replies, and the
// growing wait before reconnecting to a server that answers garbage.
#include "TEVCLIENT_DataInterface.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_GraphWidget.h"
#include "LinkTestSupport.h"
#include "TestGraphServer.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kCode = QStringLiteral("kmAg100");
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 2, 30));
}

class TestGraphLink : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dataHome.isValid());
        qputenv("XDG_DATA_HOME", m_dataHome.path().toUtf8());
        qApp->setProperty("CONF_STR", QStringLiteral("kelmar"));
        KQ_ReconnectPolicy policy;
        policy.delaySecs = 1;
        policy.tickMs = 20;
        policy.connectTimeoutMs = 2000;
        KQ_LongLinkInterface::setReconnectPolicy(policy);
        TEVCLIENT_DataInterface::setBackoff(GraphLinkBackoff{1, 1});
    }

    void cleanupTestCase()
    {
        TEVCLIENT_DataInterface::setBackoff(GraphLinkBackoff());
    }

    void init()
    {
        m_server = new TestGraphServer(this);
        m_server->setNow(kNow);
        QVERIFY(m_server->start());
        m_manager = TEVCLIENT_DataManager::initGlobalDM(7);
    }

    void cleanup()
    {
        for (const auto& entry : m_manager->products())
            delete entry->chart;
        TEVCLIENT_DataManager::deleteGlobalDM();
        delete m_server;
    }

    void firstRequestFillsThePeriod()
    {
        // A chart opened before the link is up asks once it is.
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(kCode, ChartPeriod::M5);
        connectLink();
        TEVCLIENT_DataAtom& cache = m_manager->product(kCode)->caches[ChartPeriod::M5];
        QTRY_COMPARE(cache.atoms().size(), 300);
        QCOMPARE(m_server->requests().size(), 1);
        const TestGraphServer::Request request = m_server->requests().first();
        QCOMPARE(request.code, kCode);
        QCOMPARE(request.timeType, int(ChartPeriod::M5));
        QVERIFY(!request.page);
        QCOMPARE(cache.requestState(), int(TEVCLIENT_DataAtom::RequestReceived));
        const auto expected = m_server->candles(kCode, ChartPeriod::M5);
        QCOMPARE(cache.atoms().lastKey(), expected.last()->time);
        QCOMPARE(cache.atoms().last()->lastPrice, double(float(expected.last()->lastPrice)));
        QCOMPARE(cache.atoms().firstKey(), expected.at(expected.size() - 300)->time);
        for (int type = 0; type < ChartPeriod::Count; ++type) {
            if (type != ChartPeriod::M5)
                QCOMPARE(m_manager->product(kCode)->caches[type].totalCount(), 0);
        }

        // Switching the period asks for that period, once.
        m_manager->showWidget(kCode, ChartPeriod::S1);
        QCOMPARE(chart->getTimeType(), int(ChartPeriod::S1));
        TEVCLIENT_DataAtom& points = m_manager->product(kCode)->caches[ChartPeriod::S1];
        QTRY_VERIFY(points.atoms().size() > 0);
        QCOMPARE(m_server->requests().size(), 2);
        // 09:00 to 14:02: one point a minute.
        QCOMPARE(points.atoms().size(), 302);
        QCOMPARE(points.atoms().firstKey().toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        QVERIFY(points.atoms().first()->avgPrice > 0);
    }

    void pagesUntilExhausted()
    {
        m_server->setHistoryDepth(650);
        m_server->setPieces(7, 3);
        connectLink();
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(kCode, ChartPeriod::H1);
        TEVCLIENT_DataAtom& cache = m_manager->product(kCode)->caches[ChartPeriod::H1];
        QTRY_COMPARE(cache.atoms().size(), 300);

        // Without scrolling no page is asked for.
        chart->tryGetData();
        QCOMPARE(m_server->requests().size(), 1);

        chart->setScrollingFlags(false, true);
        const QList<int> sizes{600, 650, 650};
        for (int round = 0; round < sizes.size(); ++round) {
            const LocalInstant oldest = cache.atoms().firstKey();
            chart->tryGetData();
            QCOMPARE(cache.requestState(), int(TEVCLIENT_DataAtom::RequestPageSent));
            QTRY_COMPARE(m_server->requests().size(), round + 2);
            const TestGraphServer::Request page = m_server->requests().last();
            QVERIFY(page.page);
            // Written on the server's clock.
            QCOMPARE(page.endTime, QDateTime::fromSecsSinceEpoch(TEVCLIENT_DataManager::serverSeconds(oldest), Qt::UTC)
                                       .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
            QCOMPARE(page.count, QStringLiteral("300"));
            QTRY_VERIFY(cache.requestState() != TEVCLIENT_DataAtom::RequestPageSent);
            QCOMPARE(cache.atoms().size(), sizes[round]);
        }
        QCOMPARE(cache.requestState(), int(TEVCLIENT_DataAtom::RequestExhausted));
        chart->tryGetData();
        QTest::qWait(50);
        QCOMPARE(m_server->requests().size(), 4);
    }

    // A connection cut inside a reply reports up, down, up again, in that
    // order, and the new connection asks for the history once more. The link
    // reports from its own thread, so the states are recorded from before
    // the link starts: the first "up" may still be on its way when the link
    // already counts as connected.
    void dropMidReplyAsksAgain()
    {
        m_server->dropNextReplyAfter(50);
        QSignalSpy states(m_manager, SIGNAL(signal_NetStateChanged(int)));
        connectLink();
        m_manager->showWidget(kCode, ChartPeriod::M1);
        TEVCLIENT_DataAtom& cache = m_manager->product(kCode)->caches[ChartPeriod::M1];
        QTRY_COMPARE(m_server->requests().size(), 2);
        QTRY_COMPARE(cache.atoms().size(), 300);
        QCOMPARE(m_server->connectionCount(), 2);
        // The reply came after the second "up", which the link reported first.
        QList<int> reported;
        for (const QList<QVariant>& state : qAsConst(states))
            reported << state.first().toInt();
        QCOMPARE(reported, (QList<int>{1, 0, 1}));
        QCOMPARE(cache.requestState(), int(TEVCLIENT_DataAtom::RequestReceived));
    }

    void badRecordStartsAFreshConnection()
    {
        m_server->corruptNextReplyAt(10);
        connectLink();
        m_manager->showWidget(kCode, ChartPeriod::D1);
        TEVCLIENT_DataAtom& cache = m_manager->product(kCode)->caches[ChartPeriod::D1];
        QTRY_COMPARE(cache.atoms().size(), 300);
        QCOMPARE(m_server->requests().size(), 2);
        QCOMPARE(m_server->connectionCount(), 2);
    }

    void liveCandlesInTheHistory()
    {
        m_server->feedQuote(kCode, 555.0, 10, 550.0, kNow.addSecs(-20));
        m_server->feedQuote(kCode, 556.5, 12, 551.0, kNow);
        connectLink();
        m_manager->showWidget(kCode, ChartPeriod::M15);
        TEVCLIENT_DataAtom& cache = m_manager->product(kCode)->caches[ChartPeriod::M15];
        QTRY_COMPARE(cache.atoms().size(), 300);
        QCOMPARE(cache.atoms().lastKey().toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 0)));
        QCOMPARE(cache.atoms().last()->lastPrice, 556.5);
        QCOMPARE(cache.atoms().last()->firstPrice, 555.0);
        QCOMPARE(cache.atoms().last()->volume, 12);
    }

    // A period change swaps the old cache out, opens the new one and asks
    // for its history once; a chart opened while the link is up does not
    // start the waiting animation.
    void periodChangeSwapsCaches()
    {
        connectLink();
        QSignalSpy changed(m_manager, SIGNAL(signal_GraphTypeChanged(TEVCLIENT_GraphWidget*, int, int)));
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(kCode, ChartPeriod::M5);
        QVERIFY(!chart->isWaiting());
        tProductEntry* entry = m_manager->product(kCode);
        TEVCLIENT_DataAtom& m5 = entry->caches[ChartPeriod::M5];
        QTRY_COMPARE(m5.atoms().size(), 300);

        chart->setTimeType(ChartPeriod::H1);
        QVERIFY(!m5.isOpen());
        QCOMPARE(m5.atoms().size(), 1);
        QVERIFY(!m5.swapRecords().isEmpty());
        QCOMPARE(m5.totalCount(), 300);
        TEVCLIENT_DataAtom& h1 = entry->caches[ChartPeriod::H1];
        QVERIFY(h1.isOpen());
        QCOMPARE(chart->currentCache(), &h1);
        QCOMPARE(chart->windowTitle(), kCode + QStringLiteral(" - H1"));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.last().at(2).toInt(), int(ChartPeriod::H1));
        QTRY_COMPARE(h1.atoms().size(), 300);
        QCOMPARE(m_server->requests().size(), 2);
        QCOMPARE(m_server->requests().last().timeType, int(ChartPeriod::H1));
        QVERIFY(!m_server->requests().last().page);
        QVERIFY(!chart->isWaiting());
    }

    void reloginAsksAgain_data()
    {
        QTest::addColumn<bool>("waitForHistory");
        QTest::newRow("first request in flight") << false;
        QTest::newRow("history received") << true;
    }

    void reloginAsksAgain()
    {
        // Return to login stops the link without a loss; logging in again
        // replaces it. Every chart asks again on the new link.
        QFETCH(bool, waitForHistory);
        connectLink();
        m_manager->showWidget(kCode, ChartPeriod::M1);
        TEVCLIENT_DataAtom& cache = m_manager->product(kCode)->caches[ChartPeriod::M1];
        QCOMPARE(cache.requestState(), int(TEVCLIENT_DataAtom::RequestFirstSent));
        if (waitForHistory)
            QTRY_COMPARE(cache.atoms().size(), 300);
        m_manager->stopGraphServer();
        QCOMPARE(cache.requestState(), int(TEVCLIENT_DataAtom::RequestNone));
        QTRY_VERIFY(m_manager->link()->isFinished());
        QCoreApplication::processEvents();  // whatever the old link still queued
        m_server->clearRequests();

        connectLink();
        QTRY_COMPARE(m_server->requests().size(), 1);
        QCOMPARE(m_server->requests().first().code, kCode);
        QTRY_COMPARE(cache.requestState(), int(TEVCLIENT_DataAtom::RequestReceived));
        QCOMPARE(cache.atoms().size(), 300);
    }

    void backoffDoublesUpToTheCap_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("cap");
        QTest::addColumn<QList<int>>("delays");  // after 0, 1, 2, ... failures in a row
        QTest::newRow("doubling") << 5 << 60 << QList<int>{5, 5, 10, 20, 40, 60, 60, 60};
        QTest::newRow("cap not a power of two") << 3 << 10 << QList<int>{3, 3, 6, 10, 10};
        QTest::newRow("no growth") << 4 << 4 << QList<int>{4, 4, 4};
        QTest::newRow("cap below the first") << 8 << 2 << QList<int>{8, 8, 8};
        QTest::newRow("no wait") << 0 << 30 << QList<int>{0, 0, 0};
    }

    void backoffDoublesUpToTheCap()
    {
        QFETCH(int, first);
        QFETCH(int, cap);
        QFETCH(QList<int>, delays);
        const GraphLinkBackoff backoff{first, cap};
        for (int failures = 0; failures < delays.size(); ++failures)
            QCOMPARE(backoff.delaySecs(failures), delays.at(failures));
        QCOMPARE(backoff.delaySecs(1000000), delays.last());
    }

    // A server that answers every round of requests with bytes no parser
    // reads: each connection carries one first request per open chart and
    // none for a closed one, and the waits between connections double up to
    // the cap.
    void garbageServerBacksOff()
    {
        const QString second = QStringLiteral("kmCu200");
        const QString closed = QStringLiteral("kmAl300");
        TEVCLIENT_DataInterface::setBackoff(GraphLinkBackoff{1, 4});
        m_server->answerGarbageAfter(2);
        m_manager->showWidget(kCode, ChartPeriod::M5);
        m_manager->showWidget(second, ChartPeriod::H1);
        TEVCLIENT_GraphWidget* gone = m_manager->showWidget(closed, ChartPeriod::D1);
        m_manager->closeWidget(gone);

        m_manager->setServerAddr(QStringLiteral("127.0.0.1"), m_server->port());
        // Attached before the event loop runs: nothing is asked, so nothing
        // fails, before then.
        LinkSignalLog log;
        log.attach(m_manager->link());
        // The first count-down of every wait.
        const auto waits = [&log] {
            QList<int> starts;
            for (int i = 0; i + 1 < log.events.size(); ++i) {
                if (log.events.at(i) == QLatin1String("down") && log.events.at(i + 1).startsWith(QLatin1String("timer:")))
                    starts << log.events.at(i + 1).mid(6).toInt();
            }
            return starts;
        };
        QTRY_VERIFY_WITH_TIMEOUT(waits().size() >= 6, 30000);
        m_manager->stopGraphServer();
        QTRY_VERIFY(m_manager->link()->isFinished());
        TEVCLIENT_DataInterface::setBackoff(GraphLinkBackoff{1, 1});

        QCOMPARE(waits().mid(0, 6), (QList<int>{1, 2, 4, 4, 4, 4}));
        // Every connection that failed asked once for each open chart's history.
        QMap<int, QStringList> asked;
        for (const TestGraphServer::Request& request : m_server->requests()) {
            QVERIFY(!request.page);
            asked[request.connection] << request.code + QLatin1Char('/') + ChartPeriod::name(request.timeType);
        }
        for (int connection = 1; connection <= 6; ++connection) {
            QStringList codes = asked.value(connection);
            codes.sort();
            QCOMPARE(codes, (QStringList{kCode + QStringLiteral("/M5"), second + QStringLiteral("/H1")}));
        }
    }

private:
    void connectLink()
    {
        m_manager->setServerAddr(QStringLiteral("127.0.0.1"), m_server->port());
        QTRY_VERIFY(m_manager->link()->isConnected());
    }

    QTemporaryDir m_dataHome;
    TestGraphServer* m_server = nullptr;
    TEVCLIENT_DataManager* m_manager = nullptr;
};

QTEST_MAIN(TestGraphLink)
#include "tst_graphlink.moc"
