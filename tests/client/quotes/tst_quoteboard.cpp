// The board and the order book on the road of a price: logged in through
// the test trade server, fed by the test price server.
#include "BoardTestSupport.h"
#include "ClientTestHome.h"
#include "FrontPage.h"
#include "GbkText.h"
#include "LinkTestSupport.h"
#include "LiveWidgets.h"
#include "LoginWindowDriver.h"
#include "LoopbackServers.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_LoginWindow.h"
#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_HoldWindow.h"
#include "QOrvoClient_MenuBar.h"
#include "QOrvoClient_NumDataCache.h"
#include "QOrvoClient_SysMessage.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TestPriceServer.h"
#include "TestTradeServer.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QWindow>
#include <QtTest>
#include <memory>

namespace {
const QString kRaise = QStringLiteral(":/new/prefix1/raise.png");
const QString kDrop = QStringLiteral(":/new/prefix1/drop.png");

Json::Value merpJson(const QString& code, const QString& name)
{
    const QByteArray gbkName = Gbk::fromUnicode(name);
    Json::Value m(Json::objectValue);
    m["mpid"] = 1;
    m["mpcode"] = code.toStdString();
    m["mpname"] = Json::Value(gbkName.constData(), gbkName.constData() + gbkName.size());
    m["mppicstep"] = 0.01;
    return m;
}

// A row's texts with every column shown: a hidden column's cells are
// written as it shows.
QStringList rowTexts(QTableWidget* table, int row)
{
    for (int column = 0; column < table->columnCount(); ++column)
        table->setColumnHidden(column, false);
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column)
        texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
    return texts;
}

PriceQuoteRecord record(float last, float preClose)
{
    PriceQuoteRecord q;
    q.last = last;
    q.high = last + 10;
    q.low = last - 10;
    q.open = preClose;
    q.preClose = preClose;
    q.volume = 100;
    q.turnover = last * 100;
    for (int level = 0; level < PriceWire::kLevels; ++level) {
        q.askPrice[level] = last + level + 1;
        q.askVolume[level] = 4 * (level + 1);
        q.bidPrice[level] = last - level - 1;
        q.bidVolume[level] = 5 * (level + 1);
    }
    q.seconds = 1717405507;  // shown as 09:05:07 (server seconds are 8 hours ahead)
    return q;
}
}

class TestQuoteBoard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_home.setUp()); }
    void cleanupTestCase() { m_home.tearDown(); }

    void init()
    {
        m_answerer = std::make_unique<ModalAnswerer>();
        QVERIFY(startLoopbackServers(m_trade, m_price));
        // The price server knows one commodity more than the login.
        m_price->setCommodities({"kmAg100", "kmAg1000", "Cu5T", "Zn9", "Ab1", "Pb7"});
        Json::Value merlist(Json::arrayValue);
        for (const char* code : {"Cu5T", "kmAg100", "Zn9", "kmAg1000", "Ab1"})
            merlist.append(merpJson(QString::fromLatin1(code), QStringLiteral("商品") + QString::fromLatin1(code)));
        m_trade->setReply(QStringLiteral("login"),
                          {TestTradeServer::reply(QStringLiteral("login"),
                                                  TestTradeServer::loginAccepted(7, QStringLiteral("张三,6222,0,3"), merlist))});
        m_main = new QOrvoClient_MainWindow(nullptr);
        m_main->setAttribute(Qt::WA_DeleteOnClose, false);
        QTRY_COMPARE(liveWidgets<QOrvoClient_LoginWindow>().size(), 1);
        login();
        m_board = quoteBoard(m_main);
        m_book = orderBook(m_main);
    }

    void cleanup()
    {
        KQ_LongLinkInterface::setReconnectPolicy(KQ_LongLinkInterface::defaultReconnectPolicy());
        delete m_main.data();
        for (QOrvoClient_LoginWindow* window : liveWidgets<QOrvoClient_LoginWindow>())
            delete window;
        m_trade.reset();
        m_price.reset();
        m_answerer.reset();
    }

    void boardListsTheLoginInListOrder()
    {
        for (const char* code : {"Ab1", "Cu5T", "Pb7", "kmAg1000", "Zn9", "kmAg100"})
            m_price->sendQuote(QString::fromLatin1(code), record(100.0f, 100.0f));
        // Listed codes in the list's order, then the others as they came; no row for Pb7.
        const QStringList rows{"kmAg100", "kmAg1000", "Cu5T", "Ab1", "Zn9"};
        QTRY_COMPARE(columnTexts(m_board->boardTable(), 0), rows);
        QCOMPARE(columnTexts(m_board->boardTable(), 1).first(), QStringLiteral("商品kmAg100"));
        QVERIFY(g_priceMap.contains(QStringLiteral("Pb7")));
    }

    void quoteUpdatesItsRow()
    {
        m_price->sendQuote(QStringLiteral("Cu5T"), record(250.0f, 200.0f));
        QTableWidget* board = m_board->boardTable();
        QTRY_COMPARE(board->rowCount(), 1);
        QCOMPARE(textColour(board, 0, 2), QColor(Qt::white));

        m_price->sendQuote(QStringLiteral("Cu5T"), record(260.5f, 200.0f));
        QTRY_COMPARE(board->item(0, 2)->text(), QStringLiteral("260.50"));
        QCOMPARE(board->item(0, 8)->text(), QStringLiteral("30.25%"));
        QCOMPARE(board->item(0, 6)->text(), QStringLiteral("270.50"));
        QCOMPARE(board->item(0, 9)->text(), QStringLiteral("09:05:07"));
        QCOMPARE(textColour(board, 0, 2), QColor(Qt::red));
        QVERIFY(showsIcon(board->item(0, 1), kRaise));

        m_price->sendQuote(QStringLiteral("Cu5T"), record(240.0f, 200.0f));
        QTRY_COMPARE(board->item(0, 2)->text(), QStringLiteral("240.00"));
        QCOMPARE(textColour(board, 0, 1), QColor(Qt::green));
        QVERIFY(showsIcon(board->item(0, 1), kDrop));

        // An unchanged price keeps the row's colour and icon.
        m_price->sendQuote(QStringLiteral("Cu5T"), record(240.0f, 210.0f));
        QTRY_COMPARE(board->item(0, 8)->text(), QStringLiteral("14.29%"));
        QCOMPARE(textColour(board, 0, 9), QColor(Qt::green));
        QVERIFY(showsIcon(board->item(0, 1), kDrop));
    }

    // While the board's page is hidden in the shown window its cells wait;
    // shown again, the row is what every quote written in turn would give.
    void hiddenBoardCatchesUpWhenShown()
    {
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        QTableWidget* board = m_board->boardTable();
        m_price->sendQuote(QStringLiteral("Cu5T"), record(250.0f, 200.0f));
        // The row and its cells are written in turn: wait for the cells, so
        // no write of this first quote is left for the spy below.
        QTRY_COMPARE(board->rowCount(), 1);
        QTRY_COMPARE(board->item(0, 2) ? board->item(0, 2)->text() : QString(), QStringLiteral("250.00"));
        QCoreApplication::sendPostedEvents();
        QVERIFY(board->isVisible());

        m_board->hide();
        // Hidden, the board keeps the numbers and writes no cell.
        QSignalSpy writes(board->model(), &QAbstractItemModel::dataChanged);
        for (const auto& quote : {record(260.5f, 200.0f), record(240.0f, 200.0f), record(240.0f, 210.0f)})
            m_price->sendQuote(QStringLiteral("Cu5T"), quote);
        QTRY_COMPARE(g_priceMap.value(QStringLiteral("Cu5T"))->preClosePrice, 210.0f);
        QCOMPARE(board->item(0, 2)->text(), QStringLiteral("250.00"));
        QCOMPARE(writes.count(), 0);

        m_board->show();
        QVERIFY(board->isVisible());
        QCOMPARE(board->item(0, 2)->text(), QStringLiteral("240.00"));
        QCOMPARE(board->item(0, 8)->text(), QStringLiteral("14.29%"));
        QCOMPARE(textColour(board, 0, 9), QColor(Qt::green));
        QVERIFY(showsIcon(board->item(0, 1), kDrop));
    }

    // Another page of the chart area in front covers the board's page, which
    // Qt still counts as visible beneath it: the cells wait for the board's
    // page to come to the front again.
    void coveredBoardCatchesUpWhenInFront()
    {
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        QTableWidget* board = m_board->boardTable();
        m_price->sendQuote(QStringLiteral("Cu5T"), record(250.0f, 200.0f));
        // The row and its cells are written in turn: wait for the cells, so
        // no write of this first quote is left for the spy below.
        QTRY_COMPARE(board->rowCount(), 1);
        QTRY_COMPARE(board->item(0, 2) ? board->item(0, 2)->text() : QString(), QStringLiteral("250.00"));
        QCoreApplication::sendPostedEvents();

        // The board's page is maximised afresh 100 ms after the main window
        // was built, which raises it; let that happen before covering it.
        QTest::qWait(150);
        QTabWidget* tabs = g_graphMdiArea->tabWidget();
        auto* cover = new QWidget;
        g_graphMdiArea->addWidgetWindow(cover, Qt::WindowTitleHint, QStringLiteral("cover"), QStringLiteral("cover"),
                                        false);
        QTRY_COMPARE(g_graphMdiArea->currentWidget(), cover);
        QVERIFY(board->isVisible());
        QSignalSpy writes(board->model(), &QAbstractItemModel::dataChanged);
        for (const auto& quote : {record(260.5f, 200.0f), record(240.0f, 200.0f), record(240.0f, 210.0f)})
            m_price->sendQuote(QStringLiteral("Cu5T"), quote);
        QTRY_COMPARE(g_priceMap.value(QStringLiteral("Cu5T"))->preClosePrice, 210.0f);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(writes.count(), 0);
        QCOMPARE(board->item(0, 2)->text(), QStringLiteral("250.00"));

        tabs->setCurrentIndex(0);
        QTRY_COMPARE(g_graphMdiArea->currentWidget(), static_cast<QWidget*>(m_board));
        QTRY_COMPARE(board->item(0, 2)->text(), QStringLiteral("240.00"));
        QCOMPARE(board->item(0, 8)->text(), QStringLiteral("14.29%"));
        QCOMPARE(textColour(board, 0, 9), QColor(Qt::green));
        QVERIFY(showsIcon(board->item(0, 1), kDrop));
    }

    void orderBookFollowsTheCurrentRow()
    {
        m_price->sendQuote(QStringLiteral("kmAg1000"), record(4600.0f, 4500.0f));
        m_price->sendQuote(QStringLiteral("kmAg100"), record(460.0f, 450.0f));
        QTableWidget* book = m_book->orderBookTable();
        QTRY_COMPARE(m_board->boardTable()->rowCount(), 2);
        // Row 0 before any selection.
        QTRY_COMPARE_WITH_TIMEOUT(columnTexts(book, 0), (QStringList{"卖3", "卖2", "卖1", "买1", "买2", "买3"}), 1000);
        // The book shows the newest quote within a frame.
        QTRY_COMPARE_WITH_TIMEOUT(columnTexts(book, 1),
                                  (QStringList{"463.00", "462.00", "461.00", "459.00", "458.00", "457.00"}), 1000);
        QCOMPARE(columnTexts(book, 2), (QStringList{"12", "8", "4", "5", "10", "15"}));

        QTest::mouseClick(m_board->boardTable()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          m_board->boardTable()->visualItemRect(m_board->boardTable()->item(1, 2)).center());
        QCOMPARE(m_board->boardTable()->currentRow(), 1);
        // The book follows within a frame.
        QTRY_COMPARE_WITH_TIMEOUT(book->item(2, 1)->text(), QStringLiteral("4601.00"), 1000);

        m_price->sendQuote(QStringLiteral("kmAg1000"), record(4610.0f, 4500.0f));
        QTRY_COMPARE(book->item(2, 1)->text(), QStringLiteral("4611.00"));
    }

    // Nothing of a busy feed is lost: once the quotes stop and the events
    // they posted have run, the board rows, the order book and the position
    // figures show the last quote sent of each commodity, and a row's colour
    // and arrow compare it with the one sent just before it.
    void everyViewShowsTheLastQuoteOnceTheFeedStops()
    {
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        const QString copper = QStringLiteral("Cu5T");
        const QString silver = QStringLiteral("kmAg100");
        m_price->sendQuote(silver, record(460.0f, 450.0f));
        m_price->sendQuote(copper, record(254800.0f, 254000.0f));
        QTableWidget* board = m_board->boardTable();
        QTRY_COMPARE(board->rowCount(), 2);
        const int copperRow = columnTexts(board, 0).indexOf(copper);
        const int silverRow = columnTexts(board, 0).indexOf(silver);
        board->setCurrentCell(copperRow, 0);

        // Two lots of copper bought at 254000, five units a lot.
        g_merpMap[copper].mpamount = 5;
        Json::Value position(Json::objectValue);
        position["id"] = 9;
        position["Isbuy"] = 1;
        position["mmcode"] = copper.toStdString();
        position["price"] = 254000.0;
        position["number"] = 2;
        Json::Value account(Json::objectValue);
        account["user"] = 7;
        account["price"] = 1000000.0;
        account["positionlist"].append(position);
        account["orderlist"] = Json::Value(Json::arrayValue);
        m_trade->send(TestTradeServer::reply(QStringLiteral("load_userinfo"), account, 7));
        auto* holdings = m_main->findChild<QOrvoClient_HoldWindow*>();
        QVERIFY(holdings);
        QTRY_COMPARE(holdings->rowsOfCommodity(copper).size(), 1);

        // A burst, every quote a packet of its own, told apart by its volume;
        // copper's last quote falls against the one before, silver's rises.
        const int count = 60;
        PriceQuoteRecord lastCopper, lastSilver;
        for (int i = 0; i < count; ++i) {
            const bool last = i == count - 1;
            lastCopper = record(last ? 254750.0f : 254800.0f + 50.0f * float(i % 7), 254000.0f);
            lastCopper.volume = 1000 + i;
            lastSilver = record(last ? 463.0f : 460.0f + 0.5f * float(i % 5), 450.0f);
            lastSilver.volume = 2000 + i;
            m_price->sendQuote(copper, lastCopper);
            m_price->sendQuote(silver, lastSilver);
        }
        QTRY_VERIFY(g_priceMap.value(copper)->volume == lastCopper.volume
                    && g_priceMap.value(silver)->volume == lastSilver.volume);
        QCoreApplication::sendPostedEvents();

        const auto price = [](float value) { return QString::number(double(value), 'f', 2); };
        for (const auto& sent : {qMakePair(copperRow, lastCopper), qMakePair(silverRow, lastSilver)}) {
            const PriceQuoteRecord& q = sent.second;
            const QStringList row = rowTexts(board, sent.first);
            QCOMPARE(row.mid(4, 5), (QStringList{price(q.askPrice[0]), price(q.bidPrice[0]), price(q.high), price(q.low),
                                                 price((q.last - q.preClose) / q.preClose * 100.0f) + "%"}));
            QCOMPARE(row.at(2), price(q.last));
        }
        QCOMPARE(textColour(board, copperRow, 2), QColor(Qt::green));
        QVERIFY(showsIcon(board->item(copperRow, 1), kDrop));
        QCOMPARE(textColour(board, silverRow, 2), QColor(Qt::red));
        QVERIFY(showsIcon(board->item(silverRow, 1), kRaise));

        QTableWidget* book = m_book->orderBookTable();
        QCOMPARE(columnTexts(book, 1), (QStringList{"254753.00", "254752.00", "254751.00", "254749.00", "254748.00",
                                                    "254747.00"}));

        // The positions page writes its quoted cells as it comes to the front.
        bringPageToFront(holdings);
        auto* positions = holdings->findChild<QTableWidget*>(QStringLiteral("m_positionTableWidget"));
        const int held = holdings->rowsOfCommodity(copper).first();
        QCOMPARE(positions->item(held, QOrvoClient_HoldWindow::ColLast)->text(), QStringLiteral("254750.00"));
        QCOMPARE(positions->item(held, QOrvoClient_HoldWindow::ColMarketValue)->text(), QStringLiteral("2547500.00"));
        QCOMPARE(positions->item(held, QOrvoClient_HoldWindow::ColProfit)->text(), QStringLiteral("7500.00"));
    }

    // A reset by the server drops what the kernel held for the price link
    // (and what was still on its way); the subscription after the
    // reconnect, which the server answers with its latest quote of every
    // commodity, brings every view back to those quotes.
    void resetThenResubscribeShowsTheLatest_data()
    {
        QTest::addColumn<int>("burst");
        QTest::addColumn<int>("whileAway");
        QTest::newRow("reset right after a burst") << 60 << 0;
        QTest::newRow("reset after one quote, more while away") << 1 << 3;
        QTest::newRow("reset with nothing in flight, more while away") << 0 << 5;
    }
    void resetThenResubscribeShowsTheLatest()
    {
        QFETCH(int, burst);
        QFETCH(int, whileAway);
        KQ_LongLinkInterface::setReconnectPolicy(fastReconnectPolicy(1));
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        const QString copper = QStringLiteral("Cu5T");
        const QString silver = QStringLiteral("kmAg100");
        QHash<QString, PriceQuoteRecord> latest;
        int step = 0;
        const auto next = [&](const QString& code) {
            PriceQuoteRecord q = code == copper ? record(254800.0f + 50.0f * float(step % 7), 254000.0f)
                                                : record(460.0f + 0.5f * float(step % 5), 450.0f);
            q.volume = 1000 + step++;
            latest[code] = q;
            m_price->sendQuote(code, q);
        };
        // The server answers every subscription with its latest quotes.
        QObject context;
        connect(m_price.get(), &TestPriceServer::subscribed, &context, [&] {
            for (auto it = latest.cbegin(); it != latest.cend(); ++it)
                m_price->sendQuote(it.key(), it.value());
        });
        next(silver);
        next(copper);
        QTableWidget* board = m_board->boardTable();
        QTRY_COMPARE(board->rowCount(), 2);
        const int copperRow = columnTexts(board, 0).indexOf(copper);
        const int silverRow = columnTexts(board, 0).indexOf(silver);
        board->setCurrentCell(copperRow, 0);
        QTRY_COMPARE(g_priceMap.value(copper)->volume, latest[copper].volume);

        // Every quote a packet of its own, and the reset right behind them.
        for (int i = 0; i < burst; ++i) {
            next(copper);
            next(silver);
        }
        m_price->resetClients();
        for (int i = 0; i < whileAway; ++i) {
            next(silver);
            next(copper);
        }
        QTRY_COMPARE(m_price->subscriptionCount(), 2);
        QTRY_VERIFY(g_priceMap.value(copper)->volume == latest[copper].volume
                    && g_priceMap.value(silver)->volume == latest[silver].volume);
        QCoreApplication::sendPostedEvents();

        const auto price = [](float value) { return QString::number(double(value), 'f', 2); };
        for (const auto& shown : {qMakePair(copperRow, latest[copper]), qMakePair(silverRow, latest[silver])}) {
            const PriceQuoteRecord& q = shown.second;
            const QStringList row = rowTexts(board, shown.first);
            QCOMPARE(row.at(2), price(q.last));
            QCOMPARE(row.mid(4, 5), (QStringList{price(q.askPrice[0]), price(q.bidPrice[0]), price(q.high), price(q.low),
                                                 price((q.last - q.preClose) / q.preClose * 100.0f) + "%"}));
        }
        const PriceQuoteRecord& book = latest[copper];
        QCOMPARE(columnTexts(m_book->orderBookTable(), 1),
                 (QStringList{price(book.askPrice[2]), price(book.askPrice[1]), price(book.askPrice[0]),
                              price(book.bidPrice[0]), price(book.bidPrice[1]), price(book.bidPrice[2])}));
        for (const QString& code : {copper, silver})
            QCOMPARE(g_numDataCache->numData(code)->lastVolume, latest[code].volume);
    }

    void returnToLoginEmptiesBothTables()
    {
        m_price->sendQuote(QStringLiteral("kmAg100"), record(460.0f, 450.0f));
        QTRY_COMPARE(m_book->orderBookTable()->rowCount(), 6);
        m_main->m_menuBar->loginAction()->trigger();
        QCOMPARE(m_board->boardTable()->rowCount(), 0);
        QCOMPARE(m_book->orderBookTable()->rowCount(), 0);
    }

    // Each board command that shows a chart adds one tab and one chart.
    void boardCommandsOpenOneChart_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("button 查看图形") << false;
        QTest::newRow("menu 图形窗口") << true;
    }

    void boardCommandsOpenOneChart()
    {
        QFETCH(bool, fromMenu);
        m_price->sendQuote(QStringLiteral("Cu5T"), record(100.0f, 100.0f));
        QTableWidget* table = m_board->boardTable();
        QTRY_COMPARE(table->rowCount(), 1);
        const int tabsBefore = g_graphMdiArea->tabWidget()->count();
        for (int round = 0; round < 2; ++round) {
            if (fromMenu) {
                // The board page in front, as the user sees it before a right press.
                g_graphMdiArea->tabWidget()->setCurrentIndex(0);
                QTRY_COMPARE(g_graphMdiArea->currentWidget(), static_cast<QWidget*>(m_board));
                table->setCurrentCell(0, 0);
                m_answerer->chooseMenuEntry(QStringLiteral("图形窗口"));
                const QRect cell = table->visualItemRect(table->item(0, 1));
                QWindow* window = m_main->windowHandle();
                const QPoint at = table->viewport()->mapTo(m_main, cell.center());
                QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, at);
                QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, at);
                QTRY_VERIFY(!m_answerer->menuTexts().isEmpty());
                QCOMPARE(m_answerer->menuTexts().first(), QStringLiteral("图形窗口"));
                // The group's check mark shows whether its columns are shown.
                QCOMPARE(m_answerer->menuTexts().contains(QStringLiteral("买价/卖价 [x]")), !table->isColumnHidden(4));
            } else {
                auto* button = qobject_cast<QPushButton*>(table->cellWidget(0, 20));
                QVERIFY(button);
                button->click();
            }
            // The same code a second time only focuses its tab.
            QTRY_COMPARE(g_graphMdiArea->tabWidget()->count(), tabsBefore + 1);
        }
        QTRY_COMPARE(g_graphMdiArea->tabWidget()->currentIndex(), tabsBefore);
        QVERIFY(g_graphMdiArea->findSubWindow(QStringLiteral("Cu5T")));
        QTRY_VERIFY(g_graphMdiArea->currentGraphWidget());
        QCOMPARE(g_graphMdiArea->currentGraphWidget()->productCode(), QStringLiteral("Cu5T"));
    }

private:
    void login()
    {
        QVERIFY(submitLogin(QStringLiteral("u1"), QStringLiteral("pw")));
        QTRY_COMPARE(m_main->m_userId, 7);
        QTRY_COMPARE(m_price->subscribedCount(), 1);
        // The first login opens the application-modal announcements; the user closes them.
        for (QOrvoClient_SysMessage* notices : liveWidgets<QOrvoClient_SysMessage>())
            notices->close();
    }

    ClientTestHome m_home;
    std::unique_ptr<ModalAnswerer> m_answerer;
    std::unique_ptr<TestTradeServer> m_trade;
    std::unique_ptr<TestPriceServer> m_price;
    QPointer<QOrvoClient_MainWindow> m_main;
    QuoteDock* m_board = nullptr;
    QuoteDock* m_book = nullptr;
};

QTEST_MAIN(TestQuoteBoard)
#include "tst_quoteboard.moc"
