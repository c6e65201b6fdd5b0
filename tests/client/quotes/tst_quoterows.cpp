// The quote board's rows, driven through the main window's quote handler:
// texts and colours of quote sequences, the order of the rows, what is
// ignored, the current commodity and the clearing of the tables.
#include "BoardTestSupport.h"
#include "ClientTestHome.h"
#include "GoldenImage.h"
#include "LiveWidgets.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_LoginWindow.h"
#include "QOrvoClient_TradeWindow.h"

#include <QAction>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSet>
#include <QtTest>

#include <functional>

namespace {
const QString kRaise = QStringLiteral(":/new/prefix1/raise.png");
const QString kDrop = QStringLiteral(":/new/prefix1/drop.png");
const QString kSilver = QStringLiteral("kmAg100");

// The cells of a table that the model reported as changed, as (row, column);
// false when one report covered more than one cell.
bool changedCells(const QSignalSpy& spy, QSet<QPair<int, int>>* cells)
{
    for (const QList<QVariant>& report : spy) {
        const auto from = report.at(0).value<QModelIndex>();
        const auto to = report.at(1).value<QModelIndex>();
        if (from != to)
            return false;
        cells->insert({from.row(), from.column()});
    }
    return true;
}

// The first and last row the board's viewport shows.
QPair<int, int> rowsInView(const QTableWidget* board)
{
    const int bottom = board->rowAt(board->viewport()->height() - 1);
    return {board->rowAt(0), bottom < 0 ? board->rowCount() - 1 : bottom};
}

// Scrolls the board to the row; whether the row is in view then (the view
// lays out its rows after the event loop's next pass).
bool scrolledIntoView(QTableWidget* board, int row)
{
    board->scrollToItem(board->item(row, QOrvoClient_MerpLastPriceDockWidget::ColLast));
    const QPair<int, int> view = rowsInView(board);
    return view.first <= row && row <= view.second;
}

// What a quote changes against the one before it.
enum class Change { Nothing, High, Low, Ask1, Bid1, AskLots1, BidLots1, Open, Time, PreClose, Volume, Rise, Fall };
}
Q_DECLARE_METATYPE(Change)

namespace {
// Moves the one figure a change names by a step; false for the changes each
// test makes its own way (the time, a rise, a fall).
// Silver and copper in the commodity map.
void listSilverAndCopper()
{
    g_merpMap.insert(kSilver, commodity(kSilver, QStringLiteral("白银100克")));
    g_merpMap.insert(QStringLiteral("Cu1T"), commodity(QStringLiteral("Cu1T"), QStringLiteral("铜1吨")));
}

// Every column, or the board's own (`own` 0 hides one).
void showColumns(QTableWidget* table, const QVector<int>& own, bool everyColumn)
{
    for (int column = 0; column < own.size(); ++column)
        table->setColumnHidden(column, !everyColumn && own.at(column) == 0);
}

// Shows a board `width` wide; whether it came on screen.
bool shown(QuoteDock& dock, int width)
{
    dock.resize(width, 140);
    dock.show();
    return QTest::qWaitForWindowExposed(&dock);
}

bool moveFigure(Change change, tPriceData* next)
{
    switch (change) {
    case Change::Nothing: return true;
    case Change::High: next->highPrice += 1; return true;
    case Change::Low: next->lowPrice -= 1; return true;
    case Change::Ask1: next->askPrice1 += 1; return true;
    case Change::Bid1: next->bidPrice1 -= 1; return true;
    case Change::AskLots1: next->askVolume1 += 1; return true;
    case Change::BidLots1: next->bidVolume1 += 1; return true;
    case Change::Open: next->openPrice += 1; return true;
    case Change::PreClose: next->preClosePrice += 1; return true;
    case Change::Volume: next->volume += 1; return true;
    default: return false;
    }
}
}


class TestQuoteRows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
        m_answerer = new ModalAnswerer(this);
        m_main = openMainWindow();
        // The login window opens once at start; from then on nothing clears the
        // board. It goes, as after a login, so that it blocks no input.
        QTRY_COMPARE(liveWidgets<QOrvoClient_LoginWindow>().size(), 1);
        qDeleteAll(liveWidgets<QOrvoClient_LoginWindow>());
        m_board = quoteBoard(m_main);
        QVERIFY(m_board);
    }

    void cleanupTestCase()
    {
        delete m_main;
        m_home.tearDown();
    }

    void init()
    {
        qDeleteAll(liveWidgets<QOrvoClient_TradeWindow>());
        m_main->m_userInfo.state = 0;
        m_board->slot_clearTableWidget();
        g_priceMap.clear();
        g_merpMap.clear();
        m_main->m_userId = 7;
    }

    void construction()
    {
        QTableWidget* table = m_board->boardTable();
        QCOMPARE(table->columnCount(), 21);
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("商品名称"));
        QCOMPARE(table->horizontalHeaderItem(3)->text(), QStringLiteral("人民币/千克报价"));
        QCOMPARE(table->horizontalHeaderItem(20)->text(), QStringLiteral("查看图形"));
        QList<int> shown;
        for (int column = 0; column < table->columnCount(); ++column) {
            if (!table->isColumnHidden(column))
                shown << column;
            QCOMPARE(m_board->columnVisible().at(column), table->isColumnHidden(column) ? 0 : 1);
        }
        QCOMPARE(shown, (QList<int>{1, 2, 6, 7, 8, 9, 17, 18, 19, 20}));
        QVERIFY(table->verticalHeader()->isHidden());
        QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(m_board->orderBookTable()->isHidden());
        QCOMPARE(m_board->features(), QDockWidget::NoDockWidgetFeatures);
        QCOMPARE(m_board->windowTitle(), QStringLiteral("商品信息"));
    }

    void rowColours_data()
    {
        QTest::addColumn<QList<float>>("prices");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("icon");
        const QColor white(Qt::white), red(Qt::red), green(Qt::green);
        QTest::newRow("new row") << QList<float>{3456.5f} << "3456.50" << white << kRaise;
        QTest::newRow("same price keeps white") << QList<float>{3456.5f, 3456.5f} << "3456.50" << white << kRaise;
        QTest::newRow("rise") << QList<float>{3456.5f, 3460.0f} << "3460.00" << red << kRaise;
        QTest::newRow("fall") << QList<float>{3460.0f, 3450.0f} << "3450.00" << green << kDrop;
        QTest::newRow("fall then same") << QList<float>{3460.0f, 3450.0f, 3450.0f} << "3450.00" << green << kDrop;
        QTest::newRow("rise after fall") << QList<float>{3460.0f, 3450.0f, 3455.0f} << "3455.00" << red << kRaise;
        // The shown texts agree, the numbers do not.
        QTest::newRow("same text, higher") << QList<float>{3456.5f, 3456.504f} << "3456.50" << red << kRaise;
        // Unchanged prices that two decimals do not write exactly stay unchanged.
        QTest::newRow("same unrounded price") << QList<float>{3456.504f, 3456.504f} << "3456.50" << white << kRaise;
        QTest::newRow("fall then same unrounded")
            << QList<float>{3460.0f, 3456.504f, 3456.504f} << "3456.50" << green << kDrop;
        QTest::newRow("same text, lower") << QList<float>{3456.5f, 3456.496f} << "3456.50" << green << kDrop;
    }

    void rowColours()
    {
        QFETCH(QList<float>, prices);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QFETCH(QString, icon);
        g_merpMap.insert(kSilver, commodity(kSilver, QStringLiteral("白银100克")));
        for (float price : prices)
            m_main->applyQuote(quoteOf(kSilver, price));
        endPass();
        QTableWidget* table = m_board->boardTable();
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 2)->text(), text);
        // Shown columns now; hidden ones once they show.
        for (int column = 0; column <= 18; ++column) {
            if (!table->isColumnHidden(column))
                QCOMPARE(textColour(table, 0, column), colour);
        }
        QVERIFY(showsIcon(table->item(0, 1), icon));
        const QVector<int> shown = m_board->columnVisible();
        for (int column = 0; column <= 18; ++column)
            table->setColumnHidden(column, false);
        for (int column = 0; column <= 18; ++column)
            QCOMPARE(textColour(table, 0, column), colour);
        for (int column = 0; column < shown.size(); ++column)
            table->setColumnHidden(column, shown.at(column) == 0);
    }

    // A quote writes exactly the cells whose values it changes: a repeated
    // quote writes none, and only a change of the move recolours the row.
    void quoteWritesOnlyChangedCells_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QList<int>>("columns");
        QTest::newRow("same values") << Change::Nothing << QList<int>{};
        QTest::newRow("high") << Change::High << QList<int>{6};
        QTest::newRow("low") << Change::Low << QList<int>{7};
        QTest::newRow("ask 1") << Change::Ask1 << QList<int>{4};
        QTest::newRow("bid 1") << Change::Bid1 << QList<int>{5};
        QTest::newRow("ask 1 lots") << Change::AskLots1 << QList<int>{13};
        QTest::newRow("bid 1 lots") << Change::BidLots1 << QList<int>{12};
        QTest::newRow("open") << Change::Open << QList<int>{18};
        QTest::newRow("time") << Change::Time << QList<int>{9};
        QTest::newRow("previous close: change and close") << Change::PreClose << QList<int>{8, 17};
        QTest::newRow("volume: volume and average") << Change::Volume << QList<int>{10, 16};
        QTest::newRow("rise again: price and change") << Change::Rise << QList<int>{2, 8};
        // The row's colour is one write, on its first cell, and the icon another.
        QTest::newRow("fall: colour, icon, price and change") << Change::Fall << QList<int>{0, 1, 2, 8};
    }

    void quoteWritesOnlyChangedCells()
    {
        QFETCH(Change, change);
        QFETCH(QList<int>, columns);
        // With every column shown, then with the board's own columns: a
        // hidden column's cells are written when it shows.
        QTableWidget* table = m_board->boardTable();
        const QVector<int> shown = m_board->columnVisible();
        for (const bool everyColumn : {true, false}) {
            m_board->slot_clearTableWidget();
            g_priceMap.clear();
            showColumns(table, shown, everyColumn);
            for (const QString& code : {kSilver, QStringLiteral("Cu1T")})
                g_merpMap.insert(code, commodity(code, code));
            const int row = silverRisen(table);

            QSharedPointer<tPriceData> next = quoteOf(kSilver, 101.0f);
            if (!moveFigure(change, next.data())) switch (change) {
            case Change::Time: next->time = LocalInstant::fromDateTime(QDateTime(QDate(2024, 6, 3), QTime(9, 5, 8))); break;
            case Change::Rise: next = quoteOf(kSilver, 102.0f); next->highPrice -= 1; next->lowPrice -= 1; next->askPrice1 -= 1;
                next->bidPrice1 -= 1; break;
            case Change::Fall: next = quoteOf(kSilver, 100.0f); next->highPrice += 1; next->lowPrice += 1; next->askPrice1 += 1;
                next->bidPrice1 += 1; break;
            default: break;
            }
            QSignalSpy changes(table->model(), &QAbstractItemModel::dataChanged);
            m_main->applyQuote(next);
            endPass();
            QSet<QPair<int, int>> cells;
            QVERIFY2(changedCells(changes, &cells), "one report covered several cells");
            QSet<QPair<int, int>> expected;
            for (int column : columns) {
                // The row's colour is written to its first cell, shown or not.
                if (!table->isColumnHidden(column) || column == 0)
                    expected.insert({row, column});
            }
            QCOMPARE(cells, expected);
        }
    }

    // Quotes of one pass are written once, from the newest: the board
    // reports the same cell changes as for that quote alone. (How a pass's
    // moves colour the row is in rowColours, whose quotes come in one pass.)
    void quotesOfAPassWriteOnce()
    {
        g_merpMap.insert(kSilver, commodity(kSilver, kSilver));
        m_main->applyQuote(quoteOf(kSilver, 100.0f));
        m_main->applyQuote(quoteOf(kSilver, 101.0f));  // risen: red, and red it stays
        endPass();
        QTableWidget* table = m_board->boardTable();
        const auto reportedColumns = [](const QSignalSpy& spy) {
            QList<int> columns;
            for (const QList<QVariant>& report : spy)
                columns << report.at(0).value<QModelIndex>().column();
            std::sort(columns.begin(), columns.end());
            return columns;
        };
        QSignalSpy onePass(table->model(), &QAbstractItemModel::dataChanged);
        for (float last : {102.0f, 103.0f, 104.0f, 105.0f})
            m_main->applyQuote(quoteOf(kSilver, last));
        QCOMPARE(onePass.count(), 0);
        endPass();
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("105.00"));
        const QList<int> ofThePass = reportedColumns(onePass);

        QSignalSpy alone(table->model(), &QAbstractItemModel::dataChanged);
        m_main->applyQuote(quoteOf(kSilver, 106.0f));
        endPass();
        QVERIFY(!alone.isEmpty());
        QCOMPARE(ofThePass, reportedColumns(alone));
    }

    // The board as it paints: a new (white), a risen (red) and a fallen
    // (green) row, the risen one selected; wide enough for every text, and
    // narrow enough that the stretched columns elide theirs.
    void boardGolden_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("golden");
        QTest::newRow("wide") << 1100 << "board_wide.png";
        QTest::newRow("narrow") << 560 << "board_narrow.png";
    }

    void boardGolden()
    {
        QFETCH(int, width);
        QFETCH(QString, golden);
        const QStringList codes{kSilver, QStringLiteral("Cu1T"), QStringLiteral("Zn9")};
        const QStringList names{QStringLiteral("白银100克"), QStringLiteral("铜1吨"), QStringLiteral("锌")};
        for (int i = 0; i < codes.size(); ++i)
            g_merpMap.insert(codes.at(i), commodity(codes.at(i), names.at(i)));
        QuoteDock dock(QuoteDock::QuoteBoard, nullptr);
        dock.resize(width, 140);
        dock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dock));
        m_main->applyQuote(quoteOf(codes.at(1), 51000.0f, 50000.0f));
        endPass();
        // Painted once before the later quotes: cells whose texts change
        // afterwards, or whose rows move down, must not show what they showed here.
        dock.boardTable()->grab();
        m_main->applyQuote(quoteOf(kSilver, 3456.5f));
        m_main->applyQuote(quoteOf(codes.at(1), 51010.0f, 50000.0f, 12, 612120.0f));
        m_main->applyQuote(quoteOf(codes.at(2), 20.5f, 0.0f));
        m_main->applyQuote(quoteOf(codes.at(2), 19.25f, 0.0f, 0));
        endPass();
        QTableWidget* table = dock.boardTable();
        QCOMPARE(table->rowCount(), 3);
        table->selectionModel()->clearCurrentIndex();
        table->selectionModel()->select(table->model()->index(1, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ORVO_COMPARE_GOLDEN(table->grab().toImage(), "client/quotes/goldens/" + golden);
    }

    // A row's rise or fall is one write, of the row's colour; on screen the
    // row then shows in that colour as a whole repaint of the board does,
    // rising, falling, staying and rising again.
    void flipIsOneWrite()
    {
        listSilverAndCopper();
        QuoteDock dock(QuoteDock::QuoteBoard, nullptr);
        QVERIFY(shown(dock, 1100));
        QTableWidget* table = dock.boardTable();
        m_main->applyQuote(quoteOf(QStringLiteral("Cu1T"), 51000.0f, 50000.0f));
        m_main->applyQuote(quoteOf(kSilver, 100.0f));
        endPass();
        const auto onScreen = [&dock, table] {
            const QRect area(table->mapTo(&dock, QPoint(0, 0)), table->size());
            return dock.screen()->grabWindow(dock.winId()).toImage().copy(area);
        };
        const struct
        {
            float last;
            int colourWrites;
            QColor colour;
        } steps[] = {{101.0f, 1, Qt::red},   {101.5f, 0, Qt::red},  {100.0f, 1, Qt::green},
                     {100.0f, 0, Qt::green}, {99.0f, 0, Qt::green}, {102.0f, 1, Qt::red}};
        for (const auto& step : steps) {
            QSignalSpy changes(table->model(), &QAbstractItemModel::dataChanged);
            m_main->applyQuote(quoteOf(kSilver, step.last));
            endPass();
            int colourWrites = 0;
            for (const QList<QVariant>& change : qAsConst(changes))
                colourWrites += change.at(2).value<QVector<int>>().contains(QuoteCellDelegate::kRowColourRole);
            QCOMPARE(colourWrites, step.colourWrites);
            const int row = columnTexts(table, 0).indexOf(kSilver);
            for (int column = 0; column <= 18; ++column)
                QCOMPARE(textColour(table, row, column), step.colour);
            // What the quote's repaint left on screen, then the whole board repainted.
            // (Repaints are posted events: the pass above delivered them.)
            QCoreApplication::sendPostedEvents();
            const QImage partial = onScreen();
            dock.repaint();
            QCOMPARE(onScreen(), partial);
        }
    }

    // A row's write repaints its changed cells together: one paint of the
    // board's viewport, whose region is the union of the cells the model
    // reported (a change of the row's colour: its text cells), and what it
    // leaves on screen is what a whole repaint shows. Every kind of change,
    // with every column shown and with the board's own.
    void rowWriteRepaintsItsChangedCellsOnce_data() { quoteWritesOnlyChangedCells_data(); }

    void rowWriteRepaintsItsChangedCellsOnce()
    {
        QFETCH(Change, change);
        listSilverAndCopper();
        QuoteDock dock(QuoteDock::QuoteBoard, nullptr);
        QVERIFY(shown(dock, 2400));
        QTableWidget* table = dock.boardTable();
        const QVector<int> own = dock.columnVisible();
        PaintRecorder paints;
        table->viewport()->installEventFilter(&paints);
        for (const bool everyColumn : {true, false}) {
            showColumns(table, own, everyColumn);
            const int row = silverRisen(table);
            QSharedPointer<tPriceData> next = quoteOf(kSilver, 101.0f);
            if (!moveFigure(change, next.data())) switch (change) {
            case Change::Time: next->time = next->time.addSecs(1); break;
            case Change::Rise: next = quoteOf(kSilver, 102.0f); break;
            case Change::Fall: next = quoteOf(kSilver, 99.0f); break;
            default: break;
            }
            // Everything before is laid out (the view's zero timer) and on screen.
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents();
            paints.reset();
            QSignalSpy changes(table->model(), &QAbstractItemModel::dataChanged);
            m_main->applyQuote(next);
            endPass();
            QCoreApplication::sendPostedEvents();
            QRegion expected;
            for (const QList<QVariant>& report : qAsConst(changes)) {
                const QModelIndex cell = report.at(0).value<QModelIndex>();
                QCOMPARE(cell.row(), row);
                if (!report.at(2).value<QVector<int>>().contains(QuoteCellDelegate::kRowColourRole)) {
                    expected += table->visualRect(cell);
                    continue;
                }
                // The row's colour: its text cells from the first shown to
                // the last, with the grid lines between them.
                int first = -1;
                int last = -1;
                for (int column = 0; column <= QuoteDock::ColOpen; ++column) {
                    if (table->isColumnHidden(column))
                        continue;
                    first = first < 0 ? column : first;
                    last = column;
                }
                expected += table->visualRect(table->model()->index(row, first))
                            | table->visualRect(table->model()->index(row, last));
            }
            expected &= table->viewport()->rect();
            QCOMPARE(paints.paints, expected.isEmpty() ? 0 : 1);
            QCOMPARE(paints.region, expected);
            const QImage partial = table->screen()->grabWindow(dock.winId()).toImage();
            dock.repaint();
            QCOMPARE(table->screen()->grabWindow(dock.winId()).toImage(), partial);
            m_board->slot_clearTableWidget();
            g_priceMap.clear();
        }
    }

    // Whether every row is written or only those in view follows whether
    // the board's window is shown, step by step along a road of showing,
    // hiding, minimising, restoring and moving the board into another window.
    void writesFollowTheWindow()
    {
        const QStringList codes = codesAfter(kSilver, 40);
        for (const QString& code : codes)
            g_merpMap.insert(code, commodity(code, code));
        QWidget other;
        other.resize(700, 200);
        auto* dock = new QuoteDock(QuoteDock::QuoteBoard, nullptr);
        dock->resize(700, 200);
        QTableWidget* board = dock->boardTable();
        float price = 10.0f;
        const auto quoteAll = [&] {
            price += 0.25f;
            for (const QString& code : codes)
                m_main->applyQuote(quoteOf(code, price));
            endPass();
        };
        // How many rows show the newest price.
        const auto rowsShowingNewest = [&] {
            const QString newest = QString::number(double(price), 'f', 2);
            return columnTexts(board, QuoteDock::ColLast).count(newest);
        };
        const struct
        {
            const char* what;
            std::function<void()> step;
        } steps[] = {
            {"never shown", [] {}},
            {"shown", [&] { dock->show(); }},
            {"hidden", [&] { dock->hide(); }},
            {"shown again", [&] { dock->show(); }},
            {"minimised", [&] { dock->showMinimized(); }},
            {"restored", [&] { dock->showNormal(); }},
            {"moved into a hidden window", [&] { dock->setParent(&other); dock->show(); }},
            {"that window shown", [&] { other.show(); }},
            {"that window hidden", [&] { other.hide(); }},
            {"that window shown again", [&] { other.show(); }},
            {"a window of its own again", [&] { dock->setParent(nullptr); }},
            {"shown on its own", [&] { dock->show(); }},
        };
        for (const auto& s : steps) {
            s.step();
            QCoreApplication::sendPostedEvents();
            quoteAll();
            const int written = rowsShowingNewest();
            if (dock->window()->isVisible())
                QVERIFY2(written > 0 && written < codes.size(), s.what);
            else
                QVERIFY2(written == codes.size(), s.what);
        }
        delete dock;
    }

    // A column shown again writes the cells it missed while hidden and
    // nothing else: not the name cell's icon, not the row's colour, not a
    // cell whose value did not change. Every column of the board in turn,
    // on a fallen (green, drop icon) row and on a risen one.
    void shownColumnWritesOnlyWhatItMissed()
    {
        g_merpMap.insert(kSilver, commodity(kSilver, QStringLiteral("白银100克")));
        QuoteDock dock(QuoteDock::QuoteBoard, nullptr);
        dock.resize(1100, 140);
        dock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dock));
        QTableWidget* table = dock.boardTable();
        for (int column = 0; column < table->columnCount(); ++column)
            table->setColumnHidden(column, false);
        int columnsWritten = 0;
        float last = 100.0f;
        m_main->applyQuote(quoteOf(kSilver, last));
        endPass();
        for (const float move : {-1.0f, 2.0f}) {
            for (int column = 0; column < table->columnCount(); ++column) {
                table->setColumnHidden(column, true);
                // Every value of the quote moves, the price in the same direction as before.
                last += move;
                auto quote = quoteOf(kSilver, last, 100.0f + last, int(last), last * 10);
                quote->time = quote->time.addSecs(qint64(last));
                m_main->applyQuote(quote);
                endPass();
                const QString missed = table->item(0, column) ? table->item(0, column)->text() : QString();
                QSignalSpy changes(table->model(), &QAbstractItemModel::dataChanged);
                table->setColumnHidden(column, false);
                endPass();
                QSet<QPair<int, int>> cells;
                QVERIFY2(changedCells(changes, &cells), "one report covered several cells");
                const QString now = table->item(0, column) ? table->item(0, column)->text() : QString();
                QSet<QPair<int, int>> expected;
                if (now != missed) {
                    expected.insert({0, column});
                    ++columnsWritten;
                }
                QCOMPARE(cells, expected);
                QVERIFY(showsIcon(table->item(0, 1), move < 0 ? kDrop : kRaise));
                QCOMPARE(textColour(table, 0, column), QColor(move < 0 ? Qt::green : Qt::red));
            }
        }
        // The quotes changed the values of most columns: those were written.
        QVERIFY2(columnsWritten >= 2 * 11, qPrintable(QString::number(columnsWritten)));
    }

    void rowTexts_data()
    {
        QTest::addColumn<float>("last");
        QTest::addColumn<float>("preClose");
        QTest::addColumn<int>("volume");
        QTest::addColumn<float>("turnover");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("code") << 3456.5f << 100.0f << 10 << 1005.0f << 0.01 << 0 << kSilver;
        QTest::newRow("name") << 3456.5f << 100.0f << 10 << 1005.0f << 0.01 << 1 << "白银100克";
        QTest::newRow("last, step 0.01") << 3456.5f << 100.0f << 10 << 1005.0f << 0.01 << 2 << "3456.50";
        QTest::newRow("last, step 0.5") << 460.5f << 100.0f << 10 << 1005.0f << 0.5 << 2 << "460.5";
        QTest::newRow("last, step 5") << 2300.0f << 100.0f << 10 << 1005.0f << 5.0 << 2 << "2300";
        QTest::newRow("last, no step") << 2300.0f << 100.0f << 10 << 1005.0f << 0.0 << 2 << "2300";
        QTest::newRow("per kilo stays empty") << 3456.5f << 100.0f << 10 << 1005.0f << 0.01 << 3 << "";
        QTest::newRow("ask 1") << 3456.5f << 100.0f << 10 << 1005.0f << 0.01 << 4 << "3457.50";
        QTest::newRow("bid 1") << 3456.5f << 100.0f << 10 << 1005.0f << 0.01 << 5 << "3455.50";
        QTest::newRow("high") << 3456.5f << 100.0f << 10 << 1005.0f << 0.01 << 6 << "3461.50";
        QTest::newRow("low") << 3456.5f << 100.0f << 10 << 1005.0f << 0.01 << 7 << "3451.50";
        QTest::newRow("change up") << 110.0f << 100.0f << 10 << 1005.0f << 0.01 << 8 << "10.00%";
        QTest::newRow("change down") << 95.0f << 100.0f << 10 << 1005.0f << 1.0 << 8 << "-5.00%";
        QTest::newRow("change, previous close 0") << 95.0f << 0.0f << 10 << 1005.0f << 0.01 << 8 << "--";
        QTest::newRow("time") << 3456.5f << 100.0f << 10 << 1005.0f << 0.01 << 9 << "09:05:07";
        QTest::newRow("volume") << 3456.5f << 100.0f << 12 << 1005.0f << 0.01 << 10 << "12";
        QTest::newRow("turnover is money") << 3456.5f << 100.0f << 10 << 1005.0f << 1.0 << 11 << "1005.00";
        QTest::newRow("bid 1 lots") << 3456.5f << 100.0f << 10 << 1005.0f << 0.01 << 12 << "20";
        QTest::newRow("ask 1 lots") << 3456.5f << 100.0f << 10 << 1005.0f << 0.01 << 13 << "10";
        QTest::newRow("bid total") << 3456.5f << 100.0f << 10 << 1005.0f << 0.01 << 14 << "N/A";
        QTest::newRow("ask total") << 3456.5f << 100.0f << 10 << 1005.0f << 0.01 << 15 << "N/A";
        QTest::newRow("average") << 3456.5f << 100.0f << 10 << 1005.0f << 0.01 << 16 << "100.50";
        QTest::newRow("average, volume 0") << 3456.5f << 100.0f << 0 << 1005.0f << 0.01 << 16 << "--";
        QTest::newRow("previous close") << 3456.5f << 100.0f << 10 << 1005.0f << 0.01 << 17 << "100.00";
        QTest::newRow("open") << 3456.5f << 100.0f << 10 << 1005.0f << 0.01 << 18 << "101.00";
    }

    void rowTexts()
    {
        QFETCH(float, last);
        QFETCH(float, preClose);
        QFETCH(int, volume);
        QFETCH(float, turnover);
        QFETCH(double, step);
        QFETCH(int, column);
        QFETCH(QString, text);
        g_merpMap.insert(kSilver, commodity(kSilver, QStringLiteral("白银100克"), step));
        m_main->applyQuote(quoteOf(kSilver, last, preClose, volume, turnover));
        endPass();
        QTableWidget* table = m_board->boardTable();
        QCOMPARE(table->rowCount(), 1);
        // A hidden column's cell is written as the column shows.
        const bool hidden = table->isColumnHidden(column);
        table->setColumnHidden(column, false);
        QCOMPARE(table->item(0, column)->text(), text);
        table->setColumnHidden(column, hidden);
        auto* listing = qobject_cast<QPushButton*>(table->cellWidget(0, 19));
        auto* chart = qobject_cast<QPushButton*>(table->cellWidget(0, 20));
        QVERIFY(listing && chart);
        QCOMPARE(listing->text(), QStringLiteral("挂牌"));
        QCOMPARE(chart->text(), QStringLiteral("查看图形"));
        QCOMPARE(table->rowHeight(0), 26);
    }

    void rowOrder_data()
    {
        QTest::addColumn<QStringList>("arrivals");
        QTest::addColumn<bool>("onePass");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("reverse arrival")
            << QStringList{"Cu5T", "Cu1T", "kmAg1000", "kmAg500a", "kmAg100"} << false
            << QStringList{"kmAg100", "kmAg500a", "kmAg1000", "Cu1T", "Cu5T"};
        QTest::newRow("unlisted last, as met")
            << QStringList{"Zn9", "kmAg1000", "Ab1", "kmAg100"} << false
            << QStringList{"kmAg100", "kmAg1000", "Zn9", "Ab1"};
        QTest::newRow("one pass: unlisted in code order")
            << QStringList{"Zn9", "Cu5T", "Ab1", "kmAg500a"} << true
            << QStringList{"kmAg500a", "Cu5T", "Ab1", "Zn9"};
        QTest::newRow("listed between others")
            << QStringList{"Cu5T", "Zn9", "kmAg500a", "Cu1T", "kmAg100"} << false
            << QStringList{"kmAg100", "kmAg500a", "Cu1T", "Cu5T", "Zn9"};
    }

    void rowOrder()
    {
        QFETCH(QStringList, arrivals);
        QFETCH(bool, onePass);
        QFETCH(QStringList, rows);
        for (const QString& code : arrivals)
            g_merpMap.insert(code, commodity(code, code));
        for (const QString& code : arrivals) {
            if (onePass)
                g_priceMap.insert(code, quoteOf(code, 10.0f));
            else
                m_main->applyQuote(quoteOf(code, 10.0f));
        }
        if (onePass)
            m_board->slot_UpdataMerpPrice();  // one walk of the whole map
        endPass();
        QCOMPARE(columnTexts(m_board->boardTable(), 0), rows);
        QCOMPARE(columnTexts(m_board->boardTable(), 1), rows);
    }

    // A quote goes into its own commodity's row and looks at no other: a
    // quote of another commodity that sits in the latest-price map without
    // having been announced leaves that row as it was, and the pass writes
    // the quoted row alone, however many rows there are.
    void aQuoteTouchesItsOwnRowOnly_data()
    {
        QTest::addColumn<int>("commodities");
        QTest::newRow("2") << 2;
        QTest::newRow("8") << 8;
        QTest::newRow("200") << 200;
    }
    void aQuoteTouchesItsOwnRowOnly()
    {
        QFETCH(int, commodities);
        const QStringList codes = codesAfter(kSilver, commodities);
        for (const QString& code : codes) {
            g_merpMap.insert(code, commodity(code, code));
            m_main->applyQuote(quoteOf(code, 10.0f));
        }
        endPass();
        QTableWidget* board = m_board->boardTable();
        QCOMPARE(board->rowCount(), commodities);
        const QString planted = codes.last();
        g_priceMap.insert(planted, quoteOf(planted, 20.0f));

        QSignalSpy writes(board->model(), &QAbstractItemModel::dataChanged);
        m_main->applyQuote(quoteOf(kSilver, 11.0f));
        endPass();
        const int silverRow = columnTexts(board, 0).indexOf(kSilver);
        QVERIFY(!writes.isEmpty());
        for (const QList<QVariant>& write : qAsConst(writes)) {
            QCOMPARE(write.at(0).toModelIndex().row(), silverRow);
            QCOMPARE(write.at(1).toModelIndex().row(), silverRow);
        }
        QCOMPARE(board->item(silverRow, 2)->text(), QStringLiteral("11.00"));
        // A row out of view is written when it comes into view, from its own
        // newest quote.
        const int plantedRow = columnTexts(board, 0).indexOf(planted);
        QTRY_VERIFY(scrolledIntoView(board, plantedRow));
        QCOMPARE(board->item(plantedRow, 2)->text(), QStringLiteral("10.00"));
    }

    // What the board writes and what it shows are one rule: after every
    // quote pass, scroll and resize, each row in view shows its newest quote,
    // and a quote pass writes no cell of a row out of view. Heights sweep in
    // 1-px steps from one row to all of them and back; the scroll position
    // from the top to the bottom and back. Every commodity has a new quote
    // before each step, so the rows coming into view have waited.
    void rowsInViewShowTheirNewestQuote_data()
    {
        QTest::addColumn<int>("commodities");
        QTest::newRow("8") << 8;
        QTest::newRow("40") << 40;
        QTest::newRow("200") << 200;
    }

    void rowsInViewShowTheirNewestQuote()
    {
        QFETCH(int, commodities);
        const QStringList codes = codesAfter(kSilver, commodities);
        for (const QString& code : codes)
            g_merpMap.insert(code, commodity(code, code));
        QuoteDock dock(QuoteDock::QuoteBoard, nullptr);
        dock.resize(700, 1);
        dock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dock));
        const int least = dock.height();
        QTableWidget* board = dock.boardTable();
        QHash<QString, QString> newest;
        float price = 10.0f;
        // Every commodity gets a new price; the pass's writes are checked.
        // (A board whose window is not shown writes every row.)
        const auto quoteAll = [&]() {
            price += 0.25f;
            QSignalSpy writes(board->model(), &QAbstractItemModel::dataChanged);
            for (int i = 0; i < codes.size(); ++i) {
                const float last = price + i;
                m_main->applyQuote(quoteOf(codes.at(i), last));
                newest.insert(codes.at(i), QString::number(double(last), 'f', 2));
            }
            endPass();
            if (!dock.isVisible())
                return QString();
            const QPair<int, int> view = rowsInView(board);
            for (const QList<QVariant>& write : qAsConst(writes)) {
                const int row = write.at(0).toModelIndex().row();
                if (row < view.first || row > view.second)
                    return QStringLiteral("row %1 written out of view (%2 to %3)").arg(row).arg(view.first).arg(view.second);
            }
            return QString();
        };
        const auto viewShowsNewest = [&]() {
            const QPair<int, int> view = rowsInView(board);
            for (int row = qMax(0, view.first); row <= view.second; ++row) {
                const QString code = board->item(row, QuoteDock::ColCode)->text();
                const QString shown = board->item(row, QuoteDock::ColLast)->text();
                if (shown != newest.value(code))
                    return QStringLiteral("row %1 (%2) shows %3, its newest quote %4 (viewport %5 px, rows %6 to %7)")
                        .arg(row).arg(code, shown, newest.value(code)).arg(board->viewport()->height())
                        .arg(view.first).arg(view.second);
            }
            return QString();
        };
        for (int i = 0; i < codes.size(); ++i)
            m_main->applyQuote(quoteOf(codes.at(i), price));
        endPass();
        QCOMPARE(board->rowCount(), commodities);

        // In 1-px steps up to all rows or 12 of them, back, then all rows.
        const int frame = dock.height() - board->viewport()->height();
        const int allRows = frame + commodities * board->rowHeight(0) + 2;
        QVector<int> heights;
        for (int h = least; h <= qMin(allRows, frame + 12 * board->rowHeight(0)); ++h)
            heights << h;
        for (int i = heights.size() - 2; i >= 0; --i)
            heights << heights.at(i);
        heights << allRows;
        for (int h : qAsConst(heights)) {
            QCOMPARE(quoteAll(), QString());
            dock.resize(700, h);
            QTRY_COMPARE(dock.height(), h);
            QCOMPARE(viewShowsNewest(), QString());
        }

        dock.resize(700, least);
        QTRY_COMPARE(dock.height(), least);
        QScrollBar* scroll = board->verticalScrollBar();
        QTRY_VERIFY(scroll->maximum() > 0);
        QVector<int> positions;
        for (int v = 0; v <= scroll->maximum(); ++v)
            positions << v;
        for (int v = scroll->maximum() - 1; v >= 0; --v)
            positions << v;
        for (int v : qAsConst(positions)) {
            QCOMPARE(quoteAll(), QString());
            scroll->setValue(v);
            QCOMPARE(viewShowsNewest(), QString());
        }
        // Hidden and shown again at another size.
        dock.hide();
        QCOMPARE(quoteAll(), QString());
        dock.resize(700, 300);
        dock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dock));
        QCOMPARE(viewShowsNewest(), QString());
    }

    // The viewport may change size while a row is being added (a scroll bar
    // comes): the rows in view are written once the row is there, from
    // their own quotes. Here every added row resizes the board's window.
    void rowAddedWhileTheViewportResizes()
    {
        const QStringList codes = codesAfter(kSilver, 12);
        for (const QString& code : codes)
            g_merpMap.insert(code, commodity(code, code));
        QuoteDock dock(QuoteDock::QuoteBoard, nullptr);
        dock.resize(700, 1);
        dock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dock));
        QTableWidget* board = dock.boardTable();
        int height = dock.height();
        connect(board->model(), &QAbstractItemModel::rowsInserted, &dock, [&dock, &height] {
            height += 13;
            dock.resize(700, height);
        });
        for (int i = 0; i < codes.size(); ++i) {
            m_main->applyQuote(quoteOf(codes.at(i), 10.0f + float(i)));
            endPass();
        }
        QCOMPARE(board->rowCount(), codes.size());
        const QPair<int, int> view = rowsInView(board);
        for (int row = view.first; row <= view.second; ++row) {
            const int i = codes.indexOf(board->item(row, QuoteDock::ColCode)->text());
            QCOMPARE(board->item(row, QuoteDock::ColLast)->text(), QString::number(10.0 + i, 'f', 2));
        }
    }

    void ignoredQuotes()
    {
        g_merpMap.insert(kSilver, commodity(kSilver, kSilver));
        // Logged out (or a new login under way): nothing changes.
        m_main->m_userId = 0;
        m_main->applyQuote(quoteOf(kSilver, 10.0f));
        QCOMPARE(m_board->boardTable()->rowCount(), 0);
        // A code the login does not hold never gets a row; a quote touches
        // its own commodity's row alone, so silver's row comes with its own
        // next quote.
        m_main->m_userId = 7;
        m_main->applyQuote(quoteOf(QStringLiteral("Pb7"), 10.0f));
        endPass();
        QCOMPARE(m_board->boardTable()->rowCount(), 0);
        m_main->applyQuote(quoteOf(kSilver, 10.0f));
        endPass();
        QCOMPARE(columnTexts(m_board->boardTable(), 0), QStringList{kSilver});
        // A row whose code the commodity map no longer holds takes no further
        // quote; its row stays as it was.
        const QString shown = m_board->boardTable()->item(0, 2)->text();
        g_merpMap.remove(kSilver);
        m_main->applyQuote(quoteOf(kSilver, 12.0f));
        endPass();
        QCOMPARE(m_board->boardTable()->item(0, 2)->text(), shown);
        QCOMPARE(m_board->boardTable()->rowCount(), 1);
    }

    void currentCode()
    {
        QString code = QStringLiteral("stale");
        m_board->slot_GetCurMpCode(&code);
        QCOMPARE(code, QString());
        for (const QString& c : {kSilver, QStringLiteral("Cu1T")}) {
            g_merpMap.insert(c, commodity(c, c));
            m_main->applyQuote(quoteOf(c, 10.0f));
        }
        QTableWidget* table = m_board->boardTable();
        table->setCurrentItem(nullptr);
        m_board->slot_GetCurMpCode(&code);
        QCOMPARE(code, kSilver);
        table->setCurrentCell(1, 2);
        m_board->slot_GetCurMpCode(&code);
        QCOMPARE(code, QStringLiteral("Cu1T"));
    }

    void reloginEmptiesTablesAndKeepsColumns()
    {
        g_merpMap.insert(kSilver, commodity(kSilver, kSilver));
        m_main->applyQuote(quoteOf(kSilver, 10.0f));
        QAction group(nullptr);
        group.setCheckable(true);
        group.setProperty("relateColums", QVariantList{6, 7});
        connect(&group, &QAction::triggered, m_board, &QuoteDock::slot_showHide);
        group.setChecked(true);
        group.trigger();  // unchecks
        QVERIFY(m_board->boardTable()->isColumnHidden(6) && m_board->boardTable()->isColumnHidden(7));
        emit m_main->signal_Relogin();
        QCOMPARE(m_board->boardTable()->rowCount(), 0);
        QVERIFY(m_board->boardTable()->isColumnHidden(6));
        QCOMPARE(m_board->columnVisible().at(7), 0);
        m_main->applyQuote(quoteOf(kSilver, 11.0f));
        endPass();
        QCOMPARE(columnTexts(m_board->boardTable(), 2), QStringList{"11.00"});
        group.trigger();  // checks again
        QVERIFY(!m_board->boardTable()->isColumnHidden(6));
    }

    void commands_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("refused");
        QTest::newRow("state 0") << 0 << false;
        QTest::newRow("state 1") << 1 << false;
        QTest::newRow("state 2") << 2 << true;
        QTest::newRow("state 3") << 3 << true;
    }

    // Order entry from the row button and the double click, refused at
    // account states 2 and 3; the chart button works in every state.
    void commands()
    {
        QFETCH(int, state);
        QFETCH(bool, refused);
        for (const QString& c : {kSilver, QStringLiteral("Cu1T")}) {
            g_merpMap.insert(c, commodity(c, c));
            m_main->applyQuote(quoteOf(c, 10.0f));
        }
        m_main->m_userInfo.state = state;
        QTableWidget* table = m_board->boardTable();

        // The order window is modal, so each opening is checked on its own.
        const QPoint cell = table->visualItemRect(table->item(0, 2)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        QList<QOrvoClient_TradeWindow*> windows = liveWidgets<QOrvoClient_TradeWindow>();
        QCOMPARE(windows.size(), refused ? 0 : 1);
        if (!refused)
            QCOMPARE(windows.first()->m_merpCode, kSilver);
        qDeleteAll(windows);

        table->setCurrentItem(nullptr);
        QTest::mouseClick(qobject_cast<QPushButton*>(table->cellWidget(1, 19)), Qt::LeftButton);
        windows = liveWidgets<QOrvoClient_TradeWindow>();
        QCOMPARE(windows.size(), refused ? 0 : 1);
        QCOMPARE(table->currentRow(), -1);
        if (!refused) {
            QCOMPARE(windows.first()->m_merpCode, QStringLiteral("Cu1T"));
            QCOMPARE(windows.first()->windowTitle(), QStringLiteral("下单"));
            QCOMPARE(windows.first()->m_orderType, 0);
        }
        qDeleteAll(windows);

        QSignalSpy charts(m_board, &QuoteDock::signal_showGraphWindow);
        QTest::mouseClick(qobject_cast<QPushButton*>(table->cellWidget(1, 20)), Qt::LeftButton);
        QCOMPARE(charts.size(), 1);
        QCOMPARE(charts.first().first().toString(), QStringLiteral("Cu1T"));
        QCOMPARE(table->currentRow(), 1);
    }

private:
    // Copper quoted, then silver twice, rising (red); silver's row.
    int silverRisen(QTableWidget* table)
    {
        m_main->applyQuote(quoteOf(QStringLiteral("Cu1T"), 50.0f));
        m_main->applyQuote(quoteOf(kSilver, 100.0f));
        m_main->applyQuote(quoteOf(kSilver, 101.0f));
        endPass();
        return columnTexts(table, 0).indexOf(kSilver);
    }

    ClientTestHome m_home;
    ModalAnswerer* m_answerer = nullptr;
    QOrvoClient_MainWindow* m_main = nullptr;
    QuoteDock* m_board = nullptr;
};

QTEST_MAIN(TestQuoteRows)
#include "tst_quoterows.moc"
