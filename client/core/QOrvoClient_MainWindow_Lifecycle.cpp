// Login lifecycle: logging in, the two links, reconnects and the way back to the login window.
#include "QOrvoClient_MainWindow.h"

#include "ClientGlobals.h"
#include "QOrvoClient_LoginWindow.h"
#include "TEVCLIENT_DataManager.h"

#include <QLabel>

void QOrvoClient_MainWindow::StartLogin(const QString& user, const QString& password, const QString& tradeHost,
                                        int tradePort, const QString& graphHost, int graphPort,
                                        const QString& priceHost, int pricePort)
{
    Q_UNUSED(tradeHost);
    Q_UNUSED(tradePort);
    m_loginName = user;
    m_password = password;
    m_userId = 0;
    m_graphServer = graphHost;
    m_graphPort = graphPort;
    m_priceServer = priceHost;
    m_pricePort = pricePort;
    m_tradeNetLabel->setText(QStringLiteral("正在连接交易网络"));
}

void QOrvoClient_MainWindow::startPriceNetwork()
{
    m_priceNetLabel->setText(QStringLiteral("正在连接报价网络"));
}

void QOrvoClient_MainWindow::slot_startTradeNetwork()
{
    m_online = false;
    m_userId = 0;
    if (g_dataManager)
        g_dataManager->stopGraphServer();
    g_priceMap.clear();
    g_merpMap.clear();
    g_bankRoll = BankRoll();
    m_userInfo.realName.clear();

    emit signal_bankRollChange(g_bankRoll);
    emit signal_Relogin();

    auto* login = new QOrvoClient_LoginWindow(this);
    login->showCentered();
    login->raise();
}

void QOrvoClient_MainWindow::backToLogin(const QString& message)
{
    m_online = false;
    auto* login = new QOrvoClient_LoginWindow(nullptr);
    login->showMessage(message);
    login->showCentered();
    login->raise();
}

void QOrvoClient_MainWindow::slot_ReconnectError() {}

void QOrvoClient_MainWindow::slot_Reconnect() {}

void QOrvoClient_MainWindow::slot_ReconnectTimer(int) {}

void QOrvoClient_MainWindow::slot_NetStateChanged(int) {}
