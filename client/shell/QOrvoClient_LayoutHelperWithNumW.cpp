/*
 * Follows the standard steps, adding the right dock if it exists; height 0 leaves the bottom
 * dock's height unfixed.
 */
#include "QOrvoClient_LayoutHelperWithNumW.h"

#include "QOrvoClient_MainWindow.h"

void QOrvoClient_LayoutHelperWithNumW::arrangeWidgets(QOrvoClient_MainWindow* window)
{
    dockUserInfoAtBottom(window, kUserInfoFeatures, 0);
    addQuoteBoardPage(window);
    if (QDockWidget* right = dock(kRightDock))
        window->addDockWidget(Qt::RightDockWidgetArea, right);
    placeToolBars(window);
}
