/*
 * Keeps a table of orders in step with the lists the main window sends, and passes requests to
 * delete an order back to it. slot_showOrderList lets showsSameOrders turn away a list that
 * changes nothing, then removes, refreshes and appends rows, matching them by the id stored in the
 * ColId cell. The cancel button and the double click read that same id to open the delete window.
 * m_shownList and m_shownOrders stand for what the table shows, so code that changes the rows has
 * to keep them in line.
 */
#include "QOrvoClient_OrderWindow.h"

#include "AccountMath.h"
#include "AccountState.h"
#include "ClientGlobals.h"
#include "PriceDecimals.h"
#include "QOrvoClient_DeleteOrderWindow.h"
#include "QOrvoClient_MainWindow.h"
#include "TableRows.h"
#include "ui_QOrvoClient_OrderWindow.h"

#include <QHeaderView>
#include <QPushButton>

#include <algorithm>

namespace {

const char kButtonStyle[] = "background-color: rgb(255, 255, 255);";

// A value other than 0 or 1 gives an empty text, so the cell stays blank rather than showing a
// wrong side; kindText does the same.
QString sideText(int isBuy)
{
    if (isBuy == 0)
        return QStringLiteral("卖");
    if (isBuy == 1)
        return QStringLiteral("买");
    return QString();
}

QString kindText(int adverse)
{
    if (adverse == 0)
        return QStringLiteral("订立");
    if (adverse == 1)
        return QStringLiteral("转让");
    return QString();
}

}

QOrvoClient_OrderWindow::QOrvoClient_OrderWindow(QWidget* parent)
    : QWidget(parent), ui(new Ui::QOrvoClient_OrderWindow)
{
    ui->setupUi(this);
    QTableWidget* table = ui->m_orderTableWidget;
    setUpRecordTable(table);
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    // Hidden rather than removed, so the other Column numbers stay valid; appendOrderRow still
    // fills ColLots.
    table->hideColumn(ColStopLoss);
    table->hideColumn(ColLots);
    table->hideColumn(ColTakeProfit);

    connect(table, &QTableWidget::cellDoubleClicked, this, &QOrvoClient_OrderWindow::slot_showDeleteOrderWindow);
    if (g_mainWindow) {
        connect(g_mainWindow, &QOrvoClient_MainWindow::signal_orderListChange, this,
                &QOrvoClient_OrderWindow::slot_showOrderList);
        connect(this, &QOrvoClient_OrderWindow::signal_deleteOrder, g_mainWindow,
                &QOrvoClient_MainWindow::slot_deleteOrder);
        connect(ui->pushButton, &QPushButton::clicked, g_mainWindow, &QOrvoClient_MainWindow::slot_loadUserInfo);
        connect(this, &QOrvoClient_OrderWindow::signal_loadUserInfo, g_mainWindow,
                &QOrvoClient_MainWindow::slot_loadUserInfo);
    }
}

QOrvoClient_OrderWindow::~QOrvoClient_OrderWindow()
{
    delete ui;
}

// Reads the number kept under kIdRole, not the shown text. A row without an id cell gives 0, which
// slot_showOrderList drops as unlisted unless an order really has the id 0.
uint QOrvoClient_OrderWindow::rowOrderId(int row) const
{
    const QTableWidgetItem* item = ui->m_orderTableWidget->item(row, ColId);
    return item ? item->data(kIdRole).toUInt() : 0;
}

void QOrvoClient_OrderWindow::slot_showOrderList(QList<COrderDTO>& list)
{
    if (showsSameOrders(list))
        return;
    m_shownList = list;
    // The buffer keeps its capacity: the next change fills it in place.
    m_shownOrders.clear();
    for (const COrderDTO& order : qAsConst(list))
        m_shownOrders.append(qMakePair(uint(quint32(order.id)), order.oddnumber));

    QTableWidget* table = ui->m_orderTableWidget;
    // Rows whose order is gone go; the rest keep their place.
    for (int row = 0; row < table->rowCount();) {
        const uint id = rowOrderId(row);
        const bool listed = std::any_of(list.cbegin(), list.cend(),
                                        [id](const COrderDTO& order) { return quint32(order.id) == id; });
        // The row number advances only when the row stays, because a removal moves the next row
        // into its place. With rows 7, 8, 9 and a list of 7 and 9, row 1 is removed and then
        // examined again, now holding 9.
        if (listed)
            ++row;
        else
            table->removeRow(row);
    }
    // Known orders refresh their remaining lots; new ones are appended.
    for (const COrderDTO& order : qAsConst(list)) {
        // Ids are brought to 32-bit unsigned wherever they are stored or compared. A negative id
        // such as -1 becomes 4294967295 on both sides and still matches its row; leaving out one
        // conversion could add the order again.
        const uint id = quint32(order.id);
        int found = -1;
        for (int row = 0; row < table->rowCount() && found < 0; ++row) {
            if (rowOrderId(row) == id)
                found = row;
        }
        // The search sees rows appended earlier in this same loop, so an id listed twice gets one
        // row, and the later entry's open lots are the ones left in it.
        if (found < 0) {
            appendOrderRow(order);
            continue;
        }
        // Only the open lots follow the list; the other cells keep what appendOrderRow wrote when
        // the order first appeared.
        QTableWidgetItem* open = table->item(found, ColOpenLots);
        const QString lots = QString::number(order.oddnumber);
        if (open && open->text() != lots)
            open->setText(lots);
    }
}

bool QOrvoClient_OrderWindow::showsSameOrders(const QList<COrderDTO>& list) const
{
    // The list the table was brought in line with, not written since (a
    // written list detaches from the copy kept): the case of every quote.
    if (list.isSharedWith(m_shownList))
        return true;
    if (list.size() != m_shownOrders.size())
        return false;
    // Compares id and open lots position by position. A reordered list therefore counts as
    // changed, while a difference in another field alone does not. A further column that should
    // follow updates needs its value in m_shownOrders as well as in the refresh loop.
    for (int i = 0; i < list.size(); ++i) {
        const QPair<uint, int>& shown = m_shownOrders.at(i);
        if (uint(quint32(list.at(i).id)) != shown.first || list.at(i).oddnumber != shown.second)
            return false;
    }
    return true;
}

void QOrvoClient_OrderWindow::appendOrderRow(const COrderDTO& order)
{
    QTableWidget* table = ui->m_orderTableWidget;
    const int row = table->rowCount();
    // The row has to exist before the cells are set, since setItem places nothing outside the
    // table's current size.
    table->insertRow(row);
    auto* id = new QTableWidgetItem(QString::number(quint32(order.id)));
    id->setData(kIdRole, uint(quint32(order.id)));
    table->setItem(row, ColId, id);
    table->setItem(row, ColName, new QTableWidgetItem(getMerpName(order.mmcode)));
    table->setItem(row, ColCode, new QTableWidgetItem(order.mmcode));
    table->setItem(row, ColTime, new QTableWidgetItem(order.time));
    table->setItem(row, ColSide, new QTableWidgetItem(sideText(order.isbuy)));
    table->setItem(row, ColPrice, new QTableWidgetItem(PriceDecimals::text(order.mmcode, order.price)));
    table->setItem(row, ColLots, new QTableWidgetItem(QString::number(order.number)));
    table->setItem(row, ColOpenLots, new QTableWidgetItem(QString::number(order.oddnumber)));
    table->setItem(row, ColKind, new QTableWidgetItem(kindText(order.adverse)));
    auto* cancel = new QPushButton(QStringLiteral("撤单"), this);
    cancel->setStyleSheet(QString::fromLatin1(kButtonStyle));
    connect(cancel, &QPushButton::clicked, this, &QOrvoClient_OrderWindow::slot_cancelOrder);
    // The table takes ownership of the button, and slot_cancelOrder later finds the row by this
    // pointer.
    table->setCellWidget(row, ColCancel, cancel);
}

// Takes an id, not a row, so the request still names the right order if rows have moved since the
// user chose it.
void QOrvoClient_OrderWindow::slot_deleteOrder(uint orderId)
{
    emit signal_deleteOrder(orderId);
}

void QOrvoClient_OrderWindow::slot_clearTableWidget()
{
    // The remembered list goes together with the rows. Otherwise the same list arriving next would
    // count as already shown and the table would stay empty.
    m_shownList.clear();
    m_shownOrders.clear();
    removeAllRows(ui->m_orderTableWidget);
}

void QOrvoClient_OrderWindow::slot_cancelOrder()
{
    if (AccountState::refusesTrading())
        return;
    // The row is looked up at the click, because a row number fixed when the button was made goes
    // stale: once row 0 is removed, the button made in row 2 sits in row 1. Without a sender
    // nothing matches and nothing opens.
    const QObject* button = sender();
    QTableWidget* table = ui->m_orderTableWidget;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (button && table->cellWidget(row, ColCancel) == button) {
            openDeleteOrderWindow(row);
            return;
        }
    }
}

void QOrvoClient_OrderWindow::slot_showDeleteOrderWindow()
{
    // The double click does not look at the account state.
    const int row = ui->m_orderTableWidget->currentRow();
    if (row >= 0)
        openDeleteOrderWindow(row);
}

void QOrvoClient_OrderWindow::openDeleteOrderWindow(int row)
{
    auto* window = new QOrvoClient_DeleteOrderWindow(this, nullptr);
    // The id is copied before the window is shown, so later changes to the table don't alter which
    // order it refers to.
    window->m_orderId = rowOrderId(row);
    window->showCentered();
    window->raise();
}
