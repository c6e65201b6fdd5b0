/*
 * Parses an order reply once and overwrites every field from it, so a reused object keeps nothing
 * old.
 */
#include "QOrvoClient_OrderResultResponse.h"

#include "JsonReply.h"
#include "ResultCodes.h"

void QOrvoClient_OrderResultResponse::parseOrderResult(const QString& text)
{
    const JsonReply reply = JsonReply::parse(text);
    user = reply.toInt("user");
    result = readResultCode(reply);
    orderid = reply.toInt("orderid");
    info = reply.toText("info");
    clidoid = reply.toText("clidoid");
}
