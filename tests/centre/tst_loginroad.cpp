// The whole login road against the simulated centre, in-process: the login
// window logs a centre user in, the user information and the quotes arrive,
// an order goes out with its exact body and comes back as a result followed
// by a fresh account request, cancels show their boxes, "user_state" logs in
// again, and "outoff_user" ends the program unless "-dbg" (in a child process).
#include "ClientGlobals.h"
#include "ClientTestHome.h"
#include "LiveWidgets.h"
#include "LoginWindowDriver.h"
#include "MainWindowTitle.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_LoginWindow.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_TradeInterface.h"
#include "SimulatedCentre.h"
#include "TEVCLIENT_DataAtom.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TestGraphServer.h"
#include "TestPriceServer.h"
#include "TestTradeServer.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

SimulatedCentre::Ports loopbackPorts()
{
    SimulatedCentre::Ports ports;
    ports.web = 0;
    return ports;
}

// Child process: logs "demo" in, then the same user logs in from elsewhere,
// so the centre ends the first login. Exit code 0 when the program quit,
// 42 when it went on.
int runOutoffChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    SimulatedCentre centre;
    if (!centre.start(loopbackPorts()) || !centre.writeServerList())
        return 3;
    g_dataManager = TEVCLIENT_DataManager::initGlobalDM(7);
    int code = 0;
    {
        QOrvoClient_MainWindow window;
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        ModalAnswerer answerer;
        if (!submitLogin(QStringLiteral("demo"), QStringLiteral("123456")))
            return 4;
        if (!QTest::qWaitFor([&] { return window.m_online; }, 10000))
            return 5;
        QOrvoClient_TradeInterface elsewhere(nullptr);
        elsewhere.startWithLogin(QStringLiteral("127.0.0.1"), centre.tradePort(), QStringLiteral("demo"),
                                 QStringLiteral("123456"));
        const QString notice = QStringLiteral("服务器主动断开连接,请查看是否用户在别的地方登录.");
        // Once the notice has been answered, a program that has not quit by
        // the next turns of the loop went on; without the notice it is a failure.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &app, [&] {
            if (answerer.texts().contains(notice)) {
                watch.stop();
                QTimer::singleShot(1000, [] { QCoreApplication::exit(42); });
            }
        });
        watch.start(50);
        QTimer::singleShot(30000, &app, [] { QCoreApplication::exit(6); });
        code = app.exec();
        if (!answerer.texts().contains(notice))
            code = 6;
    }
    TEVCLIENT_DataManager::deleteGlobalDM();
    return code;
}

}

class TestLoginRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
        QVERIFY(m_centre.start(loopbackPorts()));
        QVERIFY(m_centre.writeServerList());
        m_centre.setQuoteInterval(100);
        m_window = new QOrvoClient_MainWindow(nullptr);
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    }

    void cleanupTestCase()
    {
        qDeleteAll(liveWidgets<QOrvoClient_LoginWindow>());
        delete m_window;
        m_home.tearDown();
    }

    void logsInAndAsksForTheAccount()
    {
        ModalAnswerer answerer;
        QSignalSpy risk(m_window, SIGNAL(signal_initRiskValue()));
        QSignalSpy positions(m_window, SIGNAL(signal_positionListChange(QList<CPositionsDTO>&)));
        QVERIFY(submitLogin(QStringLiteral("demo"), QStringLiteral("123456")));
        QTRY_VERIFY_WITH_TIMEOUT(m_window->m_online, 10000);
        QCOMPARE(mainWindowTitle(m_window), QStringLiteral("铭拓挂牌交易系统 [正式用户 用户名:demo][用户姓名:张三]"));
        QCOMPARE(g_envLabel->text(), QStringLiteral("实盘环境"));
        QCOMPARE(m_window->m_userId, 1001);
        QCOMPARE(risk.count(), 1);
        QCOMPARE(g_merpMap.size(), 8);

        // The first request after the login is the user information of the new user.
        QTRY_VERIFY(frames().size() >= 2);
        QCOMPARE(frames().at(0).request.bc, QStringLiteral("login"));
        QCOMPARE(frames().at(1).request.bc, QStringLiteral("load_userinfo"));
        QCOMPARE(frames().at(1).request.body, QStringLiteral("{\"info\":0,\"user\":1001}"));
        QTRY_VERIFY(positions.count() >= 1);
        // A quote from the price link also reports the lists; the funds come
        // with the user information reply, which may follow it.
        QTRY_COMPARE(g_bankRoll.user, 1001);
        QCOMPARE(g_bankRoll.price, 1000000.0);
        QVERIFY(answerer.boxes().isEmpty());
    }

    void quotesArrive()
    {
        QTRY_VERIFY(m_centre.priceServer()->subscribedCount() >= 1);
        QTRY_COMPARE_WITH_TIMEOUT(g_priceMap.size(), 8, 10000);
        QVERIFY(g_priceMap.contains(QStringLiteral("kmAg100")));
        QTRY_VERIFY(m_window->m_priceNetLabel->text().contains(QStringLiteral("连接成功")));
        QVERIFY(m_window->m_tradeNetLabel->text().contains(QStringLiteral("连接成功")));
    }

    // The logged-in client's graph link reaches the centre's graph server: a
    // chart gets its history around the commodity's price, and the live
    // candle the quotes build is the newest one.
    void chartHistoryArrives()
    {
        const QString code = QStringLiteral("kmAg100");
        TEVCLIENT_GraphWidget* chart = g_dataManager->showWidget(code, ChartPeriod::M5);
        QVERIFY(chart);
        const TEVCLIENT_DataAtom& cache = g_dataManager->product(code)->caches[ChartPeriod::M5];
        QTRY_VERIFY_WITH_TIMEOUT(cache.atoms().size() >= 300, 10000);
        QCOMPARE(cache.requestState(), int(TEVCLIENT_DataAtom::RequestReceived));
        QVERIFY(!m_centre.graphServer()->requests().isEmpty());
        QCOMPARE(m_centre.graphServer()->requests().first().code, code);
        for (const QSharedPointer<tAtom>& atom : cache.atoms())
            QVERIFY2(qAbs(atom->lastPrice - 460.0) < 240.0, qPrintable(QString::number(atom->lastPrice)));
        const QDateTime now = QDateTime::currentDateTime();
        QTRY_VERIFY(qAbs(cache.atoms().lastKey().toDateTime().secsTo(now)) <= 600);
        g_dataManager->closeWidget(chart);
    }

    void orderRoundTrip()
    {
        QSignalSpy result(m_window, SIGNAL(signal_addOrderResult(int)));
        const int before = frames().size();
        // A price above the whole range of the walk fills at once.
        m_window->slot_addOrder(QStringLiteral("kmAg100"), 1, 2, 700.5, 0, -1);
        QTRY_COMPARE(result.count(), 1);
        QCOMPARE(result.first().first().toInt(), 1);
        QTRY_VERIFY(frames().size() >= before + 2);
        const EnvelopeCodec::Request order = frames().at(before).request;
        QCOMPARE(order.bc, QStringLiteral("add_order"));
        QCOMPARE(order.tag, QStringLiteral("data"));
        QCOMPARE(order.body, QStringLiteral("{\"Isbuy\":1,\"clidoid\":\"123321\",\"doadverse\":0,\"matchid\":-1,"
                                            "\"mmcode\":\"kmAg100\",\"number\":2,\"price\":700.50,\"user\":1001}"));
        QCOMPARE(frames().at(before + 1).request.bc, QStringLiteral("load_userinfo"));
        QTRY_COMPARE(g_positionList.size(), 1);
        QCOMPARE(g_positionList.first().mmcode, QStringLiteral("kmAg100"));
        QCOMPARE(g_positionList.first().number, 2);
    }

    void cancels()
    {
        ModalAnswerer answerer;
        // Far below the walk: the order rests, and can be cancelled.
        m_window->slot_addOrder(QStringLiteral("kmAg100"), 1, 1, 240.0, 0, -1);
        QTRY_COMPARE(g_orderList.size(), 1);
        const uint id = uint(g_orderList.first().id);
        m_window->slot_deleteOrder(id);
        QTRY_VERIFY(answerer.texts().contains(QStringLiteral("撤单成功")));
        QTRY_VERIFY(g_orderList.isEmpty());

        m_window->slot_deleteOrder(id);
        QTRY_VERIFY(answerer.texts().contains(QStringLiteral("用户订单已经成交或者已经撤销")));
        for (const ModalAnswerer::Box& box : answerer.boxes())
            QCOMPARE(box.title, QStringLiteral("撤单"));
    }

    void userStateLogsInAgain()
    {
        const int before = frames().size();
        QVERIFY(m_centre.tradeServer()->sendTo(0, TestTradeServer::reply(QStringLiteral("user_state"), QStringLiteral("{}"))));
        QTRY_VERIFY(frames().size() > before && hasLoginAfter(before));
        for (int i = before; i < frames().size(); ++i) {
            if (frames().at(i).request.bc == QLatin1String("login")) {
                QCOMPARE(frames().at(i).connection, 0);
                QCOMPARE(frames().at(i).raw, frames().first().raw);
            }
        }
        // The centre accepts it, and the client stays online.
        QTRY_VERIFY(m_window->m_online);
    }

    void outoffUserEndsTheProgram_data()
    {
        QTest::addColumn<bool>("debug");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("without -dbg") << false << 0;
        QTest::newRow("with -dbg") << true << 42;
    }

    void outoffUserEndsTheProgram()
    {
        QFETCH(bool, debug);
        QFETCH(int, exitCode);
        QTemporaryDir home;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
        child.setProcessEnvironment(env);
        QStringList arguments{QStringLiteral("--outoff-child")};
        if (debug)
            arguments << QStringLiteral("-dbg");
        child.start(QCoreApplication::applicationFilePath(), arguments);
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), exitCode);
    }

private:
    const QList<TestTradeServer::Received>& frames() const { return m_centre.tradeServer()->received(); }

    bool hasLoginAfter(int before) const
    {
        for (int i = before; i < frames().size(); ++i) {
            if (frames().at(i).request.bc == QLatin1String("login"))
                return true;
        }
        return false;
    }

    ClientTestHome m_home;
    SimulatedCentre m_centre;
    QOrvoClient_MainWindow* m_window = nullptr;
};

int main(int argc, char** argv)
{
    if (argc >= 2 && qstrcmp(argv[1], "--outoff-child") == 0)
        return runOutoffChild(argc, argv);
    QApplication app(argc, argv);
    TestLoginRoad test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_loginroad.moc"
