/*
 * Opens the account windows over the main window: each call builds a new window with the main
 * window as parent and puts it in front. A simulated account gets a message instead of the bank
 * window.
 */
#include "AccountCommands.h"

#include "ClientGlobals.h"
#include "QOrvoClient_ChangePasswordWindow.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_SignupBank.h"

#include <QMessageBox>

namespace AccountCommands {
void openChangePassword()
{
    auto* window = new QOrvoClient_ChangePasswordWindow(g_mainWindow);
    window->showCentered();
    window->raise();
}

void openBankWindow()
{
    if (g_mainWindow->m_isSimulate) {
        QMessageBox::about(g_mainWindow, QStringLiteral("系统错误"), QStringLiteral("模拟帐户不能出入金！"));
        return;
    }
    auto* window = new QOrvoClient_SignupBank(g_mainWindow);
    window->raise();
    window->showCentered();
}
}
