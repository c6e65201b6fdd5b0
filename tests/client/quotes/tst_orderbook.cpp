// The order book (type 1) and the sales and purchase quote docks (types 2
// and 3): their levels, how they follow the board's current commodity, and
// the price-detail page their buttons open.
#include "BoardTestSupport.h"
#include "OrvoBrowse.h"
#include "ClientTestHome.h"
#include "DigestForms.h"
#include "GoldenImage.h"
#include "LiveWidgets.h"
#include "ModalAnswerer.h"
#include "PriceDecimals.h"
#include "QOrvoClient_LoginWindow.h"

#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QHeaderView>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {
const QString kSilver = QStringLiteral("kmAg100");
const QString kCopper = QStringLiteral("Cu1T");

QStringList s_debugLines;
void captureDebug(QtMsgType, const QMessageLogContext&, const QString& message)
{
    s_debugLines << message;
}

// A change of one level of a quote: its index (0-2 ask 1-3, 3-5 bid 1-3),
// and whether its price or its quantity changes.
struct LevelChange
{
    int level = -1;  // -1: nothing changes
    bool price = false;
};

void applyLevelChange(tPriceData* q, const LevelChange& change)
{
    float* prices[] = {&q->askPrice1, &q->askPrice2, &q->askPrice3, &q->bidPrice1, &q->bidPrice2, &q->bidPrice3};
    qint32* lots[] = {&q->askVolume1, &q->askVolume2, &q->askVolume3, &q->bidVolume1, &q->bidVolume2, &q->bidVolume3};
    if (change.level < 0)
        return;
    if (change.price)
        *prices[change.level] += 0.5f;
    else
        *lots[change.level] += 1;
}

QStringList headerTexts(const QTableWidget* table)
{
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column)
        texts << table->horizontalHeaderItem(column)->text();
    return texts;
}
}

class TestOrderBook : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
        m_answerer = new ModalAnswerer(this);
        m_main = openMainWindow();
        QTRY_COMPARE(liveWidgets<QOrvoClient_LoginWindow>().size(), 1);
        m_board = quoteBoard(m_main);
        m_book = orderBook(m_main);
        QVERIFY(m_board && m_book);
    }

    void cleanupTestCase()
    {
        OrvoBrowse::setObserverForTests({});
        delete m_main;
        m_home.tearDown();
    }

    void init()
    {
        emit m_main->signal_Relogin();
        g_priceMap.clear();
        g_merpMap.clear();
        g_merpMap.insert(kSilver, commodity(kSilver, kSilver, 0.5));
        g_merpMap.insert(kCopper, commodity(kCopper, kCopper, 1.0));
        m_main->m_userId = 7;
    }

    void construction_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("headers");
        QTest::newRow("order book") << 1 << "商品报价信息" << QStringList{"类型", "价格", "数量"};
        QTest::newRow("sales") << 2 << "销售报价" << QStringList{"类型", "价格", "数量", "详细"};
        QTest::newRow("purchases") << 3 << "采购报价" << QStringList{"类型", "价格", "数量", "详细"};
    }

    void construction()
    {
        QFETCH(int, type);
        QFETCH(QString, title);
        QFETCH(QStringList, headers);
        QuoteDock dock(type, nullptr);
        QCOMPARE(dock.windowTitle(), title);
        QCOMPARE(headerTexts(dock.orderBookTable()), headers);
        QVERIFY(dock.boardTable()->isHidden());
        QVERIFY(!dock.orderBookTable()->isHidden());
        QVERIFY(dock.columnVisible().isEmpty());
        QCOMPARE(dock.orderBookTable()->focusPolicy(), Qt::NoFocus);
    }

    void levels_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("prices");
        QTest::addColumn<QStringList>("lots");
        QTest::newRow("order book") << 1 << QStringList{"卖3", "卖2", "卖1", "买1", "买2", "买3"}
                                    << QStringList{"463.5", "462.5", "461.5", "459.5", "458.5", "457.5"}
                                    << QStringList{"30", "20", "10", "20", "40", "60"};
        QTest::newRow("sales") << 2 << QStringList{"卖3", "卖2", "卖1"} << QStringList{"463.5", "462.5", "461.5"}
                               << QStringList{"30", "20", "10"};
        QTest::newRow("purchases") << 3 << QStringList{"买3", "买2", "买1"} << QStringList{"457.5", "458.5", "459.5"}
                                   << QStringList{"60", "40", "20"};
    }

    void levels()
    {
        QFETCH(int, type);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, prices);
        QFETCH(QStringList, lots);
        std::unique_ptr<QuoteDock> own;
        QuoteDock* dock = m_book;
        if (type != 1) {
            own = std::make_unique<QuoteDock>(type, nullptr);
            dock = own.get();
            connect(dock, &QuoteDock::signal_GetCurMpCode, m_board, &QuoteDock::slot_GetCurMpCode);
        }
        m_main->applyQuote(quoteOf(kSilver, 460.5f));
        QTableWidget* table = dock->orderBookTable();
        // The levels follow the quotes at screen rate: within a frame.
        QTRY_COMPARE_WITH_TIMEOUT(columnTexts(table, 0), labels, 1000);
        QCOMPARE(columnTexts(table, 1), prices);
        QCOMPARE(columnTexts(table, 2), lots);
        for (int row = 0; row < table->rowCount(); ++row) {
            const QColor expected = labels.at(row).startsWith(QStringLiteral("卖")) ? QColor(Qt::red) : QColor(Qt::green);
            for (int column = 0; column < 3; ++column)
                QCOMPARE(table->item(row, column)->foreground().color(), expected);
            auto* detail = qobject_cast<QPushButton*>(table->cellWidget(row, 3));
            QCOMPARE(detail != nullptr, type != 1);
            // Every detail button carries the last price, whatever its level.
            if (detail)
                QCOMPARE(detail->property("price").toDouble(), 460.5);
        }
    }

    void followsTheBoard()
    {
        QTableWidget* table = m_book->orderBookTable();
        // No board row yet: the book stays as it is.
        emit m_main->signal_UpdatePriceData();
        QCOMPARE(table->rowCount(), 0);

        m_main->applyQuote(quoteOf(kSilver, 460.5f));
        m_main->applyQuote(quoteOf(kCopper, 51000.0f));
        // Before any selection the book shows row 0.
        QCOMPARE(m_board->boardTable()->currentRow(), -1);
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 6, 1000);
        QCOMPARE(table->item(2, 1)->text(), QStringLiteral("461.5"));
        // The price column is as wide as its contents (or its title), not a
        // share of the width: fitting it again changes nothing.
        const auto fitted = [table] {
            if (table->horizontalHeader()->sectionResizeMode(1) == QHeaderView::Stretch)
                return false;
            const int width = table->columnWidth(1);
            table->resizeColumnToContents(1);
            return width == table->columnWidth(1);
        };
        QVERIFY(fitted());
        QTableWidgetItem* firstCell = table->item(0, 1);

        // A new current row rewrites the same six rows.
        m_board->boardTable()->setCurrentCell(1, 2);
        QTRY_COMPARE_WITH_TIMEOUT(columnTexts(table, 1),
                                  (QStringList{"51003", "51002", "51001", "50999", "50998", "50997"}), 1000);
        QCOMPARE(table->rowCount(), 6);
        QCOMPARE(table->item(0, 1), firstCell);
        QVERIFY(fitted());

        // Quotes of the other commodity leave it alone; its own are shown.
        m_main->applyQuote(quoteOf(kSilver, 470.0f));
        QCOMPARE(table->item(3, 1)->text(), QStringLiteral("50999"));
        m_main->applyQuote(quoteOf(kCopper, 51010.0f));
        // Shown within a frame.
        QTRY_COMPARE_WITH_TIMEOUT(table->item(3, 1)->text(), QStringLiteral("51009"), 1000);

        emit m_main->signal_Relogin();
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(m_board->boardTable()->rowCount(), 0);
    }

    // The book keeps the board's answer for its commodity: quotes ask the
    // board nothing, while a new current row or new board rows make the next
    // update ask once; after every step the book shows the levels of the
    // commodity the board answers for.
    void asksTheBoardOnlyWhenItsAnswerMayChange()
    {
        QTableWidget* table = m_book->orderBookTable();
        m_main->applyQuote(quoteOf(kSilver, 460.5f));
        m_main->applyQuote(quoteOf(kCopper, 51000.0f));
        endPass();
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 6, 1000);
        QSignalSpy asks(m_book, &QuoteDock::signal_GetCurMpCode);
        const auto showsTheBoardsCommodity = [this, table] {
            QString code;
            m_board->slot_GetCurMpCode(&code);
            const float last = g_priceMap.value(code)->lastPrice;
            return table->item(2, 1)->text() == PriceDecimals::text(code, double(last) + 1.0);
        };
        const struct
        {
            int currentRow;  // -1: as it is
            const char* newRow;  // a commodity whose first quote adds a board row
            int asks;
        } steps[] = {{-1, nullptr, 0}, {1, nullptr, 1}, {-1, nullptr, 0}, {0, nullptr, 1},
                     {-1, "Zn9", 1},   {0, nullptr, 0}, {2, nullptr, 1},  {-1, nullptr, 0}};
        float step = 0.0f;
        for (const auto& s : steps) {
            asks.clear();
            if (s.currentRow >= 0)
                m_board->boardTable()->setCurrentCell(s.currentRow, 2);
            if (s.newRow) {
                g_merpMap.insert(QString::fromLatin1(s.newRow), commodity(QString::fromLatin1(s.newRow), QString::fromLatin1(s.newRow), 1.0));
                m_main->applyQuote(quoteOf(QString::fromLatin1(s.newRow), 20.0f));
            }
            for (int i = 0; i < 10; ++i) {
                step += 1.0f;
                m_main->applyQuote(quoteOf(kSilver, 460.5f + step));
                m_main->applyQuote(quoteOf(kCopper, 51000.0f + step));
                endPass();
            }
            QTRY_VERIFY_WITH_TIMEOUT(showsTheBoardsCommodity(), 1000);
            QCOMPARE(asks.count(), s.asks);
        }
    }

    // The price column keeps fitting its widest text when one level alone
    // widens and narrows again: in the top row, the bottom row, a middle
    // row, and when no text changes its width.
    void priceColumnFollowsOneLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<float>("wide");
        QTest::newRow("top row (ask 3)") << 2 << 1254803.0f;
        QTest::newRow("bottom row (bid 3)") << 5 << 1254797.0f;
        QTest::newRow("middle row (ask 1)") << 0 << 1254801.0f;
        QTest::newRow("no width change (bid 1)") << 3 << 254788.0f;
    }
    void priceColumnFollowsOneLevel()
    {
        QFETCH(int, level);
        QFETCH(float, wide);
        QTableWidget* table = m_book->orderBookTable();
        const auto fitted = [table] {
            const int width = table->columnWidth(1);
            table->resizeColumnToContents(1);
            return width == table->columnWidth(1);
        };
        // Six-digit prices, then one level with seven digits, then six again.
        const QSharedPointer<tPriceData> narrow = quoteOf(kCopper, 254800.0f);
        QSharedPointer<tPriceData> widened = QSharedPointer<tPriceData>::create(*narrow);
        float* prices[] = {&widened->askPrice1, &widened->askPrice2, &widened->askPrice3,
                           &widened->bidPrice1, &widened->bidPrice2, &widened->bidPrice3};
        *prices[level] = wide;
        const int row = QVector<int>{2, 1, 0, 3, 4, 5}.at(level);
        const QString wideText = QString::number(double(wide), 'f', 0);

        m_main->applyQuote(narrow);
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 6, 1000);
        QTRY_COMPARE_WITH_TIMEOUT(table->item(2, 1)->text(), QStringLiteral("254801"), 1000);
        QVERIFY(fitted());
        const int narrowWidth = table->columnWidth(1);

        m_main->applyQuote(widened);
        QTRY_COMPARE_WITH_TIMEOUT(table->item(row, 1)->text(), wideText, 1000);
        QVERIFY(fitted());
        QCOMPARE(table->columnWidth(1) > narrowWidth, wideText.size() > 6);

        m_main->applyQuote(QSharedPointer<tPriceData>::create(*narrow));
        QTRY_VERIFY_WITH_TIMEOUT(table->item(row, 1)->text() != wideText, 1000);
        QVERIFY(fitted());
        QCOMPARE(table->columnWidth(1), narrowWidth);
    }

    // A quote writes the level cells whose values it changes, and nothing
    // else. Each case ends with a marker change of ask 3's quantity (top row)
    // that tells when the book has taken the quote.
    void levelsWriteOnlyChangedCells_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("price");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("same values") << -1 << false << -1 << -1;
        QTest::newRow("ask 1 price") << 0 << true << 2 << 1;
        QTest::newRow("bid 2 quantity") << 4 << false << 4 << 2;
        QTest::newRow("bid 3 price") << 5 << true << 5 << 1;
    }

    void levelsWriteOnlyChangedCells()
    {
        QFETCH(int, level);
        QFETCH(bool, price);
        QFETCH(int, row);
        QFETCH(int, column);
        QTableWidget* table = m_book->orderBookTable();
        m_main->applyQuote(quoteOf(kSilver, 460.5f));
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 6, 1000);
        QTRY_COMPARE_WITH_TIMEOUT(table->item(0, 2)->text(), QStringLiteral("30"), 1000);

        QSignalSpy changes(table->model(), &QAbstractItemModel::dataChanged);
        QSharedPointer<tPriceData> next = quoteOf(kSilver, 460.5f);
        applyLevelChange(next.data(), {level, price});
        m_main->applyQuote(next);
        QSharedPointer<tPriceData> marked = QSharedPointer<tPriceData>::create(*next);
        marked->askVolume3 = 99;
        m_main->applyQuote(marked);
        QTRY_COMPARE_WITH_TIMEOUT(table->item(0, 2)->text(), QStringLiteral("99"), 1000);

        QSet<QPair<int, int>> cells;
        for (const QList<QVariant>& report : changes) {
            const auto from = report.at(0).value<QModelIndex>();
            QCOMPARE(report.at(1).value<QModelIndex>(), from);
            cells.insert({from.row(), from.column()});
        }
        QSet<QPair<int, int>> expected{{0, 2}};
        if (row >= 0)
            expected.insert({row, column});
        QCOMPARE(cells, expected);
    }

    // The prices take the decimals of the commodity's price step as the
    // commodity map gives it at the time: a new step shows in the next quote,
    // unchanged prices included; the same step again writes no price.
    void pricesFollowTheStep()
    {
        QTableWidget* table = m_book->orderBookTable();
        const struct
        {
            double step;
            QString ask1;
        } steps[] = {{0.5, "461.5"}, {0.01, "461.50"}, {1.0, "462"}, {1.0, "462"}, {0.001, "461.500"}, {0.5, "461.5"}};
        QString shown;
        for (const auto& s : steps) {
            g_merpMap.insert(kSilver, commodity(kSilver, kSilver, s.step));
            QSignalSpy changes(table->model(), &QAbstractItemModel::dataChanged);
            m_main->applyQuote(quoteOf(kSilver, 460.5f));
            QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 6, 1000);
            QTRY_COMPARE_WITH_TIMEOUT(table->item(2, 1)->text(), s.ask1, 1000);
            QCoreApplication::sendPostedEvents();
            QCOMPARE(changes.isEmpty(), s.ask1 == shown);
            shown = s.ask1;
        }
    }

    // The order book as it paints: three red ask rows over three green bid
    // rows, after an earlier quote of another commodity was painted.
    void bookGolden()
    {
        QuoteDock book(QuoteDock::OrderBook, nullptr);
        connect(&book, &QuoteDock::signal_GetCurMpCode, m_board, &QuoteDock::slot_GetCurMpCode);
        book.resize(250, 220);
        book.show();
        QVERIFY(QTest::qWaitForWindowExposed(&book));
        QTableWidget* table = book.orderBookTable();
        m_main->applyQuote(quoteOf(kCopper, 51000.0f));
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 6, 1000);
        table->grab();
        m_main->applyQuote(quoteOf(kSilver, 460.5f));
        m_board->boardTable()->setCurrentCell(0, 2);
        QTRY_COMPARE_WITH_TIMEOUT(table->item(0, 1)->text(), QStringLiteral("463.5"), 1000);
        ORVO_COMPARE_GOLDEN(table->grab().toImage(), "client/quotes/goldens/orderbook.png");
    }

    void detailPage()
    {
        m_main->m_loginName = QStringLiteral("张&三");
        m_main->m_password = QStringLiteral("pw");
        QuoteDock sales(QuoteDock::SalesQuotes, nullptr);
        connect(&sales, &QuoteDock::signal_GetCurMpCode, m_board, &QuoteDock::slot_GetCurMpCode);
        m_main->applyQuote(quoteOf(kCopper, 51000.25f));
        QCoreApplication::sendPostedEvents();  // the levels refresh once per event-loop pass
        QList<QStringList> opened;  // the browser's arguments, as passed
        OrvoBrowse::setObserverForTests([&](const QStringList& arguments) { opened << arguments; });
        s_debugLines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
        QTest::mouseClick(qobject_cast<QPushButton*>(sales.orderBookTable()->cellWidget(1, 3)), Qt::LeftButton);
        qInstallMessageHandler(previous);
        OrvoBrowse::setObserverForTests({});

        const QString credential = md5HexDashed(QStringLiteral("张&三") + md5HexDashed(QStringLiteral("pw")));
        QCOMPARE(opened.size(), 1);
        // The address first, then the title, each after a slash.
        QCOMPARE(opened.first().size(), 2);
        QVERIFY2(opened.first().first().startsWith(QLatin1String("/http://")), qPrintable(opened.first().first()));
        const QUrl address(opened.first().first().mid(1));
        QCOMPARE(opened.first().at(1), QStringLiteral("/详细"));
        QCOMPARE(address.port(), 8088);
        QCOMPARE(address.path(), QStringLiteral("/winform/PriceDList.aspx"));
        const QUrlQuery query(address);
        QCOMPARE(query.queryItemValue(QStringLiteral("logname"), QUrl::FullyDecoded), QStringLiteral("张&三"));
        QCOMPARE(query.queryItemValue(QStringLiteral("pwd"), QUrl::FullyDecoded), credential);
        QCOMPARE(query.queryItemValue(QStringLiteral("price")), QStringLiteral("51000.25"));
        QCOMPARE(query.queryItemValue(QStringLiteral("mcode")), kCopper);
        // The debug line names the page but not its credential.
        const QString line = s_debugLines.join(QLatin1Char('\n'));
        QVERIFY2(line.contains(QStringLiteral("PriceDList.aspx")), qPrintable(line));
        QVERIFY2(!line.contains(credential) && !line.contains(QStringLiteral("pwd=")), qPrintable(line));
    }

    // A new level repaints the table's cells over the table's own style sheet
    // background, and nothing beneath: the dock paints nowhere over the table
    // (its title may repaint when the window's activation changes).
    void newLevelsRepaintTheCellsAlone()
    {
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main));
        QuoteDock& book = *m_book;
        QVERIFY(book.isVisible());
        m_main->applyQuote(quoteOf(kSilver, 460.5f));
        QTableWidget* table = book.orderBookTable();
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 6, 1000);

        PaintCount paints;
        book.installEventFilter(&paints.dock);
        table->viewport()->installEventFilter(&paints.cells);
        PaintedTexts painted(table);
        m_main->applyQuote(quoteOf(kSilver, 470.5f));
        QTRY_VERIFY_WITH_TIMEOUT(painted.texts.contains(QStringLiteral("473.5")), 5000);
        QTest::qWait(50);  // room for a late paint beneath, which would fail below
        const QRect tableInDock(table->mapTo(&book, QPoint()), table->size());
        QVERIFY(!paints.dock.region(&book).intersects(tableInDock));

        // A long price, then a short one: the screen shows no trace of the
        // long one in the cell, which is cleared to the style sheet's black.
        m_main->applyQuote(quoteOf(kSilver, 1234567.5f));
        QTRY_VERIFY_WITH_TIMEOUT(painted.texts.contains(QStringLiteral("1234570.5")), 5000);
        m_main->applyQuote(quoteOf(kSilver, 8.5f));
        QTRY_VERIFY_WITH_TIMEOUT(painted.texts.contains(QStringLiteral("11.5")), 5000);
        QWidget* window = book.window();
        const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
        QTableWidgetItem* cell = table->item(0, 1);
        QCOMPARE(cell->text(), QStringLiteral("11.5"));
        const QRect rect = table->visualItemRect(cell);
        const int textEnd = rect.left() + table->fontMetrics().horizontalAdvance(cell->text()) + 8;
        const QPoint origin = table->viewport()->mapTo(window, QPoint());
        int traces = 0;
        for (int y = rect.top() + 2; y < rect.bottom() - 1; ++y) {
            for (int x = textEnd; x < rect.right() - 1; ++x)
                traces += shown.pixel(origin + QPoint(x, y)) != qRgb(0, 0, 0);
        }
        QCOMPARE(traces, 0);
    }

    // New levels repaint the cells and, when the widest price changes its
    // width, the header over the refitted columns; never the dock, its
    // contents, the table's frame or the main window beneath them.
    void newPricesRepaintTheBookAlone()
    {
        showBookWithSixDigitPrices();
        QuoteDock& book = *m_book;
        QTableWidget* table = book.orderBookTable();
        QWidget* header = table->horizontalHeader();
        PaintedTexts cells(table);
        Painted dock;
        QWidget* beneath[] = {&book, book.widget(), table, header, m_main};
        for (QWidget* widget : beneath)
            widget->installEventFilter(&dock);
        Painted headerCells;
        table->horizontalHeader()->viewport()->installEventFilter(&headerCells);
        // Same widths, a narrower price, a wider one, back to six digits.
        for (float last : {254801.5f, 254803.0f, 99.5f, 1254803.0f, 254811.0f, 254812.5f}) {
            m_main->applyQuote(quoteOf(kSilver, last));
            const QString top = QString::number(double(last) + 3, 'f', 1);
            QTRY_VERIFY2_WITH_TIMEOUT(cells.texts.contains(top), qPrintable(cells.texts.join(' ')), 5000);
        }
        QCoreApplication::sendPostedEvents();
        QVERIFY(headerCells.count > 0);  // the column widths changed
        // (The main window may paint elsewhere while its chart area settles.)
        QWidget* window = book.window();
        for (QWidget* widget : beneath) {
            const QRect bookThere(widget->mapFrom(window, book.mapTo(window, QPoint())), book.size());
            QVERIFY2(!dock.region(widget).intersects(bookThere), widget->metaObject()->className());
        }
    }

    // The order book on screen after its price column was refitted to a
    // wider and then a narrower widest price, as it was before the header
    // painted its own background.
    void bookOnScreenAfterRefits()
    {
        showBookWithSixDigitPrices();
        QuoteDock& book = *m_book;
        QTableWidget* table = book.orderBookTable();
        PaintedTexts cells(table);
        // A refit repaints the columns from the price column rightwards a
        // pass after the cells' new texts: the picture is taken once that
        // repaint (after the last refit) has come.
        PaintsSinceRefit repaints(table);
        for (float last : {1254803.0f, 254811.0f}) {
            m_main->applyQuote(quoteOf(kSilver, last));
            const QString top = QString::number(double(last) + 3, 'f', 1);
            QTRY_VERIFY_WITH_TIMEOUT(cells.texts.contains(top), 5000);
        }
        QVERIFY(repaints.refits > 0);
        QTRY_VERIFY_WITH_TIMEOUT(repaints.covered(table->columnViewportPosition(1)), 5000);
        QWidget* window = book.window();
        const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
        ORVO_COMPARE_GOLDEN(shown.copy(QRect(book.mapTo(window, QPoint()), book.size())),
                            "client/quotes/goldens/orderbook_onscreen.png");
    }

private:
    // Shows the main window with the order book on a six-digit price.
    void showBookWithSixDigitPrices()
    {
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        QVERIFY(m_book->isVisible());
        PaintedTexts cells(m_book->orderBookTable());
        m_main->applyQuote(quoteOf(kSilver, 254800.5f));
        QTRY_VERIFY_WITH_TIMEOUT(cells.texts.contains(QStringLiteral("254803.5")), 5000);
        QCoreApplication::sendPostedEvents();
    }

    // Paint events of the widgets watched: how many, and the region of each.
    struct Painted : QObject
    {
        int count = 0;
        QHash<QObject*, QRegion> regions;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                ++count;
                regions[watched] += static_cast<QPaintEvent*>(event)->region();
            }
            return false;
        }
        QRegion region(QObject* widget) const { return regions.value(widget); }
    };

    // The regions the cells painted since the columns were last refitted.
    struct PaintsSinceRefit : QObject
    {
        explicit PaintsSinceRefit(QTableWidget* table) : m_viewport(table->viewport())
        {
            m_viewport->installEventFilter(this);
            connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
                ++refits;
                m_regions.clear();
            });
        }
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                m_regions << static_cast<QPaintEvent*>(event)->region();
            return false;
        }
        // Whether one paint since the last refit covered the viewport from x rightwards.
        bool covered(int x) const
        {
            const QRect right(x, 0, m_viewport->width() - x, m_viewport->height());
            return std::any_of(m_regions.cbegin(), m_regions.cend(),
                               [&](const QRegion& region) { return region.contains(right); });
        }
        int refits = 0;

    private:
        QWidget* m_viewport;
        QVector<QRegion> m_regions;
    };

    // The text of the order book's top price cell each time the cells paint.
    struct PaintedTexts : QObject
    {
        explicit PaintedTexts(QTableWidget* table) : m_table(table) { table->viewport()->installEventFilter(this); }
        QStringList texts;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && m_table->item(0, 1))
                texts << m_table->item(0, 1)->text();
            return false;
        }

    private:
        QTableWidget* m_table;
    };
    struct PaintCount
    {
        Painted dock;
        Painted cells;
    };

    ClientTestHome m_home;
    ModalAnswerer* m_answerer = nullptr;
    QOrvoClient_MainWindow* m_main = nullptr;
    QuoteDock* m_board = nullptr;
    QuoteDock* m_book = nullptr;
};

QTEST_MAIN(TestOrderBook)
#include "tst_orderbook.moc"
