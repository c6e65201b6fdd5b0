// The deposit amount window offscreen: the amounts it takes, the
// confirmation it asks for, and the payment page it opens in the browser
// program, observed as (address, title).
#include "AccountWindowFixture.h"
#include "CentreHosts.h"
#include "ModalAnswerer.h"
#include "OrvoBrowse.h"
#include "QOrvoClient_InputMoneyWindow.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {
// Looks a widget up by object name at any depth below the window. findChild() gives null when the
// name or type does not match, and callers dereference the result at once, so a renamed widget
// crashes the test rather than failing a check.
template <typename T>
T* child(QWidget* window, const char* name)
{
    return window->findChild<T*>(QString::fromLatin1(name));
}
}

// Each test drives a new window from init() through its named widgets. Pages it opens reach
// m_pages through the observer, which stays installed for the whole run.
class TestInputMoney : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        QVERIFY(m_fixture.setUp());
        // The lambda captures this, so cleanupTestCase() has to remove it before the test object
        // goes.
        OrvoBrowse::setObserverForTests([this](const QStringList& arguments) { m_pages << arguments; });
    }

    void cleanupTestCase()
    {
        OrvoBrowse::setObserverForTests(nullptr);
        m_fixture.tearDown();
    }

    void init()
    {
        m_pages.clear();
        m_fixture.resetUser();
        // On the heap, because the window has WA_DeleteOnClose and deletes itself when it closes.
        m_window = new QOrvoClient_InputMoneyWindow(nullptr);
        m_window->show();
    }

    // Null if the window has already deleted itself, which delete accepts.
    void cleanup() { delete m_window.data(); }

    void form()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("中国农业银行入金"));
        QCOMPARE(m_window->windowModality(), Qt::ApplicationModal);
        QVERIFY(m_window->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(child<QLineEdit>(m_window, "m_moneyLineEdit")->validator());
        child<QPushButton>(m_window, "m_cancelPushButton")->click();
        // Deletion on close is deferred to the event loop, so the check has to wait for it.
        QTRY_VERIFY(m_window.isNull());
        QVERIFY(m_pages.isEmpty());
    }

    void amounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");  // empty: refused
        // The amount in hundredths, as the address carries it: 12.34 becomes 1234.
        QTest::addColumn<QString>("money");
        QTest::newRow("decimals") << "12.34" << "12.34" << "1234";
        // In doubles 0.29 * 100 is slightly below 29, so cutting off the fraction instead of
        // rounding would give 28.
        QTest::newRow("rounded hundredths") << "0.29" << "0.29" << "29";
        QTest::newRow("whole") << "1000" << "1000.00" << "100000";
        QTest::newRow("group separator") << "1,000.00" << "" << "";
        QTest::newRow("zero") << "0" << "" << "";
        QTest::newRow("negative") << "-5" << "" << "";
        QTest::newRow("not a number") << "abc" << "" << "";
        QTest::newRow("empty") << "" << "" << "";
    }

    void amounts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, money);
        // The & must arrive as %26, or x would start a new query item.
        m_fixture.main->m_loginName = QStringLiteral("demo&x");
        ModalAnswerer answerer;
        answerer.setAnswer(QMessageBox::Yes);
        // setText() does not apply the validator, so even "abc" gets as far as the click.
        child<QLineEdit>(m_window, "m_moneyLineEdit")->setText(typed);
        child<QPushButton>(m_window, "m_okkPushButton")->click();
        if (shown.isEmpty()) {
            QCOMPARE(answerer.texts(), QStringList{QStringLiteral("请输入正确的金额！")});
            QVERIFY(m_pages.isEmpty());
            QVERIFY(!m_window.isNull());
            return;
        }
        QCOMPARE(answerer.texts(), QStringList{QStringLiteral("您申请入金的金额为：%1元!\n确认入金?").arg(shown)});
        QCOMPARE(answerer.boxes().first().title, QStringLiteral("入金确认"));
        QTRY_VERIFY(m_window.isNull());
        QCOMPARE(m_pages.size(), 1);
        // One arg() call fills the two lowest markers, %1 and %2, and leaves %26 as text.
        const QString address = QStringLiteral("http://%1/yhjk/payRequest.aspx?username=demo%26x&money=%2&banktype=ABC")
                                    .arg(QString::fromUtf8(CentreHosts::kWebHostPayment), money);
        // Arguments are compared as passed, with the slash in front of each.
        QCOMPARE(m_pages.first(), (QStringList{QLatin1Char('/') + address, QStringLiteral("/入金支付")}));
    }

    void noKeepsTheWindow()
    {
        ModalAnswerer answerer;
        answerer.setAnswer(QMessageBox::No);
        child<QLineEdit>(m_window, "m_moneyLineEdit")->setText(QStringLiteral("5"));
        child<QPushButton>(m_window, "m_okkPushButton")->click();
        QCOMPARE(answerer.texts().size(), 1);
        // Answering No leaves the window and its amount for another try.
        QVERIFY(!m_window.isNull());
        QCOMPARE(child<QLineEdit>(m_window, "m_moneyLineEdit")->text(), QStringLiteral("5"));
        QVERIFY(m_pages.isEmpty());
    }

private:
    AccountWindowFixture m_fixture;
    QList<QStringList> m_pages;  // the browser's arguments, as passed
    // Turns null by itself when the window is deleted, which is how tests see it close.
    QPointer<QOrvoClient_InputMoneyWindow> m_window;
};

QTEST_MAIN(TestInputMoney)
#include "tst_inputmoney.moc"
