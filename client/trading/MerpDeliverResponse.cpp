/*
 * Turns the text of a delivery reply into a record, parsing it once and overwriting all four
 * fields.
 */
#include "MerpDeliverResponse.h"

#include "JsonReply.h"
#include "ResultCodes.h"

void parseMerpDeliverResponse(MerpDeliverResponse& response, const QString& text)
{
    const JsonReply reply = JsonReply::parse(text);
    response.user = reply.toInt("user");
    response.result = readResultCode(reply);
    response.info = reply.toText("info");
    response.clidoid = reply.toText("clidoid");
}
