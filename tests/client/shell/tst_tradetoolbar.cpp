// The trade tool bar offscreen: its actions, the (address, title) each page
// command hands the outside browser, the windows the others open, the user
// information toggle, and every command ignored at account state 2.
#include "../account/AccountWindowFixture.h"
#include "OrvoBrowse.h"
#include "QOrvoClient_ChangePasswordWindow.h"
#include "QOrvoClient_SignupBank.h"
#include "QOrvoClient_SysMessage.h"
#include "QOrvoClient_TradeToolBar.h"

#include <QAction>
#include <QPointer>

namespace {
// Gives nullptr when no action has exactly this text. The tests trigger the result unchecked, so
// they must pass a text the bar really shows, as listed in actions().
QAction* actionNamed(QToolBar* bar, const QString& text)
{
    for (QAction* action : bar->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}
}

// One main window and one tool bar serve the whole run. What a test changes is therefore put back
// around it: init() resets the user and the recorded pages, cleanup() deletes the windows left
// open.
class TestTradeToolBar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A failure here returns before the bar exists, and QtTest then runs none of the tests.
        QVERIFY(m_fixture.setUp());
        CentrePages::overrideServer(QStringLiteral("127.0.0.1"), 18091);
        // Each browser call adds one list, so the size of m_pages is the number of calls. The
        // lambda holds this, which is why cleanupTestCase() removes it.
        OrvoBrowse::setObserverForTests([this](const QStringList& arguments) { m_pages << arguments; });
        m_bar = new QOrvoClient_TradeToolBar(m_fixture.main);
    }

    void cleanupTestCase()
    {
        OrvoBrowse::setObserverForTests(nullptr);
        m_fixture.tearDown();
    }

    void init()
    {
        m_fixture.resetUser();
        m_pages.clear();
    }

    void cleanup()
    {
        // Runs after every data row, even a failed one, so that windows() counts only the window
        // its own row opened.
        qDeleteAll(liveWidgets<QOrvoClient_BaseWidget>());
    }

    void actions()
    {
        QCOMPARE(m_bar->windowTitle(), QStringLiteral("图形工具栏"));
        QCOMPARE(m_bar->iconSize(), QSize(90, 35));
        QCOMPARE(m_bar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        const QStringList texts{"系统公告", "委托历史", "撤单历史", "成交历史", "出入金", "利息收取",
                                "申请出入金", "交收历史", "修改密码", "用户账户信息", "纪念币历史"};
        // Paired with texts by index. The numbers have gaps (no 6, 8 or 11), so a command is not
        // its action's position: the seventh action carries 7, the ninth 10.
        const QList<int> commands{0, 1, 2, 3, 4, 5, 7, 9, 10, 12, 13};
        // Stops the test on a mismatch, which keeps at(i) below within range.
        QCOMPARE(m_bar->actions().size(), texts.size());
        for (int i = 0; i < texts.size(); ++i) {
            QAction* action = m_bar->actions().at(i);
            QCOMPARE(action->text(), texts.at(i));
            QCOMPARE(action->toolTip(), texts.at(i));
            QCOMPARE(action->statusTip(), texts.at(i));
            QCOMPARE(action->data().toInt(), commands.at(i));
            QVERIFY2(!action->icon().isNull(), qPrintable(texts.at(i)));
        }
    }

    void pages_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("simulated");
        // Ends in ? or &, so that logname can follow directly; the deals row already brings a
        // parameter of its own.
        QTest::addColumn<QString>("pathAndLeading");
        QTest::addColumn<QString>("title");
        QTest::newRow("orders") << "委托历史" << false << "/Winform/hdorderlist.aspx?" << "委托历史";
        QTest::newRow("cancels") << "撤单历史" << false << "/Winform/CanelHDOrderList.aspx?" << "撤单历史";
        QTest::newRow("deals") << "成交历史" << false << "/Winform/horderlist.aspx?adverse=2&" << "成交历史";
        QTest::newRow("funds") << "出入金" << true << "/WinForm/HFundFlow.aspx?" << "出入金";
        // The one row whose page title differs from the action's text.
        QTest::newRow("interest") << "利息收取" << false << "/Winform/InterestList.aspx?" << "仓息收取";
        QTest::newRow("deliveries") << "交收历史" << true << "/WinForm/HDeliveryList.aspx?" << "交收历史";
        QTest::newRow("coins") << "纪念币历史" << false << "/WinForm/HCurrencyList.aspx?" << "纪念币历史";
    }

    void pages()
    {
        QFETCH(QString, action);
        QFETCH(bool, simulated);
        QFETCH(QString, pathAndLeading);
        m_fixture.main->m_isSimulate = simulated;
        // Characters that would break a query if sent raw: & must arrive as %26, # as %23 and 中 as
        // its UTF-8 bytes %E4%B8%AD.
        m_fixture.main->m_loginName = QStringLiteral("a&b#中");
        actionNamed(m_bar, action)->trigger();
        QCOMPARE(m_pages.size(), 1);
        // The password's digest is appended to the login name and the whole digested again. The
        // name goes in raw here, not percent-encoded as in the address.
        const QString credential = AccountWindowFixture::dashedDigest(
            QStringLiteral("a&b#中") + AccountWindowFixture::dashedDigest(QStringLiteral("123456")));
        // The title goes first, then the address.
        QFETCH(QString, title);
        // Both arguments start with a slash, even the one holding a full address.
        QCOMPARE(m_pages.first(), (QStringList{QLatin1Char('/') + title, QStringLiteral("/http://127.0.0.1:18091") + pathAndLeading
                                                          + QStringLiteral("logname=a%26b%23%E4%B8%AD&pwd=") + credential}));
    }

    void windows_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("windowClass");
        QTest::newRow("announcements") << "系统公告" << "QOrvoClient_SysMessage";
        QTest::newRow("password") << "修改密码" << "QOrvoClient_ChangePasswordWindow";
        QTest::newRow("bank") << "申请出入金" << "QOrvoClient_SignupBank";
    }

    void windows()
    {
        QFETCH(QString, action);
        QFETCH(QString, windowClass);
        actionNamed(m_bar, action)->trigger();
        QList<QOrvoClient_BaseWidget*> opened;
        for (QOrvoClient_BaseWidget* window : liveWidgets<QOrvoClient_BaseWidget>()) {
            // Compares the exact run-time class, so other open windows don't count.
            if (QLatin1String(window->metaObject()->className()) == windowClass)
                opened << window;
        }
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened.first()->isVisible());
        QVERIFY(opened.first()->isWindow());
        QVERIFY(m_pages.isEmpty());
    }

    void simulatedBankRefused()
    {
        m_fixture.main->m_isSimulate = true;
        // Must exist before the trigger, as the box opens inside it.
        ModalAnswerer answerer;
        actionNamed(m_bar, QStringLiteral("申请出入金"))->trigger();
        QCOMPARE(answerer.texts(), QStringList{QStringLiteral("模拟帐户不能出入金！")});
        QCOMPARE(answerer.boxes().first().title, QStringLiteral("系统错误"));
        QVERIFY(liveWidgets<QOrvoClient_SignupBank>().isEmpty());
    }

    void userInfoToggle()
    {
        QAction* toggle = actionNamed(m_bar, QStringLiteral("用户账户信息"));
        toggle->trigger();  // an empty list: nothing happens
        QWidget first(m_fixture.main);
        QWidget second(m_fixture.main);
        // Starting from one hidden and one shown tells a common toggle from one that flips each
        // widget: the first trigger shows both, the second hides both.
        first.hide();
        second.show();
        m_fixture.main->m_userInfoWidgets = {&first, &second};
        toggle->trigger();
        // isHidden() reads the widget's own flag, so the result doesn't depend on the main window
        // being on screen.
        QVERIFY(!first.isHidden());
        QVERIFY(!second.isHidden());
        toggle->trigger();
        QVERIFY(first.isHidden());
        QVERIFY(second.isHidden());
        // The list points at locals of this test and must let go of them before they are
        // destroyed.
        m_fixture.main->m_userInfoWidgets.clear();
    }

    void refusedAtState2()
    {
        m_fixture.main->m_userInfo.state = 2;
        ModalAnswerer answerer;
        for (QAction* action : m_bar->actions())
            action->trigger();
        QVERIFY(m_pages.isEmpty());
        QVERIFY(liveWidgets<QOrvoClient_BaseWidget>().isEmpty());
        // Unlike the simulated account's refusal, this one is silent.
        QVERIFY(answerer.boxes().isEmpty());
    }

private:
    AccountWindowFixture m_fixture;
    // The main window owns the bar as its parent; the pointer turns null if the bar is deleted
    // with it.
    QPointer<QOrvoClient_TradeToolBar> m_bar;
    QList<QStringList> m_pages;  // the browser's arguments, as passed
};

QTEST_MAIN(TestTradeToolBar)
#include "tst_tradetoolbar.moc"
