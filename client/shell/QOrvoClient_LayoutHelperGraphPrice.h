#pragma once

#include "QOrvoClient_LayoutHelper.h"

// The quote board page topped by key 9, the order book along the bottom and
// key 14 on the right.
class QOrvoClient_LayoutHelperGraphPrice : public QOrvoClient_LayoutHelper
{
public:
    QOrvoClient_LayoutHelperGraphPrice() = default;
    ~QOrvoClient_LayoutHelperGraphPrice() = default;

    void arrangeWidgets(QOrvoClient_MainWindow* window) override;
};
