#include "QOrvoClient_MenuBar.h"

#include "ClientGlobals.h"
#include "QOrvoClient_MainWindow.h"

#include <QMenu>

QOrvoClient_MenuBar::QOrvoClient_MenuBar(QWidget* parent)
    : QMenuBar(parent)
{
    QMenu* systemMenu = addMenu(QStringLiteral("系统"));
    m_loginAction = systemMenu->addAction(QStringLiteral("登录"));
    m_loginAction->setObjectName(QStringLiteral("m_loginAction"));
    if (g_mainWindow)
        connect(m_loginAction, SIGNAL(triggered()), g_mainWindow, SLOT(slot_startTradeNetwork()));
}
