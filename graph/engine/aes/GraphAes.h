#pragma once

#include <QString>
#include <cstdint>

// AES (128-, 192- and 256-bit keys, table-driven form with little-endian
// column words), its CBC and CFB-128 modes, and base64 with the standard
// alphabet and "=" padding. The charting library and the client program's
// request envelope are built from this one source.
//
// Every routine checks its lengths and capacities at run time: a bad
// argument gives -1 and nothing is written.

struct AesContext
{
    int32_t rounds = 0;           // 10, 12 or 14 once a key is set; 0 for a cleared context
    uint32_t roundKeys[68] = {};  // round-key words
};

// The initialisation vector of the trade link's body cipher and of the
// library's text decoder; the trade server and the test peers use the same.
// The key is part of the envelope as well, but the schedule is always
// called with the size 16, which it refuses, so the key has no effect.
constexpr unsigned char kAesLinkIv[16] = {'k', 'e', 'l', 'm', 'a', 'r', '-', 'o',
                                          'r', 'v', 'o', '-', 'i', 'v', '1', '6'};
constexpr unsigned char kAesLinkKey[16] = {'o', 'r', 'v', 'o', '-', 't', 'r', 'a',
                                           'd', 'e', '-', 'k', 'e', 'y', '0', '1'};
// The key size in bits that the trade link's cipher passes to the schedule:
// not one of 128, 192, 256, so the context stays cleared (round count 0) and
// every block takes one full round and the final round with zero round keys.
// This is what the trade server reads; it must not change.
constexpr int kAesLinkKeyBits = 16;

enum AesMode { AesDecrypt = 0, AesEncrypt = 1 };

// Key schedules: sizes 128, 192 and 256 set the round count 10, 12 or 14 and
// expand the key; any other size returns at once and leaves the context as it was.
void aesSetEncryptKey(AesContext* context, const unsigned char* key, int keyBits);
void aesSetDecryptKey(AesContext* context, const unsigned char* key, int keyBits);

// One 16-byte block; a non-zero mode enciphers, 0 deciphers. Input and output
// may be the same buffer. Round count r runs r/2 - 1 double rounds (none when
// r <= 3), then one full round and the final round. Returns 0, or -1 for a
// context whose round count is outside 0..14.
int aesCryptBlock(const AesContext* context, int mode, const unsigned char input[16],
                  unsigned char output[16]);

// Cipher-block chaining over whole 16-byte blocks; iv holds the chaining value
// and keeps the last one afterwards. Returns 0, or -1 when length is negative
// or not a multiple of 16.
int aesCryptCbc(const AesContext* context, int mode, int length, unsigned char iv[16],
                const unsigned char* input, unsigned char* output);

// Byte-wise CFB-128; *offset (0..15) carries the position within the IV from
// call to call. Returns 0, or -1 for a negative length or an offset out of range.
int aesCryptCfb128(const AesContext* context, int mode, int length, int* offset,
                   unsigned char iv[16], const unsigned char* input, unsigned char* output);

// Characters base64Encode writes for length bytes: 4 per started group of three.
int base64EncodedLength(int length);
// Writes the characters (no terminator) and returns their number; a length
// below 1 gives 0; -1 when capacity is below base64EncodedLength(length).
int base64Encode(const unsigned char* input, int length, char* output, int capacity);
// Each group of four characters gives three bytes, two when one character of
// the group is not of the alphabet ("=" included), one when two are (three or
// four still give three). Lengths below 4 give 0; -1 when length is not a
// multiple of 4 or capacity is below length / 4 * 3.
int base64Decode(const char* input, int length, unsigned char* output, int capacity);

// Base64 text of bytes enciphered with the link cipher (zero-padded whole
// blocks, CBC from kAesLinkIv) back to those bytes, padding included. Empty
// when the text is not whole groups of four or does not hold whole blocks.
QByteArray decipherLinkText(const QByteArray& base64);
// The same, as text up to its first NUL.
QString decodeGraphText(const QString& text);
