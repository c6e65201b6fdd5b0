#include "QOrvoClient_LayoutHelperWithWebKit.h"

#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_MainWindow.h"

#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QWebView>

void QOrvoClient_LayoutHelperWithWebKit::createWidgets(QOrvoClient_MainWindow* window)
{
    QOrvoClient_LayoutHelper::createWidgets(window);
    auto* webView = new QWebView(window);
    webView->setProperty("mpcode", QStringLiteral("webkit"));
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
    area->addPage(widget(kQuoteBoard), QStringLiteral("lastprice"), QStringLiteral("商品信息"));
    if (QWidget* orderBook = widget(kOrderBook))
        orderBook->setFixedWidth(250);
    area->addPage(widget(kWebView), QStringLiteral("webkit"), QStringLiteral("首页"));
    // The quote board is the page shown first.
    if (auto* boardPage = qobject_cast<QMdiSubWindow*>(widget(kQuoteBoard)->parentWidget())) {
        area->mdiArea()->setActiveSubWindow(boardPage);
        area->tabBar()->setCurrentIndex(0);
    }
}
