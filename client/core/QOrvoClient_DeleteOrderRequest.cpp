#include "QOrvoClient_DeleteOrderRequest.h"

#include "RequestBody.h"

QString QOrvoClient_DeleteOrderRequest::bodyText() const
{
    Json::Value body;
    body["user"] = user;
    // Ids of 2^31 and more travel as the unsigned number, never negative.
    body["orderid"] = Json::UInt(orderid);
    return RequestBody::write(body);
}
