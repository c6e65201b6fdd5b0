// Orders from the order entry window through the simulated centre: the book
// fills or refuses them, its control page makes it answer any result code,
// and the window shows each answer; the counter reads the day's counts from
// the centre's page.
#include "CentrePages.h"
#include "ClientGlobals.h"
#include "ClientTestHome.h"
#include "LiveWidgets.h"
#include "QOrvoClient_LoginWindow.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_TradeWindow.h"
#include "SimulatedCentre.h"
#include "TradeCounter.h"

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

const char kSilver[] = "kmAg100";

// The request runs on a manager local to the call, so the wait must spin the event loop here.
// After 5 seconds the marker text comes back instead of a body, and the reply goes with its parent
// manager. HTTP errors are not told apart: whatever body arrived is returned.
QByteArray fetch(const QUrl& url)
{
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(url));
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 5000))
        return "<timeout>";
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

// Waits for one visible box, returns "title/text" and presses the button.
QString answerBox(QMessageBox::StandardButton button)
{
    // Needs the box to be open without blocking, since this runs only after the click that raised
    // it has returned. If several boxes are visible, the last one listed is taken.
    QMessageBox* found = nullptr;
    const bool shown = QTest::qWaitFor([&found] {
        for (QMessageBox* box : liveWidgets<QMessageBox>()) {
            if (box->isVisible())
                found = box;
        }
        return found != nullptr;
    });
    if (!shown)
        return QStringLiteral("<no box>");
    // The text is copied before the click, because the click may close and destroy the box.
    // Failures come back as marker strings, so the caller's QCOMPARE prints what was on screen.
    const QString text = found->windowTitle() + QLatin1Char('/') + found->text();
    if (!found->button(button))
        return QStringLiteral("<no such button> ") + text;
    found->button(button)->click();
    return text;
}

}

// One centre and one login serve the whole run, so positions and orders left by one row are still
// there for the next.
class TestOrderRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
        SimulatedCentre::Ports ports;
        ports.web = 0;
        QVERIFY(m_centre.start(ports));
        QVERIFY(m_centre.writeServerList());
        m_centre.setQuoteInterval(0);  // prices stay at their start
        // The web port is known only once the centre has started, and the override is in place
        // before the main window exists.
        CentrePages::overrideServer(QStringLiteral("127.0.0.1"), m_centre.webPort());
        m_main = new QOrvoClient_MainWindow(nullptr);
        // The test owns this window and deletes it in cleanupTestCase; deletion on close would
        // leave m_main dangling.
        m_main->setAttribute(Qt::WA_DeleteOnClose, false);
        // The main window brings up its own login window. It is awaited and removed so that
        // StartLogin can be called directly with a fixed account.
        QTRY_COMPARE(liveWidgets<QOrvoClient_LoginWindow>().size(), 1);
        qDeleteAll(liveWidgets<QOrvoClient_LoginWindow>());
        m_main->StartLogin(QStringLiteral("demo"), QStringLiteral("123456"), QStringLiteral("127.0.0.1"),
                           m_centre.tradePort(), QStringLiteral("127.0.0.1"), m_centre.graphPort(),
                           QStringLiteral("127.0.0.1"), m_centre.pricePort());
        QTRY_VERIFY_WITH_TIMEOUT(m_main->m_online, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(g_priceMap.contains(kSilver), 10000);
    }

    // Clears what a failed row left open. The trade windows are listed only after the boxes are
    // gone, so nothing is deleted twice.
    void cleanup()
    {
        qDeleteAll(liveWidgets<QMessageBox>());
        qDeleteAll(liveWidgets<QOrvoClient_TradeWindow>());
    }

    void cleanupTestCase()
    {
        qDeleteAll(liveWidgets<QOrvoClient_TradeWindow>());
        CentrePages::overrideServer(QString(), 0);
        delete m_main;
        m_home.tearDown();
    }

    // Silver starts at 460 (step 0.5): a buy at the ask 460.5 fills at once.
    void answers_data()
    {
        // Row order matters: "fills" leaves 2 lots held, so closing 5 in the next row is too many.
        // A price of 0.0 leaves the window's own price untouched, and "box" has the "title/text"
        // form of answerBox.
        QTest::addColumn<QString>("forced");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("lots");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("box");
        QTest::newRow("fills") << QString() << 0 << 2 << 0.0 << QStringLiteral("订单/下单成功");
        QTest::newRow("closing more than held") << QString() << 1 << 5 << 0.0
                                                << QStringLiteral("订单错误/您持有的商品数量不足");
        QTest::newRow("beyond the price band") << QString() << 0 << 1 << 1000.0
                                               << QStringLiteral("订单错误/超出商品价格限制范围");
        QTest::newRow("no lots") << QString() << 0 << 0 << 0.0 << QStringLiteral("订单错误/下单手数为小于1");
        QTest::newRow("forced 51") << "51" << 0 << 1 << 0.0
                                   << QStringLiteral("订单错误/当前价格变化超出提交委托允许价格变化");
        QTest::newRow("forced 31") << "31" << 0 << 1 << 0.0 << QStringLiteral("订单错误/商品禁止建仓");
        QTest::newRow("forced unreadable") << "x" << 0 << 1 << 0.0 << QStringLiteral("订单错误/未解析编码：-1");
    }

    void answers()
    {
        QFETCH(QString, forced);
        QFETCH(int, kind);
        QFETCH(int, lots);
        QFETCH(double, price);
        QFETCH(QString, box);
        if (!forced.isEmpty()) {
            const QUrl control(QStringLiteral("http://127.0.0.1:%1/centre/orderresult?code=%2")
                                   .arg(m_centre.webPort())
                                   .arg(forced));
            // Set before the order is sent, because the page forces the answer to the next order
            // only.
            QVERIFY(fetch(control).startsWith("next add_order answers"));
        }
        QPointer<QOrvoClient_TradeWindow> window = new QOrvoClient_TradeWindow(m_main);
        window->m_closeBuyPosition = kind == 1 ? 1 : 0;  // closing the bought lots
        window->setMerpCode(kSilver);
        window->setOrderType(kind);
        window->showCentered();
        const bool buy = kind == 0;
        // The widgets are found by object name, so these names must stay in step with the window.
        auto* lotsBox = window->findChild<QDoubleSpinBox*>(buy ? "m_buyNumberSpinBox" : "m_sellNumberSpinBox");
        lotsBox->setValue(lots);
        // Only the buy price is ever set; a price in a closing row would not reach the sell side.
        if (price > 0.0)
            window->findChild<QDoubleSpinBox*>("m_buyPriceDoubleSpinBox")->setValue(price);
        window->findChild<QPushButton*>(buy ? "m_buyPushButton" : "m_sellPushButton")->click();
        // Two boxes come in turn: the question, answered with Yes, then the result, whose wait
        // also covers the trip to the centre.
        QCOMPARE(answerBox(QMessageBox::Yes), buy ? QStringLiteral("下单/是否确定买入") : QStringLiteral("下单/是否确定卖出"));
        QCOMPARE(answerBox(QMessageBox::Ok), box);
        if (box.endsWith(QStringLiteral("下单成功"))) {
            // After a fill the window deletes itself, which the QPointer shows as null; after a
            // refusal it must stay open for another try.
            QTRY_VERIFY(!window);
            QTRY_COMPARE(g_positionList.size(), 1);
            QCOMPARE(g_positionList.first().number, lots);
        } else {
            QVERIFY(window);
        }
    }

    // The counter reads the day's opening orders from the centre's page.
    void counterReadsTheCentre()
    {
        QPointer<QOrvoClient_TradeWindow> window = new QOrvoClient_TradeWindow(m_main);
        window->setMerpCode(kSilver);
        window->m_tradeCounter = new _TradeCounter(window);
        QTRY_VERIFY(window->isEnabled());
        QCOMPARE(_TradeCounter::dayOrderCounts(), (QMap<QString, int>{{kSilver, 1}}));
    }

private:
    ClientTestHome m_home;
    SimulatedCentre m_centre;
    QOrvoClient_MainWindow* m_main = nullptr;
};

QTEST_MAIN(TestOrderRoad)
#include "tst_orderroad.moc"
