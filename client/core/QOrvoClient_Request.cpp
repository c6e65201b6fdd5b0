/*
 * Builds the text of a request from the body a subclass writes. The body loses its line feed, and
 * its digest is taken over the plain text; then it is enciphered and base64-encoded, unless the
 * caller chose clear text, and joined with the command word, tag and length in one JSON object.
 * The helpers are static and keep no state between requests. A failing cipher or base64 step shows
 * up only as an empty string.
 */
#include "QOrvoClient_Request.h"

#include "CommandLine.h"
#include "DigestForms.h"
#include "GbkText.h"
#include "GraphAes.h"
#include "RequestBody.h"

#include <QByteArray>
#include <QDebug>
#include <algorithm>
#include <json/value.h>

namespace {

constexpr int kBlock = 16;
constexpr int kCheckFrom = 15;   // "check": digits 15 to 19 of the lower-case digest
constexpr int kCheckLength = 5;

}

QString QOrvoClient_Request::toString() const
{
    return toEnvelope(!CommandLine::hasSwitch(CommandLine::kNoEncryption));
}

QString QOrvoClient_Request::toEnvelope(bool encipher) const
{
    // The line feed goes first because the length, the digest and the cipher input below all work
    // on the body without it.
    QString body = bodyText();
    if (body.endsWith(QLatin1Char('\n')))
        body.chop(1);
    // The debug line uses the subclass's log form, not body, so a masked secret stays masked.
    QString logged = loggedBodyText();
    if (logged.endsWith(QLatin1Char('\n')))
        logged.chop(1);
    qDebug().noquote() << "QOrvoClient_Request::toString" << QLatin1Char('"') + logged + QLatin1Char('"');

    Json::Value envelope;
    envelope["para"] = RequestBody::text(encipher ? encryptPara(body) : body);
    // Taken from the plain body even when "para" is enciphered.
    envelope["check"] = RequestBody::text(checkOf(body));
    envelope["Bc"] = RequestBody::text(Bc);
    envelope["Tag"] = RequestBody::text(Tag);
    envelope["Len"] = body.size();
    return RequestBody::write(envelope);
}

QString QOrvoClient_Request::checkOf(const QString& body)
{
    return md5HexLower(body).mid(kCheckFrom, kCheckLength);
}

QString QOrvoClient_Request::encryptPara(const QString& body)
{
    // The whole GBK byte string is padded and enciphered, so a body with
    // Chinese text (two bytes a character) reaches the server whole.
    const QByteArray bytes = Gbk::fromUnicode(body);
    if (bytes.isEmpty())
        return QString();
    // Rounds up to whole blocks: 17 bytes give (17 + 15) / 16 * 16 = 32, while 16 bytes stay 16,
    // with no extra block added.
    const int padded = (bytes.size() + kBlock - 1) / kBlock * kBlock;
    QByteArray plain(padded, '\0');
    std::copy(bytes.cbegin(), bytes.cend(), plain.begin());

    AesContext context;
    aesSetEncryptKey(&context, kAesLinkKey, kAesLinkKeyBits);
    // A copy, because the CBC call overwrites the chaining value; every body thus starts from the
    // same initial vector.
    QByteArray chaining(reinterpret_cast<const char*>(kAesLinkIv), kBlock);
    QByteArray cipher;
    if (!aesCbcCrypt(context, AesEncrypt, chaining, plain, cipher))
        return QString();
    return base64Encode(cipher);
}

QString QOrvoClient_Request::base64Encode(const QByteArray& bytes)
{
    const int length = base64EncodedLength(bytes.size());
    if (length == 0)
        return QString();
    QByteArray text(length, '\0');
    const int written = ::base64Encode(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size(),
                                       text.data(), text.size());
    if (written < 0)
        return QString();
    text.truncate(written);
    return QString::fromLatin1(text);
}

bool QOrvoClient_Request::aesCbcCrypt(const AesContext& context, int mode, QByteArray& chaining,
                                      const QByteArray& input, QByteArray& output)
{
    // Cleared before input is read, so input and output must be different objects. An empty input
    // passes the length check, as 0 is a whole number of blocks.
    output.clear();
    if (chaining.size() != kBlock || input.size() % kBlock != 0)
        return false;
    QByteArray result(input.size(), '\0');
    if (aesCryptCbc(&context, mode, input.size(), reinterpret_cast<unsigned char*>(chaining.data()),
                    reinterpret_cast<const unsigned char*>(input.constData()),
                    reinterpret_cast<unsigned char*>(result.data()))
        != 0)
        return false;
    output = result;
    return true;
}
