#pragma once

#include "QOrvoClient_LayoutHelper.h"

// Only the new-layout quote view (key 12), as the central widget.
class QOrvoClient_LayoutHelperNewLayout : public QOrvoClient_LayoutHelper
{
public:
    QOrvoClient_LayoutHelperNewLayout() = default;
    ~QOrvoClient_LayoutHelperNewLayout() = default;

    void createWidgets(QOrvoClient_MainWindow* window) override;
    void arrangeWidgets(QOrvoClient_MainWindow* window) override;
};
