// The positions window: one row per position over fixture quotes (market
// value and profit for both sides, large figures without overflow, the
// profits adding up to the account's floating profit), the rows kept in
// place across lists, and the windows its row actions open.
#include "AccountMath.h"
#include "FrontPage.h"
#include "QOrvoClient_ChangePositionPrice.h"
#include "QOrvoClient_BankrollWindow.h"
#include "QOrvoClient_HoldWindow.h"
#include "QOrvoClient_LayoutHelper.h"
#include "QOrvoClient_MerpDeliverWindow.h"
#include "QOrvoClient_TradeWindow.h"
#include "QOrvoClient_UserInfoDockWidget.h"
#include "TradingFixture.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>

#include <cmath>

using namespace TradingFixture;

namespace {

const char kSilver[] = "kmAg100";
const char kCopper[] = "Cu5T";

CPositionsDTO position(int id, bool isBuy, const QString& code, double price, int lots, double loss = 0.0)
{
    CPositionsDTO p;
    p.id = id;
    p.Isbuy = isBuy;
    p.mmcode = code;
    p.price = price;
    p.number = lots;
    p.loss = loss;
    p.time = QStringLiteral("2024-06-01 09:30:00");
    return p;
}

QString money(double value)
{
    return QString::number(value, 'f', 2);
}

}

class TestHoldWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_hub.start()); }

    void init()
    {
        g_merpMap.clear();
        g_merpMap.insert(kSilver, commodity(kSilver, QStringLiteral("白银"), 0.01, 10, 5.0));
        g_merpMap.insert(kCopper, commodity(kCopper, QStringLiteral("铜5吨"), 50.0, 5));
        g_priceMap.clear();
        setQuote(kSilver, 3.1f);
        setQuote(kCopper, 255000.0f);
        m_hub.main->m_userInfo.state = 0;
        m_window = new QOrvoClient_HoldWindow(nullptr);
        m_window->resize(1200, 300);
        m_window->show();
        m_table = m_window->findChild<QTableWidget*>(QStringLiteral("m_positionTableWidget"));
    }

    void cleanup()
    {
        for (QMessageBox* box : openBoxes())
            box->button(box->button(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok)->click();
        qDeleteAll(liveWidgets<QOrvoClient_TradeWindow>());
        qDeleteAll(liveWidgets<QOrvoClient_ChangePositionPrice>());
        qDeleteAll(liveWidgets<QOrvoClient_MerpDeliverWindow>());
        delete m_window;
        g_positionList.clear();
    }

    void cleanupTestCase() { m_hub.stop(); }

    // Market value and profit as the row shows them, filled and refreshed,
    // for each of two positions of one commodity and side, and their profits
    // adding up to the account's floating profit.
    void figures_data()
    {
        QTest::addColumn<bool>("isBuy");
        QTest::addColumn<double>("price");
        QTest::addColumn<float>("last");
        QTest::addColumn<int>("lots");
        QTest::addColumn<int>("amount");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("profit");
        // 2 lots of 10 at 3.05, last 3.1 in single precision.
        QTest::newRow("buy") << true << 3.05 << 3.1f << 2 << 10 << "62.00" << "1.00";
        QTest::newRow("sell") << false << 3.05 << 3.1f << 2 << 10 << "62.00" << "-1.00";
        // Products far beyond 32 bits.
        QTest::newRow("large buy") << true << 250000.0 << 260000.0f << 100000 << 1000 << "26000000000000.00"
                                   << "1000000000000.00";
        QTest::newRow("large sell") << false << 4600.5 << 4700.25f << 50000 << 100 << "23501250000.00"
                                    << "-498750000.00";
        QTest::newRow("sell in profit") << false << 4700.25 << 4600.5f << 3 << 1000 << "13801500.00" << "299250.00";
    }

    void figures()
    {
        QFETCH(bool, isBuy);
        QFETCH(double, price);
        QFETCH(float, last);
        QFETCH(int, lots);
        QFETCH(int, amount);
        QFETCH(QString, value);
        QFETCH(QString, profit);
        g_merpMap[kSilver].mpamount = amount;
        setQuote(kSilver, last);
        // The second fill: one lot at the latest price, so worth a tenth of
        // the first's value per lot and with no profit of its own.
        const double oneLot = double(last) * amount;
        g_positionList = {position(1, isBuy, kSilver, price, lots), position(2, isBuy, kSilver, double(last), 1)};
        for (int pass = 0; pass < 2; ++pass) {  // filled, then refreshed in place by quotes
            if (pass == 0) {
                emit m_hub.main->signal_positionListChange(g_positionList);
            } else {
                quote(kSilver, 0.0f);
                quote(kSilver, last);
            }
            QCOMPARE(m_table->rowCount(), 2);
            QCOMPARE(m_table->item(0, QOrvoClient_HoldWindow::ColMarketValue)->text(), value);
            QCOMPARE(m_table->item(0, QOrvoClient_HoldWindow::ColProfit)->text(), profit);
            QCOMPARE(m_table->item(0, QOrvoClient_HoldWindow::ColLots)->text(), QString::number(lots));
            QCOMPARE(m_table->item(1, QOrvoClient_HoldWindow::ColMarketValue)->text(), money(oneLot));
            QCOMPARE(m_table->item(1, QOrvoClient_HoldWindow::ColProfit)->text(), QStringLiteral("0.00"));
            QCOMPARE(m_table->item(1, QOrvoClient_HoldWindow::ColLots)->text(), QStringLiteral("1"));
        }

        double a = 0.0, b = 0.0, c = 0.0;
        QCOMPARE(money(sumFloatingProfit(a, b, c)), profit);
    }

    // One row per position, keyed by its ID, kept in place with its buttons;
    // two positions of one code and side have a row each; no row without
    // commodity or quote; a new login empties it.
    void followsThePositionList()
    {
        for (int column : {0, 2, 3, 6, 13, 16})
            QVERIFY(m_table->isColumnHidden(column));
        g_positionList = {position(1, true, kSilver, 3.05, 2, 2.5), position(2, false, kSilver, 3.2, 1),
                          position(3, true, QStringLiteral("Zn1T"), 20000.0, 1)};
        emit m_hub.main->signal_positionListChange(g_positionList);
        QCOMPARE(m_table->rowCount(), 2);
        QCOMPARE(rowText(0), QStringLiteral("1|白银|kmAg100|06-01 09:30:00|62.00|买|-|3.05|3.10|2|1.00|2.50"));
        QCOMPARE(rowText(1), QStringLiteral("2|白银|kmAg100|06-01 09:30:00|31.00|卖|-|3.20|3.10|1|1.00|0.00"));
        QWidget* button = m_table->cellWidget(1, QOrvoClient_HoldWindow::ColClose);
        m_table->selectRow(1);

        g_merpMap.insert(QStringLiteral("Zn1T"), commodity(QStringLiteral("Zn1T"), QStringLiteral("锌"), 5.0));
        setQuote(QStringLiteral("Zn1T"), 20100.0f);
        setQuote(kSilver, 3.0f);
        g_positionList = {position(2, false, kSilver, 3.2, 1), position(3, true, QStringLiteral("Zn1T"), 20000.0, 1),
                          position(1, true, kSilver, 3.05, 2, 2.5), position(4, true, kSilver, 3.0, 5, 2.8)};
        emit m_hub.main->signal_positionListChange(g_positionList);
        QCOMPARE(m_table->rowCount(), 4);
        QCOMPARE(rowText(0), QStringLiteral("1|白银|kmAg100|06-01 09:30:00|60.00|买|-|3.05|3.00|2|-1.00|2.50"));
        QCOMPARE(rowText(1), QStringLiteral("2|白银|kmAg100|06-01 09:30:00|30.00|卖|-|3.20|3.00|1|2.00|0.00"));
        QCOMPARE(rowText(2), QStringLiteral("3|锌|Zn1T|06-01 09:30:00|20100.00|买|-|20000|20100|1|100.00|0"));
        QCOMPARE(rowText(3), QStringLiteral("4|白银|kmAg100|06-01 09:30:00|150.00|买|-|3.00|3.00|5|0.00|2.80"));
        QCOMPARE(m_table->cellWidget(1, QOrvoClient_HoldWindow::ColClose), button);
        QCOMPARE(m_table->currentRow(), 1);
        QCOMPARE(m_table->rowHeight(0), 20);
        QCOMPARE(m_window->rowsOfCommodity(kSilver), (QList<int>{0, 1, 3}));

        // A closed position takes its row alone; the others keep theirs.
        g_positionList = {position(2, false, kSilver, 3.2, 1), position(3, true, QStringLiteral("Zn1T"), 20000.0, 1),
                          position(4, true, kSilver, 3.0, 5, 2.8)};
        emit m_hub.main->signal_positionListChange(g_positionList);
        QCOMPARE(m_table->rowCount(), 3);
        QCOMPARE(QStringList({m_table->item(0, 0)->text(), m_table->item(1, 0)->text(), m_table->item(2, 0)->text()}),
                 QStringList({"2", "3", "4"}));
        QCOMPARE(m_table->cellWidget(0, QOrvoClient_HoldWindow::ColClose), button);
        QCOMPARE(m_window->rowsOfCommodity(kSilver), (QList<int>{0, 2}));

        QMetaObject::invokeMethod(m_window, "slot_clearTableWidget");
        QCOMPARE(m_table->rowCount(), 0);
        QCOMPARE(m_window->rowsOfCommodity(kSilver), QList<int>());
        g_positionList.clear();
        emit m_hub.main->signal_positionListChange(g_positionList);
        QCOMPARE(m_table->rowCount(), 0);
    }

    // Two fills of one commodity and side and one of the other side, as the
    // account dock shows them quote after quote: three rows with their own
    // IDs, lots and profits; the rows of a side add up to what is held and
    // the profits to the funds page's floating profit; "平仓" and the
    // delivery window of each row take that row's lots.
    void fillsOfOneCommodity()
    {
        auto* dock = qobject_cast<QOrvoClient_UserInfoDockWidget*>(
            m_hub.main->m_layout.widget(QOrvoClient_LayoutHelper::kUserInfoDock));
        QVERIFY(dock);
        QTableWidget* rows = dock->holdWindow()->findChild<QTableWidget*>(QStringLiteral("m_positionTableWidget"));
        QTableWidget* funds = dock->bankrollWindow()->findChild<QTableWidget*>(QStringLiteral("BWTable"));
        bringPageToFront(dock->bankrollWindow());
        g_positionList = {position(11, true, kSilver, 3.05, 1), position(12, true, kSilver, 3.12, 2),
                          position(13, false, kSilver, 3.2, 4)};
        const QList<int> ids{11, 12, 13};
        const QList<int> lots{1, 2, 4};
        for (float last : {3.1f, 3.0f, 3.33f}) {
            auto quote = QSharedPointer<tPriceData>::create();
            quote->code = kSilver;
            quote->lastPrice = last;
            m_hub.main->applyQuote(quote);
            // The positions page, behind the funds page, shows the quote as it comes to the front.
            bringPageToFront(dock->holdWindow());
            QCOMPARE(rows->rowCount(), 3);
            double sum = 0.0;
            for (int row = 0; row < 3; ++row) {
                QCOMPARE(rows->item(row, QOrvoClient_HoldWindow::ColId)->text().toInt(), ids.at(row));
                QCOMPARE(rows->item(row, QOrvoClient_HoldWindow::ColLots)->text().toInt(), lots.at(row));
                const CPositionsDTO& p = g_positionList.at(row);
                const QString profit = money(10.0 * p.number *
                                             (p.Isbuy ? std::lround(last * 100.0) - std::lround(p.price * 100)
                                                      : std::lround(p.price * 100) - std::lround(last * 100.0)) /
                                             100.0);
                QCOMPARE(rows->item(row, QOrvoClient_HoldWindow::ColProfit)->text(), profit);
                sum += rows->item(row, QOrvoClient_HoldWindow::ColProfit)->text().toDouble();
            }
            bringPageToFront(dock->bankrollWindow());
            QCoreApplication::sendPostedEvents();  // the funds page refreshes once per event-loop pass
            QCOMPARE(funds->item(2, 0)->text(), QStringLiteral("总浮动盈亏：") + money(sum));
        }

        bringPageToFront(dock->holdWindow());
        for (int row = 0; row < 3; ++row) {
            qobject_cast<QPushButton*>(rows->cellWidget(row, QOrvoClient_HoldWindow::ColClose))->click();
            const QList<QOrvoClient_TradeWindow*> windows = liveWidgets<QOrvoClient_TradeWindow>();
            QCOMPARE(windows.size(), 1);
            QOrvoClient_TradeWindow* window = windows.first();
            QCOMPARE(window->m_positionId, ids.at(row));
            const bool buy = row < 2;
            QCOMPARE(window->findChild<QDoubleSpinBox*>(buy ? "m_sellNumberSpinBox" : "m_buyNumberSpinBox")->value(),
                     double(lots.at(row)));
            QCOMPARE(window->findChild<QLabel*>(buy ? "m_sellMAXLabel" : "m_buyMAXLabel")->text(),
                     (buy ? QStringLiteral("最大卖单量%1手") : QStringLiteral("最大买单量%1手")).arg(lots.at(row)));
            delete window;

            qobject_cast<QPushButton*>(rows->cellWidget(row, QOrvoClient_HoldWindow::ColDeliver))->click();
            for (int question = 0; question < 4; ++question)
                answerBox(QMessageBox::Yes);
            const QList<QOrvoClient_MerpDeliverWindow*> deliveries = liveWidgets<QOrvoClient_MerpDeliverWindow>();
            QCOMPARE(deliveries.size(), 1);
            QCOMPARE(deliveries.first()->findChild<QSpinBox*>("m_numberSpinBox")->value(), lots.at(row));
            delete deliveries.first();
        }
    }

    // Behind another page of the account dock the positions page writes no
    // cell, whatever quotes come; brought to the front it shows, before it
    // paints, what a window that followed every quote shows (the window of
    // this test, always shown), over three rounds of hiding and showing.
    void hiddenPageWritesNoQuotedCell()
    {
        auto* dock = qobject_cast<QOrvoClient_UserInfoDockWidget*>(
            m_hub.main->m_layout.widget(QOrvoClient_LayoutHelper::kUserInfoDock));
        QVERIFY(dock);
        QOrvoClient_HoldWindow* page = dock->holdWindow();
        QTableWidget* rows = page->findChild<QTableWidget*>(QStringLiteral("m_positionTableWidget"));
        bringPageToFront(page);
        g_positionList = {position(21, true, kSilver, 3.05, 2), position(22, false, kCopper, 250000.0, 1),
                          position(23, false, kSilver, 3.2, 1)};
        quote(kSilver, 3.1f);
        QCOMPARE(rows->rowCount(), 3);
        const auto sameAsFollowed = [&] {
            QCOMPARE(rows->rowCount(), m_table->rowCount());
            for (int row = 0; row < rows->rowCount(); ++row)
                QCOMPARE(rowText(rows, row), rowText(m_table, row));
        };
        sameAsFollowed();
        const struct
        {
            const char* code;
            float last;
        } quotes[] = {{kSilver, 3.3f}, {kCopper, 254950.0f}, {kSilver, 2.95f}, {kCopper, 255050.0f}, {kSilver, 3.0f}};
        for (int round = 0; round < 3; ++round) {
            bringPageToFront(dock->bankrollWindow());
            QVERIFY(!page->isVisible());
            QSignalSpy written(rows->model(), &QAbstractItemModel::dataChanged);
            for (const auto& q : quotes)
                quote(q.code, q.last + round * 0.5f);
            QCoreApplication::sendPostedEvents();
            QCOMPARE(written.count(), 0);
            bringPageToFront(page);
            QVERIFY(page->isVisible());
            QVERIFY(written.count() > 0);
            sameAsFollowed();
            if (QTest::currentTestFailed())
                return;
        }
    }

    // "平仓" opens a closing order of the opposite side preset to the lots
    // and the position; a double click opens one titled "下单" without the
    // preset; nothing opens under account state 2.
    // A quote of one commodity writes the cells of its own rows only, and
    // only the cells whose text changes; the rows of another commodity stay
    // untouched until their own quote arrives, however many commodities
    // have positions.
    void quoteTouchesOnlyItsRows_data()
    {
        QTest::addColumn<int>("commodities");
        QTest::newRow("2") << 2;
        QTest::newRow("8") << 8;
        QTest::newRow("200") << 200;
    }

    void quoteTouchesOnlyItsRows()
    {
        QFETCH(int, commodities);
        // Silver twice and copper, then a position of each further commodity.
        g_positionList = {position(1, true, kSilver, 3.05, 2), position(2, false, kCopper, 250000.0, 1),
                          position(3, false, kSilver, 3.2, 1)};
        QStringList others{kCopper};
        for (int i = 2; i < commodities; ++i) {
            const QString code = QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0'));
            g_merpMap.insert(code, commodity(code, code, 0.01));
            setQuote(code, 100.0f);
            g_positionList << position(2 + i, true, code, 100.0, 1);
            others << code;
        }
        emit m_hub.main->signal_positionListChange(g_positionList);
        QCOMPARE(m_table->rowCount(), commodities + 1);
        QCOMPARE(m_window->rowsOfCommodity(kSilver), QList<int>({0, 2}));
        // The row of each other commodity, in table order.
        const auto rowOf = [](int other) { return other == 0 ? 1 : other + 2; };

        QSignalSpy changed(m_table->model(), &QAbstractItemModel::dataChanged);
        const auto rowsWritten = [&changed] {
            QSet<int> rows;
            for (const QList<QVariant>& args : qAsConst(changed)) {
                const QModelIndex from = args.at(0).toModelIndex(), to = args.at(1).toModelIndex();
                for (int row = from.row(); row <= to.row(); ++row)
                    rows.insert(row);
            }
            changed.clear();
            return rows;
        };
        // Every other commodity has a new quote in the map that was never
        // announced: it shows whether their rows are recomputed.
        for (const QString& code : qAsConst(others))
            setQuote(code, 1.0f);
        quote(kSilver, 3.3f);
        QCOMPARE(rowsWritten(), QSet<int>({0, 2}));
        QCOMPARE(m_table->item(0, QOrvoClient_HoldWindow::ColLast)->text(), QStringLiteral("3.30"));
        QCOMPARE(m_table->item(0, QOrvoClient_HoldWindow::ColProfit)->text(), QStringLiteral("5.00"));
        QCOMPARE(m_table->item(2, QOrvoClient_HoldWindow::ColProfit)->text(), QStringLiteral("-1.00"));
        QCOMPARE(m_table->item(1, QOrvoClient_HoldWindow::ColLast)->text(), QStringLiteral("255000"));

        // A new quote at the same price changes no text: nothing is written.
        quote(kSilver, 3.3f);
        QCOMPARE(rowsWritten(), QSet<int>());
        // The same list again without a new quote.
        emit m_hub.main->signal_positionListChange(g_positionList);
        QCOMPARE(rowsWritten(), QSet<int>());

        // Each other commodity's quote writes its own row alone, the last one first.
        for (int k = others.size() - 1; k >= 0; --k) {
            const bool copper = k == 0;
            quote(others.at(k), copper ? 240000.0f : 101.5f);
            QCOMPARE(rowsWritten(), QSet<int>({rowOf(k)}));
            QCOMPARE(m_table->item(rowOf(k), QOrvoClient_HoldWindow::ColProfit)->text(),
                     copper ? QStringLiteral("50000.00") : QStringLiteral("1.50"));
        }
        QCOMPARE(m_table->rowCount(), commodities + 1);

        // An equal list in a copy of its own is still the same list; a changed
        // one is matched again.
        QList<CPositionsDTO> copy = g_positionList;
        copy.detach();
        emit m_hub.main->signal_positionListChange(copy);
        QCOMPARE(rowsWritten(), QSet<int>());
        g_positionList[2].number = 3;
        emit m_hub.main->signal_positionListChange(g_positionList);
        QCOMPARE(m_table->item(2, QOrvoClient_HoldWindow::ColLots)->text(), QStringLiteral("3"));
        QCOMPARE(m_table->item(2, QOrvoClient_HoldWindow::ColProfit)->text(), QStringLiteral("-3.00"));
        // A changed commodity (its lot size) is matched again too.
        g_merpMap[kCopper].mpamount = 10;
        emit m_hub.main->signal_positionListChange(g_positionList);
        QCOMPARE(m_table->item(1, QOrvoClient_HoldWindow::ColProfit)->text(), QStringLiteral("100000.00"));
        // Quotes after the match follow the new list.
        quote(kSilver, 3.4f);
        QCOMPARE(m_table->item(2, QOrvoClient_HoldWindow::ColProfit)->text(), QStringLiteral("-6.00"));
    }

    // A position whose commodity had no quote gets its row with the first
    // quote; one whose commodity is unknown gets none, whatever its quotes.
    void firstQuoteAddsTheRow()
    {
        g_priceMap.remove(kCopper);
        g_positionList = {position(1, true, kSilver, 3.05, 2), position(2, false, kCopper, 250000.0, 1),
                          position(3, true, QStringLiteral("Zn1T"), 20000.0, 1)};
        emit m_hub.main->signal_positionListChange(g_positionList);
        QCOMPARE(m_table->rowCount(), 1);
        quote(kCopper, 240000.0f);
        QCOMPARE(m_table->rowCount(), 2);
        QCOMPARE(m_window->rowsOfCommodity(kCopper), QList<int>({1}));
        quote(kCopper, 230000.0f);
        QCOMPARE(m_table->item(1, QOrvoClient_HoldWindow::ColProfit)->text(), QStringLiteral("100000.00"));

        QSignalSpy changed(m_table->model(), &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(m_table->model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(m_table->model(), &QAbstractItemModel::rowsRemoved);
        quote(QStringLiteral("Zn1T"), 20100.0f);
        quote(QStringLiteral("Zn1T"), 20200.0f);
        QCOMPARE(changed.count() + inserted.count() + removed.count(), 0);
        QCOMPARE(m_table->rowCount(), 2);
    }

    // A filled row's market value is formed from the price, a refreshed
    // one's from whole cents: the first quote after a match refreshes the
    // rows even at an unchanged price; further quotes at that price write
    // nothing.
    void firstQuoteAfterAMatchRefreshes()
    {
        g_merpMap[kSilver].mpamount = 1;
        setQuote(kSilver, 0.005f);
        g_positionList = {position(1, true, kSilver, 0.005, 3)};
        emit m_hub.main->signal_positionListChange(g_positionList);
        QCOMPARE(m_table->item(0, QOrvoClient_HoldWindow::ColMarketValue)->text(), QStringLiteral("0.01"));
        quote(kSilver, 0.005f);
        QCOMPARE(m_table->item(0, QOrvoClient_HoldWindow::ColMarketValue)->text(), QStringLiteral("0.00"));
        QSignalSpy changed(m_table->model(), &QAbstractItemModel::dataChanged);
        quote(kSilver, 0.005f);
        QCOMPARE(changed.count(), 0);
    }

    // Rows whose commodity's quote is gone stay as last shown while another
    // commodity's quote refreshes its own; the next quote refreshes them.
    void goneQuoteKeepsItsRows()
    {
        g_positionList = {position(1, true, kSilver, 3.05, 2), position(2, false, kCopper, 250000.0, 1)};
        emit m_hub.main->signal_positionListChange(g_positionList);
        QCOMPARE(m_table->rowCount(), 2);
        const QString copperRow = rowText(1);
        g_priceMap.remove(kCopper);
        quote(kSilver, 3.3f);
        QCOMPARE(m_table->rowCount(), 2);
        QCOMPARE(rowText(1), copperRow);
        QCOMPARE(m_table->item(0, QOrvoClient_HoldWindow::ColProfit)->text(), QStringLiteral("5.00"));
        quote(kCopper, 240000.0f);
        QCOMPARE(m_table->item(1, QOrvoClient_HoldWindow::ColProfit)->text(), QStringLiteral("50000.00"));
    }

    void closingOrders_data()
    {
        QTest::addColumn<bool>("isBuy");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<int>("state");
        QTest::newRow("button, buy position") << true << false << 0;
        QTest::newRow("button, sell position") << false << false << 0;
        QTest::newRow("double click") << true << true << 0;
        QTest::newRow("button, state 2") << true << false << 2;
        QTest::newRow("double click, state 2") << true << true << 2;
    }

    void closingOrders()
    {
        QFETCH(bool, isBuy);
        QFETCH(bool, doubleClick);
        QFETCH(int, state);
        m_hub.main->m_userInfo.state = state;
        g_positionList = {position(41, isBuy, kSilver, 3.05, 7)};
        emit m_hub.main->signal_positionListChange(g_positionList);
        if (doubleClick) {
            m_table->setCurrentCell(0, 1);
            emit m_table->cellDoubleClicked(0, 1);
        } else {
            rowButton(0, QOrvoClient_HoldWindow::ColClose)->click();
        }
        const QList<QOrvoClient_TradeWindow*> windows = liveWidgets<QOrvoClient_TradeWindow>();
        QCOMPARE(windows.size(), state == 2 ? 0 : 1);
        if (windows.isEmpty())
            return;
        QOrvoClient_TradeWindow* window = windows.first();
        QVERIFY(window->isVisible());
        QCOMPARE(window->parentWidget(), m_hub.main);
        QCOMPARE(window->m_orderType, 1);
        QCOMPARE(window->m_merpCode, QString(kSilver));
        QCOMPARE(window->m_closeBuyPosition, isBuy ? 1 : 0);
        QCOMPARE(window->windowTitle(), QStringLiteral("下单"));
        QCOMPARE(window->m_positionId, doubleClick ? 0 : 41);
        QCOMPARE(window->m_maxNumber, doubleClick ? 0 : 7);
        auto* lots = window->findChild<QDoubleSpinBox*>(isBuy ? "m_sellNumberSpinBox" : "m_buyNumberSpinBox");
        QCOMPARE(lots->value(), doubleClick ? 1.0 : 7.0);
    }

    // The stop-loss window gets the row's price exactly, not as a 6-digit text.
    void opensStopLoss()
    {
        g_merpMap[kSilver].mppicstep = 0.001;
        g_positionList = {position(5, false, kSilver, 1234.5, 1, 1234.567)};
        emit m_hub.main->signal_positionListChange(g_positionList);
        QCOMPARE(m_table->item(0, QOrvoClient_HoldWindow::ColStopLoss)->text(), QStringLiteral("1234.567"));
        rowButton(0, QOrvoClient_HoldWindow::ColChangeStopLoss)->click();
        const QList<QOrvoClient_ChangePositionPrice*> windows = liveWidgets<QOrvoClient_ChangePositionPrice>();
        QCOMPARE(windows.size(), 1);
        QOrvoClient_ChangePositionPrice* window = windows.first();
        QVERIFY(window->isVisible());
        QCOMPARE(window->findChild<QDoubleSpinBox*>("m_lowePriceSpinBox")->value(), 1234.567);
        QCOMPARE(window->findChild<QLabel*>("m_merpNameLabel")->text(), QStringLiteral("白银"));
        QCOMPARE(window->findChild<QLabel*>("m_isBuyLabel")->text(), QStringLiteral("卖"));
    }

    // Four questions, each able to end it; all answered Yes open the
    // delivery window for the row's code, side and lots (under account
    // state 2 the questions are still asked, and nothing opens).
    void delivery_data()
    {
        QTest::addColumn<int>("yesAnswers");
        QTest::addColumn<int>("state");
        QTest::newRow("all four") << 4 << 0;
        QTest::newRow("no to the third") << 2 << 0;
        QTest::newRow("no to the first") << 0 << 0;
        QTest::newRow("state 2") << 4 << 2;
    }

    void delivery()
    {
        QFETCH(int, yesAnswers);
        QFETCH(int, state);
        m_hub.main->m_userInfo.state = state;
        g_positionList = {position(5, true, kCopper, 250000.0, 150)};
        emit m_hub.main->signal_positionListChange(g_positionList);
        rowButton(0, QOrvoClient_HoldWindow::ColDeliver)->click();
        const QStringList questions{
            "交收/你点击的选项涉及到实物交割，请确认是否要进行实物交收？",
            "交收/如果是销售挂牌（即卖单）,请确保货物已入交易中心指定仓库，否则将视违约处理。",
            "交收/点击交收后，将进行交收流程，点击交割当日内，如不能确认交割，将视为违约处理，将扣除全额货款的20%作为违约金。",
            "交收/是否还将继续交收？如有疑问，请咨询交易中心客服。"};
        for (int i = 0; i <= qMin(yesAnswers, 3); ++i)
            QCOMPARE(answerBox(i < yesAnswers ? QMessageBox::Yes : QMessageBox::No), questions.at(i));
        QVERIFY(openBoxes().isEmpty());
        const QList<QOrvoClient_MerpDeliverWindow*> windows = liveWidgets<QOrvoClient_MerpDeliverWindow>();
        QCOMPARE(windows.size(), yesAnswers == 4 && state != 2 ? 1 : 0);
        if (windows.isEmpty())
            return;
        QOrvoClient_MerpDeliverWindow* window = windows.first();
        QVERIFY(window->isVisible());
        QCOMPARE(window->findChild<QLabel*>("m_merpCodeLabel")->text(), QString(kCopper));
        QCOMPARE(window->findChild<QLabel*>("m_isBuyLabel")->text(), QStringLiteral("买"));
        // 150 lots held: the quantity starts at the box's top, 99.
        QCOMPARE(window->findChild<QSpinBox*>("m_numberSpinBox")->value(), 99);
    }

private:
    // Columns 0 to 11 of a row, joined by "|" ("-" for no item).
    // A new quote of code at last, stored and announced as the price link's
    // quotes are (the position list follows it, as after every quote).
    void quote(const QString& code, float last)
    {
        auto q = QSharedPointer<tPriceData>::create();
        q->code = code;
        q->lastPrice = last;
        q->bidPrice1 = last;
        q->askPrice1 = last;
        m_hub.main->applyQuote(q);
    }

    QString rowText(int row) const { return rowText(m_table, row); }
    static QString rowText(const QTableWidget* table, int row)
    {
        QStringList cells;
        for (int column = 0; column <= QOrvoClient_HoldWindow::ColStopLoss; ++column)
            cells << (table->item(row, column) ? table->item(row, column)->text() : QStringLiteral("-"));
        return cells.join(QLatin1Char('|'));
    }

    QPushButton* rowButton(int row, int column) const
    {
        return qobject_cast<QPushButton*>(m_table->cellWidget(row, column));
    }

    Hub m_hub;
    QPointer<QOrvoClient_HoldWindow> m_window;
    QTableWidget* m_table = nullptr;
};

QTEST_MAIN(TestHoldWindow)
#include "tst_holdwindow.moc"
