#pragma once

#include "QOrvoClient_Request.h"

// Cancels an open order (command word "del_order").
class QOrvoClient_DeleteOrderRequest : public QOrvoClient_Request
{
public:
    qint32 user = 0;
    quint32 orderid = 0;

    // {"orderid":<unsigned>,"user":<user>}
    QString bodyText() const override;
};
