// Trade replies: reads each reply envelope and turns it into the window's signals.
#include "QOrvoClient_MainWindow.h"

#include "ClientGlobals.h"
#include "CommandLine.h"
#include "MerpDeliverResponse.h"
#include "QOrvoClient_AddOrderResponse.h"
#include "QOrvoClient_ChangePositionResponse.h"
#include "QOrvoClient_DeleteOrderResponse.h"
#include "QOrvoClient_LoadUserInfoResponse.h"
#include "QOrvoClient_LoginResponse.h"
#include "QOrvoClient_OutoffUserRequest.h"
#include "QOrvoClient_Response.h"
#include "QOrvoClient_SysMessage.h"
#include "QOrvoClient_TradeInterface.h"
#include "QOrvoClient_UpdateUserResponse.h"
#include "TEVCLIENT_DataManager.h"
#include "TradeCommands.h"
#include "TradeCounter.h"
#include "WindowBoxes.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QMessageBox>

namespace {

const char kRefusedForGood[] = "禁止登录用户";

// Box text of a cancel result; empty for results that show no box.
QString cancelResultText(int result, int orderId)
{
    switch (result) {
    case 1:
        return orderId != 0 ? QStringLiteral("撤单成功") : QString();
    case 12:
        return QStringLiteral("未找到对应用户");
    case 13:
        return QStringLiteral("用户订单已经成交或者已经撤销");
    case 15:
        return QStringLiteral("订单正在交易中");
    default:
        return QString();
    }
}

}

void QOrvoClient_MainWindow::slot_PriceDataFromTrade(QSharedPointer<QString> text)
{
    // Replies still queued from a trade link that has since been deleted (a
    // null sender) or replaced belong to an earlier login and must not act
    // on this one.
    if (!isTradeLink(sender()))
        return;
    if (text)
        dispatchTradeReply(*text);
}

void QOrvoClient_MainWindow::dispatchTradeReply(const QString& text)
{
    QOrvoClient_Response response;
    response.parse(text);
    const QString& bc = response.Bc;
    const QString& para = response.Para;

    if (bc == QLatin1String(TradeCommand::kLogin)) {
        onLoginReply(para);
    } else if (bc == QLatin1String(TradeCommand::kLoadUserInfo)) {
        qDebug() << para;
        QOrvoClient_LoadUserInfoResponse::parsePositionList(para, g_positionList);
        QOrvoClient_LoadUserInfoResponse::parseOrderList(para, g_orderList);
        QOrvoClient_LoadUserInfoResponse::parseUserInfoReply(para, g_bankRoll);
        emit signal_positionListChange(g_positionList);
        emit signal_orderListChange(g_orderList);
        emit signal_bankRollChange(g_bankRoll);
    } else if (bc == QLatin1String(TradeCommand::kPushAll)) {
        qDebug() << "Push_all";
    } else if (bc == QLatin1String(TradeCommand::kAddOrder)) {
        QOrvoClient_AddOrderResponse result;
        result.parseOrderResult(para);
        slot_loadUserInfo();
        emit signal_addOrderResult(result.result);
        emit signal_bankRollChange(g_bankRoll);
    } else if (bc == QLatin1String(TradeCommand::kDeleteOrder)) {
        QOrvoClient_DeleteOrderResponse result;
        result.parseOrderResult(para);
        const QString box = cancelResultText(result.result, result.orderid);
        if (result.result == 1 && result.orderid != 0)
            _TradeCounter::whenCancel(static_cast<unsigned int>(result.orderid));
        if (!box.isEmpty())
            m_boxes->show(QStringLiteral("撤单"), box);
        slot_loadUserInfo();
        emit signal_bankRollChange(g_bankRoll);
    } else if (bc == QLatin1String(TradeCommand::kUpdateUser)) {
        qDebug() << "update_user" << para;
        QOrvoClient_UpdateUserResponse::parseUserInfoReply(para, g_bankRoll);
        QOrvoClient_UpdateUserResponse::parseOrderList(para, g_orderList);
        QOrvoClient_UpdateUserResponse::parsePositionList(para, g_positionList);
        emit signal_bankRollChange(g_bankRoll);
        emit signal_orderListChange(g_orderList);
        emit signal_positionListChange(g_positionList);
    } else if (bc == QLatin1String(TradeCommand::kUpdatePosition)) {
        QOrvoClient_ChangePositionResponse result;
        result.parseChangeResult(para);
        emit signal_changeResponse(result.result);
    } else if (bc == QLatin1String(TradeCommand::kOutoffUser)) {
        // Built as the server's request would be, and never sent.
        QOrvoClient_OutoffUserRequest request;
        request.Bc = bc;
        request.Tag = QString::fromLatin1(TradeCommand::kTagGateServer);
        request.setText(para);
        // The client ends once the notice is read, unless the account was
        // left meanwhile (the notice then goes unanswered).
        m_boxes->show(QStringLiteral("错误"), QStringLiteral("服务器主动断开连接,请查看是否用户在别的地方登录."),
                      QMessageBox::Ok, [](int) {
                          if (!CommandLine::hasSwitch(CommandLine::kDebug))
                              QCoreApplication::quit();
                      });
    } else if (bc == QLatin1String(TradeCommand::kDelivery)) {
        qDebug() << text;
        // The reply is read as JSON data, never run as script, so its "Para"
        // is the envelope's. A reply that cannot be read, or has no usable
        // "result", reads as a failure code, never as success (0).
        qDebug() << bc << para;
        MerpDeliverResponse result;
        parseMerpDeliverResponse(result, para);
        emit signal_merpDeliverResponse(result.result);
    } else if (bc == QLatin1String(TradeCommand::kUserState)) {
        // Log in again on the open link, with the text the link opened with;
        // the answer comes back as "login".
        sendTradeRequest(QOrvoClient_TradeInterface::loginText(m_loginName, m_password));
    }
    // "xt", any other word and texts that are not envelopes: dropped silently.
}

void QOrvoClient_MainWindow::onLoginReply(const QString& para)
{
    QOrvoClient_LoginResponse login;
    login.parse(para);

    if (!login.isAccepted()) {
        // The box runs before the quit: a quit asked for first would end the
        // box's own loop at once, and the user would never see why the
        // client closed.
        backToLogin(login.reason);
        if (login.reason == QString::fromUtf8(kRefusedForGood))
            QCoreApplication::quit();
        return;
    }

    g_merpMap = login.merpMap;
    m_martMap = login.martMap;
    m_userInfo.uid = static_cast<int>(login.uid);
    m_userInfo.realName = login.realName;
    m_userInfo.bankCard = login.bankCard;
    m_userInfo.state = login.state;
    m_userInfo.orderDelay = login.orderDelay;
    m_userId = m_userInfo.uid;

    showTitle(accountTitle(m_isSimulate, m_loginName, m_userInfo.realName),
              m_isSimulate ? QStringLiteral("模拟环境") : QStringLiteral("实盘环境"));

    slot_loadUserInfo();
    emit signal_initRiskValue();
    m_netState = 0;
    if (g_dataManager) {
        g_dataManager->setServerAddr(m_graphServer, static_cast<unsigned short>(m_graphPort));
        m_graphNetLabel->setText(QStringLiteral("正在连接图表网络"));
    }

    if (!m_noticesShown) {
        auto* notices = new QOrvoClient_SysMessage(true, this);
        notices->showCentered();
        notices->raise();
        m_noticesShown = true;
    }

    startPriceNetwork();
    m_online = true;
    emit signal_accountIn();
}

void QOrvoClient_MainWindow::dispatchReplyBuffer(QString& buffer)
{
    const QLatin1String terminator(TradeCommand::kTerminator);
    for (;;) {
        const int at = buffer.indexOf(terminator);
        if (at < 0)
            return;
        const QString message = buffer.left(at);
        buffer.remove(0, at + terminator.size());
        dispatchReplyObjects(message);
    }
}

void QOrvoClient_MainWindow::dispatchReplyObjects(const QString& text)
{
    int depth = 0;
    int start = -1;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('{')) {
            if (depth == 0)
                start = i;
            ++depth;
        } else if (c == QLatin1Char('}') && depth > 0) {
            if (--depth == 0)
                dispatchTradeReply(text.mid(start, i - start + 1));
        }
    }
    // An object whose braces never balance is dropped.
}
