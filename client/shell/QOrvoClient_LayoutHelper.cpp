#include "QOrvoClient_LayoutHelper.h"

#include "ClientGlobals.h"
#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_MerpLastPriceDockWidget.h"
#include "QOrvoClient_TimeGraphToolbar.h"
#include "QOrvoClient_TradeToolBar.h"
#include "QOrvoClient_UserInfoDockWidget.h"

void QOrvoClient_LayoutHelper::createWidgets(QOrvoClient_MainWindow* window)
{
    createStandardWidgets(window, AllParts);
}

void QOrvoClient_LayoutHelper::createStandardWidgets(QOrvoClient_MainWindow* window, int parts)
{
    if (parts & UserInfoPart) {
        // The user information dock is one of the docks the trade tool bar shows and hides.
        auto* userInfo = new QOrvoClient_UserInfoDockWidget(window);
        m_widgets.insert(kUserInfoDock, userInfo);
        window->m_userInfoWidgets.append(userInfo);
    }

    using Dock = QOrvoClient_MerpLastPriceDockWidget;
    if (parts & ChartAreaPart) {
        auto* area = new QOrvoClient_GraphMdiArea(window);
        // The quote board, a page of the chart area, answers every dock that
        // asks for the current commodity.
        auto* board = new Dock(Dock::QuoteBoard, area);
        QObject::connect(board, &Dock::signal_GetCurMpCode, board, &Dock::slot_GetCurMpCode);
        m_widgets.insert(kQuoteBoard, board);
        g_graphMdiArea = area;
        m_widgets.insert(kGraphMdiArea, area);
        QObject::connect(board, &Dock::signal_showGraphWindow, area, &QOrvoClient_GraphMdiArea::slot_newGraphWindow);
    }

    if (parts & OrderBookPart) {
        auto* orderBook = new Dock(Dock::OrderBook, window);
        window->addDockWidget(Qt::RightDockWidgetArea, orderBook);
        // The order book shows the quote board's current commodity.
        if (QWidget* board = widget(kQuoteBoard))
            QObject::connect(orderBook, &Dock::signal_GetCurMpCode, static_cast<Dock*>(board),
                             &Dock::slot_GetCurMpCode);
        m_widgets.insert(kOrderBook, orderBook);
    }

    if (parts & TradeToolBarPart)
        m_widgets.insert(kTradeToolBar, new QOrvoClient_TradeToolBar(window));

    if (parts & ChartToolBarPart) {
        // The chart tool bar follows the chart area, which must exist first.
        auto* chartBar = new QOrvoClient_TimeGraphToolbar(window);
        window->m_timeGraphToolbar = chartBar;
        m_widgets.insert(kTimeGraphToolbar, chartBar);
    }
}
