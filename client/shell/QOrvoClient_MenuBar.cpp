/*
 * Sets up the login entry and three further actions, each tied to a slot. Window entries go
 * through a signal mapper, which turns a triggered action into the sub-window to activate. The
 * main window and chart area are reached through globals, and the connections to them are made
 * only if they exist when the bar is constructed.
 */
#include "QOrvoClient_MenuBar.h"

#include "ClientGlobals.h"
#include "OrvoBrowse.h"
#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_PriceGraphWindow.h"

#include <QMdiSubWindow>
#include <QMenu>
#include <QSignalMapper>

QOrvoClient_MenuBar::QOrvoClient_MenuBar(QWidget* parent)
    : QMenuBar(parent)
{
    m_loginAction = new QAction(tr("登录"), this);
    m_loginAction->setObjectName(QStringLiteral("m_loginAction"));
    // The main window keeps this slot private, so it is reached by name.
    if (g_mainWindow)
        connect(m_loginAction, SIGNAL(triggered()), g_mainWindow, SLOT(slot_startTradeNetwork()));
    m_fileMenu = addMenu(tr("文件(&F)"));
    m_fileMenu->addAction(m_loginAction);

    // Built but placed on no menu.
    m_infoAction = new QAction(tr("资讯(&N)"), this);
    connect(m_infoAction, &QAction::triggered, this, &QOrvoClient_MenuBar::slot_info);
    m_briefingAction = new QAction(tr("结算单(&M)"), this);
    connect(m_briefingAction, &QAction::triggered, this, &QOrvoClient_MenuBar::slot_briefing);
    m_holdInfoAction = new QAction(tr("订货明细(&L)"), this);
    connect(m_holdInfoAction, &QAction::triggered, this, &QOrvoClient_MenuBar::slot_holdInfo);

    // Connected once, here: a chart area created later would not receive the mapper's signal.
    m_windowMapper = new QSignalMapper(this);
    if (g_graphMdiArea)
        connect(m_windowMapper, &QSignalMapper::mappedWidget, g_graphMdiArea,
                &QOrvoClient_GraphMdiArea::slot_setActiveSubWindowSlot);
}

void QOrvoClient_MenuBar::slot_updateWindowMenu()
{
    if (!m_windowMenu || !g_graphMdiArea)
        return;
    // Clearing deletes the actions the menu owns, and their mappings go with them.
    m_windowMenu->clear();
    const QList<QMdiSubWindow*> windows = g_graphMdiArea->subWindowList();
    for (int i = 0; i < windows.size(); ++i) {
        auto* graph = qobject_cast<QOrvoClient_PriceGraphWindow*>(windows.at(i)->widget());
        if (!graph)
            continue;
        // The number is the position among all sub-windows, so skipped pages leave gaps: a graph
        // at index 2 is labelled 3 even if index 1 is no graph. Code and period are filled in by
        // one call, so a percent sign in the code is not taken for a placeholder.
        QAction* action = m_windowMenu->addAction(
            tr("&%1.%2,%3").arg(i + 1).arg(graph->m_merpCode, graph->m_timeType));
        action->setCheckable(true);
        action->setChecked(graph == g_graphMdiArea->currentWidget());
        connect(action, &QAction::triggered, m_windowMapper, qOverload<>(&QSignalMapper::map));
        // The mapping holds the sub-window, not the graph inside it, because that is what the
        // activating slot is given.
        m_windowMapper->setMapping(action, windows.at(i));
    }
}

void QOrvoClient_MenuBar::slot_info()
{
    if (!g_graphMdiArea)
        return;
    // The name must match the one used when the web page was added; in a layout without that page
    // nothing happens.
    if (QMdiSubWindow* window = g_graphMdiArea->findSubWindow(QStringLiteral("webkit")))
        g_graphMdiArea->slot_setActiveSubWindowSlot(window);
}

void QOrvoClient_MenuBar::slot_briefing()
{
    OrvoBrowse::start(AccountSession::ticket(), QStringLiteral("/结算单"), QString());
}

void QOrvoClient_MenuBar::slot_holdInfo()
{
    OrvoBrowse::start(AccountSession::ticket(), QStringLiteral("/订货明细"), QString());
}
