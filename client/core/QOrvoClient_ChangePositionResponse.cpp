/*
 * Reads the reply text once and overwrites all four fields, so nothing remains from an earlier
 * reply.
 */
#include "QOrvoClient_ChangePositionResponse.h"

#include "JsonReply.h"
#include "ResultCodes.h"

void QOrvoClient_ChangePositionResponse::parseChangeResult(const QString& text)
{
    const JsonReply reply = JsonReply::parse(text);
    user = reply.toInt("user");
    result = readResultCode(reply);
    info = reply.toText("info");
    clidoid = reply.toText("clidoid");
}
