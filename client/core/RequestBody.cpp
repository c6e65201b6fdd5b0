/*
 * Encodes each text on the way in and decodes the finished JSON once, so both directions must use
 * the same codec.
 */
#include "RequestBody.h"

#include "GbkText.h"
#include "JsonText.h"

Json::Value RequestBody::text(const QString& value)
{
    const QByteArray bytes = Gbk::fromUnicode(value);
    return Json::Value(bytes.constData(), bytes.constData() + bytes.size());
}

QString RequestBody::write(const Json::Value& body)
{
    return Gbk::toUnicode(JsonText::write(body));
}
