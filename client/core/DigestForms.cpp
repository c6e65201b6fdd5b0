/*
 * Computes MD5 digests through Qt's hash class and writes them as text. Both text forms first turn
 * the characters into a fixed byte sequence, then pass through digestOf, which runs the init,
 * update and final steps in that order.
 */
#include "DigestForms.h"

#include "GbkText.h"

#include <QByteArray>
#include <QtEndian>
#include <cstring>

void MD5Init(MD5Context* context)
{
    if (context)
        context->hash.reset();
}

void MD5Update(MD5Context* context, const unsigned char* input, unsigned length)
{
    if (!context || !input || length == 0)
        return;
    // Fed in pieces that an int length can hold.
    const unsigned piece = 1u << 30;
    // With a length of 2^30 + 5 the first round hashes 2^30 bytes and the second the remaining 5.
    while (length > 0) {
        const unsigned n = length < piece ? length : piece;
        context->hash.addData(reinterpret_cast<const char*>(input), int(n));
        input += n;
        length -= n;
    }
}

void MD5Final(unsigned char digest[16], MD5Context* context)
{
    if (!context)
        return;
    // A null digest skips the copy, but the context is still reset for the next text.
    const QByteArray result = context->hash.result();
    if (digest)
        std::memcpy(digest, result.constData(), 16);
    context->hash.reset();
}

namespace {

QByteArray digestOf(const QByteArray& bytes)
{
    MD5Context context;
    MD5Init(&context);
    MD5Update(&context, reinterpret_cast<const unsigned char*>(bytes.constData()), unsigned(bytes.size()));
    QByteArray digest(16, '\0');
    MD5Final(reinterpret_cast<unsigned char*>(digest.data()), &context);
    return digest;
}

}

QString md5HexLower(const QString& text)
{
    return QString::fromLatin1(digestOf(Gbk::fromUnicode(text)).toHex());
}

QString md5HexDashed(const QString& text)
{
    // UTF-16 code units, each low byte first, whatever the host's byte order.
    QByteArray bytes(text.size() * 2, '\0');
    const ushort* units = text.utf16();
    for (int i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(units[i], bytes.data() + 2 * i);
    // 16 bytes give 32 hex digits and 15 dashes, 47 characters.
    return QString::fromLatin1(digestOf(bytes).toHex('-').toUpper());
}

QString pageCredential(const QString& loginName, const QString& password)
{
    // The inner digest is hashed as its upper-case, dashed text, so changing that form changes the
    // credential.
    return md5HexDashed(loginName + md5HexDashed(password));
}
