#pragma once

#include "QOrvoClient_LoadUserInfoResponse.h"

// Reads an "update_user" reply. The same as the "load_userinfo" reader but
// that only orders with lots still open (non-zero "oddnumber") are kept.
class QOrvoClient_UpdateUserResponse : public QOrvoClient_LoadUserInfoResponse
{
public:
    static void parseOrderList(const QString& text, QList<COrderDTO>& orders);
};
