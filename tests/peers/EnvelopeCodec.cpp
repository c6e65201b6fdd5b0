/*
 * Translates between the link's text envelopes and plain values, in both directions. Reading
 * strips the terminator, parses the JSON, recovers the body from "para", then checks its length
 * and digest. Writing nests the reply's JSON as a quoted string inside the envelope and appends
 * the terminator.
 */
#include "EnvelopeCodec.h"

#include "GbkText.h"
#include "GraphAes.h"
#include "JsonReply.h"
#include "JsonText.h"
#include "QOrvoClient_Request.h"

namespace EnvelopeCodec {

namespace {

QByteArray jsonOf(const QByteArray& gbkText)
{
    // The begin/end constructor takes the length from the pointers, so a zero byte inside the text
    // does not cut it short.
    QByteArray text = JsonText::write(Json::Value(gbkText.constData(), gbkText.constData() + gbkText.size()));
    text.chop(1);  // the line feed
    return text;
}

QByteArray jsonOf(const QString& text)
{
    return jsonOf(Gbk::fromUnicode(text));
}

}

QByteArray decipherPara(const QString& para)
{
    QByteArray plain = decipherLinkText(para.toLatin1());
    int end = plain.size();
    // Padding cannot be told from data here: zero bytes that really ended the body go too.
    while (end > 0 && plain.at(end - 1) == '\0')
        --end;
    plain.truncate(end);
    return plain;
}

Request decodeRequest(const QByteArray& gbkMessage)
{
    return decodeRequest(Gbk::toUnicode(gbkMessage));
}

Request decodeRequest(const QString& message)
{
    QString text = message;
    if (text.endsWith(QLatin1String(kTerminator)))
        text.chop(kTerminatorSize);
    Request request;
    const JsonReply envelope = JsonReply::parse(text);
    request.isObject = envelope.isObject();
    request.bc = envelope.toText("Bc");
    request.tag = envelope.toText("Tag");
    // A missing "Len" becomes -1, which no body size equals, so lenOk stays false.
    request.len = envelope.contains("Len") ? envelope.toInt("Len") : -1;
    request.check = envelope.toText("check");
    request.para = envelope.toText("para");
    // Base64 has no '{', so the first character is enough to tell a clear JSON body from a
    // ciphered one.
    request.plain = request.para.startsWith(QLatin1Char('{'));
    request.body = request.plain ? request.para : Gbk::toUnicode(decipherPara(request.para));
    // Counts UTF-16 units of the decoded text, not GBK bytes: two Chinese characters count as 2,
    // not 4.
    request.lenOk = request.len == request.body.size();
    request.checkOk = !request.body.isEmpty() && request.check == QOrvoClient_Request::checkOf(request.body);
    return request;
}

QString replyText(const QString& bc, const QString& paraJson, int uid, const QString& scId, const QString& ip,
                  const QString& check)
{
    QByteArray text = "{\"ScId\":" + jsonOf(scId) + ",\"UId\":" + QByteArray::number(uid) + ",\"Bc\":" + jsonOf(bc)
                      + ",\"IP\":" + jsonOf(ip) + ",\"check\":" + jsonOf(check) + ",\"Para\":" + jsonOf(paraJson)
                      + "}" + kTerminator;
    return Gbk::toUnicode(text);
}

QString replyText(const QString& bc, const Json::Value& para, int uid)
{
    QByteArray json = JsonText::write(para);
    // Drops the writer's line feed, which would otherwise end up escaped inside the "Para" string.
    json.chop(1);
    return replyText(bc, Gbk::toUnicode(json), uid);
}

QByteArray replyMessage(const QString& bc, const Json::Value& para, int uid)
{
    return Gbk::fromUnicode(replyText(bc, para, uid));
}

}
