#pragma once

#include "QOrvoClient_LayoutHelperNormal.h"

// The layout in use: the standard layout with the centre's web page as the
// chart area's second page.
class QOrvoClient_LayoutHelperWithWebKit : public QOrvoClient_LayoutHelperNormal
{
public:
    QOrvoClient_LayoutHelperWithWebKit() = default;
    ~QOrvoClient_LayoutHelperWithWebKit() = default;

    void createWidgets(QOrvoClient_MainWindow* window) override;
    void arrangeWidgets(QOrvoClient_MainWindow* window) override;
};
