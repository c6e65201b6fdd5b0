#pragma once

#include "QOrvoClient_LayoutHelper.h"

// The layout in use: the chart area as the central widget with the centre's
// web page as one of its pages.
class QOrvoClient_LayoutHelperWithWebKit : public QOrvoClient_LayoutHelper
{
public:
    QOrvoClient_LayoutHelperWithWebKit() = default;
    ~QOrvoClient_LayoutHelperWithWebKit() = default;

    void createWidgets(QOrvoClient_MainWindow* window) override;
    void arrangeWidgets(QOrvoClient_MainWindow* window) override;
};
