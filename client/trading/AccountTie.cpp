#include "AccountTie.h"

#include "ClientGlobals.h"
#include "QOrvoClient_MainWindow.h"
#include "WindowBoxes.h"

#include <QWidget>

AccountTie::AccountTie(QWidget* window, WindowBoxes* boxes) : QObject(window), m_window(window), m_boxes(boxes)
{
    if (!g_mainWindow)
        return;
    m_userId = g_mainWindow->m_userId;
    connect(g_mainWindow, &QOrvoClient_MainWindow::signal_Relogin, this, &AccountTie::leave);
}

bool AccountTie::mayAct() const
{
    if (!g_mainWindow)
        return true;
    return !m_left && m_userId != 0 && g_mainWindow->m_userId == m_userId;
}

void AccountTie::leave()
{
    m_left = true;
    // The boxes answer nothing any more; none of them is left running
    // (they have no event loops of their own) when the window goes.
    if (m_boxes)
        m_boxes->dismissAll();
    m_window->close();
}
