#pragma once

#include "Singleton.h"

#include <QDockWidget>
#include <QMap>

class QUrl;
class QWidget;
class QOrvoClient_GraphMdiArea;
class QOrvoClient_MainWindow;

// A layout strategy of the main window: creates the standing widgets and then
// arranges them; keeps every widget it created under a small integer key.
class QOrvoClient_LayoutHelper : public Singleton<QOrvoClient_LayoutHelper>
{
public:
    enum WidgetKey {
        kGraphMdiArea = 0,
        kUserInfoDock = 1,
        kOrderBook = 2,
        kLowerLeftDock = 3,
        kLowerRightDock = 4,
        kSupplyList = 5,
        kPurchaseList = 6,
        kTradeToolBar = 7,
        kTimeGraphToolbar = 8,
        kBoardTopDock = 9,
        kQuoteBoard = 10,
        kRightDock = 11,
        kNewLayout = 12,
        kWebView = 13,
        kSecondRightDock = 14,
    };

    QOrvoClient_LayoutHelper() = default;
    virtual void createWidgets(QOrvoClient_MainWindow* window);
    virtual void arrangeWidgets(QOrvoClient_MainWindow* window) = 0;

    QWidget* widget(int key) const { return m_widgets.value(key, nullptr); }
    // Files the widget under the key, replacing what was filed there.
    void addWidget(int key, QWidget* widget) { m_widgets.insert(key, widget); }
    // Opens a web address in the desktop's browser as the chart area does,
    // for the login now.
    static void openUrl(const QUrl& url);

protected:
    virtual ~QOrvoClient_LayoutHelper() = default;

    // The parts of the standard create step; a strategy creates a subset.
    enum CreatePart {
        UserInfoPart = 0x1,       // key 1
        ChartAreaPart = 0x2,      // keys 0 and 10
        OrderBookPart = 0x4,      // key 2
        TradeToolBarPart = 0x8,   // key 7
        ChartToolBarPart = 0x10,  // key 8
        AllParts = UserInfoPart | ChartAreaPart | OrderBookPart | TradeToolBarPart | ChartToolBarPart,
    };
    void createStandardWidgets(QOrvoClient_MainWindow* window, int parts);

    // Pieces of the arrange steps that several strategies share; each skips
    // a key nothing was filed under.
    static constexpr QDockWidget::DockWidgetFeatures kUserInfoFeatures =
        QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetVerticalTitleBar;
    QDockWidget* dock(int key) const { return qobject_cast<QDockWidget*>(widget(key)); }
    QOrvoClient_GraphMdiArea* chartArea() const;
    // The user information dock along the bottom, shown; fixed to `height`
    // pixels when it is above 0.
    void dockUserInfoAtBottom(QOrvoClient_MainWindow* window, QDockWidget::DockWidgetFeatures features,
                              int height);
    // `page` (the quote board unless given) as the chart area's first page,
    // maximised once the area has its size; the area becomes the central widget.
    void addQuoteBoardPage(QOrvoClient_MainWindow* window, QWidget* page = nullptr);
    // The trade tool bar along the top on a row of its own.
    void placeTradeToolBar(QOrvoClient_MainWindow* window);
    // The chart tool bar above the chart area's pages.
    void placeChartToolBar();
    void placeToolBars(QOrvoClient_MainWindow* window)
    {
        placeTradeToolBar(window);
        placeChartToolBar();
    }

    QMap<int, QWidget*> m_widgets;
};
