#pragma once

#include "Singleton.h"

#include <QMap>

class QWidget;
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
        kSupplyList = 5,
        kPurchaseList = 6,
        kTradeToolBar = 7,
        kTimeGraphToolbar = 8,
        kQuoteBoard = 10,
        kWebView = 13,
    };

    QOrvoClient_LayoutHelper() = default;
    virtual void createWidgets(QOrvoClient_MainWindow* window);
    virtual void arrangeWidgets(QOrvoClient_MainWindow* window) = 0;

    QWidget* widget(int key) const { return m_widgets.value(key, nullptr); }
    // Files the widget under the key, replacing what was filed there.
    void addWidget(int key, QWidget* widget) { m_widgets.insert(key, widget); }

protected:
    ~QOrvoClient_LayoutHelper() = default;
    QMap<int, QWidget*> m_widgets;
};
