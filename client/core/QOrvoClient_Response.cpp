/*
 * Refills all six fields on each call, so values from an earlier reply do not linger.
 */
#include "QOrvoClient_Response.h"

#include "JsonReply.h"

void QOrvoClient_Response::parse(const QString& text)
{
    const JsonReply reply = JsonReply::parse(text);
    ScId = reply.toText("ScId");
    UId = reply.toInt("UId");
    Bc = reply.toText("Bc");
    IP = reply.toText("IP");
    check = reply.toText("check");
    Para = reply.toText("Para");
}
