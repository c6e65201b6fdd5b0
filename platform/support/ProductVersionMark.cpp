/*
 * Scans a byte array for the signature, takes the first whole block whose eight part bytes agree
 * with their inverted copy, and writes its four parts as dotted decimal text.
 */
#include "ProductVersionMark.h"

namespace ProductVersionMark {

QString find(const QByteArray& bytes)
{
    const QByteArray signature = QByteArray::fromRawData(kSignature, int(kSignatureSize));
    for (int at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 1)) {
        // Matches are found in rising order, so a later one would have even fewer bytes after it.
        if (bytes.size() - at < int(kBlockSize))
            break;
        const auto* parts = reinterpret_cast<const unsigned char*>(bytes.constData()) + at + kSignatureSize;
        bool valid = true;
        for (std::size_t i = 0; i < kPartsSize && valid; ++i)
            valid = (parts[i] ^ 0xff) == parts[kPartsSize + i];
        if (!valid)
            continue;
        QString text;
        for (std::size_t i = 0; i < 4; ++i) {
            if (i)
                text += QLatin1Char('.');
            text += QString::number(parts[2 * i] | (parts[2 * i + 1] << 8));
        }
        return text;
    }
    return QString();
}

}
