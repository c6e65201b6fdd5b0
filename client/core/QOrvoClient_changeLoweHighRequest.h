#pragma once

#include "QOrvoClient_Request.h"

// Sets the stop-loss and take-profit prices of one position by its id
// (command word "update_position").
class QOrvoClient_changeLoweHighRequest : public QOrvoClient_Request
{
public:
    qint32 posid = 0;
    double loss = 0.0;
    double profit = 0.0;

    // {"loss":..,"posid":..,"profit":..}
    QString bodyText() const override;
};
