/*
 * Shows the account's positions as table rows and keeps their price-dependent cells current. A
 * changed position list goes through showList, which drops, updates and appends rows, then has
 * rememberShown index them by commodity. takeQuote uses that index to rewrite just the rows of the
 * quoted commodity, and writeQuotedCells catches up when the page is shown again. The index holds
 * plain row numbers, so any change to the rows must be followed by a new rememberShown or a full
 * clear. Buttons and actions find their row at the moment of use and read its values through
 * value().
 */
#include "QOrvoClient_HoldWindow.h"

#include "AccountState.h"
#include "WhileShown.h"
#include "WindowBoxes.h"
#include "ClientGlobals.h"
#include "PositionFigures.h"
#include "PriceDecimals.h"
#include "QOrvoClient_ChangePositionPrice.h"
#include "QOrvoClient_MainWindow.h"
#include "TableRows.h"
#include "QOrvoClient_MerpDeliverWindow.h"
#include "QOrvoClient_TradeWindow.h"
#include "ui_QOrvoClient_HoldWindow.h"

#include <QAction>
#include <algorithm>
#include <limits>
#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVarLengthArray>

namespace {

constexpr int kRowHeight = 20;
const char kButtonStyle[] = "background-color: rgb(255, 255, 255);";
const char kDeliveryTitle[] = "交收";
const char* const kDeliveryQuestions[] = {
    "你点击的选项涉及到实物交割，请确认是否要进行实物交收？",
    "如果是销售挂牌（即卖单）,请确保货物已入交易中心指定仓库，否则将视违约处理。",
    "点击交收后，将进行交收流程，点击交割当日内，如不能确认交割，将视为违约处理，将扣除全额货款的20%作为违约金。",
    "是否还将继续交收？如有疑问，请咨询交易中心客服。",
};
constexpr int kDeliveryQuestionCount = int(sizeof(kDeliveryQuestions) / sizeof(kDeliveryQuestions[0]));

// The commodity's entry with its last price in `last`; null before the
// commodity is known and quoted.
const tMerpInfo* quotedCommodity(const QString& code, double* last)
{
    const auto merp = g_merpMap.constFind(code);
    if (merp == g_merpMap.constEnd())
        return nullptr;
    const QSharedPointer<tPriceData> quote = g_priceMap.value(code);
    if (!quote)
        return nullptr;
    *last = double(quote->lastPrice);
    // Points into g_merpMap itself, so a caller must finish with it before that map changes and
    // must not store it.
    return &merp.value();
}

// QOrvoClient_ChangePositionPrice compares this text with "买" to learn the side, so changing the
// wording here would turn buys into sells there.
QString sideText(bool isBuy)
{
    return isBuy ? QStringLiteral("买") : QStringLiteral("卖");
}

QString money(double value)
{
    return QString::number(value, 'f', 2);
}

}

QOrvoClient_HoldWindow::QOrvoClient_HoldWindow(QWidget* parent)
    : QWidget(parent), ui(new Ui::QOrvoClient_HoldWindow)
{
    ui->setupUi(this);
    m_boxes = new WindowBoxes(this);
    m_whileShown = new WhileShown(this, [this] { writeQuotedCells(); });
    m_closeAction = new QAction(tr("平仓"), this);
    m_closeAction->setStatusTip(m_closeAction->text());
    m_deliverAction = new QAction(tr("商品交割"), this);
    m_deliverAction->setStatusTip(m_deliverAction->text());

    QTableWidget* table = ui->m_positionTableWidget;
    setUpRecordTable(table);
    // Rows are 20 pixels high, below the font's own minimum.
    table->verticalHeader()->setMinimumSectionSize(kRowHeight);
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    // The hidden columns are still filled: ColId and ColCode carry the values by which showList
    // recognises a row.
    for (int column : {ColContract, ColAveragePrice, ColTime, ColCloseT5, ColId, ColCode})
        table->hideColumn(column);
    // Sorting would move rows under the row numbers kept in m_quotedRows, and quotes would then be
    // written to the wrong positions.
    table->setSortingEnabled(false);

    if (g_mainWindow) {
        // This signal and signal_updatePositionList lead to the same slot; a list that comes
        // through both is dropped the second time by showsSameList.
        connect(g_mainWindow, &QOrvoClient_MainWindow::signal_positionListChange, this,
                &QOrvoClient_HoldWindow::slot_showPositionsList);
        connect(g_mainWindow, &QOrvoClient_MainWindow::signal_QuoteStored, this, &QOrvoClient_HoldWindow::takeQuote);
    }
    connect(table, &QTableWidget::cellDoubleClicked, this, &QOrvoClient_HoldWindow::slot_showTradeWindow);
    if (g_mainWindow) {
        connect(g_mainWindow, &QOrvoClient_MainWindow::signal_updatePositionList, this,
                &QOrvoClient_HoldWindow::slot_showPositionsList);
        connect(ui->pushButton_2, &QPushButton::clicked, g_mainWindow, &QOrvoClient_MainWindow::slot_loadUserInfo);
    }
    connect(m_closeAction, &QAction::triggered, this, &QOrvoClient_HoldWindow::slot_showTradeWindow);
    connect(m_deliverAction, &QAction::triggered, this, &QOrvoClient_HoldWindow::slot_shwoDeliverWindow);
}

QOrvoClient_HoldWindow::~QOrvoClient_HoldWindow()
{
    delete ui;
}

// Reads the value stored beside a cell's text. A missing item gives an invalid QVariant, which
// converts to an empty string, 0 or false, so callers need no check of their own.
QVariant QOrvoClient_HoldWindow::value(int row, int column) const
{
    const QTableWidgetItem* item = ui->m_positionTableWidget->item(row, column);
    return item ? item->data(kValueRole) : QVariant();
}

void QOrvoClient_HoldWindow::setCell(int row, int column, const QString& text)
{
    QTableWidgetItem* item = ui->m_positionTableWidget->item(row, column);
    if (!item) {
        item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        ui->m_positionTableWidget->setItem(row, column, item);
    } else if (item->text() != text) {
        // Written only on a real difference, which spares the table a change signal and a repaint
        // for each unchanged cell.
        item->setText(text);
    }
}

namespace {

bool samePosition(const CPositionsDTO& a, const CPositionsDTO& b)
{
    // These are the fields fillPositionRow takes from a position. A field newly shown in the table
    // must be compared here too, or a change to it alone would pass as the same list.
    return a.id == b.id && a.Isbuy == b.Isbuy && a.mmcode == b.mmcode && a.price == b.price && a.number == b.number &&
           a.loss == b.loss && a.time == b.time;
}

}

void QOrvoClient_HoldWindow::slot_showPositionsList(QList<CPositionsDTO>& list)
{
    // The same list again, as every quote brings, leaves the rows as they
    // are: each quote refreshes its own commodity's rows (takeQuote).
    if (showsSameList(list))
        return;
    showList(list);
}

bool QOrvoClient_HoldWindow::showsSameList(const QList<CPositionsDTO>& list) const
{
    // New commodity data makes even an identical list count as changed, because names and amounts
    // in the rows come from it.
    if (!m_hasShown || !g_merpMap.isSharedWith(m_shownMerp))
        return false;
    // Two lists sharing one buffer are equal without looking at an element; only separate copies
    // pay for the comparison below. That comparison is by order, so the same positions in another
    // order count as a change.
    if (list.isSharedWith(m_shownList))
        return true;
    return std::equal(list.cbegin(), list.cend(), m_shownList.cbegin(), m_shownList.cend(), samePosition);
}

void QOrvoClient_HoldWindow::takeQuote(const QSharedPointer<tPriceData>& quote)
{
    if (!m_hasShown || !quote)
        return;
    const auto found = m_quotedRows.find(quote->code);
    if (found == m_quotedRows.end() || !found.value().listed)
        return;  // no position of the commodity is listed
    QuotedRows& entry = found.value();
    // Compares the pointers, not the prices: this is the very quote object the rows already
    // reflect.
    if (entry.quote == quote)
        return;  // the rows were computed with this quote
    // Rows can be missing for a known commodity because fillPositionRow refuses a position until
    // its first quote. That first quote leads here and creates them. The test stands before the
    // check for a hidden page, so rows are matched even behind another tab.
    if (!g_merpMap.isSharedWith(m_shownMerp) || (entry.rows.isEmpty() && entry.known)) {
        // The commodities changed since the list was matched, or a listed
        // commodity without rows got a quote: the list is matched again.
        showList(m_shownList);
        // The match has read the newest quote from g_priceMap and rebuilt the entries, so there is
        // nothing left to write.
        return;
    }
    // Behind another page the quoted cells wait: they are written whole
    // when the page shows (writeQuotedCells).
    if (!m_whileShown->mayWrite())
        return;
    // Recorded only past the hidden-page check. A quote held back therefore stays different from
    // entry.quote, and writeQuotedCells can still apply it later.
    entry.quote = quote;
    // The cells follow the last price alone: an equal one changes no text.
    const float last = quote->lastPrice;
    if (entry.rows.isEmpty() || last == entry.last)
        return;
    entry.last = last;
    // Each pair holds the table row first and the index into m_shownList second; the two differ
    // once rows have been appended in another order than the list's.
    for (const auto& row : qAsConst(entry.rows))
        updateQuotedCells(m_shownList.at(row.second), row.first, double(last), entry.amount);
}

void QOrvoClient_HoldWindow::writeQuotedCells()
{
    if (!m_hasShown)
        return;
    // The rows of every listed commodity follow its newest quote, as if each
    // quote held back had come now.
    QVarLengthArray<QSharedPointer<tPriceData>, 16> quotes;
    // The quotes are collected before any is applied, because takeQuote may call showList, which
    // changes m_quotedRows and would upset this iteration.
    for (auto it = m_quotedRows.cbegin(); it != m_quotedRows.cend(); ++it) {
        if (!it->listed)
            continue;
        if (QSharedPointer<tPriceData> quote = g_priceMap.value(it.key()))
            quotes.append(quote);
    }
    for (const QSharedPointer<tPriceData>& quote : quotes)
        takeQuote(quote);
}

// Must run after the last row has been added or removed, since it stores the row numbers as final.
void QOrvoClient_HoldWindow::rememberShown(const QList<CPositionsDTO>& list, const QHash<int, int>& rowOfId)
{
    m_shownList = list;
    // Holding this copy makes the next write to g_merpMap detach from it, so isSharedWith turning
    // false is a cheap sign that the commodities changed.
    m_shownMerp = g_merpMap;
    m_hasShown = true;
    // The entries keep their buffers from one match to the next.
    for (QuotedRows& entry : m_quotedRows) {
        entry.quote.reset();
        entry.rows.clear();
        // Entries of commodities no longer held remain in the container but count as absent until
        // a position lists them again.
        entry.listed = false;
    }
    for (int i = 0; i < list.size(); ++i) {
        const CPositionsDTO& position = list.at(i);
        QuotedRows& entry = m_quotedRows[position.mmcode];
        // The commodity's data is set at its first position; further positions of the same
        // commodity only add their rows.
        if (!entry.listed) {
            entry.listed = true;
            entry.quote = g_priceMap.value(position.mmcode);
            // A filled row shows a market value formed otherwise than a
            // refreshed one: the next quote recomputes the rows whatever
            // its price (NaN equals no price).
            entry.last = std::numeric_limits<float>::quiet_NaN();
            const auto merp = g_merpMap.constFind(position.mmcode);
            // Without its commodity a position gets no row, whatever the quotes.
            entry.known = merp != g_merpMap.constEnd();
            entry.amount = entry.known ? merp.value().mpamount : 0;
        }
        // The entries the matching above wrote to a row, as it wrote them.
        const auto found = rowOfId.constFind(position.id);
        // For a list of A, B, A in rows 0, 1 and 2, the entry of A gets the pairs (0, 0) and (2,
        // 2) and that of B gets (1, 1). A position without a row adds no pair.
        if (found != rowOfId.constEnd())
            entry.rows.append(qMakePair(found.value(), i));
    }
}

// Works in passes: index the list by ID, remove rows that no longer match, update or append the
// rest, then remember the outcome. Rows that survive keep their place, their buttons and the
// user's selection.
void QOrvoClient_HoldWindow::showList(const QList<CPositionsDTO>& list)
{
    QTableWidget* table = ui->m_positionTableWidget;
    // One row per position entry, keyed by the position's ID: the listed
    // entries by ID, each with the code and side its row was filled with.
    QHash<int, const CPositionsDTO*> listed;
    listed.reserve(list.size());
    for (const CPositionsDTO& position : qAsConst(list)) {
        // When an ID occurs twice, the first entry decides whether an existing row may stay.
        if (!listed.contains(position.id))
            listed.insert(position.id, &position);
    }
    // updatePositionRows never rewrites code, name or side, so a row whose code or side differs
    // cannot be reused and has to be filled afresh.
    const auto sameEntry = [this](int row, const CPositionsDTO& position) {
        return value(row, ColCode).toString() == position.mmcode && value(row, ColSide).toBool() == position.Isbuy;
    };
    // Rows whose position is gone go; the rest stay in place.
    QHash<int, int> rowOfId;
    // The row number advances only past a kept row, since a removal moves the next row into the
    // same place. With rows 1, 2, 3 and a list of 1, 3, row 0 stays, ID 2 goes, and ID 3 slides up
    // to row 1. Removals always happen below the kept rows, so the numbers in rowOfId stay right.
    for (int row = 0; row < table->rowCount();) {
        const int id = value(row, ColId).toInt();
        const CPositionsDTO* position = listed.value(id);
        if (position && !rowOfId.contains(id) && sameEntry(row, *position)) {
            rowOfId.insert(id, row);
            ++row;
        } else {
            table->removeRow(row);
        }
    }
    for (const CPositionsDTO& position : qAsConst(list)) {
        const auto found = rowOfId.constFind(position.id);
        if (found != rowOfId.constEnd()) {
            updatePositionRows(position, found.value());
        } else if (fillPositionRow(position, table->rowCount())) {
            // The new row is the last one. Recording it at once makes a later entry with the same
            // ID update this row instead of adding another.
            rowOfId.insert(position.id, table->rowCount() - 1);
        }
    }
    rememberShown(list, rowOfId);
}

QList<int> QOrvoClient_HoldWindow::rowsOfCommodity(const QString& code) const
{
    QList<int> rows;
    for (int row = 0; row < ui->m_positionTableWidget->rowCount(); ++row) {
        if (value(row, ColCode).toString() == code)
            rows << row;
    }
    return rows;
}

// Returns false with the table untouched when the commodity or its quote is missing; takeQuote
// tries again when a quote comes.
bool QOrvoClient_HoldWindow::fillPositionRow(CPositionsDTO position, int row)
{
    // No row before the commodity is known and has a quote.
    double last = 0.0;
    const tMerpInfo* merp = quotedCommodity(position.mmcode, &last);
    if (!merp)
        return false;
    const int amount = merp->mpamount;

    QTableWidget* table = ui->m_positionTableWidget;
    table->insertRow(row);
    table->setRowHeight(row, kRowHeight);
    setCell(row, ColId, QString::number(position.id));
    // setCell has to come first, here and for the other stored values, because it creates the item
    // that receives the data.
    table->item(row, ColId)->setData(kValueRole, position.id);
    setCell(row, ColName, merp->mpname);
    setCell(row, ColCode, position.mmcode);
    table->item(row, ColCode)->setData(kValueRole, position.mmcode);
    // Drops the first five characters; a text of five characters or fewer leaves the cell empty.
    setCell(row, ColTime, position.time.mid(5));
    setCell(row, ColMarketValue, money(PositionFigures::marketValue(last, position.number, amount)));
    setCell(row, ColLast, PriceDecimals::text(position.mmcode, last));
    setCell(row, ColSide, sideText(position.Isbuy));
    table->item(row, ColSide)->setData(kValueRole, position.Isbuy);
    setCell(row, ColPrice, PriceDecimals::text(position.mmcode, position.price));
    setCell(row, ColLots, QString::number(position.number));
    table->item(row, ColLots)->setData(kValueRole, position.number);
    setCell(row, ColProfit,
            money(PositionFigures::profit(position.Isbuy, position.price, last, position.number, amount)));
    setCell(row, ColStopLoss, PriceDecimals::text(position.mmcode, position.loss));
    table->item(row, ColStopLoss)->setData(kValueRole, position.loss);

    const struct
    {
        int column;
        const char* text;
        void (QOrvoClient_HoldWindow::*slot)();
    } buttons[] = {
        {ColClose, "平仓", &QOrvoClient_HoldWindow::slot_pingchang},
        {ColDeliver, "商品交割", &QOrvoClient_HoldWindow::slot_deliver},
        {ColChangeStopLoss, "修改止损价", &QOrvoClient_HoldWindow::slot_showChangePositionPrice},
        {ColContract, "查看买卖合同", nullptr},
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setStyleSheet(QString::fromLatin1(kButtonStyle));
        // An entry with a null slot gets a button that is connected to nothing.
        if (b.slot)
            connect(button, &QPushButton::clicked, this, b.slot);
        // The table takes ownership of the button and deletes it together with its row.
        table->setCellWidget(row, b.column, button);
    }
    return true;
}

// Without a commodity or quote the row keeps its earlier contents, including lots and stop-loss.
void QOrvoClient_HoldWindow::updatePositionRows(CPositionsDTO position, int row)
{
    double last = 0.0;
    const tMerpInfo* merp = quotedCommodity(position.mmcode, &last);
    if (!merp)
        return;
    QTableWidget* table = ui->m_positionTableWidget;
    updateQuotedCells(position, row, last, merp->mpamount);
    setCell(row, ColPrice, PriceDecimals::text(position.mmcode, position.price));
    setCell(row, ColLots, QString::number(position.number));
    table->item(row, ColLots)->setData(kValueRole, position.number);
    setCell(row, ColStopLoss, PriceDecimals::text(position.mmcode, position.loss));
    table->item(row, ColStopLoss)->setData(kValueRole, position.loss);
}

// Writes just the three cells that depend on the last price, for both a new quote and a changed
// list. The caller supplies the amount, so a quote needs no commodity lookup.
void QOrvoClient_HoldWindow::updateQuotedCells(const CPositionsDTO& position, int row, double last, int amount)
{
    setCell(row, ColMarketValue, money(PositionFigures::marketValueInCents(last, position.number, amount)));
    setCell(row, ColLast, PriceDecimals::text(position.mmcode, last));
    // A buy of 10 lots with amount 100 at 3.00 and last 3.10 gives 100 * 10 * (310 - 300) / 100 =
    // 100.00; the same sell gives -100.00.
    setCell(row, ColProfit,
            money(PositionFigures::profit(position.Isbuy, position.price, last, position.number, amount)));
}

// Finds the row by the button's identity, because removals shift the rows and a number stored when
// the button was made would go stale.
int QOrvoClient_HoldWindow::rowOfButton(int column, const QObject* button) const
{
    const QTableWidget* table = ui->m_positionTableWidget;
    // A null button ends the loop at once; otherwise it would equal the null widget of a cell that
    // has no button.
    for (int row = 0; button && row < table->rowCount(); ++row) {
        if (table->cellWidget(row, column) == button)
            return row;
    }
    return -1;
}

// Serves both the double click and the close action, so it goes by the current row and does
// nothing when there is none.
void QOrvoClient_HoldWindow::slot_showTradeWindow()
{
    if (AccountState::refusesTrading())
        return;
    const int row = ui->m_positionTableWidget->currentRow();
    if (row < 0)
        return;
    auto* window = new QOrvoClient_TradeWindow(g_mainWindow);
    window->setWindowTitle(QStringLiteral("下单"));
    window->m_closeBuyPosition = value(row, ColSide).toBool() ? 1 : 0;
    window->setMerpCode(value(row, ColCode).toString());
    window->setOrderType(1);
    window->showCentered();
    window->raise();
}

void QOrvoClient_HoldWindow::slot_pingchang()
{
    if (AccountState::refusesTrading())
        return;
    // sender() is the pressed button only while its signal is being delivered; a direct call of
    // this slot finds no row and does nothing.
    const int row = rowOfButton(ColClose, sender());
    if (row < 0)
        return;
    auto* window = new QOrvoClient_TradeWindow(g_mainWindow);
    window->m_closeBuyPosition = value(row, ColSide).toBool() ? 1 : 0;
    window->setMerpCode(value(row, ColCode).toString());
    window->setOrderType(1);
    // Unlike slot_showTradeWindow, this path names the single position: its lots go in as the
    // maximum and its ID is handed over.
    window->showMaxNumber(value(row, ColLots).toInt());
    window->m_positionId = value(row, ColId).toInt();
    window->showCentered();
    window->raise();
}

void QOrvoClient_HoldWindow::slot_showChangePositionPrice()
{
    if (AccountState::refusesTrading())
        return;
    const int row = rowOfButton(ColChangeStopLoss, sender());
    if (row < 0)
        return;
    QTableWidgetItem* name = ui->m_positionTableWidget->item(row, ColName);
    // No parent and no stored pointer: the window deletes itself on closing. The stop-loss comes
    // from the stored number, so the rounding of the cell's text does not affect it.
    auto* window = new QOrvoClient_ChangePositionPrice(value(row, ColCode).toString(), name ? name->text() : QString(),
                                                       sideText(value(row, ColSide).toBool()),
                                                       value(row, ColStopLoss).toDouble(), nullptr);
    window->raise();
    window->showCentered();
}

void QOrvoClient_HoldWindow::slot_deliver()
{
    // The button is taken from sender() here, because the later questions run from a box's
    // callback, where sender() no longer names it.
    askDeliveryQuestion(0, sender());
}

// Asks question index, and each Yes calls it again with the next one; any other answer ends the
// chain. Past the last question it opens the delivery window. If the row was removed meanwhile,
// its deleted button reads as null through the QPointer, rowOfButton gives -1 and nothing opens.
void QOrvoClient_HoldWindow::askDeliveryQuestion(int index, QObject* button)
{
    if (index < kDeliveryQuestionCount) {
        // The questions come one after the other without nested event
        // loops; the row is looked up again once all are answered.
        QPointer<QObject> pressed(button);
        m_boxes->show(QString::fromUtf8(kDeliveryTitle), QString::fromUtf8(kDeliveryQuestions[index]),
                      QMessageBox::Yes | QMessageBox::No, [this, index, pressed](int answer) {
                          if (answer == QMessageBox::Yes)
                              askDeliveryQuestion(index + 1, pressed.data());
                      });
        return;
    }
    // Checked after the last answer, so the state at that moment counts and not the one when the
    // button was pressed.
    if (AccountState::refusesTrading())
        return;
    const int row = rowOfButton(ColDeliver, button);
    if (row >= 0)
        openDeliverWindow(row);
}

void QOrvoClient_HoldWindow::slot_shwoDeliverWindow()
{
    if (AccountState::refusesTrading())
        return;
    // A menu action belongs to no row, so the current row stands in for the pressed button.
    const int row = ui->m_positionTableWidget->currentRow();
    if (row >= 0)
        openDeliverWindow(row);
}

void QOrvoClient_HoldWindow::openDeliverWindow(int row)
{
    auto* window = new QOrvoClient_MerpDeliverWindow(value(row, ColCode).toString(),
                                                     sideText(value(row, ColSide).toBool()),
                                                     value(row, ColLots).toInt(), nullptr);
    window->raise();
    window->showCentered();
}

void QOrvoClient_HoldWindow::slot_rightMenuTableWidget()
{
    // Goes on only while the right button alone is held down; with another button pressed as well,
    // no menu appears.
    if (QApplication::mouseButtons() != Qt::RightButton)
        return;
    QMenu menu;
    // The menu does not take ownership of the actions: they belong to the window and outlive this
    // local menu.
    menu.addAction(m_closeAction);
    menu.addAction(m_deliverAction);
    menu.exec(QCursor::pos());
}

void QOrvoClient_HoldWindow::slot_clearTableWidget()
{
    // Delivery questions about a position of the account left go unanswered.
    m_boxes->dismissAll();
    removeAllRows(ui->m_positionTableWidget);
    m_shownList.clear();
    m_shownMerp.clear();
    m_quotedRows.clear();
    // Makes takeQuote and writeQuotedCells return at once, and lets the next list be shown even if
    // it equals the one just cleared.
    m_hasShown = false;
}
