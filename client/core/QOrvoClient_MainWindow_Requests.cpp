// Request slots: each fills one request, frames it and sends it on the trade link.
#include "QOrvoClient_MainWindow.h"

#include "QOrvoClient_AddOrderRequest.h"
#include "QOrvoClient_ChangeLowePriceRequest.h"
#include "QOrvoClient_DeleteOrderRequest.h"
#include "QOrvoClient_LoadUserInfoRequest.h"
#include "QOrvoClient_MerpDeliverRequest.h"
#include "QOrvoClient_changeLoweHighRequest.h"
#include "TradeCommands.h"

#include <QDebug>

namespace {

// Serialises a filled request into its envelope, frames it and sends it.
void sendFramed(QOrvoClient_MainWindow* window, QOrvoClient_Request& request, const char* bc)
{
    request.Bc = QString::fromLatin1(bc);
    request.Tag = QString::fromLatin1(TradeCommand::kTagData);
    // The terminator goes after the serialised envelope; dispatchReplyBuffer cuts incoming text at
    // the same mark.
    window->sendTradeRequest(request.toString() + QLatin1String(TradeCommand::kTerminator));
}

}

// Shares its command word with slot_changePositionPrice, but names the target by side and
// commodity instead of by position id. Either reply comes back through signal_changeResponse.
void QOrvoClient_MainWindow::slot_changeLowePrice(int isBuy, QString code, double price)
{
    QOrvoClient_ChangeLowePriceRequest request;
    request.Isbuy = isBuy;
    request.mmcode = code;
    request.loss = price;
    sendFramed(this, request, TradeCommand::kUpdatePosition);
}

void QOrvoClient_MainWindow::slot_deliver(QString code, int isBuy, int lots)
{
    QOrvoClient_MerpDeliverRequest request;
    request.setDeliverInfo(m_userId, code, isBuy, lots);
    sendFramed(this, request, TradeCommand::kDelivery);
}

// Changes no local list: the reply makes dispatchTradeReply call slot_loadUserInfo, which fetches
// the new orders and funds.
void QOrvoClient_MainWindow::slot_addOrder(QString code, int isBuy, int lots, double price, int mode, int flag)
{
    QOrvoClient_AddOrderRequest request;
    request.setOrderInfo(m_userId, code, isBuy, lots, price, mode, flag);
    sendFramed(this, request, TradeCommand::kAddOrder);
}

// Needs m_userId from an accepted login, so onLoginReply sets it first; leaveAccount puts it back
// to 0. The reply refills g_positionList, g_orderList and g_bankRoll.
void QOrvoClient_MainWindow::slot_loadUserInfo()
{
    qDebug() << "**************" << "Debug UserInfo" << "**************";
    QOrvoClient_LoadUserInfoRequest request;
    request.user = m_userId;
    request.info = 0;
    sendFramed(this, request, TradeCommand::kLoadUserInfo);
}

// The id is unsigned here but signed in the reply, where 3000000000 reads as -1294967296; the
// dispatcher casts it back before calling whenCancel.
void QOrvoClient_MainWindow::slot_deleteOrder(uint orderId)
{
    QOrvoClient_DeleteOrderRequest request;
    request.user = m_userId;
    request.orderid = orderId;
    sendFramed(this, request, TradeCommand::kDeleteOrder);
}

// Loss and profit travel together in one request, so a caller changing one must pass the other's
// value too.
void QOrvoClient_MainWindow::slot_changePositionPrice(int positionId, double loss, double profit)
{
    QOrvoClient_changeLoweHighRequest request;
    request.posid = positionId;
    request.loss = loss;
    request.profit = profit;
    sendFramed(this, request, TradeCommand::kUpdatePosition);
}
