#pragma once

#include "QOrvoClient_LayoutHelper.h"

// The standard layout without the order book; the user information dock can
// be closed and takes the height it asks for.
class QOrvoClient_LayoutHelperSamvoUi : public QOrvoClient_LayoutHelper
{
public:
    QOrvoClient_LayoutHelperSamvoUi() = default;
    ~QOrvoClient_LayoutHelperSamvoUi() = default;

    void createWidgets(QOrvoClient_MainWindow* window) override;
    void arrangeWidgets(QOrvoClient_MainWindow* window) override;
};
