/*
 * Masks the order book out of the parts to create; height 0 leaves the bottom dock without a fixed
 * height.
 */
#include "QOrvoClient_LayoutHelperSamvoUi.h"

void QOrvoClient_LayoutHelperSamvoUi::createWidgets(QOrvoClient_MainWindow* window)
{
    createStandardWidgets(window, AllParts & ~OrderBookPart);
}

void QOrvoClient_LayoutHelperSamvoUi::arrangeWidgets(QOrvoClient_MainWindow* window)
{
    dockUserInfoAtBottom(window, kUserInfoFeatures | QDockWidget::DockWidgetClosable, 0);
    addQuoteBoardPage(window);
    placeToolBars(window);
}
