#pragma once

#include "QOrvoClient_LayoutHelper.h"

// Only the chart area with the quote board page and the chart tool bar.
class QOrvoClient_LayoutHelperAnalyse : public QOrvoClient_LayoutHelper
{
public:
    QOrvoClient_LayoutHelperAnalyse() = default;
    ~QOrvoClient_LayoutHelperAnalyse() = default;

    void createWidgets(QOrvoClient_MainWindow* window) override;
    void arrangeWidgets(QOrvoClient_MainWindow* window) override;
};
