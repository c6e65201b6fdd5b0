#pragma once

#include "QOrvoClient_Request.h"

// Sets the stop-loss price of the user's position in one commodity and side
// (command word "update_position").
class QOrvoClient_ChangeLowePriceRequest : public QOrvoClient_Request
{
public:
    qint32 Isbuy = 0;  // side, as the caller passes it
    QString mmcode;
    double loss = 0.0;

    // {"Isbuy":..,"loss":..,"mmcode":..}
    QString bodyText() const override;
};
