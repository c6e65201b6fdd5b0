/*
 * Reads one reply text in separate passes for funds, positions and orders. Each pass parses the
 * text anew and shares nothing with the others, so they can be called in any order or alone. The
 * funds are overwritten on every call, while a list changes only when the reply carries its array.
 */
#include "QOrvoClient_LoadUserInfoResponse.h"

#include "JsonReply.h"

void QOrvoClient_LoadUserInfoResponse::parseUserInfoReply(const QString& text, BankRoll& bankRoll)
{
    const JsonReply reply = JsonReply::parse(text);
    bankRoll.user = reply.toInt("user");
    bankRoll.price = reply.toDouble("price");
    bankRoll.status = reply.toInt("status");
    bankRoll.outfreezing = reply.toDouble("outfreezing");
    bankRoll.orderfreezing = reply.toDouble("orderfreezing");
    bankRoll.positionsfreezing = reply.toDouble("positionsfreezing");
}

void QOrvoClient_LoadUserInfoResponse::parsePositionList(const QString& text, QList<CPositionsDTO>& positions)
{
    const JsonReply reply = JsonReply::parse(text);
    if (!reply.isArray("positionlist"))
        return;
    // Cleared only after the array check: an empty array empties the list, a missing one keeps the
    // last known positions.
    positions.clear();
    for (const JsonReply& element : reply.objects("positionlist")) {
        CPositionsDTO position;
        position.id = element.toInt("id");
        // Positions spell this key "Isbuy" and read it as a boolean; orders spell it "isbuy" and
        // read a number.
        position.Isbuy = element.toBool("Isbuy");
        position.mmcode = element.toText("mmcode");
        position.price = element.toDouble("price");
        position.number = element.toInt("number");
        position.loss = element.toDouble("loss");
        position.time = element.toText("time");
        if (position.number != 0)
            positions.append(position);
    }
}

void QOrvoClient_LoadUserInfoResponse::parseOrderList(const QString& text, QList<COrderDTO>& orders)
{
    // Filled orders are kept here; a derived class can call readOrderList with false to leave them
    // out.
    readOrderList(text, orders, true);
}

void QOrvoClient_LoadUserInfoResponse::readOrderList(const QString& text, QList<COrderDTO>& orders,
                                                     bool keepFilled)
{
    const JsonReply reply = JsonReply::parse(text);
    if (!reply.isArray("orderlist"))
        return;
    orders.clear();
    for (const JsonReply& element : reply.objects("orderlist")) {
        COrderDTO order;
        order.id = element.toInt("id");
        order.price = element.toDouble("price");
        order.ip = element.toText("ip");
        order.user = element.toInt("user");
        order.mmcode = element.toText("mmcode");
        order.time = element.toText("time");
        order.isbuy = element.toInt("isbuy");
        order.number = element.toInt("number");
        order.oddnumber = element.toInt("oddnumber");
        order.adverse = element.toInt("adverse");
        order.matchid = element.toInt("matchid");
        order.modetype = element.toInt("modetype");
        order.udtype = element.toInt("udtype");
        // With keepFilled false, an order with number 5 and oddnumber 0 is left out, while one
        // with oddnumber 2 stays.
        if (keepFilled || order.oddnumber != 0)
            orders.append(order);
    }
}
