#pragma once

#include <QString>

struct AesContext;

// Base of every request to the trade server. A subclass writes its body as
// compact JSON (JsonText form, ending with one line feed); the base wraps it
// into the request envelope, one JSON object with the members
//   "Bc"    command word,
//   "Len"   number of characters (UTF-16 units) of the body without its line feed,
//   "Tag"   message tag,
//   "check" five lower-case hex digits (positions 15 to 19) of the body's MD5
//           over its GBK bytes,
//   "para"  the body's GBK bytes zero-padded to whole 16-byte blocks,
//           enciphered in CBC mode with the link cipher and base64-encoded;
//           with the switch "-noen" the body itself,
// written in the same JSON text form and ending with one line feed. Senders
// append "\r\n\r\n" and send the text as GBK.
class QOrvoClient_Request
{
public:
    QOrvoClient_Request() = default;
    QOrvoClient_Request(const QString& bc, const QString& tag) : Bc(bc), Tag(tag) {}
    virtual ~QOrvoClient_Request() = default;

    QString Bc;   // command word
    QString Tag;  // "login", "data" or "GateServer"

    // The body as compact JSON text ending with one line feed.
    virtual QString bodyText() const = 0;
    // The body as the debug output shows it; requests that carry a secret
    // mask it here.
    virtual QString loggedBodyText() const { return bodyText(); }

    // The envelope text; the body travels in clear when the program was
    // started with the switch "-noen".
    QString toString() const;
    // The same, with the choice of encipherment given.
    QString toEnvelope(bool encipher) const;

    // Base64 text of the enciphered body; empty for an empty body.
    static QString encryptPara(const QString& body);
    // The five digits of the body's digest that "check" carries.
    static QString checkOf(const QString& body);

    // Base64 of bytes: standard alphabet, "=" padding, no line breaks.
    static QString base64Encode(const QByteArray& bytes);
    // CBC over whole 16-byte blocks; chaining holds 16 bytes and keeps the last
    // ciphertext block. Returns false, leaving output empty, for a length that
    // is not a whole number of blocks or a chaining value of the wrong size.
    static bool aesCbcCrypt(const AesContext& context, int mode, QByteArray& chaining,
                            const QByteArray& input, QByteArray& output);
};
