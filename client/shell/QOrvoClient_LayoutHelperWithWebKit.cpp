#include "QOrvoClient_LayoutHelperWithWebKit.h"

#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_MainWindow.h"

#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebView>

void QOrvoClient_LayoutHelperWithWebKit::createWidgets(QOrvoClient_MainWindow* window)
{
    QOrvoClient_LayoutHelper::createWidgets(window);
    auto* webView = new QWebView(window);
    window->m_webView = webView;
    m_widgets.insert(kWebView, webView);
}

void QOrvoClient_LayoutHelperWithWebKit::arrangeWidgets(QOrvoClient_MainWindow* window)
{
    // The user information dock along the bottom, movable but not closable.
    if (auto* userInfo = qobject_cast<QDockWidget*>(widget(kUserInfoDock))) {
        userInfo->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                              QDockWidget::DockWidgetVerticalTitleBar);
        window->addDockWidget(Qt::BottomDockWidgetArea, userInfo);
        userInfo->showMaximized();
        userInfo->setFixedHeight(230);
    }

    auto* area = static_cast<QOrvoClient_GraphMdiArea*>(widget(kGraphMdiArea));
    window->setCentralWidget(area);
    // The quote board is maximised once the area has its size.
    area->addWidgetWindow(widget(kQuoteBoard), Qt::WindowTitleHint, QStringLiteral("lastprice"),
                          QStringLiteral("商品信息"), true);
    if (QWidget* orderBook = widget(kOrderBook))
        orderBook->setFixedWidth(250);
    if (auto* tradeBar = qobject_cast<QToolBar*>(widget(kTradeToolBar))) {
        window->addToolBar(tradeBar);
        window->addToolBarBreak(Qt::TopToolBarArea);
    }
    area->addWidgetWindow(widget(kWebView), Qt::WindowTitleHint, QStringLiteral("webkit"), QStringLiteral("纪念币"),
                          false);
    // The quote board is the page shown first.
    if (QMdiSubWindow* boardPage = area->findSubWindow(QStringLiteral("lastprice"))) {
        area->mdiArea()->setActiveSubWindow(boardPage);
        area->tabWidget()->setCurrentIndex(0);
    }
    // The chart tool bar above the pages and their tab strip.
    if (auto* chartBar = qobject_cast<QToolBar*>(widget(kTimeGraphToolbar))) {
        if (auto* column = qobject_cast<QVBoxLayout*>(area->layout()))
            column->insertWidget(0, chartBar, 0);
    }
}
