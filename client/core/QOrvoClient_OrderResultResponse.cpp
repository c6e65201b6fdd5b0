#include "QOrvoClient_OrderResultResponse.h"

#include "JsonReply.h"

void QOrvoClient_OrderResultResponse::parseOrderResult(const QString& text)
{
    const JsonReply reply = JsonReply::parse(text);
    user = reply.toInt("user");
    result = reply.toInt("result");
    orderid = reply.toInt("orderid");
    info = reply.toText("info");
    clidoid = reply.toText("clidoid");
}
