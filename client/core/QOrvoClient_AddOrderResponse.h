#pragma once

#include "QOrvoClient_OrderResultResponse.h"

// The answer to "add_order".
class QOrvoClient_AddOrderResponse : public QOrvoClient_OrderResultResponse
{
};
