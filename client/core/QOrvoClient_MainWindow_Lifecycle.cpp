// Login lifecycle: logging in, the two links, reconnects and the way back to the login window.
#include "QOrvoClient_MainWindow.h"

#include "AccountSession.h"
#include "AccountWebPage.h"
#include "CentrePages.h"
#include "ClientGlobals.h"
#include "ClientSound.h"
#include "DigestForms.h"
#include "NetworkTraces.h"
#include "PriceRecordParser.h"
#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_LoginWindow.h"
#include "QOrvoClient_PriceInterface.h"
#include "QOrvoClient_TradeInterface.h"
#include "SavedUserFile.h"
#include "TEVCLIENT_DataInterface.h"
#include "TEVCLIENT_DataManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QMessageBox>
#include <QWebFrame>
#include <QWebView>

namespace {
const QString kTradeLinkName = QStringLiteral("交易网络");
const QString kPriceLinkName = QStringLiteral("报价网络");
const QString kGraphLinkName = QStringLiteral("图表网络");
const QString kLinkUp = QStringLiteral("连接成功");
const QString kReconnecting = QStringLiteral("断开..正在重连..");
const QString kReconnectCountdown = QStringLiteral("断开,%1秒后开始重连..");
const QString kReconnectFailed = QStringLiteral("多次网络重连失败");
// Both links send a heartbeat when nothing else went out for this long.
constexpr int kHeartSecs = 10;
}

void QOrvoClient_MainWindow::StartLogin(const QString& user, const QString& password, const QString& tradeHost,
                                        int tradePort, const QString& graphHost, int graphPort,
                                        const QString& priceHost, int pricePort)
{
    m_loginName = user;
    m_password = password;
    m_userId = 0;
    m_graphServer = graphHost;
    m_graphPort = graphPort;
    m_priceServer = priceHost;
    m_pricePort = pricePort;

    // The new link is made while the old one still holds its memory, so the
    // two never share an address; the fence covers links deleted earlier.
    QOrvoClient_TradeInterface* oldLink = m_tradeInterface;
    m_tradeInterface = new QOrvoClient_TradeInterface(this);
    retireLink(oldLink, m_tradeFences);
    m_tradeInterface->setHeartSecs(kHeartSecs);
    // The password never goes to the debug output.
    qDebug() << "QOrvoClient_MainWindow::StartLogin" << tradeHost << tradePort << user << "***";
    m_tradeInterface->startWithLogin(tradeHost, quint16(tradePort), user, password);
    m_tradeNetLabel->setText(QStringLiteral("正在连接交易网络"));
}

void QOrvoClient_MainWindow::adoptChangedPassword(const QString& loginName, const QString& newPassword)
{
    if (loginName.isEmpty() || newPassword.isEmpty())
        return;
    // Another account logged in since keeps its own password; the file
    // still learns the changed one's.
    if (loginName == m_loginName) {
        m_password = newPassword;
        if (m_tradeInterface)
            m_tradeInterface->setLogin(m_loginName, m_password);
    }
    if (!SavedUserFile::replaceRememberedPassword(loginName, newPassword))
        qWarning() << "QOrvoClient_MainWindow::adoptChangedPassword: the saved-user file could not be updated";
}

void QOrvoClient_MainWindow::startPriceNetwork()
{
    // Made before the old link is deleted, for the reason given in StartLogin.
    QOrvoClient_PriceInterface* newLink = new QOrvoClient_PriceInterface(this);
    retireLink(m_priceInterface, m_priceFences);
    m_priceInterface = nullptr;
    qDebug() << "QOrvoClient_MainWindow::startPriceNetwork()" << m_priceServer << m_pricePort;
    m_priceInterface = newLink;
    m_priceInterface->setHeartSecs(kHeartSecs);
    m_priceInterface->setFirstMsg(QByteArray(PriceWire::kSubscription, PriceWire::kSubscriptionSize));
    QHash<QString, QString> names;
    for (const tMerpInfo& merp : qAsConst(g_merpMap))
        names.insert(merp.mpcode, merp.mpname);
    m_priceInterface->setCommodityNames(names);
    m_priceInterface->start(m_priceServer, quint16(m_pricePort));
    m_priceNetLabel->setText(QStringLiteral("正在连接报价网络"));

    // The page is this login's, on a page of its own.
    const QString credential = pageCredential(m_loginName, m_password);
    if (m_webView)
        AccountWebPage::renew(m_webView)->mainFrame()->load(CentrePages::currencyPage(m_loginName, credential));
}

void QOrvoClient_MainWindow::dropLinks()
{
    if (m_tradeInterface) {
        retireLink(m_tradeInterface, m_tradeFences);
        m_tradeInterface = nullptr;
        m_tradeNetLabel->clear();
    }
    if (m_priceInterface) {
        retireLink(m_priceInterface, m_priceFences);
        m_priceInterface = nullptr;
        m_priceNetLabel->clear();
    }
}

void QOrvoClient_MainWindow::retireLink(QObject* link, int& fences)
{
    if (!link)
        return;
    // The destructor waits for the link's thread, so everything the link
    // queued to this window lies ahead of the marker posted now.
    delete link;
    ++fences;
    QMetaObject::invokeMethod(this, [&fences] { --fences; }, Qt::QueuedConnection);
}

void QOrvoClient_MainWindow::slot_startTradeNetwork()
{
    // A window closed before its start-up timer fired is about to be deleted.
    // A login window made now would be its child, and the box that reports a
    // missing server list would run the pending deletion inside the login
    // window's own construction.
    if (!isVisible())
        return;
    leaveAccount();

    auto* login = new QOrvoClient_LoginWindow(this);
    login->showCentered();
    login->raise();
}

void QOrvoClient_MainWindow::leaveAccount()
{
    m_online = false;
    m_userId = 0;
    // The next login names its own; a late answer of this one finds no
    // login of its name to change.
    m_loginName.clear();
    m_password.clear();
    m_session->end();
    // The page was the account's (its address names it), and so are its
    // history, cookies and cached pages: a blank page of nobody's follows.
    if (m_webView)
        AccountWebPage::renew(m_webView);
    // What the other web requests kept of the account: cookies, cached replies.
    NetworkTraces::forgetAll();
    // The graph link belongs to the login: the next accepted one starts it
    // again on the graph server of the server chosen then.
    if (g_dataManager)
        g_dataManager->stopGraphServer();
    m_graphNetLabel->clear();
    m_graphLinkFailed = false;
    g_priceMap.clear();
    g_merpMap.clear();
    m_martMap.clear();
    g_bankRoll = BankRoll();
    // Every quote of the next login reports the lists, and its own lists
    // may come later than its first quotes.
    g_orderList.clear();
    g_positionList.clear();
    g_availableFunds = 0.0;
    m_userInfo = tLoginUserInfo();
    dropLinks();
    showTitle(systemName(), QString());

    emit signal_bankRollChange(g_bankRoll);
    emit signal_Relogin();
}

void QOrvoClient_MainWindow::showTitle(const QString& title, const QString& environment)
{
    setWindowTitle(title);
    // An empty label would fold away; a blank keeps its place.
    if (g_envLabel)
        g_envLabel->setText(environment.isEmpty() ? QStringLiteral(" ") : environment);
    if (g_graphMdiArea)
        g_graphMdiArea->setMainTitle(title);
}

void QOrvoClient_MainWindow::backToLogin(const QString& message)
{
    // Whoever logs in next may be another account: none of this one's
    // figures stay on screen (its funds, risk line, positions and quotes).
    leaveAccount();
    auto* login = new QOrvoClient_LoginWindow(nullptr);
    login->showMessage(message);
    login->showCentered();
    login->raise();
}

bool QOrvoClient_MainWindow::isTradeLink(QObject* link) const
{
    return link && link == static_cast<QObject*>(m_tradeInterface) && m_tradeFences == 0;
}

bool QOrvoClient_MainWindow::isPriceLink(QObject* link) const
{
    return link && link == static_cast<QObject*>(m_priceInterface) && m_priceFences == 0;
}

bool QOrvoClient_MainWindow::isGraphLink(QObject* link) const
{
    // A stopped graph link (back at the login window) reports nothing more.
    return link && g_dataManager && link == static_cast<QObject*>(g_dataManager) && g_dataManager->link()
        && !g_dataManager->link()->isStopRequested();
}

bool QOrvoClient_MainWindow::isCurrentLink(QObject* link) const
{
    return isTradeLink(link) || isPriceLink(link) || isGraphLink(link);
}

void QOrvoClient_MainWindow::setLinkText(QObject* link, const QString& suffix)
{
    // Signals still queued from a link that has since been deleted name no label.
    if (isTradeLink(link))
        m_tradeNetLabel->setText(kTradeLinkName + suffix);
    else if (isPriceLink(link))
        m_priceNetLabel->setText(kPriceLinkName + suffix);
    else if (isGraphLink(link))
        m_graphNetLabel->setText(kGraphLinkName + (m_graphLinkFailed ? kReconnectFailed : suffix));
}

void QOrvoClient_MainWindow::slot_NetStateChanged(int state)
{
    if (!isCurrentLink(sender()))
        return;
    // Charts lose their history link only: trading stays online.
    if (isGraphLink(sender())) {
        m_graphLinkFailed = m_graphLinkFailed && state == 0;
        if (state == 0)
            return;
    }
    if (state == 0) {
        ClientSound::play(QString::fromLatin1(ClientSound::kDisconnect));
        m_netState = 2;
        m_online = false;
        return;
    }
    setLinkText(sender(), kLinkUp);
}

void QOrvoClient_MainWindow::slot_Reconnect()
{
    setLinkText(sender(), kReconnecting);
}

void QOrvoClient_MainWindow::slot_ReconnectTimer(int seconds)
{
    setLinkText(sender(), kReconnectCountdown.arg(seconds));
}

void QOrvoClient_MainWindow::slot_ReconnectError()
{
    if (!isCurrentLink(sender()))
        return;
    // The graph link keeps trying at its longest wait and its label says it
    // failed until it is up again; trading goes on.
    if (isGraphLink(sender())) {
        m_graphLinkFailed = true;
        setLinkText(sender(), kReconnectFailed);
        return;
    }
    QMessageBox::about(this, QStringLiteral("网络故障"), QStringLiteral("多次网络重连失败,检查网络并重新打开程序"));
    QCoreApplication::quit();
}
