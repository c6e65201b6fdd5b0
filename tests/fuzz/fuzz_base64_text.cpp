// Base64 and the graph text decoder over any bytes: decoding writes no more
// than it was given room for, encoding and decoding give the bytes back.
#include "FuzzSupport.h"

#include "GraphAes.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    const int length = input.size();

    // Decoding into exactly the room it asks for (a vector of that size, so
    // a write past it is caught), and refusing one byte less.
    const int room = length / 4 * 3;
    std::vector<unsigned char> decoded(static_cast<size_t>(room));
    const int got = base64Decode(input.constData(), length, decoded.data(), room);
    if (length < 4) {
        FUZZ_CHECK(got == 0);
    } else if (length % 4 != 0) {
        FUZZ_CHECK(got == -1);
    } else {
        FUZZ_CHECK(got >= 0 && got <= room);
        if (room > 0) {
            std::vector<unsigned char> small(static_cast<size_t>(room) - 1);
            FUZZ_CHECK(base64Decode(input.constData(), length, small.data(), room - 1) == -1);
        }
    }

    // Any bytes survive encoding and decoding.
    const int encodedLength = base64EncodedLength(length);
    std::vector<char> encoded(static_cast<size_t>(encodedLength));
    FUZZ_CHECK(base64Encode(reinterpret_cast<const unsigned char*>(input.constData()), length, encoded.data(),
                            encodedLength) == (length > 0 ? encodedLength : 0));
    if (length > 0) {
        std::vector<unsigned char> back(static_cast<size_t>(encodedLength / 4 * 3));
        const int backLength = base64Decode(encoded.data(), encodedLength, back.data(), int(back.size()));
        FUZZ_CHECK(backLength == length);
        FUZZ_CHECK(QByteArray(reinterpret_cast<const char*>(back.data()), backLength) == input);
    }

    const QByteArray plain = decipherLinkText(input);
    FUZZ_CHECK(plain.size() % 16 == 0);
    FUZZ_CHECK(plain.size() <= room);
    const QString text = decodeGraphText(QString::fromLatin1(input));
    FUZZ_CHECK(!text.contains(QChar(0)));
    return 0;
}
