// The open orders window against the test trade server: the table follows
// the order lists in place, the row's button or a double click opens the
// confirmation, and confirming sends one del_order with the unsigned id.
#include "QOrvoClient_DeleteOrderWindow.h"
#include "QOrvoClient_OrderWindow.h"
#include "TradingFixture.h"

#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

using namespace TradingFixture;

namespace {

const char kSilver[] = "kmAg100";

// Ids are given as 64-bit numbers but stored in a signed 32-bit field: 3000000000 is kept as
// -1294967296. The window has to turn it back into the unsigned number for display and for
// requests.
COrderDTO order(qint64 id, int isBuy, int adverse, double price, int lots, int open, const QString& code = kSilver)
{
    COrderDTO o;
    o.id = qint32(quint32(id));
    o.isbuy = isBuy;
    o.adverse = adverse;
    o.price = price;
    o.number = lots;
    o.oddnumber = open;
    o.mmcode = code;
    o.time = QStringLiteral("2024-06-01 09:30:00");
    return o;
}

// Columns 0 to 8 of a row, joined by "|".
QString rowText(const QTableWidget* table, int row)
{
    QStringList cells;
    // A missing item reads "-", while an item with no text reads as nothing, so the two cannot be
    // confused in a comparison.
    for (int column = 0; column <= QOrvoClient_OrderWindow::ColKind; ++column)
        cells << (table->item(row, column) ? table->item(row, column)->text() : QStringLiteral("-"));
    return cells.join(QLatin1Char('|'));
}

}

class TestOrderWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_hub.start()); }

    // Each test and each data row gets a new window on the shared hub. The commodity map and the
    // account state are reset because other tests add commodities, change the price step or set
    // state 2.
    void init()
    {
        g_merpMap.clear();
        g_merpMap.insert(kSilver, commodity(kSilver, QStringLiteral("白银"), 0.5));
        m_hub.main->m_userInfo.state = 0;
        m_window = new QOrvoClient_OrderWindow(nullptr);
        m_window->resize(900, 300);
        m_window->show();
        m_table = m_window->findChild<QTableWidget*>(QStringLiteral("m_orderTableWidget"));
    }

    void cleanup()
    {
        // A row that failed midway may leave its confirmation open, and it would be counted by the
        // next row.
        qDeleteAll(liveWidgets<QOrvoClient_DeleteOrderWindow>());
        delete m_window;
        g_orderList.clear();
    }

    void cleanupTestCase() { m_hub.stop(); }

    // New orders are appended in list order and keep their place, their
    // button and their cells; only the remaining lots follow; vanished
    // orders go; a new login empties the table.
    void followsTheOrderList()
    {
        QCOMPARE(m_table->columnCount(), 12);
        // Hidden columns still hold their items: rowText reads column 6, the ordered lots, just
        // before column 7, the remaining lots.
        for (int column : {6, 9, 10})
            QVERIFY(m_table->isColumnHidden(column));
        // Cu1T is not in g_merpMap, so its name cell is empty and its price shows as "461", while
        // silver with step 0.5 shows one decimal.
        QList<COrderDTO> list{order(7, 1, 0, 460.5, 3, 3), order(3000000000LL, 0, 1, 461.0, 2, 2, "Cu1T")};
        emit m_hub.main->signal_orderListChange(list);
        QCOMPARE(m_table->rowCount(), 2);
        QCOMPARE(rowText(m_table, 0), QStringLiteral("7|白银|kmAg100|2024-06-01 09:30:00|买|460.5|3|3|订立"));
        QCOMPARE(rowText(m_table, 1), QStringLiteral("3000000000||Cu1T|2024-06-01 09:30:00|卖|461|2|2|转让"));
        // Kept to compare after the next list: the same pointer shows that the row was updated in
        // place and not built anew.
        QWidget* button = m_table->cellWidget(0, QOrvoClient_OrderWindow::ColCancel);
        QVERIFY(qobject_cast<QPushButton*>(button));
        m_table->selectRow(1);

        // Listed the other way round, one partly filled (its new price is
        // not shown), one new.
        list = {order(99, 0, 0, 455.0, 1, 1), order(3000000000LL, 0, 1, 461.0, 2, 2, "Cu1T"),
                order(7, 1, 0, 470.0, 3, 1)};
        // Order 99 comes first in the list but lands in row 2, behind the two rows already there.
        // Order 7 stays in row 0 with its remaining lots going from 3 to 1, and its price stays
        // 460.5 although the list now says 470.
        emit m_hub.main->signal_orderListChange(list);
        QCOMPARE(m_table->rowCount(), 3);
        QCOMPARE(rowText(m_table, 0), QStringLiteral("7|白银|kmAg100|2024-06-01 09:30:00|买|460.5|3|1|订立"));
        QCOMPARE(rowText(m_table, 2), QStringLiteral("99|白银|kmAg100|2024-06-01 09:30:00|卖|455.0|1|1|订立"));
        QCOMPARE(m_table->cellWidget(0, QOrvoClient_OrderWindow::ColCancel), button);
        QCOMPARE(m_table->currentRow(), 1);

        // Rows 0 and 1 vanish together, so 99 moves up from row 2 to row 0.
        list = {order(99, 0, 0, 455.0, 1, 1)};
        emit m_hub.main->signal_orderListChange(list);
        QCOMPARE(m_table->rowCount(), 1);
        QCOMPARE(m_table->item(0, 0)->text(), QStringLiteral("99"));
        m_window->slot_clearTableWidget();
        QCOMPARE(m_table->rowCount(), 0);
        list.clear();
        emit m_hub.main->signal_orderListChange(list);
        QCOMPARE(m_table->rowCount(), 0);
    }

    // Every quote repeats the order list: the quotes of every commodity,
    // however many have orders, change nothing in the table, while a
    // cleared table is filled again by the list and a changed remaining lot
    // still shows.
    void sameListAgainLeavesTheTableAlone_data()
    {
        QTest::addColumn<int>("commodities");
        QTest::newRow("2") << 2;
        QTest::newRow("8") << 8;
        QTest::newRow("200") << 200;
    }

    void sameListAgainLeavesTheTableAlone()
    {
        QFETCH(int, commodities);
        QStringList codes{kSilver};
        // Two silver orders plus one for each further commodity make commodities + 1 rows, for
        // example 201 rows for 200. Ids from 101 upwards stay clear of 7 and 8.
        g_orderList = {order(7, 1, 0, 460.5, 3, 3), order(8, 0, 0, 461.0, 2, 2)};
        for (int i = 1; i < commodities; ++i) {
            // Padded to three digits, so the codes run from G001 to G199 in the largest row.
            const QString code = QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0'));
            g_merpMap.insert(code, commodity(code, code, 0.01));
            g_orderList << order(100 + i, 1, 0, 50.0, 1, 1, code);
            codes << code;
        }
        emit m_hub.main->signal_orderListChange(g_orderList);
        QCOMPARE(m_table->rowCount(), commodities + 1);
        m_table->selectRow(1);
        // The spies start after the table is filled and the row selected, so they count only what
        // the repeated lists cause.
        QSignalSpy changed(m_table->model(), &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(m_table->model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(m_table->model(), &QAbstractItemModel::rowsRemoved);
        // Quotes arrive in the reverse of the order list, silver last, so a quote's commodity does
        // not match the order in which the rows were made.
        for (int k = codes.size() - 1; k >= 0; --k) {
            auto quote = QSharedPointer<tPriceData>::create();
            quote->code = codes.at(k);
            quote->lastPrice = 50.5f;
            m_hub.main->applyQuote(quote);
        }
        // The same orders in a list of their own are the same list too.
        QList<COrderDTO> list = g_orderList;
        // Without this the copy would share its data with g_orderList. Detached, it has equal
        // contents at another address, so comparing the data pointers alone would not recognise
        // it.
        list.detach();
        emit m_hub.main->signal_orderListChange(list);
        QCOMPARE(changed.count() + inserted.count() + removed.count(), 0);
        QCOMPARE(m_table->currentRow(), 1);

        // Clearing must also forget which list was shown last; otherwise the same list would be
        // skipped as unchanged and the table would stay empty.
        m_window->slot_clearTableWidget();
        emit m_hub.main->signal_orderListChange(list);
        QCOMPARE(m_table->rowCount(), commodities + 1);
        QCOMPARE(rowText(m_table, 1), QStringLiteral("8|白银|kmAg100|2024-06-01 09:30:00|卖|461.0|2|2|订立"));

        // Entry 1 is order 8, whose remaining lots go from 2 to 1.
        list[1].oddnumber = 1;
        emit m_hub.main->signal_orderListChange(list);
        QCOMPARE(m_table->item(1, QOrvoClient_OrderWindow::ColOpenLots)->text(), QStringLiteral("1"));
        // The list the table follows, written in place, is told apart as well.
        g_orderList.last().oddnumber = 0;
        // The change to order 8 was made only in the separate list, so g_orderList brings row 1
        // back from 1 to 2. The last order sits in row number commodities and now shows 0: an
        // order with nothing left keeps its row while it is still listed.
        emit m_hub.main->signal_orderListChange(g_orderList);
        QCOMPARE(m_table->item(1, QOrvoClient_OrderWindow::ColOpenLots)->text(), QStringLiteral("2"));
        QCOMPARE(m_table->item(commodities, QOrvoClient_OrderWindow::ColOpenLots)->text(), QStringLiteral("0"));
    }

    // Side and kind texts, and prices at the commodity's decimals.
    void cells_data()
    {
        // The step sets the decimals: 0.5 gives "12.5", 0.01 pads 3.1 to "3.10", and 1.0 gives
        // "1234567" with neither a decimal point nor an exponent. Side 2 and kind -1 have no text,
        // so the joined result begins with two bars.
        QTest::addColumn<int>("isBuy");
        QTest::addColumn<int>("adverse");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("cells");
        QTest::newRow("buy, opening") << 1 << 0 << 0.5 << 12.5 << "买|订立|12.5";
        QTest::newRow("sell, closing") << 0 << 1 << 0.01 << 3.1 << "卖|转让|3.10";
        QTest::newRow("unknown side and kind") << 2 << -1 << 1.0 << 1234567.0 << "||1234567";
    }

    void cells()
    {
        QFETCH(int, isBuy);
        QFETCH(int, adverse);
        QFETCH(double, step);
        QFETCH(double, price);
        QFETCH(QString, cells);
        // Must come before the list is sent, because the price text is written when the row is
        // added and later lists do not refresh it.
        g_merpMap[kSilver].mppicstep = step;
        QList<COrderDTO> list{order(1, isBuy, adverse, price, 1, 1)};
        emit m_hub.main->signal_orderListChange(list);
        QCOMPARE(QStringList({m_table->item(0, QOrvoClient_OrderWindow::ColSide)->text(),
                              m_table->item(0, QOrvoClient_OrderWindow::ColKind)->text(),
                              m_table->item(0, QOrvoClient_OrderWindow::ColPrice)->text()})
                     .join(QLatin1Char('|')),
                 cells);
    }

    // One del_order per confirmation, with the id as an unsigned number;
    // "取消" sends nothing; under account state 2 the button does nothing
    // while a double click still asks.
    void cancels_data()
    {
        // The ids probe the signed 32-bit limit: 77 fits, 2147483648 is stored as -2147483648 and
        // 4294967295 as -1. Code that printed the stored value directly would pass with 77 and
        // fail with the others.
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("asked");
        QTest::newRow("button") << qint64(77) << false << 0 << true << true;
        QTest::newRow("button, 2^31") << qint64(2147483648LL) << false << 0 << true << true;
        QTest::newRow("double click, 3000000000") << qint64(3000000000LL) << true << 0 << true << true;
        QTest::newRow("button, largest id") << qint64(4294967295LL) << false << 0 << true << true;
        QTest::newRow("declined") << qint64(77) << false << 0 << false << true;
        QTest::newRow("button, state 2") << qint64(77) << false << 2 << true << false;
        QTest::newRow("double click, state 2") << qint64(77) << true << 2 << true << true;
    }

    void cancels()
    {
        QFETCH(qint64, id);
        QFETCH(bool, doubleClick);
        QFETCH(int, state);
        QFETCH(bool, confirm);
        QFETCH(bool, asked);
        // Set before the rows are made, so the state holds both when the button is created and
        // when it is pressed.
        m_hub.main->m_userInfo.state = state;
        // The order to cancel sits in row 1 behind order 5, so a window that always took the first
        // row would send the wrong id.
        QList<COrderDTO> list{order(5, 1, 0, 460.0, 1, 1), order(id, 1, 0, 460.0, 1, 1)};
        emit m_hub.main->signal_orderListChange(list);
        // The hub keeps its requests across rows, so only those after this mark belong to this
        // one.
        const int before = m_hub.received();
        if (doubleClick) {
            // The signal is emitted by hand, so the cell is first made current, as a real double
            // click would do.
            m_table->setCurrentCell(1, 0);
            emit m_table->cellDoubleClicked(1, 0);
        } else {
            // No cell is made current here, so the button itself has to lead to the right order.
            qobject_cast<QPushButton*>(m_table->cellWidget(1, QOrvoClient_OrderWindow::ColCancel))->click();
        }
        // Looked up without waiting: the confirmation must be open when the click returns, and
        // must not block in a loop of its own.
        const QList<QOrvoClient_DeleteOrderWindow*> windows = liveWidgets<QOrvoClient_DeleteOrderWindow>();
        QCOMPARE(windows.size(), asked ? 1 : 0);
        QStringList expected;
        if (asked) {
            QPointer<QOrvoClient_DeleteOrderWindow> window = windows.first();
            QVERIFY(window->isVisible());
            QCOMPARE(window->windowTitle(), QStringLiteral("撤单"));
            QCOMPARE(window->windowModality(), Qt::ApplicationModal);
            // Equal limits mean that the user cannot resize the window.
            QCOMPARE(window->minimumSize(), window->maximumSize());
            window->findChild<QPushButton*>(confirm ? "m_okPushButton" : "m_cancelPushButton")->click();
            // Either button ends with the window deleting itself, so the requests are compared
            // only after it has gone.
            QTRY_VERIFY(!window);
            // Built from the 64-bit id, so the text holds 3000000000 and not its negative form.
            // When declined or never asked, the list stays empty and the comparison demands that
            // nothing was sent.
            if (confirm)
                expected << QStringLiteral("del_order {\"orderid\":%1,\"user\":1001}").arg(id);
        }
        QCOMPARE(m_hub.requestsSince(before), expected);
    }

private:
    Hub m_hub;
    QPointer<QOrvoClient_OrderWindow> m_window;
    // Belongs to m_window and dies with it, so init() looks it up again for each new window.
    QTableWidget* m_table = nullptr;
};

QTEST_MAIN(TestOrderWindow)
#include "tst_orderwindow.moc"
