// The daily order counter: the day counts kept current by successful orders
// and cancels, its thread fetching counts and holding days from a test web
// server, and the two rules it backs in the order entry window.
#include "CentrePages.h"
#include "ClientGlobals.h"
#include "ClientTestHome.h"
#include "LiveWidgets.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_TradeWindow.h"
#include "TestHttpServer.h"
#include "TradeCounter.h"

#include <QMessageBox>
#include <QPointer>
#include <QtTest>

namespace {

const char kSilver[] = "kmAg100";

using Counts = QMap<QString, int>;

}

class TestTradeCounter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
        QVERIFY(m_web.start());
        CentrePages::overrideServer(QStringLiteral("127.0.0.1"), m_web.port());
        tMerpInfo silver;
        silver.mpcode = kSilver;
        silver.mpname = QStringLiteral("白银");
        silver.mppicstep = 0.5;
        g_merpMap.insert(kSilver, silver);
        auto quote = QSharedPointer<tPriceData>::create();
        quote->bidPrice1 = 460.0f;
        quote->askPrice1 = 460.5f;
        g_priceMap.insert(kSilver, quote);
    }

    void cleanup()
    {
        qDeleteAll(liveWidgets<QOrvoClient_TradeWindow>());
        _TradeCounter::dayOrderCounts().clear();
        _TradeCounter::holdingDays().clear();
        g_orderList.clear();
    }

    void cleanupTestCase()
    {
        CentrePages::overrideServer(QString(), 0);
        m_home.tearDown();
    }

    void cancelCounter()
    {
        COrderDTO silver;
        silver.id = 5;
        silver.mmcode = QStringLiteral("kmAg100");
        COrderDTO copper;
        copper.id = -1294967296;  // 3000000000 as the reply's 32-bit integer
        copper.mmcode = QStringLiteral("Cu1T");
        COrderDTO uncounted;
        uncounted.id = 8;
        uncounted.mmcode = QStringLiteral("Cu5T");
        g_orderList = {silver, copper, uncounted};
        _TradeCounter::dayOrderCounts() = {{QStringLiteral("kmAg100"), 3}, {QStringLiteral("Cu1T"), 1}};

        _TradeCounter::whenCancel(5);
        QCOMPARE(_TradeCounter::dayOrderCounts().value("kmAg100"), 2);
        _TradeCounter::whenCancel(3000000000u);
        QCOMPARE(_TradeCounter::dayOrderCounts().value("Cu1T"), 0);
        // Unknown ids and commodities without a count change nothing.
        _TradeCounter::whenCancel(6);
        _TradeCounter::whenCancel(8);
        QCOMPARE(_TradeCounter::dayOrderCounts().size(), 2);
        QCOMPARE(_TradeCounter::dayOrderCounts().value("kmAg100"), 2);
        QCOMPARE(_TradeCounter::dayOrderCounts().value("Cu1T"), 0);
    }

    // A successful opening order counts for the last confirmed commodity,
    // when that commodity is counted at all.
    void establishCounter()
    {
        _TradeCounter::dayOrderCounts() = {{QStringLiteral("kmAg100"), 3}};
        QOrvoClient_TradeWindow::setLastOrderCode(QStringLiteral("kmAg100"));
        _TradeCounter::whenEstablish();
        QCOMPARE(_TradeCounter::dayOrderCounts(), (Counts{{"kmAg100", 4}}));
        QOrvoClient_TradeWindow::setLastOrderCode(QStringLiteral("Cu1T"));
        _TradeCounter::whenEstablish();
        QCOMPARE(_TradeCounter::dayOrderCounts(), (Counts{{"kmAg100", 4}}));
    }

    // The thread reads the day counts from the web reply with the JSON
    // reader; they are published once it has ended, while the window waits
    // disabled under the busy indicator.
    void fetchesDayCounts_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Counts>("counts");
        QTest::newRow("list") << QByteArray("200 OK")
                              << QByteArray("{\"MList\":[{\"MPCode\":\"kmAg100\",\"DCount\":6,\"CCount\":1},7,"
                                            "{\"MPCode\":\"Cu1T\",\"DCount\":\"2\"}]}")
                              << Counts{{"kmAg100", 5}, {"Cu1T", 2}};
        QTest::newRow("cut at a zero byte") << QByteArray("200 OK")
                                            << QByteArray("{\"MList\":[{\"MPCode\":\"Cu5T\",\"DCount\":1}]}") + '\0' + "junk"
                                            << Counts{{"Cu5T", 1}};
        // Counts computed in 64 bits; a negative or out-of-range one is none.
        QTest::newRow("negative and absurd counts")
            << QByteArray("200 OK")
            << QByteArray("{\"MList\":[{\"MPCode\":\"kmAg100\",\"DCount\":1,\"CCount\":3},"
                          "{\"MPCode\":\"Cu1T\",\"DCount\":2147483647,\"CCount\":-1},"
                          "{\"MPCode\":\"Cu5T\",\"DCount\":9223372036854775807,\"CCount\":-9223372036854775807},"
                          "{\"MPCode\":\"Zn1T\",\"DCount\":4294967300,\"CCount\":4294967297}]}")
            << Counts{{"Zn1T", 3}};
        QTest::newRow("no list") << QByteArray("200 OK") << QByteArray("{\"MList\":{}}") << Counts();
        QTest::newRow("script") << QByteArray("200 OK") << QByteArray("({MList:[{MPCode:'kmAg100',DCount:5}]})")
                                << Counts();
        QTest::newRow("failure") << QByteArray("500 Internal Server Error") << QByteArray("{\"MList\":[]}") << Counts();
    }

    void fetchesDayCounts()
    {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, body);
        QFETCH(Counts, counts);
        m_web.setReply(status, body);
        const int requests = m_web.requests().size();
        QOrvoClient_TradeWindow* window = openWindow();
        auto* counter = new _TradeCounter(window);
        window->m_tradeCounter = counter;
        QVERIFY(!window->isEnabled());
        QTRY_VERIFY(window->isEnabled());
        QCOMPARE(counter->counts(), counts);
        QCOMPARE(_TradeCounter::dayOrderCounts(), counts);
        QCOMPARE(m_web.requests().size(), requests + 1);
        QVERIFY(m_web.requests().last().startsWith("GET /ajaxhandler/tradecount.ashx?logname= HTTP/1.1\r\n"));
    }

    // Five orders of a commodity today refuse an opening order; a cancel of
    // one of them lets the next one through.
    void dayLimit()
    {
        _TradeCounter::dayOrderCounts() = {{QStringLiteral("kmAg100"), 5}};
        QOrvoClient_TradeWindow* window = openWindow();
        window->m_tradeCounter = new _TradeCounter(window);
        QTRY_VERIFY(window->isEnabled());
        ModalAnswerer answerer;
        window->slot_addOrderBuy();
        QTRY_COMPARE(answerer.texts(), QStringList{"你今天该品种的下单次数已满"});
        QCOMPARE(answerer.boxes().first().title, QStringLiteral("下单"));

        COrderDTO order;
        order.id = 77;
        order.mmcode = kSilver;
        g_orderList = {order};
        _TradeCounter::whenCancel(77);
        answerer.clear();
        window->slot_addOrderBuy();
        QTRY_COMPARE(answerer.texts(), QStringList{"是否确定买入"});
    }

    // With the holding check on, fewer than five days held close the window
    // after the message; the days are remembered per commodity.
    void holdingDays_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("closes");
        QTest::newRow("3") << QByteArray(" 3\r\n") << 3 << true;
        QTest::newRow("0") << QByteArray("0") << 0 << true;
        QTest::newRow("5") << QByteArray("5") << 5 << false;
        QTest::newRow("none") << QByteArray("-1") << -1 << false;
        QTest::newRow("not a number") << QByteArray("x") << -1 << false;
    }

    void holdingDays()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, days);
        QFETCH(bool, closes);
        m_web.setReply("200 OK", body);
        _TradeCounter::dayOrderCounts() = {{QStringLiteral("Cu1T"), 1}};
        QPointer<QOrvoClient_TradeWindow> window = openWindow();
        window->m_counterCheck = true;
        ModalAnswerer answerer;
        auto* counter = new _TradeCounter(window);
        if (closes) {
            QTRY_VERIFY(!window);
            QCOMPARE(answerer.texts(), QStringList{"建仓时间还没有超过5天"});
        } else {
            QTRY_VERIFY(window->isEnabled());
            QVERIFY(answerer.boxes().isEmpty());
            QCOMPARE(counter->holdingResult(), days);
        }
        QVERIFY(m_web.requests().last().startsWith("GET /ajaxhandler/tradecount.ashx?logname=&mcode=kmAg100 "));
        QCOMPARE(_TradeCounter::holdingDays().value(kSilver, -1), days);
    }

    // A window closed while its counter still waits for the server ends the
    // fetch instead of hanging.
    void closedWhileFetching()
    {
        m_web.setSilent(true);
        QPointer<QOrvoClient_TradeWindow> window = openWindow();
        new _TradeCounter(window);
        const int requests = m_web.requests().size();
        QTRY_COMPARE(m_web.requests().size(), requests + 1);
        delete window;
        m_web.setSilent(false);
        QVERIFY(_TradeCounter::dayOrderCounts().isEmpty());
    }

private:
    QOrvoClient_TradeWindow* openWindow()
    {
        auto* window = new QOrvoClient_TradeWindow(nullptr);
        window->setMerpCode(kSilver);
        window->setOrderType(0);
        window->show();
        return window;
    }

    ClientTestHome m_home;
    TestHttpServer m_web;
};

QTEST_MAIN(TestTradeCounter)
#include "tst_tradecounter.moc"
