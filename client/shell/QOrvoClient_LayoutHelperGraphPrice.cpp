/*
 * Wraps two widgets in one page for the chart area, then places the remaining docks around it and
 * the tool bars last.
 */
#include "QOrvoClient_LayoutHelperGraphPrice.h"

#include "QOrvoClient_MainWindow.h"

#include <QVBoxLayout>

void QOrvoClient_LayoutHelperGraphPrice::arrangeWidgets(QOrvoClient_MainWindow* window)
{
    dockUserInfoAtBottom(window, kUserInfoFeatures, 230);

    // The page: key 9 above the quote board.
    auto* page = new QWidget(window);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(1, 1, 1, 1);
    // Adding a part to the layout also makes the page its parent; the key order is top to bottom.
    for (int key : {kBoardTopDock, kQuoteBoard}) {
        if (QWidget* part = widget(key))
            column->addWidget(part);
    }
    // The explicit page keeps the bare quote board from being used.
    addQuoteBoardPage(window, page);

    if (QDockWidget* orderBook = dock(kOrderBook)) {
        orderBook->setFixedWidth(250);
        window->addDockWidget(Qt::BottomDockWidgetArea, orderBook, Qt::Horizontal);
    }
    if (QDockWidget* right = dock(kSecondRightDock))
        window->addDockWidget(Qt::RightDockWidgetArea, right);

    placeToolBars(window);
}
