/*
 * Holds one order's values and writes them as a JSON object when bodyText() is called, so
 * setOrderInfo() has to come first. The fixed clidoid goes out with every order unless a caller
 * sets that field directly.
 */
#include "QOrvoClient_AddOrderRequest.h"

#include "RequestBody.h"

void QOrvoClient_AddOrderRequest::setOrderInfo(qint32 user_, const QString& mmcode_, qint32 Isbuy_,
                                               qint32 number_, double price_, qint32 doadverse_,
                                               qint32 matchid_)
{
    user = user_;
    mmcode = mmcode_;
    Isbuy = Isbuy_;
    number = number_;
    price = price_;
    doadverse = doadverse_;
    matchid = matchid_;
}

QString QOrvoClient_AddOrderRequest::bodyText() const
{
    Json::Value body;
    body["user"] = user;
    body["mmcode"] = RequestBody::text(mmcode);
    body["Isbuy"] = Isbuy;
    body["number"] = number;
    // The price goes in as a number, with no rounding to the commodity's decimals here.
    body["price"] = price;
    body["doadverse"] = doadverse;
    body["matchid"] = matchid;
    body["clidoid"] = RequestBody::text(clidoid);
    return RequestBody::write(body);
}
