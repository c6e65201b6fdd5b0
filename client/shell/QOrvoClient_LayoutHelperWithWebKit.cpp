#include "QOrvoClient_LayoutHelperWithWebKit.h"

#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_MainWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QToolBar>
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
    auto* area = static_cast<QOrvoClient_GraphMdiArea*>(widget(kGraphMdiArea));
    window->setCentralWidget(area);
    area->addPage(widget(kQuoteBoard), QStringLiteral("lastprice"), QStringLiteral("商品信息"));
    if (QWidget* orderBook = widget(kOrderBook))
        orderBook->setFixedWidth(250);
    area->addPage(widget(kWebView), QStringLiteral("webkit"), QStringLiteral("纪念币"));
    if (auto* tradeBar = qobject_cast<QToolBar*>(widget(kTradeToolBar))) {
        window->addToolBar(tradeBar);
        window->addToolBarBreak(Qt::TopToolBarArea);
    }
    // The quote board is the page shown first.
    if (auto* boardPage = qobject_cast<QMdiSubWindow*>(widget(kQuoteBoard)->parentWidget())) {
        area->mdiArea()->setActiveSubWindow(boardPage);
        area->tabBar()->setCurrentIndex(0);
    }
}
