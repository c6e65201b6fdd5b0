/*
 * Builds on the standard steps, then fills the right area in two passes: first the lists, then the
 * lower pair. Each pair is split side by side only when both docks exist, since a split needs a
 * first dock that is already placed.
 */
#include "QOrvoClient_LayoutHelperPelora.h"

#include "QOrvoClient_MainWindow.h"

void QOrvoClient_LayoutHelperPelora::makeSideDock(QDockWidget* dock)
{
    dock->setMinimumWidth(kSideDockWidth);
    // This replaces the whole feature set, so the dock can no longer be closed, moved or floated.
    dock->setFeatures(QDockWidget::DockWidgetVerticalTitleBar);
}

void QOrvoClient_LayoutHelperPelora::dockListsRight(QOrvoClient_MainWindow* window)
{
    for (int key : {kSupplyList, kPurchaseList}) {
        if (QDockWidget* list = dock(key)) {
            makeSideDock(list);
            window->addDockWidget(Qt::RightDockWidgetArea, list, Qt::Vertical);
        }
    }
}

void QOrvoClient_LayoutHelperPelora::arrangeWidgets(QOrvoClient_MainWindow* window)
{
    dockUserInfoAtBottom(window, kUserInfoFeatures, 230);
    addQuoteBoardPage(window);

    dockListsRight(window);
    QDockWidget* supply = dock(kSupplyList);
    QDockWidget* purchase = dock(kPurchaseList);
    // dockListsRight has stacked the two; the split moves the purchase list to the right of the
    // supply list.
    if (supply && purchase)
        window->splitDockWidget(supply, purchase, Qt::Horizontal);

    QDockWidget* lowerLeft = dock(kLowerLeftDock);
    QDockWidget* lowerRight = dock(kLowerRightDock);
    for (QDockWidget* side : {lowerLeft, lowerRight}) {
        if (!side)
            continue;
        makeSideDock(side);
        side->setFixedHeight(110);
        window->addDockWidget(Qt::RightDockWidgetArea, side);
    }
    if (lowerLeft && lowerRight)
        window->splitDockWidget(lowerLeft, lowerRight, Qt::Horizontal);
    if (lowerLeft)
        lowerLeft->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

    placeToolBars(window);
}
