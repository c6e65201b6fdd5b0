// The automatic orders against the test trade server: the ini file decides
// which timers run, each order tick sends one exact one-lot add_order
// through the real main window, and the range watch follows every quote.
#include "ClientGlobals.h"
#include "ClientSound.h"
#include "ClientTestHome.h"
#include "LiveWidgets.h"
#include "QOrvoClient_AutoAddOrder.h"
#include "QOrvoClient_LoginWindow.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_TradeInterface.h"
#include "TestConfigFiles.h"
#include "TestTradeServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The ini texts and the expected order bodies spell this code out as kmAg100, so a change here has
// to be made there too.
const char kSilver[] = "kmAg100";
constexpr int kUser = 1001;

// Only stores the quote, replacing the code's earlier one. Nothing is announced, so a test that
// needs the main window's signal emits it afterwards.
void setQuote(const QString& code, float last, float bid, float ask)
{
    auto quote = QSharedPointer<tPriceData>::create();
    quote->code = code;
    quote->lastPrice = last;
    quote->bidPrice1 = bid;
    quote->askPrice1 = ask;
    g_priceMap.insert(code, quote);
}

}

// All tests share one main window, one link and one server, and nothing here empties the server's
// list of received requests. Each test therefore notes the list's size as `before` and looks only
// at what follows.
class TestAutoAddOrder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
        QVERIFY(m_folder.isValid());
        TestConfigFiles::writeLocalServerList();
        m_main = new QOrvoClient_MainWindow(nullptr);
        // cleanupTestCase() deletes the window itself, so closing it must not delete it first.
        m_main->setAttribute(Qt::WA_DeleteOnClose, false);
        QTRY_COMPARE(liveWidgets<QOrvoClient_LoginWindow>().size(), 1);
        qDeleteAll(liveWidgets<QOrvoClient_LoginWindow>());

        QVERIFY(m_server.start());
        m_link = new QOrvoClient_TradeInterface(nullptr);
        m_link->startWithLogin(QStringLiteral("127.0.0.1"), m_server.port(), QStringLiteral("demo"),
                               QStringLiteral("123456"));
        m_main->m_tradeInterface = m_link;
        m_main->m_userId = kUser;
        // Waits until the link's first request has arrived, so that it lies in front of every
        // `before` taken later.
        QTRY_COMPARE(m_server.received().size(), 1);
        ClientSound::setObserver([this](const QString& path) { m_plays << path; });
    }

    // Qt Test runs this before every data row as well, so a row that empties the price map does
    // not affect the next one.
    void init()
    {
        g_merpMap.clear();
        tMerpInfo silver;
        silver.mpcode = kSilver;
        silver.mppicstep = 0.1;
        g_merpMap.insert(kSilver, silver);
        g_priceMap.clear();
        // Last, bid and ask all differ, so the price in an order body shows which one was taken:
        // 10.50 is the bid, 10.60 the ask.
        setQuote(kSilver, 10.55f, 10.5f, 10.6f);
        m_plays.clear();
    }

    void cleanupTestCase()
    {
        ClientSound::setObserver({});
        // The window lets go of the link before the link is deleted, so it holds no dangling
        // pointer during its own destruction.
        m_main->m_tradeInterface = nullptr;
        delete m_link;
        delete m_main;
        m_home.tearDown();
    }

    // Periods under a second, missing or unreadable start no timer, so
    // nothing is ever sent; whole seconds start repeating timers.
    void timersFollowTheIni_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("orderMs");
        QTest::addColumn<int>("rangeMs");
        // A null array, unlike an empty one, makes the test skip writing, so the path names no
        // file.
        QTest::newRow("missing file") << QByteArray() << -1 << -1;
        QTest::newRow("missing periods") << QByteArray("[MerpCode1]\nMerpCode=kmAg100\n") << -1 << -1;
        QTest::newRow("periods 0") << QByteArray("[MerpCode1]\nMerpCode=kmAg100\nAutoTime=0\nPriceDifTime=0\n")
                                   << -1 << -1;
        QTest::newRow("negative and unreadable periods")
            << QByteArray("[MerpCode1]\nMerpCode=kmAg100\nAutoTime=-5\nPriceDifTime=soon\n") << -1 << -1;
        // 3000000 seconds are 3000000000 ms, more than the 2147483647 a timer's int interval can
        // hold.
        QTest::newRow("periods beyond a timer") << QByteArray("[MerpCode1]\nMerpCode=kmAg100\nAutoTime=3000000\n")
                                                << -1 << -1;
        QTest::newRow("whole seconds")
            << QByteArray("[MerpCode1]\nMerpCode=kmAg100\nAutoTime=5\nPriceDifTime=7\nPriceDifference=0.5\n") << 5000
            << 7000;
    }

    void timersFollowTheIni()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, orderMs);
        QFETCH(int, rangeMs);
        const QString path = m_folder.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".ini");
        if (!ini.isNull())
            QVERIFY(writeFile(path, ini));
        QOrvoClient_AutoAddOrder orders(path);
        // A timer that was not created and one that is not running both count as -1.
        const auto interval = [](QTimer* timer) { return timer && timer->isActive() ? timer->interval() : -1; };
        QCOMPARE(interval(orders.orderTimer()), orderMs);
        QCOMPARE(interval(orders.rangeTimer()), rangeMs);
        // The timers are the object's own.
        for (QTimer* timer : {orders.orderTimer(), orders.rangeTimer()})
            QVERIFY(!timer || timer->parent() == &orders);
        // The event pass lets a timer that is already due fire; its order would then arrive ahead
        // of the marker and be listed.
        const int before = m_server.received().size();
        QCoreApplication::processEvents();
        QCOMPARE(addOrdersAfterMarker(before), QStringList());
    }

    // Each tick draws one number: odd buys one lot at the bid, even sells
    // one lot at the ask, both with the commodity's decimals; no quote, no order.
    void eachTickSendsOneOrder_data()
    {
        QTest::addColumn<QList<quint32>>("draws");
        QTest::addColumn<bool>("quoted");
        QTest::addColumn<QStringList>("bodies");
        // Bodies are compared as text, so key order and the trailing zero of 10.50 count. The
        // first arg() fills %1, the side, and the second %2, the price.
        const QString body = QStringLiteral("{\"Isbuy\":%1,\"clidoid\":\"123321\",\"doadverse\":0,\"matchid\":-1,"
                                            "\"mmcode\":\"kmAg100\",\"number\":1,\"price\":%2,\"user\":1001}");
        const QString buy = body.arg(1).arg("10.50");
        const QString sell = body.arg(0).arg("10.60");
        QTest::newRow("odd buys at the bid") << QList<quint32>{7} << true << QStringList{buy};
        QTest::newRow("even sells at the ask") << QList<quint32>{4} << true << QStringList{sell};
        QTest::newRow("one order per tick") << QList<quint32>{1, 2, 3} << true << QStringList{buy, sell, buy};
        // Both numbers must be drawn although nothing is sent, because the test also requires the
        // queue to end up empty.
        QTest::newRow("no quote") << QList<quint32>{1, 2} << false << QStringList();
    }

    void eachTickSendsOneOrder()
    {
        QFETCH(QList<quint32>, draws);
        QFETCH(bool, quoted);
        QFETCH(QStringList, bodies);
        if (!quoted)
            g_priceMap.clear();
        // With a period of 60 seconds the timer stays out of the way, and the ticks come from the
        // calls below.
        QOrvoClient_AutoAddOrder orders(iniWith("AutoTime=60\n"));
        QList<quint32> queue = draws;
        orders.setRandomSource([&queue] { return queue.takeFirst(); });
        const int before = m_server.received().size();
        // invokeMethod() finds the slot by name and returns false if there is none. On the same
        // thread it runs the slot before returning.
        for (int i = 0; i < draws.size(); ++i)
            QVERIFY(QMetaObject::invokeMethod(&orders, "slot_autoAddOrder"));
        QVERIFY(queue.isEmpty());
        QCOMPARE(addOrdersAfterMarker(before), bodies);
    }

    // The order timer drives the ticks.
    void theTimerTicks()
    {
        QOrvoClient_AutoAddOrder orders(iniWith("AutoTime=1\n"));
        orders.setRandomSource([] { return 1u; });
        const int before = m_server.received().size();
        // The timer repeats, so the test asks for at least one order, not an exact number.
        QTRY_VERIFY_WITH_TIMEOUT(!addOrders(before).isEmpty(), 5000);
    }

    // The range widens with every quote; at the end of a range period a
    // spread beyond the threshold plays the sound, and the next period
    // starts at the last price.
    void rangeWatch_data()
    {
        QTest::addColumn<QList<float>>("lasts");
        QTest::addColumn<bool>("plays");
        // The spread is 10.6 - 10.0 = 0.6, above 0.5. Ending at 10.3, neither extreme, shows that
        // the new range starts at the last price.
        QTest::newRow("beyond") << QList<float>{10.0f, 10.6f, 10.3f} << true;
        // 10.0 and 10.5 are exact in single precision, so the spread is exactly 0.5.
        QTest::newRow("equal is not beyond") << QList<float>{10.0f, 10.5f, 10.2f} << false;
        QTest::newRow("falls count too") << QList<float>{10.6f, 10.0f} << true;
        QTest::newRow("one price") << QList<float>{10.0f} << false;
    }

    void rangeWatch()
    {
        QFETCH(QList<float>, lasts);
        QFETCH(bool, plays);
        QOrvoClient_AutoAddOrder orders(iniWith("PriceDifTime=60\nPriceDifference=0.5\n"));
        // Each quote is stored before the signal announces it. The 10.55 from init() is never
        // announced and must not count: with it, "one price" would span 0.55 and play the sound.
        for (float last : lasts) {
            setQuote(kSilver, last, last, last);
            emit m_main->signal_UpdatePriceData();
        }
        QVERIFY(QMetaObject::invokeMethod(&orders, "slot_priceDif"));
        QCOMPARE(m_plays, plays ? QStringList{QString::fromLatin1(ClientSound::kRangeAlarm)} : QStringList());
        // Both ends are compared with the float widened to double; 10.3f widened is not the double
        // 10.3.
        QCOMPARE(orders.maxPrice(), double(lasts.last()));
        QCOMPARE(orders.minPrice(), double(lasts.last()));
    }

private:
    static bool writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

    // An ini file for the silver commodity with the given extra keys.
    QString iniWith(const QByteArray& keys)
    {
        // The counter gives every call a new file, so no test reads the keys of an earlier one.
        const QString path = m_folder.filePath(QStringLiteral("auto%1.ini").arg(++m_files));
        writeFile(path, QByteArray("[MerpCode1]\nMerpCode=kmAg100\n") + keys);
        return path;
    }

    // Doesn't wait: it lists, in order of arrival, the orders already received from index `before`
    // on.
    QStringList addOrders(int before) const
    {
        QStringList bodies;
        for (int i = before; i < m_server.received().size(); ++i) {
            if (m_server.received().at(i).request.bc == QLatin1String("add_order"))
                bodies << m_server.received().at(i).request.body;
        }
        return bodies;
    }

    // The add_order bodies sent since `before`, once a marker request sent
    // now has arrived behind them on the same link.
    QStringList addOrdersAfterMarker(int before)
    {
        const auto markers = [this] {
            int count = 0;
            for (const TestTradeServer::Received& received : m_server.received())
                count += received.request.bc == QLatin1String("del_order");
            return count;
        };
        // Markers of earlier tests are still in the list, so only a count above this one proves
        // that the new marker arrived.
        const int sent = markers();
        m_main->slot_deleteOrder(4242);
        // On a timeout the returned text equals no expected list, so the caller's comparison fails
        // even where it expects no orders.
        if (!QTest::qWaitFor([&] { return markers() > sent; }))
            return {QStringLiteral("<no marker>")};
        return addOrders(before);
    }

    ClientTestHome m_home;
    QTemporaryDir m_folder;
    int m_files = 0;
    QOrvoClient_MainWindow* m_main = nullptr;
    QOrvoClient_TradeInterface* m_link = nullptr;
    TestTradeServer m_server;
    // The sound observer appends each played path here; init() empties it.
    QStringList m_plays;
};

QTEST_MAIN(TestAutoAddOrder)
#include "tst_autoaddorder.moc"
