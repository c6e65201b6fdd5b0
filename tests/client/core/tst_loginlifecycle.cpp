// The login lifecycle against the test trade and price servers: the login
// request, refusals, the status bar through drops and reconnects, the
// return to the login window from the menu, the end after failed
// reconnects, and the re-logins after a password change.
#include "CentrePages.h"
#include "ClientGlobals.h"
#include "ClientSound.h"
#include "ClientTestHome.h"
#include "DigestForms.h"
#include "EnvelopeCodec.h"
#include "FrontPage.h"
#include "KQ_LongLinkInterface.h"
#include "LiveWidgets.h"
#include "LoginWindowDriver.h"
#include "LoopbackServers.h"
#include "MainWindowTitle.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_ChangePasswordWindow.h"
#include "QOrvoClient_BankrollWindow.h"
#include "QOrvoClient_HoldWindow.h"
#include "QOrvoClient_LayoutHelper.h"
#include "QOrvoClient_LoginWindow.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_MerpLastPriceDockWidget.h"
#include "QOrvoClient_MenuBar.h"
#include "QOrvoClient_PriceInterface.h"
#include "QOrvoClient_RiskLabel.h"
#include "QOrvoClient_TradeInterface.h"
#include "QOrvoClient_UserInfoDockWidget.h"
#include "SavedUserFile.h"
#include "SilentListener.h"
#include "TEVCLIENT_DataInterface.h"
#include "TEVCLIENT_DataManager.h"
#include "TestGraphServer.h"
#include "TestHttpServer.h"
#include "TestPriceServer.h"
#include "TestTradeServer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <thread>

namespace {
// Seconds of the reconnect count-down in these tests.
constexpr int kDelaySecs = 3;

// The texts a status label shows, in order, each kept once: read after
// every signal of the chart data manager that the main window turns into a
// label text. The window connected to them first, so its text is set when
// these run; a text that shows for a single tick is kept however late the
// test looks.
class LabelTexts : public QObject
{
public:
    LabelTexts(QLabel* label, TEVCLIENT_DataManager* source)
    {
        texts << label->text();
        const auto note = [this, label] {
            if (texts.last() != label->text())
                texts << label->text();
        };
        connect(source, &TEVCLIENT_DataManager::signal_NetStateChanged, this, note);
        connect(source, &TEVCLIENT_DataManager::signal_Reconnect, this, note);
        connect(source, &TEVCLIENT_DataManager::signal_ReconnectTimer, this, note);
        connect(source, &TEVCLIENT_DataManager::signal_ReconnectError, this, note);
    }
    QStringList texts;
};
}

class TestLoginLifecycle : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
        KQ_ReconnectPolicy policy;
        policy.delaySecs = kDelaySecs;
        policy.tickMs = 300;
        policy.maxAttempts = 3;
        policy.connectTimeoutMs = 1000;
        KQ_LongLinkInterface::setReconnectPolicy(policy);
        TEVCLIENT_DataInterface::setBackoff(GraphLinkBackoff{kDelaySecs, kDelaySecs});
        ClientSound::setObserver([this](const QString& path) { m_sounds << path; });
    }

    void cleanupTestCase()
    {
        ClientSound::setObserver({});
        m_home.tearDown();
    }

    void init()
    {
        m_answerer = std::make_unique<ModalAnswerer>();
        QVERIFY(startLoopbackServers(m_trade, m_price));
        m_sounds.clear();
        m_main = new QOrvoClient_MainWindow(nullptr);
        m_main->setAttribute(Qt::WA_DeleteOnClose, false);
        QTRY_COMPARE(liveWidgets<QOrvoClient_LoginWindow>().size(), 1);
    }

    void cleanup()
    {
        delete m_main.data();
        for (QOrvoClient_LoginWindow* login : liveWidgets<QOrvoClient_LoginWindow>())
            delete login;
        m_trade.reset();
        m_price.reset();
        m_answerer.reset();
    }

    // The login window sits in the middle of the main window as the user
    // sees it, also when the main window takes its place after the login
    // window opened (a window manager maximises it a moment later).
    void loginWindowCentredOverTheMainWindowAsShown()
    {
        QOrvoClient_LoginWindow* window = liveWidgets<QOrvoClient_LoginWindow>().first();
        QTRY_VERIFY(window->isVisible());
        m_main->showNormal();
        for (const QRect& frame : {QRect(40, 30, 900, 600), QRect(0, 0, 1600, 860)}) {
            m_main->setGeometry(frame);
            QTRY_COMPARE(m_main->geometry(), frame);
            const QRect shown = m_main->geometry();
            const QPoint middle((shown.left() + shown.right()) / 2 - window->width() / 2,
                                (shown.top() + shown.bottom()) / 2 - window->height() / 2);
            QTRY_COMPARE(window->pos(), middle);
        }
    }

    void loginRequestReachesTheServer()
    {
        // The connecting label is read at the click, before the loop runs
        // and the connection (on a loaded machine, at once) succeeds.
        QVERIFY(submitLogin(QStringLiteral("u1"), QStringLiteral("pw")));
        QCOMPARE(label(m_main->m_tradeNetLabel), QStringLiteral("正在连接交易网络"));
        QTRY_VERIFY(liveWidgets<QOrvoClient_LoginWindow>().isEmpty());
        QTRY_COMPARE(m_trade->received().size(), 1);
        const TestTradeServer::Received first = m_trade->received().first();
        QVERIFY(first.request.valid());
        QCOMPARE(first.request.bc, QStringLiteral("login"));
        QVERIFY(first.request.body.startsWith(QStringLiteral("{\"loginname\":\"u1\",\"loginpwd\":\"")));
        QTRY_COMPARE(label(m_main->m_tradeNetLabel), QStringLiteral("交易网络连接成功"));
        QVERIFY(liveWidgets<QOrvoClient_LoginWindow>().isEmpty());
    }

    void refusedLoginReturnsToTheLoginWindow()
    {
        m_trade->setReply(QStringLiteral("login"), {TestTradeServer::reply(QStringLiteral("login"),
                                                                           TestTradeServer::loginRefused(QStringLiteral("密码错误")))});
        g_orderList = {COrderDTO()};
        g_bankRoll.price = 5.0;
        QVERIFY(logIn(QStringLiteral("u1"), QStringLiteral("bad")));
        QTRY_COMPARE(liveWidgets<QOrvoClient_LoginWindow>().size(), 1);
        QTRY_VERIFY(!m_answerer->boxes().isEmpty());
        QCOMPARE(m_answerer->boxes().first().title, QStringLiteral("登录"));
        QCOMPARE(m_answerer->boxes().first().text, QStringLiteral("密码错误"));
        QOrvoClient_LoginWindow* window = liveWidgets<QOrvoClient_LoginWindow>().first();
        QCOMPARE(window->parentWidget(), nullptr);
        QCOMPARE(window->message(), QStringLiteral("密码错误"));
        QVERIFY(window->isVisible());
        QVERIFY(m_main->m_tradeInterface == nullptr);
        QCOMPARE(label(m_main->m_tradeNetLabel), QString());
        // The lists and the funds go with the account.
        QVERIFY(g_orderList.isEmpty());
        QCOMPARE(g_bankRoll.price, 0.0);
    }

    void returnToLoginLeavesNothingOfTheAccount_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("menu login") << false;
        QTest::newRow("refused re-login") << true;
    }

    // Both roads back to the login window take the last account's figures
    // off the screen, so the next account never shows them: the risk line
    // reads as before any login at its size then, the funds are zero, the
    // name and bank card gone, the lists, the positions and the quote board
    // empty, the title the system's bare name; the graph link stops on both.
    void returnToLoginLeavesNothingOfTheAccount()
    {
        QFETCH(bool, refused);
        auto* dock = qobject_cast<QOrvoClient_UserInfoDockWidget*>(
            m_main->m_layout.widget(QOrvoClient_LayoutHelper::kUserInfoDock));
        QVERIFY(dock);
        auto* risk = dock->findChild<QOrvoClient_RiskLabel*>(QStringLiteral("lab_risk"));
        auto* funds = dock->bankrollWindow()->findChild<QTableWidget*>(QStringLiteral("BWTable"));
        bringPageToFront(dock->bankrollWindow());
        auto* positions = dock->holdWindow()->findChild<QTableWidget*>(QStringLiteral("m_positionTableWidget"));
        auto* board = qobject_cast<QOrvoClient_MerpLastPriceDockWidget*>(
            m_main->m_layout.widget(QOrvoClient_LayoutHelper::kQuoteBoard));
        QVERIFY(risk && funds && positions && board);
        QCOMPARE(risk->text(), QStringLiteral("风险率"));
        const QSize emptySize = risk->size();

        Json::Value silver(Json::objectValue);
        silver["mpid"] = 1;
        silver["mpcode"] = "kmAg100";
        silver["mpname"] = "silver";
        silver["mpmart"] = 1;
        Json::Value merlist(Json::arrayValue);
        merlist.append(silver);
        m_trade->setReply(QStringLiteral("login"),
                          {TestTradeServer::reply(QStringLiteral("login"),
                                                  TestTradeServer::loginAccepted(7, QStringLiteral("张三,6222,0,3"), merlist))});
        m_trade->setReply(QStringLiteral("load_userinfo"),
                          {TestTradeServer::reply(QStringLiteral("load_userinfo"),
                                                  QStringLiteral("{\"user\":7,\"price\":123456.5,\"positionlist\":"
                                                                 "[{\"id\":2,\"Isbuy\":1,\"mmcode\":\"kmAg100\","
                                                                 "\"price\":100,\"number\":3}],\"orderlist\":[]}"))});
        m_price->setCommodities({"kmAg100"});
        TestGraphServer graph;
        QVERIFY(graph.start());
        QVERIFY(logIn(QStringLiteral("u1"), QStringLiteral("pw")));
        QTRY_VERIFY(m_main->m_online);
        g_dataManager->setServerAddr(QStringLiteral("127.0.0.1"), graph.port());
        QTRY_COMPARE(label(m_main->m_graphNetLabel), QStringLiteral("图表网络连接成功"));
        QTRY_COMPARE(m_price->subscriptionCount(), 1);
        // A position shows once its commodity is quoted.
        m_price->sendQuote(QStringLiteral("kmAg100"), 101.0f, 10, 1010.0f, 1717376707);
        QTRY_COMPARE(positions->rowCount(), 1);
        QTRY_COMPARE(board->boardTable()->rowCount(), 1);
        QTRY_VERIFY2(risk->text().startsWith(QStringLiteral("余额123456.50")), qPrintable(risk->text()));
        QTRY_COMPARE(funds->item(0, 0)->text(), QStringLiteral("余额:123456.50"));
        QCOMPARE(funds->item(0, 2)->text(), QStringLiteral("真实姓名:张三"));
        QVERIFY(risk->width() > emptySize.width());

        QStringList order;
        connect(m_main, &QOrvoClient_MainWindow::signal_bankRollChange, this, [&](BankRoll& roll) {
            order << QStringLiteral("funds %1").arg(roll.price);
        });
        connect(m_main, &QOrvoClient_MainWindow::signal_Relogin, this, [&] { order << QStringLiteral("relogin"); });
        if (refused) {
            // The server asks for a new login on the open link and refuses it.
            m_trade->setReply(QStringLiteral("login"), {TestTradeServer::reply(
                                                           QStringLiteral("login"),
                                                           TestTradeServer::loginRefused(QStringLiteral("密码错误")))});
            m_trade->send(TestTradeServer::reply(QStringLiteral("user_state"), QStringLiteral("{}")));
            QTRY_COMPARE(liveWidgets<QOrvoClient_LoginWindow>().size(), 1);
            QTRY_VERIFY(!m_answerer->boxes().isEmpty());
            QCOMPARE(m_answerer->boxes().last().text, QStringLiteral("密码错误"));
        } else {
            m_main->m_menuBar->loginAction()->trigger();
            QCOMPARE(liveWidgets<QOrvoClient_LoginWindow>().size(), 1);
        }
        disconnect(m_main, nullptr, this, nullptr);
        QCoreApplication::sendPostedEvents();  // the views refresh once per event-loop pass

        QCOMPARE(order, (QStringList{QStringLiteral("funds 0"), QStringLiteral("relogin")}));
        QVERIFY(!m_main->m_online);
        QCOMPARE(m_main->m_userId, 0);
        QVERIFY(m_main->m_tradeInterface == nullptr && m_main->m_priceInterface == nullptr);
        QVERIFY(g_priceMap.isEmpty() && g_merpMap.isEmpty());
        QCOMPARE(risk->text(), QStringLiteral("风险率"));
        QCOMPARE(risk->size(), emptySize);
        QCOMPARE(funds->item(0, 0)->text(), QStringLiteral("余额:0.00"));
        QCOMPARE(funds->item(0, 2)->text(), QStringLiteral("真实姓名:"));
        QCOMPARE(funds->item(0, 3)->text(), QStringLiteral("银行卡号:"));
        QCOMPARE(positions->rowCount(), 0);
        QCOMPARE(board->boardTable()->rowCount(), 0);
        QVERIFY(g_positionList.isEmpty() && g_orderList.isEmpty());
        QCOMPARE(mainWindowTitle(m_main), QStringLiteral("铭拓挂牌交易系统"));
        QCOMPARE(label(m_main->m_graphNetLabel), QString());
        QVERIFY(!g_dataManager->link() || g_dataManager->link()->isStopRequested());
    }

    void tradeLinkDropAndReconnect()
    {
        loginOnline();
        const int before = m_trade->connectionCount();
        m_trade->dropClients();
        QTRY_COMPARE(m_sounds, QStringList{QStringLiteral("Sounds/disconnect.wav")});
        QVERIFY(!m_main->m_online);
        QCOMPARE(m_main->m_netState, 2);
        QTRY_COMPARE(label(m_main->m_tradeNetLabel), QStringLiteral("交易网络断开,%1秒后开始重连..").arg(kDelaySecs));
        QTRY_COMPARE(label(m_main->m_tradeNetLabel), QStringLiteral("交易网络连接成功"));
        QCOMPARE(m_trade->connectionCount(), before + 1);
        // The login goes out again first on the new connection.
        QTRY_VERIFY(!m_trade->receivedOn(before).isEmpty());
        QCOMPARE(m_trade->receivedOn(before).first().raw, m_trade->receivedOn(0).first().raw);
    }

    // After "密码修改完成" every automatic re-login carries the new password's
    // digest: the reconnect of a dropped trade link and the answer to
    // "user_state"; the saved-user file, which remembers it, follows.
    void passwordChangeThenReconnect()
    {
        const QString newPassword = QStringLiteral("新密码9");
        TestHttpServer web;
        QVERIFY(web.start());
        CentrePages::overrideServer(QStringLiteral("127.0.0.1"), web.port());
        web.setReply("200 OK", "{result:'T'}");
        QOrvoClient_LoginWindow* window = liveWidgets<QOrvoClient_LoginWindow>().first();
        window->findChild<QCheckBox*>(QStringLiteral("m_rememberCheckBox"))->setChecked(true);
        loginOnline();
        QVERIFY(m_trade->received().first().request.body.contains(md5HexDashed(QStringLiteral("pw"))));

        QPointer<QOrvoClient_ChangePasswordWindow> change = new QOrvoClient_ChangePasswordWindow(m_main);
        change->findChild<QLineEdit*>(QStringLiteral("m_olePasswordLineEdit"))->setText(QStringLiteral("pw"));
        change->findChild<QLineEdit*>(QStringLiteral("m_newPasswordLineEdit1"))->setText(newPassword);
        change->findChild<QLineEdit*>(QStringLiteral("m_newPasswordLineEdit"))->setText(newPassword);
        change->findChild<QPushButton*>(QStringLiteral("m_changePasswordPushButton"))->click();
        QTRY_VERIFY(change.isNull());
        QVERIFY(m_answerer->texts().contains(QStringLiteral("密码修改完成")));
        CentrePages::overrideServer(QString(), 0);

        const QString newLoginPwd = QStringLiteral("\"loginpwd\":\"%1\"").arg(md5HexDashed(newPassword));
        const int connection = m_trade->connectionCount();
        m_trade->dropClients();
        QTRY_VERIFY(!m_trade->receivedOn(connection).isEmpty());
        const EnvelopeCodec::Request again = m_trade->receivedOn(connection).first().request;
        QCOMPARE(again.bc, QStringLiteral("login"));
        QVERIFY2(again.body.contains(newLoginPwd), qPrintable(again.body));
        QTRY_VERIFY(m_main->m_online);

        QString userState = EnvelopeCodec::replyText(QStringLiteral("user_state"), QStringLiteral("{}"));
        userState.chop(4);
        auto logins = [&] {
            QList<EnvelopeCodec::Request> found;
            for (const TestTradeServer::Received& frame : m_trade->receivedOn(connection)) {
                if (frame.request.bc == QLatin1String("login"))
                    found << frame.request;
            }
            return found;
        };
        QCOMPARE(logins().size(), 1);
        m_main->dispatchTradeReply(userState);
        QTRY_COMPARE(logins().size(), 2);
        QVERIFY2(logins().last().body.contains(newLoginPwd), qPrintable(logins().last().body));

        tUserInfo active;
        QList<tUserInfo> users;
        QVERIFY(SavedUserFile::load(active, users));
        QCOMPARE(active.password, newPassword);
        QCOMPARE(users.size(), 1);
        QCOMPARE(users.first().password, newPassword);
        QCOMPARE(m_main->m_password, newPassword);
    }

    void priceLinkCountdownTouchesOnlyThePriceLabel()
    {
        loginOnline();
        m_price->dropClients();
        QTRY_COMPARE(label(m_main->m_priceNetLabel), QStringLiteral("报价网络断开,%1秒后开始重连..").arg(kDelaySecs));
        QCOMPARE(label(m_main->m_tradeNetLabel), QStringLiteral("交易网络连接成功"));
        QVERIFY(!m_main->m_online);
        QTRY_COMPARE(label(m_main->m_priceNetLabel), QStringLiteral("报价网络连接成功"));
        QTRY_COMPARE(m_price->subscriptionCount(), 2);
        QVERIFY(!m_main->m_online);  // only a new accepted login sets it again
    }

    void menuLoginWhileOnline()
    {
        loginOnline();
        g_bankRoll.price = 100.0;
        QStringList order;
        connect(m_main, &QOrvoClient_MainWindow::signal_bankRollChange, this, [&](BankRoll& funds) {
            order << QStringLiteral("funds");
            QCOMPARE(funds.price, 0.0);
        });
        connect(m_main, &QOrvoClient_MainWindow::signal_Relogin, this, [&] { order << QStringLiteral("relogin"); });
        QPointer<QOrvoClient_TradeInterface> trade = m_main->m_tradeInterface;
        QPointer<QOrvoClient_PriceInterface> price = m_main->m_priceInterface;
        m_main->m_menuBar->loginAction()->trigger();
        QVERIFY(trade.isNull());
        QVERIFY(price.isNull());
        QVERIFY(m_main->m_tradeInterface == nullptr && m_main->m_priceInterface == nullptr);
        QCOMPARE(label(m_main->m_tradeNetLabel), QString());
        QCOMPARE(label(m_main->m_priceNetLabel), QString());
        QCOMPARE(order, (QStringList{QStringLiteral("funds"), QStringLiteral("relogin")}));
        QVERIFY(!m_main->m_online);
        QCOMPARE(m_main->m_userId, 0);
        QVERIFY(g_merpMap.isEmpty() && g_priceMap.isEmpty());
        QCOMPARE(liveWidgets<QOrvoClient_LoginWindow>().size(), 1);
        QCOMPARE(liveWidgets<QOrvoClient_LoginWindow>().first()->parentWidget(), m_main.data());
        disconnect(m_main, nullptr, this, nullptr);
    }

    // The graph link's state shows in its own label; its drops and failed
    // reconnects leave trading online, play nothing and end nothing.
    void graphLinkStateShowsInItsLabel()
    {
        loginOnline();
        TestGraphServer graph;
        QVERIFY(graph.start());
        g_dataManager->setServerAddr(QStringLiteral("127.0.0.1"), graph.port());
        const QString up = QStringLiteral("图表网络连接成功");
        QTRY_COMPARE(label(m_main->m_graphNetLabel), up);
        LabelTexts shown(m_main->m_graphNetLabel, g_dataManager);
        graph.dropClients();
        // The drop leaves the label as it is; the count-down, one text a
        // tick, and the attempt show in it until the link is up again.
        QTRY_VERIFY_WITH_TIMEOUT(shown.texts.size() > 1 && shown.texts.last() == up, 10000);
        QStringList expected{up};
        for (int secs = kDelaySecs; secs > 0; --secs)
            expected << QStringLiteral("图表网络断开,%1秒后开始重连..").arg(secs);
        expected << QStringLiteral("图表网络断开..正在重连..") << up;
        QCOMPARE(shown.texts, expected);
        QVERIFY(m_main->m_online);
        QVERIFY(m_sounds.isEmpty());
        QCOMPARE(label(m_main->m_tradeNetLabel), QStringLiteral("交易网络连接成功"));

        QMetaObject::invokeMethod(g_dataManager, "signal_ReconnectError");
        QCOMPARE(label(m_main->m_graphNetLabel), QStringLiteral("图表网络多次网络重连失败"));
        QMetaObject::invokeMethod(g_dataManager, "signal_ReconnectTimer", Q_ARG(int, 2));
        QCOMPARE(label(m_main->m_graphNetLabel), QStringLiteral("图表网络多次网络重连失败"));
        QVERIFY(m_answerer->boxes().isEmpty());
        QVERIFY(m_main->m_online);
        QMetaObject::invokeMethod(g_dataManager, "signal_NetStateChanged", Q_ARG(int, 1));
        QCOMPARE(label(m_main->m_graphNetLabel), QStringLiteral("图表网络连接成功"));

        // Back at the login window the stopped link's label is empty.
        m_main->m_menuBar->loginAction()->trigger();
        QCOMPARE(label(m_main->m_graphNetLabel), QString());
        QMetaObject::invokeMethod(g_dataManager, "signal_ReconnectTimer", Q_ARG(int, 2));
        QCOMPARE(label(m_main->m_graphNetLabel), QString());
    }

    void staleLinksAreIgnored()
    {
        loginOnline();
        // A link that is not the current one: its reply and its drop must not act.
        QOrvoClient_TradeInterface stale(nullptr);
        const QString refused = EnvelopeCodec::replyText(QStringLiteral("login"),
                                                         TestTradeServer::loginRefused(QStringLiteral("密码错误")));
        QMetaObject::invokeMethod(&stale, "signal_DataReceived",
                                  Q_ARG(QSharedPointer<QString>, QSharedPointer<QString>::create(refused.left(refused.size() - 4))));
        QMetaObject::invokeMethod(&stale, "signal_NetStateChanged", Q_ARG(int, 0));
        QMetaObject::invokeMethod(&stale, "signal_ReconnectTimer", Q_ARG(int, 9));
        QCoreApplication::processEvents();
        QVERIFY(m_answerer->boxes().isEmpty());
        QVERIFY(liveWidgets<QOrvoClient_LoginWindow>().isEmpty());
        QVERIFY(m_main->m_online);
        QVERIFY(m_sounds.isEmpty());
        QCOMPARE(label(m_main->m_priceNetLabel), QStringLiteral("报价网络连接成功"));
    }

    // Signals the old links sent from their threads just before a new login
    // replaced them are still queued; they must not be taken for the new links'.
    void signalsQueuedByReplacedLinksAreIgnored()
    {
        loginOnline();
        QOrvoClient_TradeInterface* oldTrade = m_main->m_tradeInterface;
        QOrvoClient_PriceInterface* oldPrice = m_main->m_priceInterface;
        std::thread([oldTrade, oldPrice] {
            emit oldTrade->signal_ReconnectTimer(9);
            emit oldPrice->signal_ReconnectTimer(9);
            emit oldPrice->signal_NetStateChanged(0);
        }).join();
        // The new links hang in their connect, so their labels keep the first texts.
        SilentListener silent;
        QVERIFY(silent.isValid());
        m_main->StartLogin(QStringLiteral("u1"), QStringLiteral("pw"), QStringLiteral("127.0.0.1"), silent.port(),
                           QStringLiteral("127.0.0.1"), 0, QStringLiteral("127.0.0.1"), silent.port());
        m_main->startPriceNetwork();
        m_main->m_online = true;
        QCoreApplication::processEvents();
        QCOMPARE(label(m_main->m_tradeNetLabel), QStringLiteral("正在连接交易网络"));
        QCOMPARE(label(m_main->m_priceNetLabel), QStringLiteral("正在连接报价网络"));
        QVERIFY(m_main->m_online);
        QVERIFY(m_sounds.isEmpty());
    }

    // The reconnect text stands for the attempt itself, so it shows while
    // the attempt runs (here one that hangs until its time-out).
    void reconnectTextShowsDuringTheAttempt()
    {
        SilentListener silent;
        QVERIFY(silent.isValid());
        m_main->m_priceServer = QStringLiteral("127.0.0.1");
        m_main->m_pricePort = silent.port();
        m_main->startPriceNetwork();
        QTRY_COMPARE(label(m_main->m_priceNetLabel), QStringLiteral("报价网络断开,1秒后开始重连.."));
        QTRY_COMPARE(label(m_main->m_priceNetLabel), QStringLiteral("报价网络断开..正在重连.."));
    }

    // A login reply and a quote the links queued just before the menu's
    // return to the login window arrive after both links are gone, or after
    // new links (which may reuse the old addresses) have taken their place.
    void repliesAndQuotesQueuedBeforeReturnToLoginAreDropped_data()
    {
        QTest::addColumn<bool>("loginAgain");
        QTest::newRow("return to login") << false;
        QTest::newRow("return to login, log in again at once") << true;
    }

    void repliesAndQuotesQueuedBeforeReturnToLoginAreDropped()
    {
        QFETCH(bool, loginAgain);
        loginOnline();
        QOrvoClient_TradeInterface* oldTrade = m_main->m_tradeInterface;
        QOrvoClient_PriceInterface* oldPrice = m_main->m_priceInterface;
        const QString accepted = EnvelopeCodec::replyText(
            QStringLiteral("login"), TestTradeServer::loginAccepted(8, QStringLiteral("李四,6222,0,3")));
        auto quote = QSharedPointer<tPriceData>::create();
        quote->code = QStringLiteral("kmAg100");
        quote->lastPrice = 4000.5f;
        std::thread([&] {
            emit oldTrade->signal_DataReceived(QSharedPointer<QString>::create(accepted.left(accepted.size() - 4)));
            emit oldPrice->signal_PriceData(quote);
            emit oldPrice->signal_NetStateChanged(1);
        }).join();
        m_main->m_menuBar->loginAction()->trigger();
        SilentListener silent;
        QVERIFY(silent.isValid());
        if (loginAgain) {
            // The new links hang in their connect and send nothing themselves.
            m_main->StartLogin(QStringLiteral("u1"), QStringLiteral("pw"), QStringLiteral("127.0.0.1"), silent.port(),
                               QStringLiteral("127.0.0.1"), 0, QStringLiteral("127.0.0.1"), silent.port());
            m_main->startPriceNetwork();
        }
        QCoreApplication::processEvents();
        QVERIFY(g_priceMap.isEmpty());
        QCOMPARE(mainWindowTitle(m_main), QStringLiteral("铭拓挂牌交易系统"));
        QCOMPARE(m_main->m_userId, 0);
        QVERIFY(!m_main->m_online);
        QCOMPARE(label(m_main->m_priceNetLabel), loginAgain ? QStringLiteral("正在连接报价网络") : QString());
        QCOMPARE(m_main->m_tradeInterface != nullptr, loginAgain);
        QCOMPARE(m_main->m_priceInterface != nullptr, loginAgain);
        QCOMPARE(liveWidgets<QOrvoClient_LoginWindow>().size(), 1);
    }

    void failedReconnectsEndTheProgram()
    {
        loginOnline();
        m_trade->setAccepting(false);
        m_trade->dropClients();
        QTimer fallback;
        fallback.setSingleShot(true);
        connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        fallback.start(20000);
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(m_answerer->boxes().size(), 1);
        QCOMPARE(m_answerer->boxes().first().title, QStringLiteral("网络故障"));
        QCOMPARE(m_answerer->boxes().first().text, QStringLiteral("多次网络重连失败,检查网络并重新打开程序"));
    }

private:
    static QString label(QLabel* label) { return label ? label->text() : QStringLiteral("<none>"); }

    void loginOnline()
    {
        m_trade->setReply(QStringLiteral("login"),
                          {TestTradeServer::reply(QStringLiteral("login"),
                                                  TestTradeServer::loginAccepted(7, QStringLiteral("张三,6222,0,3")))});
        QVERIFY(logIn(QStringLiteral("u1"), QStringLiteral("pw")));
        QTRY_VERIFY(m_main->m_online);
        QCOMPARE(m_main->m_userId, 7);
        QTRY_COMPARE(label(m_main->m_priceNetLabel), QStringLiteral("报价网络连接成功"));
        QTRY_COMPARE(label(m_main->m_tradeNetLabel), QStringLiteral("交易网络连接成功"));
        QTRY_COMPARE(m_price->subscriptionCount(), 1);
        QCOMPARE(m_main->m_priceServer, QStringLiteral("127.0.0.1"));
    }

    ClientTestHome m_home;
    std::unique_ptr<ModalAnswerer> m_answerer;
    std::unique_ptr<TestTradeServer> m_trade;
    std::unique_ptr<TestPriceServer> m_price;
    QPointer<QOrvoClient_MainWindow> m_main;
    QStringList m_sounds;
};

QTEST_MAIN(TestLoginLifecycle)
#include "tst_loginlifecycle.moc"
