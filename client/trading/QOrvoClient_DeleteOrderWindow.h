#pragma once

#include "QOrvoClient_BaseWidget.h"

class AccountTie;
namespace Ui {
class QOrvoClient_DeleteOrderWindow;
}

// The confirmation of one order cancellation: "确定撤销订单？" with "确定" and
// "取消". Confirming hands the order id to the opener's
// slot_deleteOrder(unsigned int) and closes the window; the opener passes it
// on to the main window, which sends the request and shows the server's
// answer. The window sends nothing itself and waits for nothing. It closes
// when the account it was opened for is left, and confirms nothing for
// another one.
class QOrvoClient_DeleteOrderWindow : public QOrvoClient_BaseWidget
{
    Q_OBJECT
public:
    // opener: the object whose slot_deleteOrder(unsigned int) receives the id.
    QOrvoClient_DeleteOrderWindow(QObject* orderWindow, QWidget* parent = nullptr);
    ~QOrvoClient_DeleteOrderWindow() override;

    // The order to cancel; written by the opener before the window is shown.
    uint m_orderId = 0;

signals:
    void signal_deleteOrder(uint orderId);

private slots:
    void slot_deleteOrder();

private:
    Ui::QOrvoClient_DeleteOrderWindow* ui = nullptr;
    QObject* m_orderWindow = nullptr;
    AccountTie* m_account = nullptr;
};
