#include "QOrvoClient_LayoutHelperNormal.h"

void QOrvoClient_LayoutHelperNormal::arrangeWidgets(QOrvoClient_MainWindow* window)
{
    // Movable but not closable: the trade tool bar hides and shows it.
    dockUserInfoAtBottom(window, kUserInfoFeatures, 230);
    addQuoteBoardPage(window);
    if (QWidget* orderBook = widget(kOrderBook))
        orderBook->setFixedWidth(250);
    placeToolBars(window);
}
