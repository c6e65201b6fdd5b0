// Open orders and positions through the simulated centre: the windows show
// what the centre keeps, a cancellation, a stop-loss change and a delivery
// go through it and come back in the tables, and the centre's control page
// makes it answer each result code the windows have a text for.
#include "ClientGlobals.h"
#include "ClientTestHome.h"
#include "LiveWidgets.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_ChangePositionPrice.h"
#include "QOrvoClient_DeleteOrderWindow.h"
#include "QOrvoClient_HoldWindow.h"
#include "QOrvoClient_LoginWindow.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_MerpDeliverWindow.h"
#include "QOrvoClient_OrderWindow.h"
#include "SimulatedCentre.h"

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

const char kSilver[] = "kmAg100";
// The account the orders are booked for, and the one the login as "demo" shows in the tables.
constexpr int kDemo = 1001;

// Fetches an address and waits for the answer. A timeout gives "<timeout>", which fails a caller's
// check of how the answer begins; cleanup() ignores the result.
QByteArray fetch(const QUrl& url)
{
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(url));
    // The wait keeps the event loop running, without which the reply would not finish. On a
    // timeout the reply goes with the local manager, which is its parent.
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 5000))
        return "<timeout>";
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

QList<QMessageBox*> openBoxes()
{
    QList<QMessageBox*> boxes;
    for (QMessageBox* box : liveWidgets<QMessageBox>()) {
        // A box that was answered can live on until its deferred deletion, so being alive is not
        // enough to count as open.
        if (box->isVisible())
            boxes << box;
    }
    return boxes;
}

// Waits for one visible box, returns "title/text" and presses the button.
QString answerBox(QMessageBox::StandardButton button = QMessageBox::Ok)
{
    // Any other number of boxes ends up in the returned text, such as "<0 boxes>", so the caller's
    // comparison fails and shows what was there.
    if (!QTest::qWaitFor([] { return openBoxes().size() == 1; }, 5000))
        return QStringLiteral("<%1 boxes>").arg(openBoxes().size());
    QMessageBox* box = openBoxes().first();
    // Read before the click, after which the box may no longer exist.
    const QString text = box->windowTitle() + QLatin1Char('/') + box->text();
    if (!box->button(button))
        return QStringLiteral("<no such button> ") + text;
    box->button(button)->click();
    return text;
}

QPushButton* cellButton(QTableWidget* table, int row, int column)
{
    return qobject_cast<QPushButton*>(table->cellWidget(row, column));
}

}

class TestPositionRoad : public QObject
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
        m_main = new QOrvoClient_MainWindow(nullptr);
        // cleanupTestCase() deletes the main window itself, so closing it must not do so first.
        m_main->setAttribute(Qt::WA_DeleteOnClose, false);
        // The main window brings up its login window by itself. The test waits for it and removes
        // it, since StartLogin() is called directly below.
        QTRY_COMPARE(liveWidgets<QOrvoClient_LoginWindow>().size(), 1);
        qDeleteAll(liveWidgets<QOrvoClient_LoginWindow>());
        // Both windows exist before the login, so the account's first data already has tables to
        // arrive in.
        m_orders = new QOrvoClient_OrderWindow(nullptr);
        m_holds = new QOrvoClient_HoldWindow(nullptr);
        m_orderTable = m_orders->findChild<QTableWidget*>(QStringLiteral("m_orderTableWidget"));
        m_holdTable = m_holds->findChild<QTableWidget*>(QStringLiteral("m_positionTableWidget"));

        // Silver at 460: a bought lot, a sold lot and an order resting below.
        CentreBook& book = m_centre.book();
        QCOMPARE(book.addOrder(kDemo, kSilver, 1, 3, 470.0, 0, -1), int(CentreBook::OrderDone));
        QCOMPARE(book.addOrder(kDemo, kSilver, 0, 1, 450.0, 0, -1), int(CentreBook::OrderDone));
        QCOMPARE(book.addOrder(kDemo, kSilver, 1, 2, 400.0, 0, -1), int(CentreBook::OrderDone));

        m_main->StartLogin(QStringLiteral("demo"), QStringLiteral("123456"), QStringLiteral("127.0.0.1"),
                           m_centre.tradePort(), QStringLiteral("127.0.0.1"), m_centre.graphPort(),
                           QStringLiteral("127.0.0.1"), m_centre.pricePort());
        QTRY_VERIFY_WITH_TIMEOUT(m_main->m_online, 10000);
        // The stop-loss window refuses a change while the commodity has no quote, so the tests may
        // not start before one has come.
        QTRY_VERIFY_WITH_TIMEOUT(g_priceMap.contains(kSilver), 10000);
        // The buy at 470 and the sell at 450 are both met by the price of 460 and become the two
        // positions; the buy at 400 lies below it and stays as the one order.
        QTRY_COMPARE(m_orderTable->rowCount(), 1);
        QTRY_COMPARE(m_holdTable->rowCount(), 2);
    }

    void cleanup()
    {
        // done() closes a box whatever buttons it has, unlike a click, which needs the right one.
        for (QMessageBox* box : openBoxes())
            box->done(0);
        qDeleteAll(liveWidgets<QOrvoClient_ChangePositionPrice>());
        qDeleteAll(liveWidgets<QOrvoClient_MerpDeliverWindow>());
        // An empty code takes back a forced answer. One that a failed test left unused would
        // otherwise meet the next request of that command.
        fetch(control(QString(), QStringLiteral("update_position")));
        fetch(control(QString(), QStringLiteral("delivery")));
    }

    void cleanupTestCase()
    {
        // These windows have no parent and are deleted by hand. The centre, a member, outlives
        // them and goes with the test object.
        delete m_orders;
        delete m_holds;
        delete m_main;
        m_home.tearDown();
    }

    // Each result code of a stop-loss change, as the centre answers it.
    void stopLossAnswers_data()
    {
        // An empty code forces nothing, and the centre's book decides.
        QTest::addColumn<QString>("forced");
        QTest::addColumn<QString>("box");
        QTest::newRow("22") << "22" << "不在系统交易时间";
        QTest::newRow("71") << "71" << "不再交易价格范围内";
        QTest::newRow("2") << "2" << "未找到对应用户";
        QTest::newRow("3") << "3" << " 未找到对应持仓";
        // A code that is no number makes the centre's reply unreadable to the window.
        QTest::newRow("unreadable") << "x" << "未知问题，请联系代理商";
        QTest::newRow("from the book") << QString() << "成功";
    }

    void stopLossAnswers()
    {
        QFETCH(QString, forced);
        QFETCH(QString, box);
        if (!forced.isEmpty())
            QVERIFY(fetch(control(forced, QStringLiteral("update_position"))).startsWith("next update_position"));
        // The row is looked up anew each time, because the table is filled again after an account
        // reload.
        const int row = rowOf(true);
        cellButton(m_holdTable, row, QOrvoClient_HoldWindow::ColChangeStopLoss)->click();
        // value(0) gives null for an empty list, so a window that did not open fails the next
        // check instead of crashing.
        QPointer<QOrvoClient_ChangePositionPrice> window = liveWidgets<QOrvoClient_ChangePositionPrice>().value(0);
        QVERIFY(window);
        window->findChild<QDoubleSpinBox*>("m_lowePriceSpinBox")->setValue(455.0);  // 5 below 460
        window->findChild<QPushButton*>("m_changePushButton")->click();
        QCOMPARE(answerBox(), QStringLiteral("修改止损止盈/") + box);
        QTRY_VERIFY(!window);
        // The window's own text proves only the reply; the new figure in the table shows that the
        // book kept the change and the client loaded it again.
        if (forced.isEmpty())
            QTRY_COMPARE(m_holdTable->item(rowOf(true), QOrvoClient_HoldWindow::ColStopLoss)->text(),
                         QStringLiteral("455.0"));
    }

    // Each result code of a delivery; the book's own answer delivers the
    // lots, and the row follows.
    void deliveryAnswers_data()
    {
        QTest::addColumn<QString>("forced");
        QTest::addColumn<QString>("box");
        QTest::newRow("8") << "8" << "不在交收时间内";
        QTest::newRow("5") << "5" << "数据写入失败";
        QTest::newRow("4") << "4" << "用户余额不足";
        QTest::newRow("unreadable") << "x" << "其他未知原因引起交收失败";
        // This row has to stay last: it delivers one of the three lots, while each row expects the
        // quantity to start at 3.
        QTest::newRow("from the book") << QString() << "交收成功";
    }

    void deliveryAnswers()
    {
        QFETCH(QString, forced);
        QFETCH(QString, box);
        if (!forced.isEmpty())
            QVERIFY(fetch(control(forced, QStringLiteral("delivery"))).startsWith("next delivery"));
        cellButton(m_holdTable, rowOf(true), QOrvoClient_HoldWindow::ColDeliver)->click();
        // The hold window asks four questions in a row before the delivery window opens. Each must
        // be answered Yes, and the window is looked for only after the fourth.
        for (int question = 0; question < 4; ++question)
            QVERIFY(answerBox(QMessageBox::Yes).startsWith(QStringLiteral("交收/")));
        QPointer<QOrvoClient_MerpDeliverWindow> window = liveWidgets<QOrvoClient_MerpDeliverWindow>().value(0);
        QVERIFY(window);
        auto* lots = window->findChild<QSpinBox*>("m_numberSpinBox");
        QCOMPARE(lots->value(), 3);
        // Fewer lots than are held, so the position stays in the table and its row can be checked:
        // 3 - 1 = 2.
        lots->setValue(1);
        window->findChild<QPushButton*>("m_deliverPushButton")->click();
        QVERIFY(answerBox(QMessageBox::Yes).startsWith(QStringLiteral("申请交收/")));
        QCOMPARE(answerBox(), QStringLiteral("交收/") + box);
        if (forced.isEmpty()) {
            QTRY_VERIFY(!window);
            QTRY_COMPARE(m_holdTable->item(rowOf(true), QOrvoClient_HoldWindow::ColLots)->text(), QStringLiteral("2"));
        } else {
            // A refused delivery leaves the window open; cleanup() deletes it before the next row.
            QVERIFY(window);
        }
    }

    // The resting order is cancelled: the main window says so and the row goes.
    void cancelsTheRestingOrder()
    {
        ModalAnswerer answerer;  // the main window's result box runs its own loop
        // Row 0 is the order at 400, the only one initTestCase() left resting; once cancelled it
        // is gone for any test added after this one.
        cellButton(m_orderTable, 0, QOrvoClient_OrderWindow::ColCancel)->click();
        QPointer<QOrvoClient_DeleteOrderWindow> window = liveWidgets<QOrvoClient_DeleteOrderWindow>().value(0);
        QVERIFY(window);
        window->findChild<QPushButton*>("m_okPushButton")->click();
        QTRY_COMPARE(m_orderTable->rowCount(), 0);
        QTRY_COMPARE(answerer.texts(), QStringList{QStringLiteral("撤单成功")});
        // Looks into the centre's book itself, since an empty table alone would not prove that the
        // order was removed there.
        QVERIFY(m_centre.book().user(kDemo)->orders.isEmpty());
    }

private:
    QUrl control(const QString& code, const QString& bc) const
    {
        // The port is asked for at each call because the web port was requested as 0. Passing code
        // and bc in one arg() call keeps a percent sign in the first from being taken as a place
        // for the second.
        return QUrl(QStringLiteral("http://127.0.0.1:%1/centre/orderresult?code=%2&bc=%3")
                        .arg(m_centre.webPort())
                        .arg(code, bc));
    }

    // The row of the bought (or sold) silver position.
    int rowOf(bool isBuy) const
    {
        // Goes by the side text in the table and takes the first match, which is enough with one
        // bought and one sold position; -1 means that neither row fits.
        for (int row = 0; row < m_holdTable->rowCount(); ++row) {
            if (m_holdTable->item(row, QOrvoClient_HoldWindow::ColSide)->text() == (isBuy ? "买" : "卖"))
                return row;
        }
        return -1;
    }

    ClientTestHome m_home;
    SimulatedCentre m_centre;
    QOrvoClient_MainWindow* m_main = nullptr;
    QOrvoClient_OrderWindow* m_orders = nullptr;
    QOrvoClient_HoldWindow* m_holds = nullptr;
    QTableWidget* m_orderTable = nullptr;
    QTableWidget* m_holdTable = nullptr;
};

QTEST_MAIN(TestPositionRoad)
#include "tst_positionroad.moc"
