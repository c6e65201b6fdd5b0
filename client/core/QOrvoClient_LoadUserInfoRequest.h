#pragma once

#include "QOrvoClient_Request.h"

// Asks the trade server for the user's funds, positions and open orders
// (command word "load_userinfo").
class QOrvoClient_LoadUserInfoRequest : public QOrvoClient_Request
{
public:
    qint32 user = 0;
    qint32 info = 0;

    // {"info":<info>,"user":<user>}
    QString bodyText() const override;
};
