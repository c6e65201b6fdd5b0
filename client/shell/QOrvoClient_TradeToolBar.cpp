/*
 * Builds a row of account buttons from a table and routes a click by the command number stored on
 * its action. The click enters slot_triggered, which checks the sender, the main window and the
 * account state, then passes to runCommand. That looks for the number among the history pages
 * first and falls back to a switch for the commands that act inside the client. runCommand reads
 * members of g_mainWindow, so it relies on the check made in slot_triggered.
 */
#include "QOrvoClient_TradeToolBar.h"

#include "AccountCommands.h"
#include "AccountState.h"
#include "CentrePages.h"
#include "ClientGlobals.h"
#include "DigestForms.h"
#include "OrvoBrowse.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_SysMessage.h"

#include <QAction>
#include <QDebug>

namespace {
// The account state in which the tool bar ignores every command.

struct Row
{
    const char* icon;
    const char* text;
    int command;
};

// Buttons appear in table order. The command numbers have gaps (6, 8 and 11 are absent), so a
// number is not an index into this table. A new row needs its number in kHistoryPages or in the
// switch of runCommand, otherwise its click does nothing.
const Row kRows[] = {
    {":/new/prefix1/affiche.png", "系统公告", 0},
    {":/new/prefix1/listingLog.png", "委托历史", 1},
    {":/new/prefix1/pic_04.png", "撤单历史", 2},
    {":/new/prefix1/turnoverLog.png", "成交历史", 3},
    {":/new/prefix1/e_commercePayment.png", "出入金", 4},
    {":/new/prefix1/accrual.png", "利息收取", 5},
    {":/new/prefix1/outOrInCashLog.png", "申请出入金", 7},
    {":/new/prefix1/pic_10.png", "交收历史", 9},
    {":/new/prefix1/changePassword.png", "修改密码", 10},
    {":/new/prefix1/pic_08.png", "用户账户信息", 12},
    {":/new/prefix1/coin_history.png", "纪念币历史", 13},
};

// A history page: its path on the web server, query items before the
// user's, and the browser window's title.
struct HistoryPage
{
    int command;
    const char* page;
    const char* leadingKey;  // null: none
    const char* leadingValue;
    // Starts with a one-byte slash, which the log line in runCommand skips with title + 1.
    const char* title;
};

const HistoryPage kHistoryPages[] = {
    {1, "Winform/hdorderlist.aspx", nullptr, nullptr, "/委托历史"},
    {2, "Winform/CanelHDOrderList.aspx", nullptr, nullptr, "/撤单历史"},
    {3, "Winform/horderlist.aspx", "adverse", "2", "/成交历史"},
    {4, "WinForm/HFundFlow.aspx", nullptr, nullptr, "/出入金"},
    {5, "Winform/InterestList.aspx", nullptr, nullptr, "/仓息收取"},
    {9, "WinForm/HDeliveryList.aspx", nullptr, nullptr, "/交收历史"},
    {13, "WinForm/HCurrencyList.aspx", nullptr, nullptr, "/纪念币历史"},
};

constexpr int kAnnouncements = 0;
constexpr int kDealsPage = 3;
constexpr int kBankWindow = 7;
constexpr int kChangePassword = 10;
constexpr int kUserInfo = 12;

// The first widget decides for the whole list, so a mixed state is evened out: if the first is
// hidden and the second visible, both end up visible. An empty list or a destroyed first widget
// leaves everything as it is.
void toggleUserInfo(const QList<QPointer<QWidget>>& widgets)
{
    if (widgets.isEmpty() || !widgets.first())
        return;
    const bool show = widgets.first()->isHidden();
    for (const QPointer<QWidget>& widget : widgets) {
        if (widget)
            widget->setVisible(show);
    }
}
}

QOrvoClient_TradeToolBar::QOrvoClient_TradeToolBar(QWidget* parent)
    : QToolBar(parent)
{
    setWindowTitle(QStringLiteral("图形工具栏"));
    setIconSize(QSize(90, 35));
    createActions();
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void QOrvoClient_TradeToolBar::createActions()
{
    for (const Row& row : kRows) {
        const QString text = QString::fromUtf8(row.text);
        auto* action = new QAction(QIcon(QString::fromLatin1(row.icon)), text, this);
        action->setStatusTip(text);
        action->setToolTip(text);
        connect(action, &QAction::triggered, this, &QOrvoClient_TradeToolBar::slot_triggered);
        action->setData(row.command);
        addAction(action);
    }
}

void QOrvoClient_TradeToolBar::slot_triggered()
{
    auto* action = qobject_cast<QAction*>(sender());
    // sender() is null when the slot is called directly rather than by a signal, hence the test on
    // action before its data is read.
    if (action && g_mainWindow && !AccountState::refusesTrading())
        runCommand(action->data().toInt());
}

void QOrvoClient_TradeToolBar::runCommand(int command)
{
    for (const HistoryPage& history : kHistoryPages) {
        if (history.command != command)
            continue;
        CentrePages::QueryItems leading;
        // Only the deals row has a key, so command 3 passes the pair adverse and 2, and the other
        // pages pass an empty list.
        if (history.leadingKey)
            leading << qMakePair(QString::fromLatin1(history.leadingKey), QString::fromLatin1(history.leadingValue));
        const QUrl page = CentrePages::historyPage(
            g_mainWindow->m_isSimulate, QString::fromLatin1(history.page), leading, g_mainWindow->m_loginName,
            pageCredential(g_mainWindow->m_loginName, g_mainWindow->m_password));
        // The deals page is logged, without the user's credential.
        if (command == kDealsPage)
            qDebug() << "QOrvoClient_TradeToolBar" << QString::fromUtf8(history.title + 1)
                 << CentrePages::withoutCredential(page);
        // toEncoded gives percent-encoded ASCII, so the Latin-1 conversion loses nothing.
        OrvoBrowse::start(AccountSession::ticket(), QString::fromUtf8(history.title),
                          QLatin1Char('/') + QString::fromLatin1(page.toEncoded()));
        return;
    }
    switch (command) {
    case kAnnouncements:
        slot_systemAffiche();
        break;
    case kBankWindow:
        AccountCommands::openBankWindow();
        break;
    case kChangePassword:
        AccountCommands::openChangePassword();
        break;
    case kUserInfo:
        toggleUserInfo(g_mainWindow->m_userInfoWidgets);
        break;
    default:
        break;
    }
}

void QOrvoClient_TradeToolBar::slot_systemAffiche()
{
    auto* notices = new QOrvoClient_SysMessage(false, g_mainWindow);
    notices->raise();
    notices->showCentered();
}
