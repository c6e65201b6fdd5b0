#pragma once

#include <QByteArray>
#include <QString>
#include <json/value.h>

#include "TradeFraming.h"

// What a trade-server peer needs of the link's text format: reading the
// client's request envelopes and writing reply envelopes.
namespace EnvelopeCodec {

// Message terminator on the trade link, the client's own constant.
constexpr const char* kTerminator = TradeFraming::kSeparator;
constexpr int kTerminatorSize = TradeFraming::kSeparatorSize;

struct Request
{
    QString bc;        // "Bc"
    QString tag;       // "Tag"
    int len = -1;      // "Len" as sent
    QString check;     // "check" as sent
    QString para;      // "para" as sent
    QString body;      // the body text, deciphered unless sent in clear
    bool plain = false;     // "para" held the body itself (switch "-noen")
    bool lenOk = false;     // "Len" equals the body's character count
    bool checkOk = false;   // "check" equals the body's digest digits
    bool isObject = false;  // the envelope was a JSON object
    bool valid() const { return isObject && lenOk && checkOk; }
};

// "para" back to the body's bytes: base64, CBC decipher with the link IV,
// trailing zero padding removed. Empty when "para" is not whole blocks.
QByteArray decipherPara(const QString& para);

// One request as the client sends it (GBK bytes, or text already decoded);
// a trailing line feed or terminator is ignored.
Request decodeRequest(const QByteArray& gbkMessage);
Request decodeRequest(const QString& message);

// Reply envelope text {"ScId":…,"UId":…,"Bc":…,"IP":…,"check":…,"Para":"<para>"}
// followed by the terminator.
QString replyText(const QString& bc, const QString& paraJson, int uid = 0,
                  const QString& scId = QString(), const QString& ip = QString(),
                  const QString& check = QString());
// The same with "Para" written from a JSON value in the link's text form.
QString replyText(const QString& bc, const Json::Value& para, int uid = 0);
// The reply as bytes on the wire (GBK).
QByteArray replyMessage(const QString& bc, const Json::Value& para, int uid = 0);

}
