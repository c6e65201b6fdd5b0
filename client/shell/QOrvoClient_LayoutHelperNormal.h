#pragma once

#include "QOrvoClient_LayoutHelper.h"

// The standard layout: the user information dock along the bottom, the chart
// area as the central widget with the quote board as its first page, the
// order book on the right, the trade tool bar on top and the chart tool bar
// above the chart area's pages.
class QOrvoClient_LayoutHelperNormal : public QOrvoClient_LayoutHelper
{
public:
    QOrvoClient_LayoutHelperNormal() = default;
    ~QOrvoClient_LayoutHelperNormal() = default;

    void arrangeWidgets(QOrvoClient_MainWindow* window) override;
};
