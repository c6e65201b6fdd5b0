#include "QOrvoClient_MerpLastPriceDockWidget.h"

#include "AccountMath.h"
#include "AccountState.h"
#include "CellRepaints.h"
#include "OrvoBrowse.h"
#include "CentrePages.h"
#include "ClientGlobals.h"
#include "DigestForms.h"
#include "OpaqueViewport.h"
#include "PageCover.h"
#include "OrderLimits.h"
#include "PriceDecimals.h"
#include "QuoteCellDelegate.h"
#include "QuoteTable.h"
#include "QuoteTexts.h"
#include "OncePerPass.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_TradeWindow.h"
#include "TableRows.h"
#include "WindowShown.h"
#include "ui_QOrvoClient_MerpLastPriceDockWidget.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QCoreApplication>
#include <QDebug>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTableWidget>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

QMap<QString, int> QOrvoClient_MerpLastPriceDockWidget::s_merpRowMap;

using QuoteTexts::timeText;
using QuoteTexts::usable;

namespace {

using Dock = QOrvoClient_MerpLastPriceDockWidget;

const char* const kRaiseIcon = ":/new/prefix1/raise.png";
const char* const kDropIcon = ":/new/prefix1/drop.png";
constexpr int kRowHeight = 26;
// The order-book column of the sales and purchase quotes' detail buttons.
constexpr int kDetailColumn = 3;

const char* const kTitles[] = {"商品信息", "商品报价信息", "销售报价", "采购报价"};

const char* const kHeaders[Dock::ColumnCount] = {
    "商品编码", "商品名称", "最新价格", "人民币/千克报价", "卖价", "买价", "最高",
    "最低", "涨跌幅", "时间", "成交总量", "成交总金额", "买1量", "卖1量",
    "买盘总量", "卖盘总量", "平均价格", "昨日收盘价", "今日开盘价", "挂牌", "查看图形"};

// Board columns shown after construction, with their widths (0: left as is),
// in the order they are set.
struct ColumnStart
{
    int column;
    int width;
};
const ColumnStart kShownColumns[] = {
    {Dock::ColName, 220}, {Dock::ColLast, 120}, {Dock::ColHigh, 120},    {Dock::ColLow, 120},
    {Dock::ColTime, 80},  {Dock::ColListing, 100}, {Dock::ColChart, 100}, {Dock::ColChange, 120},
    {Dock::ColPreClose, 0}, {Dock::ColOpen, 0}};

// Rows of the order-book table from the top, as level indexes (0-2 ask
// levels 1-3, 3-5 bid levels 1-3), by type; -1 ends a list.
const int kLevelRows[4][7] = {
    {-1, -1, -1, -1, -1, -1, -1},
    {2, 1, 0, 3, 4, 5, -1},
    {2, 1, 0, -1, -1, -1, -1},
    {5, 4, 3, -1, -1, -1, -1}};

const QColor kWhite(Qt::white);
const QColor kRise(Qt::red);
const QColor kFall(Qt::green);
// A row's text colour as the items take it, made once rather than per item.
const QBrush kRiseBrush(kRise);
const QBrush kFallBrush(kFall);
const QBrush kWhiteBrush(kWhite);

const QString kBoardButtonStyle = QStringLiteral("background-color : #e00000;");
const QString kDetailButtonStyle = QStringLiteral("background-color:gray;");

struct Level
{
    float price;
    qint32 quantity;
};

Level levelOf(const tPriceData& q, int index)
{
    switch (index) {
    case 0: return {q.askPrice1, q.askVolume1};
    case 1: return {q.askPrice2, q.askVolume2};
    case 2: return {q.askPrice3, q.askVolume3};
    case 3: return {q.bidPrice1, q.bidVolume1};
    case 4: return {q.bidPrice2, q.bidVolume2};
    default: return {q.bidPrice3, q.bidVolume3};
    }
}

// The key of a shown number: the bits of the value its text was made from,
// so equal keys give equal texts (and a changed value a changed key).
quint64 keyOf(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

quint64 keyOf(qint64 value)
{
    return quint64(value);
}

// The key of "--", the text of a quotient that cannot be shown: the bits of
// a NaN, which no shown quotient has.
const quint64 kNoQuotientKey = keyOf(std::numeric_limits<double>::quiet_NaN());

QString moneyText(double value)
{
    return QString::number(value, 'f', 2);
}

// A price in fixed notation with the commodity's decimals.
QString priceText(double price, int decimals)
{
    return QString::number(price, 'f', decimals);
}

void setItemText(QTableWidget* table, int row, int column, const QString& text)
{
    if (text.isEmpty())
        return;
    if (QTableWidgetItem* item = table->item(row, column))
        item->setText(text);
}

// Fits the column to its contents once. Unlike the mode ResizeToContents,
// which measures every row of the column again on each change of one of its
// cells, this measures only when called: the board's name column changes its
// size only when a row comes.
void fitColumnToContents(QTableWidget* table, int column)
{
    QHeaderView* header = table->horizontalHeader();
    if (header->sectionResizeMode(column) != QHeaderView::Fixed)
        header->setSectionResizeMode(column, QHeaderView::Fixed);
    table->resizeColumnToContents(column);
}

}

QOrvoClient_MerpLastPriceDockWidget::QOrvoClient_MerpLastPriceDockWidget(int type, QWidget* parent)
    : QDockWidget(parent)
    , m_ui(new Ui::QOrvoClient_MerpLastPriceDockWidget)
    , m_type(type)
    , m_raiseIcon(QString::fromLatin1(kRaiseIcon))
    , m_dropIcon(QString::fromLatin1(kDropIcon))
{
    m_ui->setupUi(this);
    initTableHeaders();
    if (g_mainWindow)
        connect(g_mainWindow, &QOrvoClient_MainWindow::signal_Relogin, this, &Dock::slot_clearTableWidget);

    if (m_type == QuoteBoard) {
        QTableWidget* board = m_ui->m_marketInfoTableWidget;
        board->verticalHeader()->hide();
        board->setSelectionBehavior(QAbstractItemView::SelectRows);
        board->setSelectionMode(QAbstractItemView::SingleSelection);
        board->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_columnVisible.resize(board->columnCount());
        board->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        for (int column = 0; column < board->columnCount(); ++column) {
            board->hideColumn(column);
            m_columnVisible[column] = 0;
        }
        for (const ColumnStart& start : kShownColumns) {
            if (start.width > 0)
                board->setColumnWidth(start.column, start.width);
        }
        for (const ColumnStart& start : kShownColumns) {
            board->showColumn(start.column);
            m_columnVisible[start.column] = 1;
        }
        board->installEventFilter(this);
        board->viewport()->installEventFilter(this);
        connect(board->verticalScrollBar(), &QScrollBar::valueChanged, this, &Dock::writeRowsComingIntoView);
        // A hidden column shows again with its width back from nothing.
        connect(board->horizontalHeader(), &QHeaderView::sectionResized, this,
                [this](int, int oldSize, int newSize) {
                    if (oldSize == 0 && newSize > 0)
                        columnCameIntoView();
                });
        connect(board, &QTableWidget::itemPressed, this, &Dock::slot_rightMenuTableWidget);
        connect(board, &QTableWidget::cellDoubleClicked, this, &Dock::slot_showTradeWindow);
        if (g_mainWindow)
            connect(board, &QTableWidget::currentItemChanged, g_mainWindow,
                    &QOrvoClient_MainWindow::slot_merpSelectChange);
        loadMerpCodes();
    } else {
        QTableWidget* book = m_ui->m_statOrderTableWidget;
        book->verticalHeader()->hide();
        book->setSelectionBehavior(QAbstractItemView::SelectRows);
        book->setSelectionMode(QAbstractItemView::NoSelection);
        book->setEditTriggers(QAbstractItemView::NoEditTriggers);
        book->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        book->setFocusPolicy(Qt::NoFocus);
        book->resizeColumnsToContents();
        book->resizeRowsToContents();
    }
    // Both tables have an opaque style sheet background, which they fill
    // as they paint their cells.
    m_ui->m_marketInfoTableWidget->setOpaqueBackground();
    m_ui->m_statOrderTableWidget->setOpaqueBackground();
    // So does the order book's header, which repaints when its price column
    // is fitted to a price of another width.
    OpaqueViewport::install(m_ui->m_statOrderTableWidget->horizontalHeader());
    // Cell texts are laid out when they change, not on every paint.
    for (QTableWidget* table : {m_ui->m_marketInfoTableWidget, m_ui->m_statOrderTableWidget})
        table->setItemDelegate(new QuoteCellDelegate(table));
    m_boardRepaints = new CellRepaints(m_ui->m_marketInfoTableWidget);
    m_bookRepaints = new CellRepaints(m_ui->m_statOrderTableWidget);
    if (m_type == QuoteBoard)
        m_windowShown = new WindowShown(m_ui->m_marketInfoTableWidget);
    // Whatever may change which commodity a board answers for (its current
    // cell, its rows, their order) tells the docks that keep its answer.
    ++s_boardCodeGeneration;
    QTableWidget* boardTable = m_ui->m_marketInfoTableWidget;
    connect(boardTable, &QTableWidget::currentCellChanged, this, &Dock::boardCodeMayChange);
    QAbstractItemModel* boardModel = boardTable->model();
    connect(boardModel, &QAbstractItemModel::rowsInserted, this, &Dock::boardCodeMayChange);
    connect(boardModel, &QAbstractItemModel::rowsRemoved, this, &Dock::boardCodeMayChange);
    connect(boardModel, &QAbstractItemModel::rowsMoved, this, &Dock::boardCodeMayChange);
    connect(boardModel, &QAbstractItemModel::modelReset, this, &Dock::boardCodeMayChange);
    connect(boardModel, &QAbstractItemModel::layoutChanged, this, &Dock::boardCodeMayChange);

    if (g_mainWindow) {
        if (m_type == QuoteBoard) {
            // A board row's colour compares each quote with the one before,
            // so every quote goes in, into its own row alone; the cells are
            // written once per event-loop pass, from each row's newest quote.
            connect(g_mainWindow, &QOrvoClient_MainWindow::signal_QuoteStored, this, &Dock::quoteStored);
            m_boardWrite = new OncePerPass(this);
            connect(m_boardWrite, &OncePerPass::due, this, &Dock::writeStaleRowsIfShown);
        } else {
            // The levels show the newest quote only: however many quotes come
            // within a frame, the table changes and repaints once.
            auto* quoteGate = new OncePerPass(this);
            connect(quoteGate, &OncePerPass::due, this, &Dock::slot_UpdataMerpPrice);
            connect(g_mainWindow, &QOrvoClient_MainWindow::signal_UpdatePriceData, quoteGate,
                    &OncePerPass::request);
        }
    }
    setupTitleBar();
}

QOrvoClient_MerpLastPriceDockWidget::~QOrvoClient_MerpLastPriceDockWidget()
{
    delete m_ui;
}

QTableWidget* QOrvoClient_MerpLastPriceDockWidget::boardTable() const
{
    return m_ui->m_marketInfoTableWidget;
}

QTableWidget* QOrvoClient_MerpLastPriceDockWidget::orderBookTable() const
{
    return m_ui->m_statOrderTableWidget;
}

void QOrvoClient_MerpLastPriceDockWidget::initTableHeaders()
{
    QTableWidget* board = m_ui->m_marketInfoTableWidget;
    for (int column = 0; column < ColumnCount; ++column)
        board->setHorizontalHeaderItem(column, new QTableWidgetItem(QString::fromUtf8(kHeaders[column])));
}

void QOrvoClient_MerpLastPriceDockWidget::setupTitleBar()
{
    if (m_type == QuoteBoard) {
        // The board is a page of the chart area: no title bar, and it can be
        // neither moved, floated nor closed.
        m_ui->m_statOrderTableWidget->hide();
        setFeatures(QDockWidget::NoDockWidgetFeatures);
        auto* emptyTitle = new QWidget(this);
        setTitleBarWidget(emptyTitle);
        emptyTitle->hide();
    } else {
        m_ui->m_marketInfoTableWidget->hide();
    }
    if (m_type >= 0 && m_type < 4)
        setWindowTitle(QString::fromUtf8(kTitles[m_type]));
    if (m_type == OrderBook)
        m_ui->m_statOrderTableWidget->setColumnCount(m_ui->m_statOrderTableWidget->columnCount() - 1);
}

void QOrvoClient_MerpLastPriceDockWidget::loadMerpCodes()
{
    // The commodity list whose limits order entry reads gives the board its order.
    QSettings list(QString::fromLatin1(OrderLimits::kCommodityList), QSettings::IniFormat);
    const int sum = list.value(QStringLiteral("MerpCode/sum")).toInt();
    if (sum == 0) {
        QMessageBox::about(g_mainWindow, QStringLiteral("系统错误"), QStringLiteral("系统配置文件错误，请重新安装系统！"));
        // Queued: the board is built inside the main window's constructor,
        // before the event loop runs, and a quit asked for then is dropped
        // when the loop starts.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    }
    for (int i = 0; i < sum; ++i)
        s_merpRowMap.insert(list.value(QStringLiteral("MerpCode/MerpCode%1").arg(i)).toString(), i);
}

void QOrvoClient_MerpLastPriceDockWidget::slot_UpdataMerpPrice()
{
    if (!g_mainWindow || g_mainWindow->m_userId == 0)
        return;
    if (m_type == QuoteBoard)
        updateQuoteTable();
    else
        updateOrderBookTable();
}

bool QOrvoClient_MerpLastPriceDockWidget::findMerpRow(const QString& code, int* row) const
{
    const auto known = m_rowOf.constFind(code);
    if (known != m_rowOf.constEnd()) {
        *row = known.value();
        return true;
    }
    // A listed code goes before the first row whose code is unlisted or
    // later in the list; an unlisted code goes to the end.
    int candidate = m_rows.size();
    const auto listed = s_merpRowMap.constFind(code);
    if (listed != s_merpRowMap.constEnd()) {
        for (int i = 0; i < m_rows.size(); ++i) {
            const auto rowListed = s_merpRowMap.constFind(m_rows.at(i).code);
            if (rowListed == s_merpRowMap.constEnd() || rowListed.value() >= listed.value()) {
                candidate = i;
                break;
            }
        }
    }
    *row = candidate;
    return false;
}

void QOrvoClient_MerpLastPriceDockWidget::quoteStored(const QSharedPointer<tPriceData>& quote)
{
    if (!quote || !g_mainWindow || g_mainWindow->m_userId == 0)
        return;
    quotesTaken(takeQuote(quote->code, quote));
}

void QOrvoClient_MerpLastPriceDockWidget::updateQuoteTable()
{
    bool rowsAdded = false;
    for (auto it = g_priceMap.constBegin(); it != g_priceMap.constEnd(); ++it)
        rowsAdded = takeQuote(it.key(), it.value()) || rowsAdded;
    quotesTaken(rowsAdded);
}

bool QOrvoClient_MerpLastPriceDockWidget::takeQuote(const QString& code, const QSharedPointer<tPriceData>& quote)
{
    if (!quote)
        return false;
    // A row that already shows this very quote would get the same texts
    // and keep its colour. Its own record is asked before the commodity
    // map, a search by text.
    const auto known = m_rowOf.constFind(code);
    if (known != m_rowOf.constEnd() && m_rows.at(known.value()).shown == quote)
        return false;
    // A row's code was in the commodity map when the row came; while the map
    // is that same one, it still is, and the search is saved.
    const bool rowStillListed = known != m_rowOf.constEnd() && g_merpMap.isSharedWith(m_rowsMerp);
    if (!rowStillListed && !g_merpMap.contains(code))
        return false;
    int row = 0;
    const bool existed = findMerpRow(code, &row);
    if (!existed)
        insertBoardRow(row, code);
    followQuote(row, *quote, existed);
    m_rows[row].shown = quote;
    m_rows[row].stale = true;
    m_anyStale = true;
    return !existed;
}

void QOrvoClient_MerpLastPriceDockWidget::quotesTaken(bool rowsAdded)
{
    if (m_anyStale && m_boardWrite)
        m_boardWrite->request();
    // The name column fits its contents: names and icons change their
    // width only when rows come.
    if (rowsAdded)
        fitColumnToContents(m_ui->m_marketInfoTableWidget, ColName);
}

void QOrvoClient_MerpLastPriceDockWidget::insertBoardRow(int row, const QString& code)
{
    QTableWidget* board = m_ui->m_marketInfoTableWidget;
    board->insertRow(row);
    board->setRowHeight(row, kRowHeight);
    for (int column = 0; column <= ColOpen; ++column) {
        auto* item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (column == ColCode) {
            // The row's colour, which every cell of the row takes.
            item->setData(QuoteCellDelegate::kRowColourRole, kWhiteBrush);
            item->setText(code);
        } else if (column == ColName) {
            item->setIcon(m_raiseIcon);
            item->setText(getMerpName(code));
        }
        board->setItem(row, column, item);
    }
    // The row had no code while it was inserted.
    boardCodeMayChange();
    const struct
    {
        int column;
        const char* text;
        void (Dock::*slot)();
    } buttons[] = {{ColListing, "挂牌", &Dock::slot_listing}, {ColChart, "查看图形", &Dock::slot_showGraphWindow}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setStyleSheet(kBoardButtonStyle);
        // A row button taking the focus would make its row current.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, b.slot);
        board->setCellWidget(row, b.column, button);
    }

    m_rowsMerp = g_merpMap;
    BoardRow state;
    state.code = code;
    state.decimals = PriceDecimals::forCode(code);
    m_rows.insert(row, state);
    m_rowOf.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        m_rowOf.insert(m_rows.at(i).code, i);
}

bool QOrvoClient_MerpLastPriceDockWidget::windowOnScreen() const
{
    return m_windowShown ? m_windowShown->shown() : m_ui->m_marketInfoTableWidget->window()->isVisible();
}

bool QOrvoClient_MerpLastPriceDockWidget::boardWritesNow()
{
    if (!windowOnScreen())
        return true;
    return m_ui->m_marketInfoTableWidget->isVisible() && !coveredInChartArea();
}

bool QOrvoClient_MerpLastPriceDockWidget::coveredInChartArea()
{
    if (!m_pageCover)
        m_pageCover = new PageCover(this);
    QMdiSubWindow* page = m_pageCover->page();
    if (page && m_watchedPage != page) {
        m_watchedPage = page;
        connect(page, &QMdiSubWindow::windowStateChanged, this, &Dock::boardPageStateChanged, Qt::UniqueConnection);
    }
    return m_pageCover->covered();
}

QOrvoClient_MerpLastPriceDockWidget::RowSpan QOrvoClient_MerpLastPriceDockWidget::rowsInView() const
{
    const QTableWidget* board = m_ui->m_marketInfoTableWidget;
    const int count = m_rows.size();
    // While a row is being added or the rows removed, the table and the
    // rows' states disagree (a scroll bar coming or going resizes the
    // viewport then): nothing is written until they agree again.
    if (board->rowCount() != count)
        return {};
    if (!windowOnScreen())
        return {0, count - 1};
    const int height = board->viewport()->height();
    const int first = height > 0 ? board->rowAt(0) : -1;
    if (first < 0)
        return {};
    const int last = board->rowAt(height - 1);
    return {first, last < 0 ? count - 1 : last};
}

void QOrvoClient_MerpLastPriceDockWidget::writeStaleRows()
{
    m_anyStale = false;
    const RowSpan view = rowsInView();
    // Asked once for the pass's rows.
    const quint32 columns = view.first <= view.last ? columnsToWrite() : 0;
    for (int row = view.first; row <= view.last; ++row) {
        if (m_rows.at(row).stale)
            writeBoardRow(row, columns);
    }
}

void QOrvoClient_MerpLastPriceDockWidget::writeStaleRowsIfShown()
{
    if (m_anyStale && boardWritesNow())
        writeStaleRows();
}

void QOrvoClient_MerpLastPriceDockWidget::columnCameIntoView()
{
    // Its cells may hold what the row showed when it was hidden, in the
    // colour of then: every row is written again, the colours too.
    for (BoardRow& row : m_rows) {
        row.shownMove = kMoveUnknown;
        row.stale = !row.shown.isNull();
    }
    writeRowsComingIntoView();
}

void QOrvoClient_MerpLastPriceDockWidget::writeRowsComingIntoView()
{
    if (boardWritesNow())
        writeStaleRows();
}

void QOrvoClient_MerpLastPriceDockWidget::boardPageStateChanged(Qt::WindowStates, Qt::WindowStates newState)
{
    // Looked at once the area has settled which page is current.
    if (newState & Qt::WindowActive)
        QMetaObject::invokeMethod(this, &Dock::writeStaleRowsIfShown, Qt::QueuedConnection);
}

bool QOrvoClient_MerpLastPriceDockWidget::eventFilter(QObject* watched, QEvent* event)
{
    const QTableWidget* board = m_ui->m_marketInfoTableWidget;
    // The viewport has its new size when its resize event comes; the rows it
    // now shows are written before it paints.
    if ((event->type() == QEvent::Show && watched == board)
        || (event->type() == QEvent::Resize && watched == board->viewport()))
        writeRowsComingIntoView();
    return QDockWidget::eventFilter(watched, event);
}

void QOrvoClient_MerpLastPriceDockWidget::followQuote(int row, const tPriceData& q, bool existed)
{
    BoardRow& state = m_rows[row];
    const double last = double(q.lastPrice);
    // The rise or fall compares the prices as numbers, not their texts. An
    // unchanged price keeps the row's colour and icon.
    if (existed) {
        if (last > state.lastPrice)
            state.move = 1;
        else if (last < state.lastPrice)
            state.move = -1;
    }
    state.lastPrice = last;
}

quint32 QOrvoClient_MerpLastPriceDockWidget::columnsToWrite() const
{
    static_assert(ColumnCount <= 32, "a bit per column");
    constexpr quint32 kEvery = (1u << ColumnCount) - 1;
    if (!windowOnScreen())
        return kEvery;
    const QTableWidget* board = m_ui->m_marketInfoTableWidget;
    quint32 columns = 0;
    for (int column = 0; column < ColumnCount; ++column) {
        if (!board->isColumnHidden(column))
            columns |= 1u << column;
    }
    return columns;
}

void QOrvoClient_MerpLastPriceDockWidget::writeBoardRow(int row, quint32 columns)
{
    QTableWidget* board = m_ui->m_marketInfoTableWidget;
    BoardRow& state = m_rows[row];
    state.stale = false;
    if (!state.shown)
        return;
    // The changed cells repaint together when the row is written.
    const CellRepaints::Batch repaints(m_boardRepaints);
    const tPriceData& q = *state.shown;
    const double last = state.lastPrice;
    const auto shows = [columns](int column) { return (columns >> column) & 1u; };
    // The icon is written only when the icon the name cell shows changes,
    // whatever else the row's rewrite is for; a new row has the rise icon,
    // which the first fall alone changes.
    const bool drop = state.move < 0;
    if (state.showsDrop != drop) {
        if (QTableWidgetItem* nameItem = board->item(row, ColName))
            nameItem->setIcon(drop ? m_dropIcon : m_raiseIcon);
        state.showsDrop = drop;
    }
    // The colour is written only when the move changes.
    if (state.shownMove != state.move) {
        state.shownMove = state.move;
        const QBrush& colour = state.move > 0 ? kRiseBrush : state.move < 0 ? kFallBrush : kWhiteBrush;
        // One write of the row's colour; the row's other cells, which take it
        // from there, repaint with it.
        QTableWidgetItem* first = board->item(row, ColCode);
        if (first && first->data(QuoteCellDelegate::kRowColourRole) != QVariant(colour)) {
            first->setData(QuoteCellDelegate::kRowColourRole, colour);
            repaintRowTexts(row);
        }
    }

    // Each cell is written only when the number it shows changes: writing an
    // unchanged text still costs its making, and a changed cell repaints.
    const int decimals = state.decimals;
    const double preClose = double(q.preClosePrice);
    const double change = (last - preClose) * 100.0 / preClose;
    const double average = double(q.turnover) / double(q.volume);

    if (shows(ColLast) && state.cells.takes(ColLast, keyOf(last))) {
        if (QTableWidgetItem* lastItem = board->item(row, ColLast))
            lastItem->setData(kPriceRole, last);
        setItemText(board, row, ColLast, priceText(last, decimals));
    }
    const struct
    {
        int column;
        double price;
    } prices[] = {{ColAsk, q.askPrice1},   {ColBid, q.bidPrice1},          {ColHigh, q.highPrice},
                  {ColLow, q.lowPrice},    {ColPreClose, preClose},         {ColOpen, q.openPrice}};
    for (const auto& p : prices) {
        if (shows(p.column) && state.cells.takes(p.column, keyOf(p.price)))
            setItemText(board, row, p.column, priceText(p.price, decimals));
    }
    const struct
    {
        int column;
        qint64 count;
    } counts[] = {{ColVolume, q.volume}, {ColBidVolume, q.bidVolume1}, {ColAskVolume, q.askVolume1}};
    for (const auto& c : counts) {
        if (shows(c.column) && state.cells.takes(c.column, keyOf(c.count)))
            setItemText(board, row, c.column, QString::number(c.count));
    }
    const bool changeShown = usable(preClose, change);
    if (shows(ColChange) && state.cells.takes(ColChange, changeShown ? keyOf(change) : kNoQuotientKey))
        setItemText(board, row, ColChange,
                    changeShown ? QStringLiteral("%1%").arg(moneyText(change)) : QStringLiteral("--"));
    const bool averageShown = usable(q.volume, average);
    if (shows(ColAverage) && state.cells.takes(ColAverage, averageShown ? keyOf(average) : kNoQuotientKey))
        setItemText(board, row, ColAverage, averageShown ? priceText(average, decimals) : QStringLiteral("--"));
    // A quote without a time leaves the time shown.
    if (q.time.isValid() && shows(ColTime) && state.cells.takes(ColTime, keyOf(q.time.localSecs())))
        setItemText(board, row, ColTime, timeText(q.time));
    if (shows(ColTurnover) && state.cells.takes(ColTurnover, keyOf(double(q.turnover))))
        setItemText(board, row, ColTurnover, moneyText(q.turnover));
    for (int column : {ColBidTotal, ColAskTotal}) {
        if (shows(column) && state.cells.takes(column, 0))
            setItemText(board, row, column, QStringLiteral("N/A"));
    }
}

void QOrvoClient_MerpLastPriceDockWidget::repaintRowTexts(int row)
{
    // The cells of the texts, not the row's buttons (whose repaint costs far
    // more): one rectangle from the first to the last shown text column, or
    // each cell where the user moved a button column among them.
    QTableWidget* board = m_ui->m_marketInfoTableWidget;
    QAbstractItemModel* model = board->model();
    // The row's cells share their top and height: the union of the shown
    // text cells is that of the leftmost and the rightmost.
    const QHeaderView* header = board->horizontalHeader();
    int leftmost = -1;
    int rightmost = -1;
    int leftX = 0;
    int rightX = 0;
    for (int column = 0; column <= ColOpen; ++column) {
        if (header->isSectionHidden(column))
            continue;
        const int x = header->sectionViewportPosition(column);
        if (leftmost < 0 || x < leftX) {
            leftmost = column;
            leftX = x;
        }
        if (rightmost < 0 || x > rightX) {
            rightmost = column;
            rightX = x;
        }
    }
    if (leftmost < 0)
        return;
    const QRect texts = board->visualRect(model->index(row, leftmost)) | board->visualRect(model->index(row, rightmost));
    bool buttonAmong = false;
    for (int column : {ColListing, ColChart})
        buttonAmong = buttonAmong || (!board->isColumnHidden(column) && board->visualRect(model->index(row, column)).intersects(texts));
    if (!buttonAmong) {
        m_boardRepaints->add(texts);
        return;
    }
    for (int column = 0; column <= ColOpen; ++column)
        m_boardRepaints->add(board->visualRect(model->index(row, column)));
}

bool QOrvoClient_MerpLastPriceDockWidget::ShownCells::takes(int column, quint64 key)
{
    const quint32 bit = 1u << column;
    if ((written & bit) && keys[column] == key)
        return false;
    written |= bit;
    keys[column] = key;
    return true;
}

void QOrvoClient_MerpLastPriceDockWidget::updateOrderBookTable()
{
    if (m_type <= QuoteBoard || m_type > PurchaseQuotes)
        return;
    const QString code = currentCode();
    const auto found = g_priceMap.constFind(code);
    if (found == g_priceMap.constEnd() || !found.value())
        return;
    // The rows already show this very quote.
    if (found.value() == m_bookShown)
        return;
    m_bookShown = found.value();
    const tPriceData& q = *found.value();
    // Another commodity's prices may have other decimals: its rows are written afresh.
    if (code != m_bookCode) {
        m_bookCode = code;
        m_bookRows.clear();
        m_bookPriceAdvances.clear();
    }
    // The decimals come from the commodity map, looked up again only when
    // the commodity or the map changed.
    if (m_bookRows.isEmpty() || !g_merpMap.isSharedWith(m_bookMerp)) {
        const int decimals = PriceDecimals::forCode(code);
        if (decimals != m_bookDecimals) {
            m_bookDecimals = decimals;
            m_bookRows.clear();
            m_bookPriceAdvances.clear();
        }
        m_bookMerp = g_merpMap;
    }
    const int decimals = m_bookDecimals;
    QTableWidget* book = m_ui->m_statOrderTableWidget;
    bool pricesChanged = false;
    // The pass's changed cells repaint together, asked before a refit of
    // the price column asks its own repaint, as each cell's was.
    std::optional<CellRepaints::Batch> repaints(std::in_place, m_bookRepaints);
    for (int r = 0; r < 7; ++r) {
        const int level = kLevelRows[m_type][r];
        if (level < 0)
            break;
        const bool ask = level < 3;
        if (r == book->rowCount()) {
            book->insertRow(r);
            book->setRowHeight(r, kRowHeight);
            for (int column = 0; column < 3; ++column) {
                auto* item = new QTableWidgetItem;
                item->setForeground(ask ? kRise : kFall);
                item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                book->setItem(r, column, item);
            }
            // A row shows the same level for good.
            setItemText(book, r, 0, (ask ? QStringLiteral("卖") : QStringLiteral("买")) + QString::number(level % 3 + 1));
            if (m_type != OrderBook) {
                auto* detail = new QPushButton(QStringLiteral("详细"), this);
                detail->setStyleSheet(kDetailButtonStyle);
                book->setCellWidget(r, kDetailColumn, detail);
                connect(detail, &QPushButton::clicked, this, &Dock::slot_showdetail_btnClicked);
            }
        }
        if (r >= m_bookRows.size()) {
            m_bookRows.resize(r + 1);
            m_bookPriceAdvances.resize(r + 1);
        }
        ShownCells& shown = m_bookRows[r];
        // The detail button's price (its column has no text) is kept like a
        // cell's number: set when the last price changes.
        if (m_type != OrderBook && shown.takes(kDetailColumn, keyOf(double(q.lastPrice)))) {
            if (auto* detail = qobject_cast<QPushButton*>(book->cellWidget(r, kDetailColumn)))
                detail->setProperty("price", QVariant(q.lastPrice));
        }
        const Level l = levelOf(q, level);
        if (shown.takes(1, keyOf(double(l.price)))) {
            const QString text = priceText(l.price, decimals);
            setItemText(book, r, 1, text);
            // Measured once per change: the fit below looks at every row.
            m_bookPriceAdvances[r] = bookPriceAdvance(text);
            pricesChanged = true;
        }
        if (shown.takes(2, keyOf(qint64(l.quantity))))
            setItemText(book, r, 2, QString::number(l.quantity));
    }
    repaints.reset();
    if (!pricesChanged)
        return;
    // The price column is as wide as its contents. The mode ResizeToContents
    // would measure the column again on every changed cell; the widest text
    // says when the fit can change.
    int widest = 0;
    for (int advance : qAsConst(m_bookPriceAdvances))
        widest = qMax(widest, advance);
    if (widest != m_bookPriceWidth) {
        m_bookPriceWidth = widest;
        fitColumnToContents(book, 1);
    }
}

int QOrvoClient_MerpLastPriceDockWidget::bookPriceAdvance(const QString& text)
{
    const QFont& font = m_ui->m_statOrderTableWidget->font();
    if (font != m_bookAdvanceFont) {
        m_bookAdvanceFont = font;
        m_bookAdvances.clear();
    }
    const auto known = m_bookAdvances.constFind(text);
    if (known != m_bookAdvances.constEnd())
        return known.value();
    // The book's prices move among a few texts; past some hundreds the
    // kept widths start afresh.
    constexpr int kMaxKept = 512;
    if (m_bookAdvances.size() >= kMaxKept)
        m_bookAdvances.clear();
    const int advance = QFontMetrics(font).horizontalAdvance(text);
    m_bookAdvances.insert(text, advance);
    return advance;
}

QString QOrvoClient_MerpLastPriceDockWidget::currentCode()
{
    // The board's answer is kept until something may change it; an empty
    // one (no board or no rows yet) is asked again.
    if (!m_keptCode.isEmpty() && m_keptCodeGeneration == s_boardCodeGeneration)
        return m_keptCode;
    QString code;
    emit signal_GetCurMpCode(&code);
    m_keptCode = code;
    m_keptCodeGeneration = s_boardCodeGeneration;
    return code;
}

void QOrvoClient_MerpLastPriceDockWidget::boardCodeMayChange()
{
    ++s_boardCodeGeneration;
}

quint64 QOrvoClient_MerpLastPriceDockWidget::s_boardCodeGeneration = 0;

void QOrvoClient_MerpLastPriceDockWidget::slot_GetCurMpCode(QString* code)
{
    if (!code)
        return;
    QTableWidget* board = m_ui->m_marketInfoTableWidget;
    if (board->rowCount() == 0) {
        code->clear();
        return;
    }
    int row = board->currentRow();
    if (row < 0)
        row = 0;
    if (QTableWidgetItem* item = board->item(row, ColCode))
        *code = item->text();
}

void QOrvoClient_MerpLastPriceDockWidget::slot_clearTableWidget()
{
    removeAllRows(m_ui->m_marketInfoTableWidget);
    removeAllRows(m_ui->m_statOrderTableWidget);
    m_rows.clear();
    m_rowOf.clear();
    m_rowsMerp = {};
    m_anyStale = false;
    m_bookShown.reset();
    m_bookCode.clear();
    m_bookMerp = {};
    m_bookDecimals = -1;
    m_bookRows.clear();
    m_bookPriceAdvances.clear();
    m_bookPriceWidth = -1;
}

void QOrvoClient_MerpLastPriceDockWidget::slot_showdetail_btnClicked()
{
    const QObject* button = sender();
    const double price = button ? button->property("price").toDouble() : 0.0;
    const QString priceText = QString::asprintf("%.2f", price);
    const QString title = QStringLiteral("/详细");
    const QString code = currentCode();
    QString loginName;
    QString password;
    if (g_mainWindow) {
        loginName = g_mainWindow->m_loginName;
        password = g_mainWindow->m_password;
    }
    const QString credential = pageCredential(loginName, password);
    const QUrl address = CentrePages::priceDetailPage(loginName, credential, priceText, code);
    // The page credential stays out of the debug output.
    qDebug() << "QOrvoClient_MerpLastPriceDockWidget::slot_showdetail_btnClicked"
             << CentrePages::withoutCredential(address).toString(QUrl::FullyEncoded) << title;
    OrvoBrowse::start(AccountSession::ticket(), QLatin1Char('/') + address.toString(QUrl::FullyEncoded), title);
}

// The context menu opens here; while the account state is 2 or 3 the board
// refuses it, as it refuses order entry.
void QOrvoClient_MerpLastPriceDockWidget::slot_rightMenuTableWidget()
{
    if (AccountState::refusesOrderEntry())
        return;
    // A left press only selects.
    if (QGuiApplication::mouseButtons() != Qt::RightButton)
        return;
    using Slot = void (QOrvoClient_MerpLastPriceDockWidget::*)();
    static const struct
    {
        const char* text;
        const char* tip;
        QKeySequence::StandardKey key;
        Slot slot;
        std::initializer_list<int> columns;
    } entries[] = {
        {"&图形窗口", "查看本商品走势图形", QKeySequence::New, &Dock::slot_sendShowGraphSignal, {}},
        {"&委托下单", "委托下单", QKeySequence::Open, &Dock::slot_showTradeWindow, {}},
        {"", "", QKeySequence::UnknownKey, nullptr, {}},
        {"买价/卖价", "显示或者隐藏买价卖价", QKeySequence::UnknownKey, &Dock::slot_showHide, {4, 5}},
        {"最高价/最低价", "显示或者隐藏最高最低价格", QKeySequence::UnknownKey, &Dock::slot_showHide, {6, 7}},
        {"涨幅", "显示或者隐藏涨幅", QKeySequence::UnknownKey, &Dock::slot_showHide, {8}},
        {"成交总量", "显示或者隐藏成交总量", QKeySequence::UnknownKey, &Dock::slot_showHide, {10}},
        {"总成交金额", "显示或者隐藏总成交金额", QKeySequence::UnknownKey, &Dock::slot_showHide, {11}},
        {"买1量", "显示或者隐藏买1量", QKeySequence::UnknownKey, &Dock::slot_showHide, {12}},
        {"卖1量", "显示或者隐藏卖1量", QKeySequence::UnknownKey, &Dock::slot_showHide, {13}},
        {"均价", "显示或者隐藏均价", QKeySequence::UnknownKey, &Dock::slot_showHide, {16}},
        {"昨收", "显示或者隐藏昨收价格", QKeySequence::UnknownKey, &Dock::slot_showHide, {17}},
        {"今开", "显示或者隐藏今日开盘价", QKeySequence::UnknownKey, &Dock::slot_showHide, {18}},
    };
    QMenu menu;
    for (const auto& entry : entries) {
        if (!*entry.text) {
            menu.addSeparator();
            continue;
        }
        // The actions die with the menu, so repeated presses leak nothing.
        auto* action = new QAction(QString::fromUtf8(entry.text), &menu);
        action->setStatusTip(QString::fromUtf8(entry.tip));
        if (entry.key != QKeySequence::UnknownKey)
            action->setShortcut(QKeySequence(entry.key));
        connect(action, &QAction::triggered, this, entry.slot);
        if (entry.columns.size() > 0) {
            QVariantList columns;
            for (int column : entry.columns)
                columns << column;
            action->setProperty("relateColums", columns);
            action->setCheckable(true);
            const int first = *entry.columns.begin();
            action->setChecked(first < m_columnVisible.size() && m_columnVisible.at(first) == 1);
        }
        menu.addAction(action);
    }
    menu.exec(QCursor::pos());
}

void QOrvoClient_MerpLastPriceDockWidget::slot_showTradeWindow()
{
    if (AccountState::refusesOrderEntry())
        return;
    const QString code = currentCode();
    if (!code.isEmpty())
        openOrderEntry(code, QString());
}

void QOrvoClient_MerpLastPriceDockWidget::slot_listing()
{
    if (AccountState::refusesOrderEntry())
        return;
    QTableWidget* board = m_ui->m_marketInfoTableWidget;
    const QObject* button = sender();
    for (int row = 0; button && row < board->rowCount(); ++row) {
        if (board->cellWidget(row, ColListing) != button)
            continue;
        // The current row stays as it is.
        if (QTableWidgetItem* item = board->item(row, ColCode))
            openOrderEntry(item->text(), QStringLiteral("下单"));
        return;
    }
}

void QOrvoClient_MerpLastPriceDockWidget::openOrderEntry(const QString& code, const QString& title)
{
    // A new window each time; those already open stay open.
    auto* window = new QOrvoClient_TradeWindow(g_mainWindow);
    if (!title.isEmpty())
        window->setWindowTitle(title);
    window->setMerpCode(code);
    window->setOrderType(0);
    window->showCentered();
    window->raise();
}

void QOrvoClient_MerpLastPriceDockWidget::slot_sendShowGraphSignal()
{
    const QString code = currentCode();
    if (!code.isEmpty())
        emit signal_showGraphWindow(code);
}

void QOrvoClient_MerpLastPriceDockWidget::slot_showHide()
{
    const auto* action = qobject_cast<QAction*>(sender());
    if (!action || m_columnVisible.isEmpty())
        return;
    const bool shown = action->isChecked();
    for (const QVariant& value : action->property("relateColums").toList()) {
        const int column = value.toInt();
        if (column < 0 || column >= m_columnVisible.size())
            continue;
        m_columnVisible[column] = shown ? 1 : 0;
        m_ui->m_marketInfoTableWidget->setColumnHidden(column, !shown);
    }
}

void QOrvoClient_MerpLastPriceDockWidget::slot_showGraphWindow()
{
    QTableWidget* board = m_ui->m_marketInfoTableWidget;
    const QObject* button = sender();
    for (int row = 0; row < board->rowCount(); ++row) {
        if (button && board->cellWidget(row, ColChart) == button) {
            QTableWidgetItem* item = board->item(row, ColCode);
            if (!item)
                return;
            board->setCurrentItem(item);
            emit signal_showGraphWindow(item->text());
            return;
        }
    }
}
