// Every road away from an account against the simulated centre, in-process.
// First everything the client opens while logged in is opened, by pressing
// every entry of its menus, tool bars, board, lists and docks, and one of
// each window that acts for the account with its confirmations left open.
// When the login window shows, only windows that show no account are on
// screen, the web view shows no page of the account and no program the
// client started runs; after the next account logs in, none of the first
// account's windows is left and nothing was sent for it on the way. A
// window forced to outlive its account sends nothing for the next one, and
// a late answer of the first account shows nothing in the next session.
#include "AccountSession.h"
#include "ClientGlobals.h"
#include "ClientTestHome.h"
#include "DesktopBrowser.h"
#include "DigestForms.h"
#include "EnvelopeCodec.h"
#include "KQ_LongLinkInterface.h"
#include "LeaveRoads.h"
#include "LinkTestSupport.h"
#include "LiveWidgets.h"
#include "LoginWindowDriver.h"
#include "ModalAnswerer.h"
#include "CentrePages.h"
#include "CentreWebQuery.h"
#include "OrvoBrowse.h"
#include "QOrvoClient_ChangePasswordWindow.h"
#include "QOrvoClient_ChangePositionPrice.h"
#include "QOrvoClient_DeleteOrderWindow.h"
#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_HoldWindow.h"
#include "QOrvoClient_LayoutHelper.h"
#include "QOrvoClient_LoginWindow.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_MenuBar.h"
#include "QOrvoClient_MerpDeliverWindow.h"
#include "QOrvoClient_InputMoneyWindow.h"
#include "QOrvoClient_MerpLastPriceDockWidget.h"
#include "QOrvoClient_SecondaryAgreement.h"
#include "QOrvoClient_SignupBank.h"
#include "QOrvoClient_SysMessage.h"
#include "QOrvoClient_OrderWindow.h"
#include "QOrvoClient_TimeGraphToolbar.h"
#include "QOrvoClient_TradeInterface.h"
#include "QOrvoClient_TradeWindow.h"
#include "QOrvoClient_UserInfoDockWidget.h"
#include "SavedUserFile.h"
#include "SimulatedCentre.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TestGraphServer.h"
#include "TestHttpServer.h"
#include "TestPriceServer.h"
#include "TestTradeServer.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QWebFrame>
#include <QWebView>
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

// The processes whose parent is this one.
QList<int> childProcesses()
{
    QList<int> children;
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1) == self)
            children << pid;
    }
    return children;
}

// A window that acts for an account and how the user makes it send.
struct Sender
{
    QString name;
    std::function<QWidget*()> open;
    const char* button;
};

}

class TestLeaveRoads : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
        QVERIFY(startRoadCentre(m_centre));
        // The centre's web pages and requests come to a server that logs them.
        QVERIFY(logPagesAt(m_web));
        // The browser program is one that waits until it is ended.
        QVERIFY(m_programDir.isValid());
        const QString program = m_programDir.filePath(QStringLiteral("browser"));
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexec sleep 600\n");
        script.close();
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        OrvoBrowse::setProgramForTests(program);
        // Prices stay at their start (silver 460).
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
        OrvoBrowse::setProgramForTests(QString());
        endRoadClient(m_main, m_home);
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
        OrvoBrowse::setObserverForTests(nullptr);
        m_web.setHolding(false);
        m_web.answerHeld();
        // demo's password as it was, for the next road.
        restoreRoadPassword(m_centre);
    }

    void noWindowOfTheAccountLeftActsForTheNext_data()
    {
        addRoadRows();
    }

    void noWindowOfTheAccountLeftActsForTheNext()
    {
        QFETCH(Road, road);
        const QStringList pressed = openEverythingReachable();
        QVERIFY2(pressed.contains(QStringLiteral("委托下单")), qPrintable(pressed.join(QLatin1Char(','))));
        QVERIFY(m_main->session()->runningPrograms() > 0);
        QVERIFY(!childProcesses().isEmpty());
        QVERIFY(!liveWidgets<QOrvoClient_ChangePasswordWindow>().isEmpty());
        QVERIFY(!liveWidgets<QOrvoClient_SignupBank>().isEmpty());
        QTRY_VERIFY(m_main->m_webView->url().toString().contains(QStringLiteral("demo")));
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

        // The centre's notices to the account: a cancel's result, and that
        // it logged in elsewhere.
        m_main->dispatchTradeReply(EnvelopeCodec::replyText(QStringLiteral("del_order"),
                                                            QStringLiteral(R"({"result":1,"orderid":5})")).chopped(4));
        m_main->dispatchTradeReply(
            EnvelopeCodec::replyText(QStringLiteral("outoff_user"), QStringLiteral("{}")).chopped(4));
        QVERIFY(openBox(QStringLiteral("撤单成功")));

        const int framesBefore = frames().size();
        // Every window and box is gone as the account is left; the boxes of
        // the road (a refused login's reason) are answered from then on.
        QStringList openAtReturn;
        QStringList shownAtLeave;
        connect(m_main, &QOrvoClient_MainWindow::signal_Relogin, this, [&] {
            shownAtLeave << windowsOfAnAccount();
            QMetaObject::invokeMethod(this, [&] { m_answerer = std::make_unique<ModalAnswerer>(); }, Qt::QueuedConnection);
        });
        leaveBy(road, m_centre, m_main, m_answerer);
        disconnect(m_main, &QOrvoClient_MainWindow::signal_Relogin, this, nullptr);
        if (QTest::currentTestFailed())
            return;
        for (auto it = windows.cbegin(); it != windows.cend(); ++it) {
            if (it.value() && it.value()->isVisible())
                openAtReturn << it.key();
        }
        QVERIFY2(openAtReturn.isEmpty(), qPrintable(openAtReturn.join(QStringLiteral(", "))));
        QVERIFY2(shownAtLeave.isEmpty(), qPrintable(shownAtLeave.join(QStringLiteral(", "))));
        // Only windows that show no account are on screen, the web view
        // shows no page, and no program the client started runs.
        const QStringList accountWindows = windowsOfAnAccount();
        QVERIFY2(accountWindows.isEmpty(), qPrintable(accountWindows.join(QStringLiteral(", "))));
        QVERIFY(!m_main->m_webView->url().toString().contains(QStringLiteral("demo")));
        QVERIFY(m_main->m_webView->page()->mainFrame()->toPlainText().isEmpty());
        QCOMPARE(childProcesses(), QList<int>());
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


    // A window opened for demo, kept from being deleted when demo is left
    // and shown again over trader's session: pressing its button sends
    // nothing (no trade request, web request, browser program or desktop
    // browser address).
    void aWindowOutlivingItsAccountSendsNothing_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < senders().size(); ++i)
            QTest::newRow(qPrintable(senders().at(i).name)) << i;
    }

    void aWindowOutlivingItsAccountSendsNothing()
    {
        QFETCH(int, row);
        const Sender sender = senders().at(row);
        QPointer<QWidget> window = sender.open();
        QVERIFY(window);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
            if (field->text().isEmpty() || field->text() == QStringLiteral("0.00"))
                field->setText(QStringLiteral("100"));
        }
        QStringList browsed;
        OrvoBrowse::setObserverForTests([&browsed](const QStringList& arguments) { browsed << arguments; });

        const int webAtLogin = m_web.requests().size();
        m_main->m_menuBar->loginAction()->trigger();
        QVERIFY(logIn(QStringLiteral("trader"), QStringLiteral("888888")));
        QTRY_VERIFY_WITH_TIMEOUT(m_main->m_online, 10000);
        QTRY_COMPARE(g_bankRoll.user, kTrader);
        // The main window's own page for the new account, asked for as the
        // login completes, is no send of the window's: it has arrived first.
        QTRY_VERIFY(m_web.requests().mid(webAtLogin).join('\n').contains("/WinForm/CurrencyList.aspx?logname=trader&"));
        QVERIFY(window);
        window->show();
        const int framesBefore = frames().size();
        const int webBefore = m_web.requests().size();
        const int desktopBefore = m_desktop.opened.size();
        auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(sender.button));
        QVERIFY(button);
        // Pressed even where the window disabled it; what the press leads
        // to runs its course (no order delay, every question answered yes).
        m_main->m_userInfo.orderDelay = 0;
        emit button->clicked(false);
        for (int round = 0; round < 10; ++round) {
            QCoreApplication::processEvents();
            for (QMessageBox* box : liveWidgets<QMessageBox>()) {
                if (box->isVisible() && box->button(QMessageBox::Yes))
                    box->button(QMessageBox::Yes)->click();
            }
        }
        if (auto* query = window->findChild<CentreWebQuery*>())
            QVERIFY(!query->waiting());

        const int loads = loadRequests();
        m_main->slot_loadUserInfo();
        QTRY_VERIFY(loadRequests() > loads);
        QStringList sent;
        for (int i = framesBefore; i < frames().size(); ++i) {
            if (acts(frames().at(i).request.bc))
                sent << frames().at(i).request.bc;
        }
        for (int i = webBefore; i < m_web.requests().size(); ++i)
            sent << QString::fromUtf8(m_web.requests().at(i).left(m_web.requests().at(i).indexOf('\r')));
        for (int i = desktopBefore; i < m_desktop.opened.size(); ++i)
            sent << m_desktop.opened.at(i).toString();
        sent << browsed;
        QVERIFY2(sent.isEmpty(), qPrintable(sent.join(QLatin1Char('\n'))));
        delete window.data();
    }

    // demo's password change is answered after trader logged in: nothing
    // shows, trader keeps its password, and the saved-user file holds
    // demo's new password under demo's name.
    void aLateAnswerChangesOnlyItsAccount()
    {
        auto* window = new QOrvoClient_ChangePasswordWindow(m_main);
        window->showCentered();
        window->findChild<QLineEdit*>(QStringLiteral("m_olePasswordLineEdit"))->setText(QStringLiteral("123456"));
        window->findChild<QLineEdit*>(QStringLiteral("m_newPasswordLineEdit1"))->setText(QStringLiteral("changed"));
        window->findChild<QLineEdit*>(QStringLiteral("m_newPasswordLineEdit"))->setText(QStringLiteral("changed"));
        m_web.setHolding(true);
        m_web.setReply("200 OK", R"({"result":"T"})");
        window->findChild<QPushButton*>(QStringLiteral("m_changePasswordPushButton"))->click();
        QTRY_COMPARE(m_web.heldCount(), 1);

        m_main->m_menuBar->loginAction()->trigger();
        QVERIFY(logIn(QStringLiteral("trader"), QStringLiteral("888888")));
        QTRY_VERIFY_WITH_TIMEOUT(m_main->m_online, 10000);
        tUserInfo trader{QStringLiteral("trader"), QStringLiteral("888888"), false, true};
        tUserInfo demo{QStringLiteral("demo"), QStringLiteral("123456"), false, true};
        QVERIFY(SavedUserFile::write(SavedUserFile::encode(trader, {demo, trader})));
        ModalAnswerer answerer;
        m_web.answerHeld();
        tUserInfo active;
        QList<tUserInfo> users;
        QTRY_VERIFY(SavedUserFile::load(active, users) && users.size() == 2
                    && users.first().password == QStringLiteral("changed"));
        QCOMPARE(users.first().useName, QStringLiteral("demo"));
        QCOMPARE(users.last().password, QStringLiteral("888888"));
        QCOMPARE(active.password, QStringLiteral("888888"));
        QCOMPARE(m_main->m_loginName, QStringLiteral("trader"));
        QCOMPARE(m_main->m_password, QStringLiteral("888888"));
        QCOMPARE(answerer.texts(), QStringList());
        m_web.setReply("200 OK", "<html><body>page</body></html>");
    }

private:
    // Each window that sends for the account, opened for demo.
    QList<Sender> senders()
    {
        using Hold = QOrvoClient_HoldWindow;
        const auto press = [](QWidget* widget) {
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                button->click();
        };
        const auto newest = [](auto* none, const std::function<void()>& open) -> QWidget* {
            using T = std::remove_pointer_t<decltype(none)>;
            const QList<T*> before = liveWidgets<T>();
            open();
            T* found = nullptr;
            (void)QTest::qWaitFor([&] {
                for (T* window : liveWidgets<T>()) {
                    if (!before.contains(window) && window->isVisible())
                        found = window;
                }
                return found != nullptr;
            });
            return found;
        };
        const auto tool = [this](const QString& text) {
            for (QToolBar* bar : m_main->findChildren<QToolBar*>()) {
                for (QAction* action : bar->actions()) {
                    if (action->text() == text)
                        action->trigger();
                }
            }
        };
        return {
            {QStringLiteral("order window"),
             [=] {
                 return newest((QOrvoClient_TradeWindow*)nullptr, [&] { press(m_holds->cellWidget(0, Hold::ColClose)); });
             },
             "m_sellPushButton"},
            {QStringLiteral("stop-loss"),
             [=] {
                 return newest((QOrvoClient_ChangePositionPrice*)nullptr,
                               [&] { press(m_holds->cellWidget(0, Hold::ColChangeStopLoss)); });
             },
             "m_changePushButton"},
            {QStringLiteral("delivery"),
             [=] {
                 return newest((QOrvoClient_MerpDeliverWindow*)nullptr, [&] {
                     press(m_holds->cellWidget(0, Hold::ColDeliver));
                     answerDeliveryQuestions();
                 });
             },
             "m_deliverPushButton"},
            {QStringLiteral("cancel"),
             [=] {
                 return newest((QOrvoClient_DeleteOrderWindow*)nullptr,
                               [&] { press(m_orders->cellWidget(0, QOrvoClient_OrderWindow::ColCancel)); });
             },
             "m_okPushButton"},
            {QStringLiteral("password"),
             [=] {
                 return newest((QOrvoClient_ChangePasswordWindow*)nullptr, [=] { tool(QStringLiteral("修改密码")); });
             },
             "m_changePasswordPushButton"},
            {QStringLiteral("bank, deposit"),
             [=] { return newest((QOrvoClient_SignupBank*)nullptr, [=] { tool(QStringLiteral("申请出入金")); }); },
             "m_inputMoneyPushButton"},
            {QStringLiteral("bank, withdrawal"),
             [=] { return newest((QOrvoClient_SignupBank*)nullptr, [=] { tool(QStringLiteral("申请出入金")); }); },
             "m_outputMoneyPushButton"},
            {QStringLiteral("bank, agreement"),
             [=] { return newest((QOrvoClient_SignupBank*)nullptr, [=] { tool(QStringLiteral("申请出入金")); }); },
             "m_signUpPushButton_2"},
            {QStringLiteral("deposit payment"),
             [=] {
                 auto* window = new QOrvoClient_InputMoneyWindow(nullptr);
                 window->show();
                 return window;
             },
             "m_okkPushButton"},
            {QStringLiteral("agreement"),
             [=] {
                 auto* window = new QOrvoClient_SecondaryAgreement(m_main);
                 window->showCentered();
                 return window;
             },
             "m_agreePushButton"},
        };
    }

    // Visible top-level widgets that may show something of an account: all
    // but the login window, the main window with its bars and docks, and
    // the system announcements.
    QStringList windowsOfAnAccount() const
    {
        QStringList found;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window == m_main || qobject_cast<QOrvoClient_LoginWindow*>(window)
                || qobject_cast<QOrvoClient_SysMessage*>(window))
                continue;
            if ((qobject_cast<QDockWidget*>(window) || qobject_cast<QToolBar*>(window))
                && window->parentWidget() == m_main)
                continue;
            // The road's own box: the refused login's reason.
            if (auto* box = qobject_cast<QMessageBox*>(window)) {
                if (m_answerer && box->parentWidget() == m_main && !box->text().contains(QStringLiteral("demo")))
                    continue;
            }
            found << QString::fromLatin1(window->metaObject()->className()) + QLatin1Char(' ') + window->windowTitle();
        }
        return found;
    }

    // Presses everything the user can press while logged in, except the
    // road itself (文件→登录): every entry of the menus, the board's context
    // menu, and every button of the main window (its tool bars, board,
    // lists and docks, cell buttons included; the tool bars last). Boxes
    // are answered yes, dialogs rejected, menus closed. Returns what was
    // pressed.
    QStringList openEverythingReachable()
    {
        ModalAnswerer answerer;
        answerer.setAnswer(QMessageBox::Yes);
        answerer.setMenuHandler([](QMenu*) {});
        QStringList pressed;

        // The board's context menu, entry by entry, with the modal
        // announcements of the first login closed, as the user does.
        for (QOrvoClient_SysMessage* notices : liveWidgets<QOrvoClient_SysMessage>())
            notices->close();
        QTableWidget* board = m_board->boardTable();
        g_graphMdiArea->tabWidget()->setCurrentIndex(0);
        (void)QTest::qWaitFor([&] { return g_graphMdiArea->currentWidget() == static_cast<QWidget*>(m_board); });
        board->setCurrentCell(0, 1);
        const auto rightPress = [&] {
            const QPoint at = board->viewport()->mapTo(m_main, board->visualItemRect(board->item(0, 1)).center());
            QTest::mousePress(m_main->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
            QTest::mouseRelease(m_main->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        };
        answerer.chooseMenuEntry(QString());
        rightPress();
        (void)QTest::qWaitFor([&] { return !answerer.menuTexts().isEmpty(); });
        const QStringList entries = answerer.menuTexts();
        for (QString entry : entries) {
            entry.remove(QStringLiteral(" [x]"));
            if (entry.isEmpty())
                continue;
            answerer.chooseMenuEntry(entry);
            rightPress();
            pressed << entry;
            QTest::qWait(0);
        }
        answerer.setMenuHandler([](QMenu*) {});

        // Every button of the board, lists and docks, then every entry of the
        // menus and tool bars (one of which hides the docks), then the
        // buttons the tool bars hold of their own.
        QList<QPointer<QAbstractButton>> buttons;
        QList<QPointer<QAbstractButton>> barButtons;
        for (QAbstractButton* button : m_main->findChildren<QAbstractButton*>()) {
            if (button->window() != m_main || qobject_cast<QTabBar*>(button->parentWidget())
                || button->objectName().startsWith(QLatin1String("qt_")))
                continue;
            if (auto* tool = qobject_cast<QToolButton*>(button); tool && tool->defaultAction())
                continue;
            bool onBar = false;
            for (QWidget* up = button->parentWidget(); up; up = up->parentWidget())
                onBar = onBar || qobject_cast<QToolBar*>(up);
            (onBar ? barButtons : buttons) << button;
        }
        const auto press = [&pressed](const QList<QPointer<QAbstractButton>>& list) {
            for (const QPointer<QAbstractButton>& button : list) {
                if (!button || !button->isVisible() || !button->isEnabled())
                    continue;
                pressed << button->text();
                button->click();
                QTest::qWait(0);
            }
        };
        press(buttons);
        QList<QAction*> actions;
        std::function<void(QMenu*)> walk = [&](QMenu* menu) {
            for (QAction* action : menu->actions()) {
                if (action->menu())
                    walk(action->menu());
                else if (!action->isSeparator())
                    actions << action;
            }
        };
        for (QAction* action : m_main->menuBar()->actions()) {
            if (action->menu())
                walk(action->menu());
        }
        // The tool bars' own entries (also those folded out of sight); the
        // buttons they hold of their own are pressed below.
        QList<QAction*> barActions;
        for (QToolBar* bar : m_main->findChildren<QToolBar*>()) {
            for (QAction* action : bar->actions()) {
                if (!action->isSeparator() && !qobject_cast<QWidgetAction*>(action) && action->isVisible())
                    barActions << action;
            }
        }
        actions << barActions;
        actions.removeAll(m_main->m_menuBar->loginAction());
        for (QAction* action : actions) {
            pressed << action->text();
            action->trigger();
        }

        press(barButtons);
        // The programs the pages started are up.
        (void)QTest::qWaitFor([&] { return !childProcesses().isEmpty(); });
        return pressed;
    }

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

    ClientTestHome m_home;
    SimulatedCentre m_centre;
    TestHttpServer m_web;
    DesktopBrowser m_desktop;
    QTemporaryDir m_programDir;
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
