#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>

// The product version of a program file, in a block of our own that the
// client program carries in its read-only data and the launcher finds by
// scanning the file. Layout (32 bytes):
//   kSignature (16 bytes)
//   four 16-bit parts, each little-endian: the high and low word of the
//   version's most significant 32 bits, then those of its least significant
//   32 bits
//   the same 8 bytes inverted (each XOR 0xFF), so a stray copy of the
//   signature is never taken for a block.
namespace ProductVersionMark {
constexpr std::size_t kSignatureSize = 16;
constexpr char kSignature[kSignatureSize + 1] = "\x7f" "OrvoProdVersion";
constexpr std::size_t kPartsSize = 8;
constexpr std::size_t kBlockSize = kSignatureSize + 2 * kPartsSize;

using Block = std::array<unsigned char, kBlockSize>;

// The block for a version "a.b.c.d".
constexpr Block block(unsigned short a, unsigned short b, unsigned short c, unsigned short d)
{
    Block out{};
    for (std::size_t i = 0; i < kSignatureSize; ++i)
        out[i] = static_cast<unsigned char>(kSignature[i]);
    const unsigned short parts[4] = {a, b, c, d};
    for (std::size_t i = 0; i < 4; ++i) {
        out[kSignatureSize + 2 * i] = static_cast<unsigned char>(parts[i] & 0xff);
        out[kSignatureSize + 2 * i + 1] = static_cast<unsigned char>(parts[i] >> 8);
    }
    for (std::size_t i = 0; i < kPartsSize; ++i)
        out[kSignatureSize + kPartsSize + i] = static_cast<unsigned char>(out[kSignatureSize + i] ^ 0xff);
    return out;
}

// The version of the first valid block in `bytes` as "%d.%d.%d.%d", or an
// empty text when there is none.
QString find(const QByteArray& bytes);
}
