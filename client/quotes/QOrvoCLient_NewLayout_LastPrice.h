#pragma once

#include "QOrvoClient_MerpLastPriceDockWidget.h"

// The quote board (type 0) as the upper part of the new-layout form; it
// behaves exactly as the board and adds nothing.
class QOrvoCLient_NewLayout_LastPrice : public QOrvoClient_MerpLastPriceDockWidget
{
public:
    explicit QOrvoCLient_NewLayout_LastPrice(QWidget* parent = nullptr)
        : QOrvoClient_MerpLastPriceDockWidget(0, parent)
    {
    }
};
