/*
 * Writes side, commodity code and stop-loss price as one JSON object, the price unrounded.
 */
#include "QOrvoClient_ChangeLowePriceRequest.h"

#include "RequestBody.h"

QString QOrvoClient_ChangeLowePriceRequest::bodyText() const
{
    Json::Value body;
    body["Isbuy"] = Isbuy;
    body["mmcode"] = RequestBody::text(mmcode);
    body["loss"] = loss;
    return RequestBody::write(body);
}
