// The pieces of the arrange steps that the layout strategies share.
#include "QOrvoClient_LayoutHelper.h"

#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_MainWindow.h"

#include <QBoxLayout>
#include <QToolBar>

void QOrvoClient_LayoutHelper::openUrl(const QUrl& url)
{
    QOrvoClient_GraphMdiArea::openWebAddress(AccountSession::ticket(), url);
}

QOrvoClient_GraphMdiArea* QOrvoClient_LayoutHelper::chartArea() const
{
    // Null when the key holds no widget or one of another type, so callers test the result.
    return qobject_cast<QOrvoClient_GraphMdiArea*>(widget(kGraphMdiArea));
}

void QOrvoClient_LayoutHelper::dockUserInfoAtBottom(QOrvoClient_MainWindow* window,
                                                    QDockWidget::DockWidgetFeatures features, int height)
{
    QDockWidget* userInfo = dock(kUserInfoDock);
    if (!userInfo)
        return;
    userInfo->setFeatures(features);
    window->addDockWidget(Qt::BottomDockWidgetArea, userInfo);
    userInfo->showMaximized();
    // A height of 230 pins the dock to 230 pixels; 0 skips the call and leaves it resizable.
    if (height > 0)
        userInfo->setFixedHeight(height);
}

void QOrvoClient_LayoutHelper::addQuoteBoardPage(QOrvoClient_MainWindow* window, QWidget* page)
{
    QOrvoClient_GraphMdiArea* area = chartArea();
    if (!area)
        return;
    // A page given by the caller wins over the quote board. With neither, the chart area still
    // becomes central, just without this page.
    if (!page)
        page = widget(kQuoteBoard);
    if (page)
        area->addWidgetWindow(page, Qt::WindowTitleHint, QStringLiteral("lastprice"), QStringLiteral("商品信息"),
                              true);
    // The window takes ownership of the area here.
    window->setCentralWidget(area);
    area->showMaximized();
}

void QOrvoClient_LayoutHelper::placeTradeToolBar(QOrvoClient_MainWindow* window)
{
    if (auto* tradeBar = qobject_cast<QToolBar*>(widget(kTradeToolBar))) {
        window->addToolBar(tradeBar);
        // The break starts a new row, so a tool bar added to the top later lands below this one.
        window->addToolBarBreak(Qt::TopToolBarArea);
    }
}

void QOrvoClient_LayoutHelper::placeChartToolBar()
{
    auto* chartBar = qobject_cast<QToolBar*>(widget(kTimeGraphToolbar));
    QOrvoClient_GraphMdiArea* area = chartArea();
    if (chartBar && area) {
        // Index 0 puts the bar above what the column already holds, and stretch 0 leaves spare
        // height to the rest. With a layout that is not a box, the bar is not moved.
        if (auto* column = qobject_cast<QBoxLayout*>(area->layout()))
            column->insertWidget(0, chartBar, 0);
    }
}
