#pragma once

#include "QOrvoClient_OrderResultResponse.h"

// The answer to "del_order".
class QOrvoClient_DeleteOrderResponse : public QOrvoClient_OrderResultResponse
{
};
