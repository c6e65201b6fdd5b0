#pragma once

#include "AccountRecords.h"

#include <QList>
#include <QPair>
#include <QVector>
#include <QWidget>

namespace Ui {
class QOrvoClient_OrderWindow;
}

// The open orders of the account, one table row per order with its
// remaining lots and a "撤单" button, as a plain widget (a page of the user
// information dock). It follows the main window's order list, keeping rows
// in place (matched by order id) so buttons and the selection survive the
// per-quote updates, and opens a cancellation confirmation per click; the
// confirmed id goes to the main window. It never touches a link.
class QOrvoClient_OrderWindow : public QWidget
{
    Q_OBJECT
public:
    explicit QOrvoClient_OrderWindow(QWidget* parent = nullptr);
    ~QOrvoClient_OrderWindow() override;

    // Columns of the table.
    enum Column {
        ColId = 0,
        ColName = 1,
        ColCode = 2,
        ColTime = 3,
        ColSide = 4,
        ColPrice = 5,
        ColLots = 6,
        ColOpenLots = 7,
        ColKind = 8,
        ColStopLoss = 9,
        ColTakeProfit = 10,
        ColCancel = 11,
    };
    // The order id of a row lives as an unsigned number in the data of its
    // column-0 item (ids above 2^31 included), never read from the text.
    static constexpr int kIdRole = Qt::UserRole;

signals:
    void signal_deleteOrder(uint orderId);
    void signal_loadUserInfo();

public slots:
    void slot_showOrderList(QList<COrderDTO>& list);
    void slot_deleteOrder(uint orderId);
    void slot_clearTableWidget();

private slots:
    void slot_showDeleteOrderWindow();
    void slot_cancelOrder();

private:
    // The order id a row holds.
    uint rowOrderId(int row) const;
    void appendOrderRow(const COrderDTO& order);
    void openDeleteOrderWindow(int row);

    Ui::QOrvoClient_OrderWindow* ui = nullptr;
    // True when list is the one the table was last brought in line with, or
    // lists the same ids with the same remaining lots in the same order;
    // looks at nothing else and allocates nothing.
    bool showsSameOrders(const QList<COrderDTO>& list) const;

    // What the table was last brought in line with: the list itself (shared
    // with the caller's, so the same list again is told apart at once), and
    // each listed order's id and remaining lots, in list order (all that the
    // reconciliation reads of orders it already shows). The same list again,
    // as every quote brings, leaves the table alone; cleared with the table.
    QList<COrderDTO> m_shownList;
    QVector<QPair<uint, int>> m_shownOrders;
};
