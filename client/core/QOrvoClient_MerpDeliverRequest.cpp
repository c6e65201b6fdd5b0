/*
 * Holds one delivery application and writes it as a JSON body. setDeliverInfo must run before
 * bodyText, or the body carries the zero user, side and lots of a fresh object.
 */
#include "QOrvoClient_MerpDeliverRequest.h"

#include "RequestBody.h"

void QOrvoClient_MerpDeliverRequest::setDeliverInfo(qint32 user_, const QString& mmcode_, qint32 Isbuy_,
                                                    qint32 number_)
{
    user = user_;
    mmcode = mmcode_;
    Isbuy = Isbuy_;
    number = number_;
}

QString QOrvoClient_MerpDeliverRequest::bodyText() const
{
    Json::Value body;
    body["user"] = user;
    body["mmcode"] = RequestBody::text(mmcode);
    body["Isbuy"] = Isbuy;
    body["number"] = number;
    body["clidoid"] = RequestBody::text(clidoid);
    return RequestBody::write(body);
}
