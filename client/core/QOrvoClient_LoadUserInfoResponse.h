#pragma once

#include "AccountRecords.h"

#include <QList>
#include <QString>

class JsonReply;

// Reads a "load_userinfo" reply's text (the envelope's "Para") into the funds
// record and the position and order lists. Stateless.
class QOrvoClient_LoadUserInfoResponse
{
public:
    // All six funds fields; a missing key sets its field to 0.
    static void parseUserInfoReply(const QString& text, BankRoll& bankRoll);
    // "positionlist": when it is no array the list is left as it was; else
    // the list is replaced by its object elements with non-zero "number".
    static void parsePositionList(const QString& text, QList<CPositionsDTO>& positions);
    // "orderlist": when it is no array the list is left as it was; else the
    // list is replaced by all its object elements.
    static void parseOrderList(const QString& text, QList<COrderDTO>& orders);

protected:
    // The order list; with keepFilled false, orders with "oddnumber" 0 are dropped.
    static void readOrderList(const QString& text, QList<COrderDTO>& orders, bool keepFilled);
};
