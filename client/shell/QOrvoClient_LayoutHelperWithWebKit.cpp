#include "QOrvoClient_LayoutHelperWithWebKit.h"

#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_MainWindow.h"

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
    area->addPage(widget(kWebView), QStringLiteral("webkit"), QStringLiteral("首页"));
}
