// Every road away from an account against the simulated centre, in-process,
// with one of each window that acts for the account open (order entry from
// the board and from the chart tool bar, closing orders from the position
// list, stop-loss, delivery, cancel confirmations, and confirmations left
// open): after the next account logs in, none of them is left, nothing of
// the first account shows, and nothing was sent for it on the way.
#include "ClientGlobals.h"
#include "ClientTestHome.h"
#include "DigestForms.h"
#include "KQ_LongLinkInterface.h"
#include "LinkTestSupport.h"
#include "LiveWidgets.h"
#include "LoginWindowDriver.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_ChangePositionPrice.h"
#include "QOrvoClient_DeleteOrderWindow.h"
#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_HoldWindow.h"
#include "QOrvoClient_LayoutHelper.h"
#include "QOrvoClient_LoginWindow.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_MenuBar.h"
#include "QOrvoClient_MerpDeliverWindow.h"
#include "QOrvoClient_MerpLastPriceDockWidget.h"
#include "QOrvoClient_OrderWindow.h"
#include "QOrvoClient_TimeGraphToolbar.h"
#include "QOrvoClient_TradeInterface.h"
#include "QOrvoClient_TradeWindow.h"
#include "QOrvoClient_UserInfoDockWidget.h"
#include "SimulatedCentre.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TestGraphServer.h"
#include "TestPriceServer.h"
#include "TestTradeServer.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

constexpr int kDemo = 1001;
constexpr int kTrader = 1002;
const QString kSilver = QStringLiteral("kmAg100");
const QString kDeliveryConfirmation =
    QStringLiteral("交收会先扣除货物全额资金，可能造成风险率降低到爆仓，\r\n请先计算是否金额足够，确定是否进行货物交收？");
const QString kFirstDeliveryQuestion = QStringLiteral("你点击的选项涉及到实物交割，请确认是否要进行实物交收？");

enum class Road { Menu, DropAndRefusedReLogin, MenuThenAnotherRefused, CentreGoneAndBack };

// The requests that act for an account.
bool acts(const QString& bc)
{
    return bc == QLatin1String("add_order") || bc == QLatin1String("del_order")
        || bc == QLatin1String("update_position") || bc == QLatin1String("delivery");
}

// The visible message box whose text is text, or null.
QMessageBox* openBox(const QString& text)
{
    for (QMessageBox* box : liveWidgets<QMessageBox>()) {
        if (box->isVisible() && box->text() == text)
            return box;
    }
    return nullptr;
}

}

Q_DECLARE_METATYPE(Road)

class TestLeaveRoads : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
        KQ_LongLinkInterface::setReconnectPolicy(clientReconnectPolicy(100));
        SimulatedCentre::Ports ports;
        ports.web = 0;
        QVERIFY(m_centre.start(ports));
        QVERIFY(m_centre.writeServerList());
        m_centre.setQuoteInterval(0);  // prices stay at their start (silver 460)
        // demo holds 3 lots of silver bought and has a buy order resting below.
        CentreBook& book = m_centre.book();
        QCOMPARE(book.addOrder(kDemo, kSilver, 1, 3, 470.0, 0, -1), int(CentreBook::OrderDone));
        QCOMPARE(book.addOrder(kDemo, kSilver, 1, 1, 400.0, 0, -1), int(CentreBook::OrderDone));
        m_main = new QOrvoClient_MainWindow(nullptr);
        m_main->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* dock = qobject_cast<QOrvoClient_UserInfoDockWidget*>(
            m_main->m_layout.widget(QOrvoClient_LayoutHelper::kUserInfoDock));
        QVERIFY(dock);
        m_holds = dock->holdWindow()->findChild<QTableWidget*>(QStringLiteral("m_positionTableWidget"));
        m_orders = dock->orderWindow()->findChild<QTableWidget*>(QStringLiteral("m_orderTableWidget"));
        m_board = qobject_cast<QOrvoClient_MerpLastPriceDockWidget*>(
            m_main->m_layout.widget(QOrvoClient_LayoutHelper::kQuoteBoard));
        QVERIFY(m_holds && m_orders && m_board);
    }

    void cleanupTestCase()
    {
        qDeleteAll(liveWidgets<QOrvoClient_LoginWindow>());
        delete m_main;
        m_home.tearDown();
    }

    // Each road starts with demo logged in, its position and order listed.
    void init()
    {
        if (m_main->m_online)
            m_main->m_menuBar->loginAction()->trigger();
        QVERIFY(logIn(QStringLiteral("demo"), QStringLiteral("123456")));
        QTRY_VERIFY_WITH_TIMEOUT(m_main->m_online, 10000);
        QTRY_COMPARE(g_bankRoll.user, kDemo);
        QTRY_VERIFY_WITH_TIMEOUT(g_priceMap.contains(kSilver), 10000);
        QTRY_COMPARE(m_holds->rowCount(), 1);
        QTRY_COMPARE(m_orders->rowCount(), 1);
        QTRY_VERIFY(m_board->boardTable()->rowCount() > 0);
    }

    void cleanup()
    {
        m_answerer.reset();
        // demo's password as it was, for the next road.
        m_centre.book().changePassword(QStringLiteral("demo"), md5HexDashed(QStringLiteral("changed")),
                                       md5HexDashed(QStringLiteral("123456")));
        m_centre.tradeServer()->setAccepting(true);
    }

    void noWindowOfTheAccountLeftActsForTheNext_data()
    {
        QTest::addColumn<Road>("road");
        QTest::newRow("menu login") << Road::Menu;
        QTest::newRow("drop, refused re-login") << Road::DropAndRefusedReLogin;
        QTest::newRow("menu login, another account refused") << Road::MenuThenAnotherRefused;
        QTest::newRow("centre gone and back, re-login refused") << Road::CentreGoneAndBack;
    }

    void noWindowOfTheAccountLeftActsForTheNext()
    {
        QFETCH(Road, road);
        const QMap<QString, QPointer<QWidget>> windows = openEveryWindow();
        QCOMPARE(windows.size(), 9);
        for (auto it = windows.cbegin(); it != windows.cend(); ++it)
            QVERIFY2(it.value() && it.value()->isVisible(), qPrintable(it.key()));
        // Confirmations left open: one of an order window, one of a delivery
        // window, one of the position list's delivery questions.
        const QPointer<QMessageBox> buy = openBox(QStringLiteral("是否确定买入"));
        const QPointer<QMessageBox> deliver = openBox(kDeliveryConfirmation);
        const QPointer<QMessageBox> question = openBox(kFirstDeliveryQuestion);
        QVERIFY(buy && deliver && question);

        const int framesBefore = frames().size();
        // Every window is closed by the time the login window shows; the
        // boxes of the road (a refused login's reason) are answered from then on.
        QStringList openAtReturn;
        connect(m_main, &QOrvoClient_MainWindow::signal_Relogin, this, [&] {
            QMetaObject::invokeMethod(this, [&] { m_answerer = std::make_unique<ModalAnswerer>(); }, Qt::QueuedConnection);
        });
        leave(road);
        disconnect(m_main, &QOrvoClient_MainWindow::signal_Relogin, this, nullptr);
        for (auto it = windows.cbegin(); it != windows.cend(); ++it) {
            if (it.value() && it.value()->isVisible())
                openAtReturn << it.key();
        }
        QVERIFY2(openAtReturn.isEmpty(), qPrintable(openAtReturn.join(QStringLiteral(", "))));
        // A confirmation still answered after the return sends nothing.
        for (QMessageBox* box : {buy.data(), deliver.data(), question.data()}) {
            if (box && box->button(QMessageBox::Yes))
                box->button(QMessageBox::Yes)->click();
        }

        QVERIFY(logIn(QStringLiteral("trader"), QStringLiteral("888888")));
        QTRY_VERIFY_WITH_TIMEOUT(m_main->m_online, 10000);
        QTRY_COMPARE(g_bankRoll.user, kTrader);
        QTRY_VERIFY_WITH_TIMEOUT(g_priceMap.contains(kSilver), 10000);
        QStringList left;
        for (auto it = windows.cbegin(); it != windows.cend(); ++it) {
            if (!QTest::qWaitFor([&] { return it.value().isNull(); }))
                left << it.key();
        }
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(", "))));
        QVERIFY(liveWidgets<QOrvoClient_TradeWindow>().isEmpty());
        QVERIFY(liveWidgets<QOrvoClient_ChangePositionPrice>().isEmpty());
        QVERIFY(liveWidgets<QOrvoClient_MerpDeliverWindow>().isEmpty());
        QVERIFY(liveWidgets<QOrvoClient_DeleteOrderWindow>().isEmpty());
        QVERIFY(!buy && !deliver && !question);
        QCOMPARE(m_holds->rowCount(), 0);
        QCOMPARE(m_orders->rowCount(), 0);

        // A marker request behind everything the client sent: none of it
        // acted for an account.
        const int loads = loadRequests();
        m_main->slot_loadUserInfo();
        QTRY_VERIFY(loadRequests() > loads);
        QStringList sent;
        for (int i = framesBefore; i < frames().size(); ++i) {
            if (acts(frames().at(i).request.bc))
                sent << frames().at(i).request.bc + QLatin1Char(' ') + frames().at(i).request.body;
        }
        QVERIFY2(sent.isEmpty(), qPrintable(sent.join(QLatin1Char('\n'))));
    }

private:
    const QList<TestTradeServer::Received>& frames() const { return m_centre.tradeServer()->received(); }

    int loadRequests() const
    {
        int n = 0;
        for (const TestTradeServer::Received& frame : frames())
            n += frame.request.bc == QLatin1String("load_userinfo") ? 1 : 0;
        return n;
    }

    // The one new window of type T opened by open(), under name.
    template <typename T>
    void opened(QMap<QString, QPointer<QWidget>>& windows, const QString& name, const std::function<void()>& open)
    {
        const QList<T*> before = liveWidgets<T>();
        open();
        if (!QTest::qWaitFor([&] { return liveWidgets<T>().size() == before.size() + 1; }))
            return;
        for (T* window : liveWidgets<T>()) {
            if (!before.contains(window))
                windows.insert(name, window);
        }
    }

    // Answers the position list's four delivery questions with Yes, one
    // after the other.
    static void answerDeliveryQuestions()
    {
        for (int i = 0; i < 4; ++i) {
            QPointer<QMessageBox> question;
            (void)QTest::qWaitFor([&] {
                for (QMessageBox* box : liveWidgets<QMessageBox>()) {
                    if (box->isVisible() && box->windowTitle() == QStringLiteral("交收"))
                        question = box;
                }
                return !question.isNull();
            });
            if (!question)
                return;
            question->button(QMessageBox::Yes)->click();
            (void)QTest::qWaitFor([&] { return question.isNull() || !question->isVisible(); });
        }
    }

    // One of each window that acts for the logged-in account, opened as the
    // user opens it, and three confirmations left open: an order window's,
    // a delivery window's and the position list's first delivery question.
    QMap<QString, QPointer<QWidget>> openEveryWindow()
    {
        QMap<QString, QPointer<QWidget>> windows;
        using Trade = QOrvoClient_TradeWindow;
        using Hold = QOrvoClient_HoldWindow;
        using Board = QOrvoClient_MerpLastPriceDockWidget;
        QTableWidget* board = m_board->boardTable();
        int boardRow = -1;
        for (int row = 0; row < board->rowCount(); ++row) {
            if (board->item(row, Board::ColCode)->text() == kSilver)
                boardRow = row;
        }
        const auto press = [](QWidget* widget) {
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                button->click();
        };
        opened<Trade>(windows, QStringLiteral("board 挂牌"), [&] { press(board->cellWidget(boardRow, Board::ColListing)); });
        opened<Trade>(windows, QStringLiteral("chart tool bar 挂牌"), [&] {
            g_graphMdiArea->slot_newGraphWindow(kSilver);
            (void)QTest::qWaitFor([] {
                TEVCLIENT_GraphWidget* chart = g_graphMdiArea->currentGraphWidget();
                return chart && chart->productCode() == kSilver;
            });
            for (QAction* action : m_main->m_timeGraphToolbar->actions()) {
                if (action->text() == QStringLiteral("挂牌"))
                    action->trigger();
            }
        });
        opened<Trade>(windows, QStringLiteral("position 平仓"), [&] { press(m_holds->cellWidget(0, Hold::ColClose)); });
        opened<Trade>(windows, QStringLiteral("position double click"), [&] {
            m_holds->setCurrentCell(0, Hold::ColName);
            emit m_holds->cellDoubleClicked(0, Hold::ColName);
        });
        opened<QOrvoClient_ChangePositionPrice>(windows, QStringLiteral("修改止损价"),
                                                [&] { press(m_holds->cellWidget(0, Hold::ColChangeStopLoss)); });
        opened<QOrvoClient_MerpDeliverWindow>(windows, QStringLiteral("商品交割"), [&] {
            press(m_holds->cellWidget(0, Hold::ColDeliver));
            answerDeliveryQuestions();
        });
        opened<QOrvoClient_DeleteOrderWindow>(windows, QStringLiteral("撤单"),
                                              [&] { press(m_orders->cellWidget(0, QOrvoClient_OrderWindow::ColCancel)); });
        opened<Trade>(windows, QStringLiteral("下单 asking 是否确定买入"), [&] {
            press(board->cellWidget(boardRow, Board::ColListing));
        });
        if (Trade* asking = qobject_cast<Trade*>(windows.value(QStringLiteral("下单 asking 是否确定买入")).data())) {
            auto* buy = asking->findChild<QPushButton*>(QStringLiteral("m_buyPushButton"));
            (void)QTest::qWaitFor([&] { return buy->isEnabled(); });
            buy->click();
            (void)QTest::qWaitFor([] { return openBox(QStringLiteral("是否确定买入")) != nullptr; });
        }
        opened<QOrvoClient_MerpDeliverWindow>(windows, QStringLiteral("交收 asking to confirm"), [&] {
            press(m_holds->cellWidget(0, Hold::ColDeliver));
            answerDeliveryQuestions();
        });
        if (QWidget* asking = windows.value(QStringLiteral("交收 asking to confirm")).data()) {
            asking->findChild<QPushButton*>(QStringLiteral("m_deliverPushButton"))->click();
            (void)QTest::qWaitFor([] { return openBox(kDeliveryConfirmation) != nullptr; });
        }
        press(m_holds->cellWidget(0, Hold::ColDeliver));
        (void)QTest::qWaitFor([] { return openBox(kFirstDeliveryQuestion) != nullptr; });
        return windows;
    }

    void leave(Road road)
    {
        const QString changed = md5HexDashed(QStringLiteral("changed"));
        switch (road) {
        case Road::Menu:
        case Road::MenuThenAnotherRefused:
            m_main->m_menuBar->loginAction()->trigger();
            break;
        case Road::DropAndRefusedReLogin:
            m_centre.book().changePassword(QStringLiteral("demo"), md5HexDashed(QStringLiteral("123456")), changed);
            m_centre.tradeServer()->dropClients();
            break;
        case Road::CentreGoneAndBack: {
            QSignalSpy attempts(m_main->m_tradeInterface, SIGNAL(signal_Reconnect()));
            m_centre.tradeServer()->setAccepting(false);
            m_centre.tradeServer()->dropClients();
            m_centre.priceServer()->dropClients();
            m_centre.graphServer()->dropClients();
            // Away until the client has tried in vain at least once.
            QTRY_VERIFY_WITH_TIMEOUT(attempts.count() >= 2, 10000);
            m_centre.book().changePassword(QStringLiteral("demo"), md5HexDashed(QStringLiteral("123456")), changed);
            QVERIFY(m_centre.tradeServer()->setAccepting(true));
            break;
        }
        }
        QTRY_COMPARE_WITH_TIMEOUT(liveWidgets<QOrvoClient_LoginWindow>().size(), 1, 10000);
        if (road == Road::MenuThenAnotherRefused) {
            QPointer<QOrvoClient_LoginWindow> first = liveWidgets<QOrvoClient_LoginWindow>().first();
            QVERIFY(submitLogin(QStringLiteral("trader"), QStringLiteral("wrong")));
            QTRY_VERIFY(m_answerer && m_answerer->texts().contains(QStringLiteral("密码错误")));
            QTRY_VERIFY(first.isNull() && liveWidgets<QOrvoClient_LoginWindow>().size() == 1);
        }
    }

    ClientTestHome m_home;
    SimulatedCentre m_centre;
    std::unique_ptr<ModalAnswerer> m_answerer;
    QOrvoClient_MainWindow* m_main = nullptr;
    QTableWidget* m_holds = nullptr;
    QTableWidget* m_orders = nullptr;
    QOrvoClient_MerpLastPriceDockWidget* m_board = nullptr;
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestLeaveRoads test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_leaveroads.moc"
