// Trade replies: reads each reply envelope and turns it into the window's signals.
#include "QOrvoClient_MainWindow.h"

#include "ClientGlobals.h"
#include "QOrvoClient_LoginResponse.h"
#include "QOrvoClient_Response.h"
#include "QOrvoClient_TradeInterface.h"
#include "TEVCLIENT_DataManager.h"

#include <QCoreApplication>
#include <QLabel>

namespace {
const QString kProductTitle = QStringLiteral("铭拓挂牌交易系统");
// A refused login with this reason also ends the program.
const QString kBannedUser = QStringLiteral("禁止登录用户");
}

void QOrvoClient_MainWindow::slot_PriceDataFromTrade(QSharedPointer<QString> text)
{
    // Replies still queued from a trade link that has since been deleted
    // belong to an earlier login and must not act on this one.
    QObject* link = sender();
    if (link && link != static_cast<QObject*>(m_tradeInterface))
        return;
    if (text)
        dispatchTradeReply(*text);
}

void QOrvoClient_MainWindow::dispatchTradeReply(const QString& text)
{
    QOrvoClient_Response response;
    response.parse(text);
    if (response.Bc == QLatin1String("login"))
        handleLoginReply(response.Para);
}

void QOrvoClient_MainWindow::handleLoginReply(const QString& para)
{
    QOrvoClient_LoginResponse login;
    login.parse(para);
    if (!login.isAccepted()) {
        if (login.reason == kBannedUser)
            QCoreApplication::quit();
        backToLogin(login.reason);
        return;
    }

    g_merpMap = login.merpMap;
    m_martMap = login.martMap;
    m_userInfo.uid = int(login.uid);
    m_userInfo.realName = login.realName;
    m_userInfo.bankCard = login.bankCard;
    m_userInfo.state = login.state;
    m_userInfo.orderDelay = login.orderDelay;
    m_userId = m_userInfo.uid;

    const QString form = m_isSimulate ? QStringLiteral("%1 [模拟用户 用户名:%2][用户姓名:%3]")
                                      : QStringLiteral("%1 [正式用户 用户名:%2][用户姓名:%3]");
    setWindowTitle(form.arg(kProductTitle, m_loginName, m_userInfo.realName));
    if (g_envLabel)
        g_envLabel->setText(m_isSimulate ? QStringLiteral("模拟环境") : QStringLiteral("实盘环境"));

    slot_loadUserInfo();
    emit signal_initRiskValue();
    m_netState = 0;
    if (g_dataManager)
        g_dataManager->setServerAddr(m_graphServer, quint16(m_graphPort));
    startPriceNetwork();
    m_online = true;
}
