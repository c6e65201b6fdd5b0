/*
 * Lines three docks up along the bottom, makes the chart area central and puts the two lists on
 * the right. A dock that does not exist is skipped.
 */
#include "QOrvoClient_LayoutHelperBRNQS.h"

#include "QOrvoClient_MainWindow.h"

void QOrvoClient_LayoutHelperBRNQS::arrangeWidgets(QOrvoClient_MainWindow* window)
{
    QDockWidget* userInfo = dock(kUserInfoDock);
    if (userInfo) {
        userInfo->setFeatures(kUserInfoFeatures);
        userInfo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    }
    QDockWidget* lowerLeft = dock(kLowerLeftDock);
    QDockWidget* lowerRight = dock(kLowerRightDock);
    // The order here is the order along the bottom, left to right.
    for (QDockWidget* bottom : {lowerLeft, userInfo, lowerRight}) {
        if (!bottom)
            continue;
        // Only the outer docks get a fixed width, so the middle one takes up changes in window
        // width.
        if (bottom != userInfo)
            bottom->setFixedWidth(kSideDockWidth);
        window->addDockWidget(Qt::BottomDockWidgetArea, bottom);
    }

    addQuoteBoardPage(window);

    dockListsRight(window);
    if (QDockWidget* purchase = dock(kPurchaseList))
        purchase->setMinimumHeight(230);

    placeToolBars(window);
}
