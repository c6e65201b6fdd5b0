/*
 * Writes its three members as JSON numbers, so none needs the GBK conversion.
 */
#include "QOrvoClient_changeLoweHighRequest.h"

#include "RequestBody.h"

QString QOrvoClient_changeLoweHighRequest::bodyText() const
{
    Json::Value body;
    body["posid"] = posid;
    body["loss"] = loss;
    body["profit"] = profit;
    return RequestBody::write(body);
}
