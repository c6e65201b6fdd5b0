/*
 * Differs from the base reading only in the false passed to readOrderList.
 */
#include "QOrvoClient_UpdateUserResponse.h"

void QOrvoClient_UpdateUserResponse::parseOrderList(const QString& text, QList<COrderDTO>& orders)
{
    readOrderList(text, orders, false);
}
