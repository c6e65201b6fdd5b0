#pragma once

#include "QOrvoClient_LayoutHelper.h"

// The standard layout with a further dock on the right (key 11); the user
// information dock and the order book keep the sizes they ask for.
class QOrvoClient_LayoutHelperWithNumW : public QOrvoClient_LayoutHelper
{
public:
    QOrvoClient_LayoutHelperWithNumW() = default;
    ~QOrvoClient_LayoutHelperWithNumW() = default;

    void arrangeWidgets(QOrvoClient_MainWindow* window) override;
};
