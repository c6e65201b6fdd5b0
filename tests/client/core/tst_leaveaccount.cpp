// Leaving an account against the test trade and price servers: nothing of
// the account left reaches the next one, whatever the order of the next
// account's quotes and its user information, and the title forgets it.
#include "ClientGlobals.h"
#include "ClientTestHome.h"
#include "FrontPage.h"
#include "KQ_LongLinkInterface.h"
#include "LinkTestSupport.h"
#include "LiveWidgets.h"
#include "LoginWindowDriver.h"
#include "LoopbackServers.h"
#include "MainWindowTitle.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_BankrollWindow.h"
#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_HoldWindow.h"
#include "QOrvoClient_LayoutHelper.h"
#include "QOrvoClient_LoginWindow.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_MenuBar.h"
#include "QOrvoClient_OrderWindow.h"
#include "QOrvoClient_RiskLabel.h"
#include "QOrvoClient_UserInfoDockWidget.h"
#include "TestPriceServer.h"
#include "TestTradeServer.h"

#include <QAction>
#include <QLabel>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>
#include <memory>

namespace {

const QString kSilver = QStringLiteral("kmAg100");
// The title, then the status bar's environment label, which goes with it.
const QString kBareTitle = QStringLiteral("铭拓挂牌交易系统 | ");
const QString kDemoTitle = QStringLiteral("铭拓挂牌交易系统 [正式用户 用户名:demo][用户姓名:张三] | 实盘环境");
const QString kTraderTitle = QStringLiteral("铭拓挂牌交易系统 [正式用户 用户名:trader][用户姓名:李四] | 实盘环境");
// The risk line of an account without funds, positions or orders.
const QString kEmptyAccountLine = QStringLiteral("余额0.00  净值0.00  已用保证金0.00  可用保证金0.00  风险率0");

// The ways back to the login window.
enum class Road { Menu, RefusedReLogin, DropAndRefusedReLogin, MenuThenAnotherRefused };

// Silver, one market of type 0, a margin of 10 a lot: the first account's
// position and order show in the margin in use.
Json::Value merList()
{
    Json::Value silver(Json::objectValue);
    silver["mpid"] = 1;
    silver["mpcode"] = kSilver.toStdString();
    silver["mpname"] = "silver";
    silver["mpmart"] = 1;
    silver["mpamount"] = 1;
    silver["ucglmcale"] = 0;
    silver["ucglmargin"] = 10;
    silver["mpxchange"] = 1;
    Json::Value list(Json::arrayValue);
    list.append(silver);
    return list;
}

Json::Value martList()
{
    Json::Value mart(Json::objectValue);
    mart["mtid"] = 1;
    mart["mtname"] = "market";
    mart["mttype"] = 0;
    Json::Value list(Json::arrayValue);
    list.append(mart);
    return list;
}

QByteArray loginOf(quint32 uid, const QString& reason)
{
    return TestTradeServer::reply(QStringLiteral("login"), TestTradeServer::loginAccepted(uid, reason, merList(), martList()));
}

QByteArray refusal()
{
    return TestTradeServer::reply(QStringLiteral("login"), TestTradeServer::loginRefused(QStringLiteral("密码错误")));
}

// demo (7): a bought position (id 2) and a resting order (id 31).
QByteArray demoInfo()
{
    return TestTradeServer::reply(
        QStringLiteral("load_userinfo"),
        QStringLiteral("{\"user\":7,\"price\":123456.5,\"positionlist\":[{\"id\":2,\"Isbuy\":1,\"mmcode\":\"kmAg100\","
                       "\"price\":100,\"number\":3}],\"orderlist\":[{\"id\":31,\"price\":90,\"mmcode\":\"kmAg100\","
                       "\"isbuy\":1,\"number\":1,\"oddnumber\":1,\"adverse\":0,\"modetype\":0}]}"));
}

// trader (8): a sold position (id 5), no orders.
QByteArray traderInfo()
{
    return TestTradeServer::reply(
        QStringLiteral("load_userinfo"),
        QStringLiteral("{\"user\":8,\"price\":500,\"positionlist\":[{\"id\":5,\"Isbuy\":0,\"mmcode\":\"kmAg100\","
                       "\"price\":102,\"number\":1}],\"orderlist\":[]}"));
}

}

Q_DECLARE_METATYPE(Road)

class TestLeaveAccount : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
        // A dropped link tries again after a short count-down.
        KQ_LongLinkInterface::setReconnectPolicy(clientReconnectPolicy(20));
    }

    void cleanupTestCase() { m_home.tearDown(); }

    void init()
    {
        m_answerer = std::make_unique<ModalAnswerer>();
        QVERIFY(startLoopbackServers(m_trade, m_price));
        m_price->setCommodities({kSilver});
        m_main = new QOrvoClient_MainWindow(nullptr);
        m_main->setAttribute(Qt::WA_DeleteOnClose, false);
        QTRY_COMPARE(liveWidgets<QOrvoClient_LoginWindow>().size(), 1);
        m_dock = qobject_cast<QOrvoClient_UserInfoDockWidget*>(
            m_main->m_layout.widget(QOrvoClient_LayoutHelper::kUserInfoDock));
        QVERIFY(m_dock);
        m_risk = m_dock->findChild<QOrvoClient_RiskLabel*>(QStringLiteral("lab_risk"));
        m_funds = m_dock->bankrollWindow()->findChild<QTableWidget*>(QStringLiteral("BWTable"));
        bringPageToFront(m_dock->bankrollWindow());
        m_positions = m_dock->holdWindow()->findChild<QTableWidget*>(QStringLiteral("m_positionTableWidget"));
        m_orders = m_dock->orderWindow()->findChild<QTableWidget*>(QStringLiteral("m_orderTableWidget"));
        QVERIFY(m_risk && m_funds && m_positions && m_orders);
    }

    void cleanup()
    {
        delete m_main.data();
        qDeleteAll(liveWidgets<QOrvoClient_LoginWindow>());
        m_trade.reset();
        m_price.reset();
        m_answerer.reset();
        g_positionList.clear();
        g_orderList.clear();
    }

    // The next account's quotes may come before its user information (the
    // price link is a connection of its own): at every list update between
    // the return and that information, no list, table, funds figure or
    // risk line holds or is computed from a record of the account left.
    void nothingOfTheAccountLeftBeforeTheNextOnesInformation_data()
    {
        QTest::addColumn<Road>("road");
        QTest::addColumn<int>("quotesBefore");  // -1: the information comes before any quote
        const QList<QPair<const char*, Road>> roads{{"menu", Road::Menu}, {"refused re-login", Road::RefusedReLogin}};
        const QList<QPair<const char*, int>> orders{{"information first", -1},
                                                    {"information after 1 quote", 1},
                                                    {"information after 2 quotes", 2},
                                                    {"information after 25 quotes", 25}};
        for (const auto& road : roads) {
            for (const auto& order : orders)
                QTest::addRow("%s, %s", road.first, order.first) << road.second << order.second;
        }
    }

    void nothingOfTheAccountLeftBeforeTheNextOnesInformation()
    {
        QFETCH(Road, road);
        QFETCH(int, quotesBefore);
        logInAsDemo();
        QTRY_COMPARE(m_positions->rowCount(), 1);
        QTRY_COMPARE(m_orders->rowCount(), 1);
        QTRY_VERIFY2(m_risk->text().contains(QStringLiteral("已用保证金40.00")), qPrintable(m_risk->text()));

        m_trade->clearReplies();
        QCOMPARE(leave(road), QStringList{kBareTitle});
        QCoreApplication::sendPostedEvents();

        // From the return on, every list update is looked at, together with
        // the views that follow the lists and the funds' figures.
        bool informed = false;
        int updatesBefore = 0;
        QStringList faults;
        const auto look = [&](const char* what) {
            const auto fault = [&](const QString& text) { faults << QStringLiteral("%1: %2").arg(QLatin1String(what), text); };
            for (const CPositionsDTO& position : qAsConst(g_positionList)) {
                if (position.id == 2)
                    fault(QStringLiteral("the position list holds demo's position"));
            }
            for (const COrderDTO& order : qAsConst(g_orderList)) {
                if (order.id == 31)
                    fault(QStringLiteral("the order list holds demo's order"));
            }
            for (int row = 0; row < m_positions->rowCount(); ++row) {
                if (m_positions->item(row, QOrvoClient_HoldWindow::ColId)->text() != QLatin1String("5"))
                    fault(QStringLiteral("the position table shows ") + m_positions->item(row, 0)->text());
            }
            if (m_orders->rowCount() != 0)
                fault(QStringLiteral("the order table shows ") + m_orders->item(0, 0)->text());
            if (informed)
                return;
            ++updatesBefore;
            if (m_risk->text() != QString::fromUtf8(QOrvoClient_RiskLabel::kEmptyText) && m_risk->text() != kEmptyAccountLine)
                fault(QStringLiteral("the risk line reads ") + m_risk->text());
            for (int row = 0; row < 2; ++row) {
                for (int column = 0; column < 2; ++column) {
                    const QString cell = m_funds->item(row, column)->text();
                    if (!cell.endsWith(QLatin1String(":0.00")))
                        fault(QStringLiteral("the funds read ") + cell);
                }
            }
        };
        connect(m_main, &QOrvoClient_MainWindow::signal_positionListChange, this, [&] { look("positions"); });
        connect(m_main, &QOrvoClient_MainWindow::signal_orderListChange, this, [&] { look("orders"); });
        connect(m_main, &QOrvoClient_MainWindow::signal_bankRollChange, this, [&](BankRoll& funds) {
            if (funds.user == 8)
                informed = true;
        });

        m_trade->setReply(QStringLiteral("login"), {loginOf(8, QStringLiteral("李四,6223,0,3"))});
        if (quotesBefore < 0)
            m_trade->setReply(QStringLiteral("load_userinfo"), {traderInfo()});
        const int subscriptions = m_price->subscriptionCount();
        QVERIFY(logIn(QStringLiteral("trader"), QStringLiteral("888888")));
        QTRY_VERIFY(m_main->m_online);
        QTRY_COMPARE(m_price->subscriptionCount(), subscriptions + 1);
        if (quotesBefore < 0)
            QTRY_VERIFY(informed);

        QSignalSpy quotes(m_main, &QOrvoClient_MainWindow::signal_UpdatePriceData);
        for (int i = 0; i < qMax(quotesBefore, 3); ++i) {
            m_price->sendQuote(kSilver, 101.0f + 0.5f * i, 10 + i, 1010.0f, 1717376707 + i);
            QTRY_COMPARE(quotes.count(), i + 1);
        }
        if (quotesBefore >= 0) {
            QCOMPARE(informed, false);
            look("before the information");
            m_trade->send(traderInfo());
            QTRY_VERIFY(informed);
        }
        m_price->sendQuote(kSilver, 103.0f, 40, 1010.0f, 1717376800);
        QTRY_COMPARE(m_positions->rowCount(), 1);
        QTRY_VERIFY2(m_risk->text().startsWith(QStringLiteral("余额500.00")), qPrintable(m_risk->text()));
        disconnect(m_main, nullptr, this, nullptr);

        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        if (quotesBefore >= 0)
            QVERIFY(updatesBefore >= 2 * quotesBefore);
        QCOMPARE(m_positions->item(0, QOrvoClient_HoldWindow::ColId)->text(), QStringLiteral("5"));
        QCOMPARE(m_orders->rowCount(), 0);
        QCOMPARE(m_funds->item(0, 0)->text(), QStringLiteral("余额:500.00"));
    }

    // The title (the main window's, and the chart area's, which writes it
    // again whenever a page is activated) names the account while it is
    // logged in, and only the system while the login window asks for one.
    void titleAtEachStep_data()
    {
        QTest::addColumn<Road>("road");
        QTest::addColumn<QStringList>("titles");
        const QStringList plain{kBareTitle, kDemoTitle, kBareTitle, kTraderTitle};
        QTest::newRow("menu") << Road::Menu << plain;
        QTest::newRow("refused re-login") << Road::RefusedReLogin << plain;
        QTest::newRow("drop, refused re-login") << Road::DropAndRefusedReLogin << plain;
        QTest::newRow("menu, another account refused")
            << Road::MenuThenAnotherRefused << QStringList{kBareTitle, kDemoTitle, kBareTitle, kBareTitle, kTraderTitle};
    }

    void titleAtEachStep()
    {
        QFETCH(Road, road);
        QFETCH(QStringList, titles);
        QStringList shown{title()};
        logInAsDemo();
        shown << title();
        shown << leave(road);
        m_trade->setReply(QStringLiteral("login"), {loginOf(8, QStringLiteral("李四,6223,0,3"))});
        m_trade->setReply(QStringLiteral("load_userinfo"), {traderInfo()});
        QVERIFY(logIn(QStringLiteral("trader"), QStringLiteral("888888")));
        QTRY_VERIFY(m_main->m_online);
        shown << title();
        QCOMPARE(shown, titles);
    }

private:
    // The main window's title as it is, and as the chart area writes it when
    // a page is activated ("<differs>" when the two are not the same), with
    // the status bar's environment label after " | ".
    QString title()
    {
        const QString shown = mainWindowTitle(m_main);
        QMetaObject::invokeMethod(g_graphMdiArea, "slot_subWindowActivated", Q_ARG(QMdiSubWindow*, nullptr));
        const QString again = mainWindowTitle(m_main);
        const QString environment = QStringLiteral(" | ") + g_envLabel->text().trimmed();
        return (shown == again ? shown : QStringLiteral("<differs> %1 / %2").arg(shown, again)) + environment;
    }

    void logInAsDemo()
    {
        m_trade->setReply(QStringLiteral("login"), {loginOf(7, QStringLiteral("张三,6222,0,3"))});
        m_trade->setReply(QStringLiteral("load_userinfo"), {demoInfo()});
        const int subscriptions = m_price->subscriptionCount();
        QVERIFY(logIn(QStringLiteral("demo"), QStringLiteral("123456")));
        QTRY_VERIFY(m_main->m_online);
        QTRY_COMPARE(g_bankRoll.user, 7);
        QTRY_COMPARE(m_price->subscriptionCount(), subscriptions + 1);
        m_price->sendQuote(kSilver, 101.0f, 10, 1010.0f, 1717376707);
        QTRY_VERIFY(g_priceMap.contains(kSilver));
    }

    // Takes the logged-in client back to the login window by the road; the
    // login window is open (and its box answered) when it returns. The
    // title each time the login window asks for an account.
    QStringList leave(Road road)
    {
        QStringList titles;
        switch (road) {
        case Road::Menu:
        case Road::MenuThenAnotherRefused:
            m_main->m_menuBar->loginAction()->trigger();
            break;
        case Road::RefusedReLogin:
            // The server asks for a new login on the open link and refuses it.
            m_trade->setReply(QStringLiteral("login"), {refusal()});
            m_trade->send(TestTradeServer::reply(QStringLiteral("user_state"), QStringLiteral("{}")));
            break;
        case Road::DropAndRefusedReLogin:
            // The link drops and the login it sends again is refused.
            m_trade->setReply(QStringLiteral("login"), {refusal()});
            m_trade->dropClients();
            break;
        }
        if (!shownLoginWindow())
            return {QStringLiteral("<no login window>")};
        titles << title();
        if (road == Road::MenuThenAnotherRefused) {
            m_trade->setReply(QStringLiteral("login"), {refusal()});
            m_answerer->clear();
            QPointer<QOrvoClient_LoginWindow> first = liveWidgets<QOrvoClient_LoginWindow>().first();
            if (!submitLogin(QStringLiteral("trader"), QStringLiteral("wrong")))
                return titles << QStringLiteral("<no login window>");
            if (!QTest::qWaitFor([&] {
                    return m_answerer->texts().contains(QStringLiteral("密码错误")) && first.isNull()
                        && oneLoginWindowShown();
                }))
                return titles << QStringLiteral("<no refusal>");
            titles << title();
        }
        return titles;
    }

    ClientTestHome m_home;
    std::unique_ptr<ModalAnswerer> m_answerer;
    std::unique_ptr<TestTradeServer> m_trade;
    std::unique_ptr<TestPriceServer> m_price;
    QPointer<QOrvoClient_MainWindow> m_main;
    QOrvoClient_UserInfoDockWidget* m_dock = nullptr;
    QOrvoClient_RiskLabel* m_risk = nullptr;
    QTableWidget* m_funds = nullptr;
    QTableWidget* m_positions = nullptr;
    QTableWidget* m_orders = nullptr;
};

QTEST_MAIN(TestLeaveAccount)
#include "tst_leaveaccount.moc"
