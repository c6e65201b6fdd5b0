#pragma once

#include <QCryptographicHash>
#include <QString>

// MD5 of texts in the two forms the servers compare:
// - md5HexLower: 32 lower-case hex digits of the text's GBK bytes (every byte);
// - md5HexDashed: 16 upper-case hex pairs joined by "-" (47 characters) of the
//   text's UTF-16LE bytes, no byte-order mark, surrogate pairs as two units.

struct MD5Context
{
    QCryptographicHash hash{QCryptographicHash::Md5};
};

void MD5Init(MD5Context* context);
void MD5Update(MD5Context* context, const unsigned char* input, unsigned length);
// Writes the 16 digest bytes and starts the context afresh.
void MD5Final(unsigned char digest[16], MD5Context* context);

QString md5HexLower(const QString& text);
QString md5HexDashed(const QString& text);
// The credential the centre's web pages take: the dashed form of the login
// name followed by the dashed form of the password.
QString pageCredential(const QString& loginName, const QString& password);
