/*
 * Writes the two numbers as one JSON object, just as they stand.
 */
#include "QOrvoClient_LoadUserInfoRequest.h"

#include "RequestBody.h"

QString QOrvoClient_LoadUserInfoRequest::bodyText() const
{
    Json::Value body;
    body["user"] = user;
    body["info"] = info;
    return RequestBody::write(body);
}
