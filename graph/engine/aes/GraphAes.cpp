/*
 * Builds the AES lookup tables at compile time, then runs key expansion, the block cipher, its
 * chaining modes and base64 on top of them. A caller first fills an AesContext with one of the two
 * key schedules; the block routine reads the round keys from there, and the CBC and CFB loops call
 * it once per 16 bytes. CFB runs the cipher forwards in both directions, so it takes an encryption
 * schedule even to decrypt. The text decoders at the end chain base64 decoding, CBC deciphering
 * and GBK conversion. The chaining value and offset belong to the caller and are updated in place.
 */
#include "GraphAes.h"

#include "GbkText.h"

#include <QByteArray>
#include <array>
#include <cstring>

namespace {

// --- tables, computed at compile time from the field arithmetic -------------

constexpr uint8_t xtime(uint8_t x)
{
    // Doubles in GF(2^8): when the top bit is shifted out, XOR with 0x1B reduces the result, so
    // 0x57 gives 0xAE and 0xAE gives 0x47.
    return uint8_t((x << 1) ^ ((x & 0x80) ? 0x1B : 0x00));
}

// Shift-and-add multiplication: each set bit of b adds the matching doubling of a, with XOR as
// addition. For b = 3, 0x57 gives 0x57 ^ 0xAE = 0xF9.
constexpr uint8_t gfMul(uint8_t a, uint8_t b)
{
    uint8_t product = 0;
    while (b) {
        if (b & 1)
            product ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return product;
}

constexpr uint8_t rotl8(uint8_t x, int shift)
{
    return uint8_t((x << shift) | (x >> (8 - shift)));
}

// The forward and reverse S-boxes, the round tables that merge S-box and column mixing into one
// lookup per byte, and the round constants of the key schedule.
struct Tables
{
    uint8_t fsb[256] = {};
    uint8_t rsb[256] = {};
    uint32_t ft[4][256] = {};
    uint32_t rt[4][256] = {};
    uint32_t rcon[10] = {};
};

// The shift must be 1 to 31: with 0 the right shift would be by 32 bits, which is undefined. That
// is why makeTables handles k = 0 apart.
constexpr uint32_t rotl32(uint32_t x, int shift)
{
    return (x << shift) | (x >> (32 - shift));
}

constexpr Tables makeTables()
{
    Tables t;
    // Powers and logarithms over the generator 3 give the multiplicative inverse.
    uint8_t pow[256] = {};
    uint8_t log[256] = {};
    uint8_t x = 1;
    // The powers of 3 run through all 255 non-zero values and return to 1 at i = 255. That last
    // pass sets pow[255] = 1 and changes log[1] from 0 to 255; both still give 1 as the inverse of
    // 1.
    for (int i = 0; i < 256; ++i) {
        pow[i] = x;
        log[x] = uint8_t(i);
        x = uint8_t(x ^ xtime(x));
    }
    for (int i = 0; i < 256; ++i) {
        // Zero has no logarithm and no inverse, so it is mapped to 0 by hand. For 3 the logarithm
        // is 1 and the inverse is pow[254] = 0xF6.
        const uint8_t inverse = i == 0 ? 0 : pow[255 - log[i]];
        // The affine step of the S-box: input 0 gives 0x63, and input 1 gives 0x1F ^ 0x63 = 0x7C.
        const uint8_t s = uint8_t(inverse ^ rotl8(inverse, 1) ^ rotl8(inverse, 2) ^ rotl8(inverse, 3)
                                  ^ rotl8(inverse, 4) ^ 0x63);
        t.fsb[i] = s;
        t.rsb[s] = uint8_t(i);
    }
    for (int i = 0; i < 256; ++i) {
        const uint8_t s = t.fsb[i];
        // One mixed column with row 0 in the low byte, holding 2s, s, s and 3s. For i = 0, s is
        // 0x63 and the word is 0xA56363C6.
        const uint32_t f = uint32_t(gfMul(s, 2)) | uint32_t(s) << 8 | uint32_t(s) << 16
                           | uint32_t(gfMul(s, 3)) << 24;
        // Starting from the reverse S-box value makes each rt lookup undo the substitution and the
        // column mixing together; aesSetDecryptKey has to allow for that.
        const uint8_t r = t.rsb[i];
        const uint32_t b = uint32_t(gfMul(r, 14)) | uint32_t(gfMul(r, 9)) << 8
                           | uint32_t(gfMul(r, 13)) << 16 | uint32_t(gfMul(r, 11)) << 24;
        for (int k = 0; k < 4; ++k) {
            // Table k serves the byte of row k, whose contribution is the row 0 column rotated by
            // k bytes.
            t.ft[k][i] = k ? rotl32(f, 8 * k) : f;
            t.rt[k][i] = k ? rotl32(b, 8 * k) : b;
        }
    }
    // The constants double from 1 up to 0x80 and then wrap to 0x1B and 0x36. Ten are enough: a
    // 128-bit key uses the last at word 40, and longer keys need fewer.
    uint8_t rc = 1;
    for (int i = 0; i < 10; ++i) {
        t.rcon[i] = rc;
        rc = xtime(rc);
    }
    return t;
}

constexpr Tables kTables = makeTables();

// Assembling the word byte by byte gives the same result on any host byte order and needs no
// alignment. Byte 0 of a word is row 0 of its column, which the tables and byteOf rely on.
inline uint32_t loadLe(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void storeLe(uint32_t w, unsigned char* p)
{
    p[0] = uint8_t(w);
    p[1] = uint8_t(w >> 8);
    p[2] = uint8_t(w >> 16);
    p[3] = uint8_t(w >> 24);
}

inline uint8_t byteOf(uint32_t w, int n)
{
    return uint8_t(w >> (8 * n));
}

inline uint32_t subWord(uint32_t w)
{
    return uint32_t(kTables.fsb[byteOf(w, 0)]) | uint32_t(kTables.fsb[byteOf(w, 1)]) << 8
           | uint32_t(kTables.fsb[byteOf(w, 2)]) << 16 | uint32_t(kTables.fsb[byteOf(w, 3)]) << 24;
}

// The result 0 marks an unsupported size, and both key schedules return on it before touching the
// context.
int roundsForKeyBits(int keyBits)
{
    switch (keyBits) {
    case 128: return 10;
    case 192: return 12;
    case 256: return 14;
    default: return 0;
    }
}

// Expands the key into (rounds + 1) * 4 words.
void expandKey(uint32_t* rk, const unsigned char* key, int keyBits, int rounds)
{
    // nk is the key length in words: 4, 6 or 8. The largest schedule, for 256 bits, has 60 words
    // and fits the 68 of the context.
    const int nk = keyBits / 32;
    const int total = (rounds + 1) * 4;
    for (int i = 0; i < nk; ++i)
        rk[i] = loadLe(key + 4 * i);
    // Rotating left by 24 moves the lowest byte to the top, which is the one-byte key rotation for
    // little-endian words, and the constant lands in the first key byte. Only 256-bit keys, with
    // nk = 8, take the extra substitution halfway through each group.
    for (int i = nk; i < total; ++i) {
        uint32_t temp = rk[i - 1];
        if (i % nk == 0)
            temp = subWord(rotl32(temp, 24)) ^ kTables.rcon[i / nk - 1];
        else if (nk > 6 && i % nk == 4)
            temp = subWord(temp);
        rk[i] = rk[i - nk] ^ temp;
    }
}

constexpr const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Lies outside the 6-bit values 0 to 63, so it cannot be mistaken for a decoded character.
constexpr uint8_t kInvalid = 255;

constexpr std::array<uint8_t, 128> makeReverse()
{
    std::array<uint8_t, 128> reverse{};
    for (auto& entry : reverse)
        entry = kInvalid;
    for (int i = 0; i < 64; ++i)
        reverse[static_cast<unsigned char>(kAlphabet[i])] = uint8_t(i);
    return reverse;
}

constexpr std::array<uint8_t, 128> kReverse = makeReverse();

}

void aesSetEncryptKey(AesContext* context, const unsigned char* key, int keyBits)
{
    const int rounds = roundsForKeyBits(keyBits);
    if (!context || !key || rounds == 0)
        return;
    context->rounds = rounds;
    expandKey(context->roundKeys, key, keyBits, rounds);
}

void aesSetDecryptKey(AesContext* context, const unsigned char* key, int keyBits)
{
    const int rounds = roundsForKeyBits(keyBits);
    if (!context || !key || rounds == 0)
        return;
    // The forward schedule goes into a separate buffer because it is read back to front while the
    // context is filled from the front.
    uint32_t enc[68] = {};
    expandKey(enc, key, keyBits, rounds);
    uint32_t* rk = context->roundKeys;
    // Round keys in reverse order; the inner ones through the inverse MixColumns.
    for (int k = 0; k < 4; ++k)
        rk[k] = enc[rounds * 4 + k];
    for (int round = rounds - 1; round > 0; --round) {
        for (int k = 0; k < 4; ++k) {
            // The rt tables already contain the reverse S-box, so each byte goes through the
            // forward S-box first; the two cancel and only the inverse column mixing remains. With
            // 10 rounds, round 9 moves from words 36..39 to words 4..7.
            const uint32_t w = enc[round * 4 + k];
            rk[(rounds - round) * 4 + k] = kTables.rt[0][kTables.fsb[byteOf(w, 0)]]
                                           ^ kTables.rt[1][kTables.fsb[byteOf(w, 1)]]
                                           ^ kTables.rt[2][kTables.fsb[byteOf(w, 2)]]
                                           ^ kTables.rt[3][kTables.fsb[byteOf(w, 3)]];
        }
    }
    for (int k = 0; k < 4; ++k)
        rk[rounds * 4 + k] = enc[k];
    context->rounds = rounds;
}

int aesCryptBlock(const AesContext* context, int mode, const unsigned char input[16],
                  unsigned char output[16])
{
    if (!context || !input || !output || context->rounds < 0 || context->rounds > 14)
        return -1;
    const uint32_t* rk = context->roundKeys;
    // The whole input is loaded into words before any output is stored, which is what lets both
    // point to the same buffer.
    uint32_t x0 = loadLe(input) ^ rk[0];
    uint32_t x1 = loadLe(input + 4) ^ rk[1];
    uint32_t x2 = loadLe(input + 8) ^ rk[2];
    uint32_t x3 = loadLe(input + 12) ^ rk[3];
    rk += 4;
    uint32_t y0, y1, y2, y3;

    const auto& ft = kTables.ft;
    const auto& rt = kTables.rt;
    // One full round. Taking byte n from column j + n performs the row shift. The outputs must not
    // be the input variables, since b0 is written before a0 is last read, so callers alternate
    // between x and y. Each call also advances rk by four words, so the calls must stay in round
    // order.
    const auto forward = [&](uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3, uint32_t& b0,
                             uint32_t& b1, uint32_t& b2, uint32_t& b3) {
        b0 = rk[0] ^ ft[0][byteOf(a0, 0)] ^ ft[1][byteOf(a1, 1)] ^ ft[2][byteOf(a2, 2)] ^ ft[3][byteOf(a3, 3)];
        b1 = rk[1] ^ ft[0][byteOf(a1, 0)] ^ ft[1][byteOf(a2, 1)] ^ ft[2][byteOf(a3, 2)] ^ ft[3][byteOf(a0, 3)];
        b2 = rk[2] ^ ft[0][byteOf(a2, 0)] ^ ft[1][byteOf(a3, 1)] ^ ft[2][byteOf(a0, 2)] ^ ft[3][byteOf(a1, 3)];
        b3 = rk[3] ^ ft[0][byteOf(a3, 0)] ^ ft[1][byteOf(a0, 1)] ^ ft[2][byteOf(a1, 2)] ^ ft[3][byteOf(a2, 3)];
        rk += 4;
    };
    // The inverse round takes byte n from column j - n, shifting the rows the other way; the rules
    // for distinct outputs and for rk are the same as in forward.
    const auto reverse = [&](uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3, uint32_t& b0,
                             uint32_t& b1, uint32_t& b2, uint32_t& b3) {
        b0 = rk[0] ^ rt[0][byteOf(a0, 0)] ^ rt[1][byteOf(a3, 1)] ^ rt[2][byteOf(a2, 2)] ^ rt[3][byteOf(a1, 3)];
        b1 = rk[1] ^ rt[0][byteOf(a1, 0)] ^ rt[1][byteOf(a0, 1)] ^ rt[2][byteOf(a3, 2)] ^ rt[3][byteOf(a2, 3)];
        b2 = rk[2] ^ rt[0][byteOf(a2, 0)] ^ rt[1][byteOf(a1, 1)] ^ rt[2][byteOf(a0, 2)] ^ rt[3][byteOf(a3, 3)];
        b3 = rk[3] ^ rt[0][byteOf(a3, 0)] ^ rt[1][byteOf(a2, 1)] ^ rt[2][byteOf(a1, 2)] ^ rt[3][byteOf(a0, 3)];
        rk += 4;
    };
    // The final round has no column mixing, so it uses a plain S-box instead of the round tables.
    // It leaves rk alone, and the four calls read rk[0] to rk[3].
    const auto last = [&](const uint8_t* box, uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
        return uint32_t(box[byteOf(a0, 0)]) | uint32_t(box[byteOf(a1, 1)]) << 8
               | uint32_t(box[byteOf(a2, 2)]) << 16 | uint32_t(box[byteOf(a3, 3)]) << 24;
    };

    if (mode) {
        // With 10 rounds this makes 4 passes of two rounds; the single round and the final one
        // below complete the ten.
        for (int pairs = (context->rounds >> 1) - 1; pairs > 0; --pairs) {
            forward(x0, x1, x2, x3, y0, y1, y2, y3);
            forward(y0, y1, y2, y3, x0, x1, x2, x3);
        }
        forward(x0, x1, x2, x3, y0, y1, y2, y3);
        const uint8_t* box = kTables.fsb;
        x0 = rk[0] ^ last(box, y0, y1, y2, y3);
        x1 = rk[1] ^ last(box, y1, y2, y3, y0);
        x2 = rk[2] ^ last(box, y2, y3, y0, y1);
        x3 = rk[3] ^ last(box, y3, y0, y1, y2);
    } else {
        for (int pairs = (context->rounds >> 1) - 1; pairs > 0; --pairs) {
            reverse(x0, x1, x2, x3, y0, y1, y2, y3);
            reverse(y0, y1, y2, y3, x0, x1, x2, x3);
        }
        reverse(x0, x1, x2, x3, y0, y1, y2, y3);
        const uint8_t* box = kTables.rsb;
        // The columns are passed in descending order to give the inverse row shift.
        x0 = rk[0] ^ last(box, y0, y3, y2, y1);
        x1 = rk[1] ^ last(box, y1, y0, y3, y2);
        x2 = rk[2] ^ last(box, y2, y1, y0, y3);
        x3 = rk[3] ^ last(box, y3, y2, y1, y0);
    }
    storeLe(x0, output);
    storeLe(x1, output + 4);
    storeLe(x2, output + 8);
    storeLe(x3, output + 12);
    return 0;
}

int aesCryptCbc(const AesContext* context, int mode, int length, unsigned char iv[16],
                const unsigned char* input, unsigned char* output)
{
    // The round count is checked here so that the block calls in the loop, whose results are not
    // looked at, cannot refuse halfway through.
    if (!context || !iv || length < 0 || length % 16 != 0 || context->rounds < 0 || context->rounds > 14)
        return -1;
    if (length > 0 && (!input || !output))
        return -1;
    unsigned char block[16];
    for (int at = 0; at < length; at += 16) {
        if (mode) {
            for (int i = 0; i < 16; ++i)
                block[i] = uint8_t(input[at + i] ^ iv[i]);
            aesCryptBlock(context, mode, block, output + at);
            std::memcpy(iv, output + at, 16);
        } else {
            // The ciphertext block is kept aside because it is the next chaining value, and
            // writing the output would destroy it when deciphering in place.
            unsigned char saved[16];
            std::memcpy(saved, input + at, 16);
            aesCryptBlock(context, mode, saved, block);
            for (int i = 0; i < 16; ++i)
                output[at + i] = uint8_t(block[i] ^ iv[i]);
            std::memcpy(iv, saved, 16);
        }
    }
    return 0;
}

int aesCryptCfb128(const AesContext* context, int mode, int length, int* offset,
                   unsigned char iv[16], const unsigned char* input, unsigned char* output)
{
    if (!context || !offset || !iv || length < 0 || *offset < 0 || *offset > 15
        || context->rounds < 0 || context->rounds > 14)
        return -1;
    if (length > 0 && (!input || !output))
        return -1;
    int n = *offset;
    for (int i = 0; i < length; ++i) {
        // A fresh keystream block is made in place of the IV only at a block start. After 20 bytes
        // from offset 0, *offset is 4 and iv[4..15] still holds unused keystream, so the next call
        // must get the same iv and offset.
        if (n == 0)
            aesCryptBlock(context, AesEncrypt, iv, iv);
        const unsigned char in = input[i];
        const unsigned char out = uint8_t(in ^ iv[n]);
        output[i] = out;
        // The ciphertext byte is fed back in both directions: the output when enciphering, the
        // input when deciphering.
        iv[n] = mode ? out : in;
        n = (n + 1) & 0x0F;
    }
    *offset = n;
    return 0;
}

int base64EncodedLength(int length)
{
    // The upper limit keeps the result within int: the longest accepted length, 1610612731, gives
    // 2147483644.
    if (length < 1 || length > (INT32_MAX / 4) * 3 - 2)
        return 0;
    return (length + 2) / 3 * 4;
}

int base64Encode(const unsigned char* input, int length, char* output, int capacity)
{
    if (length < 1)
        return 0;
    const int needed = base64EncodedLength(length);
    // A needed count of 0 can only mean the length was too large here, because lengths below 1
    // have already returned.
    if (needed == 0 || !input || !output || capacity < needed)
        return -1;
    char* out = output;
    int i = 0;
    for (; i + 2 < length; i += 3) {
        const uint32_t group = uint32_t(input[i]) << 16 | uint32_t(input[i + 1]) << 8 | input[i + 2];
        *out++ = kAlphabet[(group >> 18) & 0x3F];
        *out++ = kAlphabet[(group >> 12) & 0x3F];
        *out++ = kAlphabet[(group >> 6) & 0x3F];
        *out++ = kAlphabet[group & 0x3F];
    }
    // One or two bytes are left over, and the missing bits are filled with zeros. The single byte
    // "M" becomes "TQ==", and "Ma" becomes "TWE=".
    if (i < length) {
        const bool two = i + 1 < length;
        const uint32_t group = uint32_t(input[i]) << 16 | (two ? uint32_t(input[i + 1]) << 8 : 0);
        *out++ = kAlphabet[(group >> 18) & 0x3F];
        *out++ = kAlphabet[(group >> 12) & 0x3F];
        *out++ = two ? kAlphabet[(group >> 6) & 0x3F] : '=';
        *out++ = '=';
    }
    return int(out - output);
}

int base64Decode(const char* input, int length, unsigned char* output, int capacity)
{
    if (length < 4)
        return 0;
    // Room for three bytes per group is required even when padding will shorten the result, so
    // "TQ==" needs a capacity of 3 although one byte is written.
    if (length % 4 != 0 || !input || !output || capacity < length / 4 * 3)
        return -1;
    unsigned char* out = output;
    for (int i = 0; i < length; i += 4) {
        uint32_t group = 0;
        int invalid = 0;
        for (int k = 0; k < 4; ++k) {
            const unsigned char c = static_cast<unsigned char>(input[i + k]);
            // The table covers only codes below 128, so higher bytes must be caught before the
            // lookup.
            const uint8_t v = c < 128 ? kReverse[c] : kInvalid;
            if (v == kInvalid)
                ++invalid;
            group = group << 6 | (v == kInvalid ? 0 : v);
        }
        // In "TQ==" the two padding characters count as invalid and add zero bits; the group is
        // 0x4D0000 and only its first byte, 0x4D, is written.
        const int bytes = invalid == 1 ? 2 : invalid == 2 ? 1 : 3;
        const unsigned char decoded[3] = {uint8_t(group >> 16), uint8_t(group >> 8), uint8_t(group)};
        for (int k = 0; k < bytes; ++k)
            *out++ = decoded[k];
    }
    return int(out - output);
}

QByteArray decipherLinkText(const QByteArray& base64)
{
    const int n = base64.size();
    if (n < 4 || n % 4 != 0)
        return QByteArray();
    // Only the bytes the text really holds are deciphered: a text that ends in
    // "=" padding decodes to fewer than n / 4 * 3 bytes, and deciphering the
    // zeros beyond them would add bytes that were never sent.
    QByteArray cipher(n / 4 * 3, '\0');
    const int written = base64Decode(base64.constData(), n, reinterpret_cast<unsigned char*>(cipher.data()),
                                     cipher.size());
    // The test is on the decoded count, not the buffer size: 24 characters ending in "==" allot 18
    // bytes but decode to 16, which is one whole block.
    if (written <= 0 || written % 16 != 0)
        return QByteArray();
    AesContext context;
    aesSetDecryptKey(&context, kAesLinkKey, kAesLinkKeyBits);
    unsigned char iv[16];
    // CBC overwrites the chaining value, so it works on a local copy and each call starts again
    // from the constant.
    std::memcpy(iv, kAesLinkIv, sizeof iv);
    QByteArray plain(written, '\0');
    if (aesCryptCbc(&context, AesDecrypt, written, iv, reinterpret_cast<const unsigned char*>(cipher.constData()),
                    reinterpret_cast<unsigned char*>(plain.data()))
        != 0)
        return QByteArray();
    return plain;
}

QString decodeGraphText(const QString& text)
{
    const QByteArray plain = decipherLinkText(Gbk::fromUnicode(text));
    // Cutting at the first NUL drops the zero padding. Without a NUL the whole plaintext is
    // converted, and a failed decipher yields an empty array, so the length passed on is 0.
    const int nul = plain.indexOf('\0');
    return Gbk::toUnicode(plain.constData(), nul < 0 ? plain.size() : nul);
}
