/*
 * Extends the normal layout in both phases: creation registers a web view under its key, and
 * arranging adds it to the chart area after the quote board page, then brings the quote board back
 * to the front.
 */
#include "QOrvoClient_LayoutHelperWithWebKit.h"

#include "AccountWebPage.h"
#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_MainWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QWebView>

void QOrvoClient_LayoutHelperWithWebKit::createWidgets(QOrvoClient_MainWindow* window)
{
    QOrvoClient_LayoutHelperNormal::createWidgets(window);
    auto* webView = new QWebView(window);
    AccountWebPage::renew(webView);
    window->m_webView = webView;
    m_widgets.insert(kWebView, webView);
}

void QOrvoClient_LayoutHelperWithWebKit::arrangeWidgets(QOrvoClient_MainWindow* window)
{
    QOrvoClient_LayoutHelperNormal::arrangeWidgets(window);
    QOrvoClient_GraphMdiArea* area = chartArea();
    if (!area)
        return;
    area->addWidgetWindow(widget(kWebView), Qt::WindowTitleHint, QStringLiteral("webkit"), QStringLiteral("纪念币"),
                          false);
    // The quote board is the page shown first.
    if (QMdiSubWindow* boardPage = area->findSubWindow(QStringLiteral("lastprice"))) {
        // The page is found by the name addQuoteBoardPage gave it. The tab index is set as well, 0
        // being the first page added.
        area->mdiArea()->setActiveSubWindow(boardPage);
        area->tabWidget()->setCurrentIndex(0);
    }
}
