/*
 * Requests only the chart parts at creation, then makes the chart area central before the tool bar
 * goes above its pages.
 */
#include "QOrvoClient_LayoutHelperAnalyse.h"

void QOrvoClient_LayoutHelperAnalyse::createWidgets(QOrvoClient_MainWindow* window)
{
    createStandardWidgets(window, ChartAreaPart | ChartToolBarPart);
}

void QOrvoClient_LayoutHelperAnalyse::arrangeWidgets(QOrvoClient_MainWindow* window)
{
    addQuoteBoardPage(window);
    placeChartToolBar();
}
