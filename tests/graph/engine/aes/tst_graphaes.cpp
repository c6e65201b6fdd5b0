/*
 * Checks the AES block cipher, its CBC and CFB modes, base64 and the graph text decoder built on
 * them. Fixed vectors pin the standard key sizes, while the link key, which leaves a context at
 * zero rounds, is checked against a small AES model written here from the round definitions. Other
 * tests pass bad lengths, offsets and round counts and expect an error code with the output buffer
 * unchanged. The last test builds a message by padding, CBC and base64, then expects the decoder
 * to return the original text. In the chained modes the iv, and for CFB the offset, carry state
 * from call to call, so tests reset them before starting a new stream.
 */
#include "GbkText.h"
#include "GraphAes.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cstring>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Picked for const arrays: constData() does not detach, so reading an input never copies it.
const unsigned char* bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

// Picked for writable arrays: data() detaches first, so writing through the pointer leaves earlier
// copies of the array, such as a saved "untouched" one, as they were.
unsigned char* bytes(QByteArray& data)
{
    return reinterpret_cast<unsigned char*>(data.data());
}

// --- an independent model of two AES rounds with zero round keys -----------
// Written from the round definitions over a 4x4 byte state (row r, column c
// holds input byte r + 4c), not from any table.

uint8_t mul(uint8_t a, uint8_t b)
{
    // Shift-and-add multiplication in the AES field, where adding is XOR. For example mul(0x80,
    // 2): the first pass shifts a out to 0 and reduces it to 0x1B, the second adds that to p,
    // giving 0x1B.
    uint8_t p = 0;
    for (int i = 0; i < 8; ++i) {
        if (b & 1)
            p ^= a;
        // The top bit has to be read before the shift, since the cast to eight bits drops it.
        const bool high = a & 0x80;
        a = uint8_t(a << 1);
        if (high)
            a ^= 0x1B;
        b >>= 1;
    }
    return p;
}

uint8_t sbox(uint8_t x)
{
    // Finds the field inverse by trying every candidate. Zero has none, so the loop is skipped for
    // it and inverse stays 0, which makes sbox(0) equal to 0x63.
    uint8_t inverse = 0;
    for (int b = 1; b < 256 && x; ++b) {
        if (mul(x, uint8_t(b)) == 1) {
            inverse = uint8_t(b);
            break;
        }
    }
    uint8_t s = 0x63;
    for (int bit = 0; bit < 8; ++bit) {
        // Each output bit is the XOR of five inverse bits, with indexes wrapping at 8. For x = 1
        // the inverse is 1, bits 0 to 4 come out set (0x1F), and 0x63 ^ 0x1F gives 0x7C.
        const int v = ((inverse >> bit) ^ (inverse >> ((bit + 4) % 8)) ^ (inverse >> ((bit + 5) % 8))
                       ^ (inverse >> ((bit + 6) % 8)) ^ (inverse >> ((bit + 7) % 8)))
                      & 1;
        s ^= uint8_t(v << bit);
    }
    return s;
}

using State = uint8_t[4][4];

void subBytes(State& s)
{
    for (auto& row : s)
        for (auto& cell : row)
            cell = sbox(cell);
}

void shiftRows(State& s)
{
    // Row 0 stays in place and row r rotates left by r, so row 1 turns from a b c d into b c d a.
    // The temporary row keeps source cells from being overwritten before they are read.
    for (int r = 1; r < 4; ++r) {
        uint8_t row[4];
        for (int c = 0; c < 4; ++c)
            row[c] = s[r][(c + r) % 4];
        std::memcpy(s[r], row, 4);
    }
}

void mixColumns(State& s)
{
    for (int c = 0; c < 4; ++c) {
        // All four results need all four old values, so the column is copied before its first cell
        // is replaced.
        const uint8_t a0 = s[0][c], a1 = s[1][c], a2 = s[2][c], a3 = s[3][c];
        s[0][c] = mul(a0, 2) ^ mul(a1, 3) ^ a2 ^ a3;
        s[1][c] = a0 ^ mul(a1, 2) ^ mul(a2, 3) ^ a3;
        s[2][c] = a0 ^ a1 ^ mul(a2, 2) ^ mul(a3, 3);
        s[3][c] = mul(a0, 3) ^ a1 ^ a2 ^ mul(a3, 2);
    }
}

// Adding a zero round key changes nothing, so those steps are left out. The second round is the
// final one and therefore has no mixColumns.
QByteArray twoZeroKeyRounds(const QByteArray& block)
{
    State s;
    // Fills the state column by column: byte 6 lands in row 2, column 1. The loop that writes the
    // result must use the same mapping.
    for (int i = 0; i < 16; ++i)
        s[i % 4][i / 4] = uint8_t(block.at(i));
    subBytes(s);
    shiftRows(s);
    mixColumns(s);
    subBytes(s);
    shiftRows(s);
    QByteArray out(16, '\0');
    for (int i = 0; i < 16; ++i)
        out[i] = char(s[i % 4][i / 4]);
    return out;
}

QByteArray randomBytes(int n)
{
    QByteArray data(n, '\0');
    // The upper bound of bounded() is exclusive, so values run from 0 to 255.
    for (int i = 0; i < n; ++i)
        data[i] = char(QRandomGenerator::global()->bounded(256));
    return data;
}

}

// The slots share no members: each builds its own contexts, keys and buffers, so they can run
// singly or in any order. A slot ending in _data supplies the rows for the slot of the same name.
class TestGraphAes : public QObject
{
    Q_OBJECT
private slots:
    void fipsVectors_data();
    void fipsVectors();
    void otherKeySizesLeaveContext();
    void zeroContextIsTwoRounds();
    void cbcVector();
    void cfbInPieces();
    void badArgumentsWriteNothing();
    void base64Vectors_data();
    void base64Vectors();
    void base64InvalidCharacters_data();
    void base64InvalidCharacters();
    void decodeGraphText();
};

// Only key and cipher vary by row; the one plain block all three rows share is in fipsVectors().
void TestGraphAes::fipsVectors_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("cipher");
    QTest::newRow("128") << hex("000102030405060708090a0b0c0d0e0f") << hex("69c4e0d86a7b0430d8cdb78070b4c55a");
    QTest::newRow("192") << hex("000102030405060708090a0b0c0d0e0f1011121314151617")
                         << hex("dda97ca4864cdfe06eaf70a0ec0d7191");
    QTest::newRow("256") << hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f")
                         << hex("8ea2b7ca516745bfeafc49904b496089");
}

void TestGraphAes::fipsVectors()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, cipher);
    const QByteArray plain = hex("00112233445566778899aabbccddeeff");
    AesContext enc, dec;
    // Each direction gets its own context, as the two setters prepare different key schedules.
    aesSetEncryptKey(&enc, bytes(key), key.size() * 8);
    aesSetDecryptKey(&dec, bytes(key), key.size() * 8);
    // Key sizes of 16, 24 and 32 bytes give 10, 12 and 14 rounds.
    QCOMPARE(enc.rounds, 6 + key.size() / 4);
    QByteArray out(16, '\0');
    QCOMPARE(aesCryptBlock(&enc, AesEncrypt, bytes(plain), bytes(out)), 0);
    QCOMPARE(out.toHex(), cipher.toHex());
    QCOMPARE(aesCryptBlock(&dec, AesDecrypt, bytes(out), bytes(out)), 0);  // in place
    QCOMPARE(out.toHex(), plain.toHex());
}

// A bit count other than 128, 192 or 256 must leave the context exactly as it was, including the
// negative one.
void TestGraphAes::otherKeySizesLeaveContext()
{
    const QByteArray key = hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    for (int bits : {0, 16, 127, 129, 255, 512, -128}) {
        AesContext context;
        context.rounds = 0x5A5A;
        // The fill pattern makes even a partly written key schedule show up in the comparison.
        for (uint32_t& word : context.roundKeys)
            word = 0xA5A5A5A5u;
        AesContext before = context;
        aesSetEncryptKey(&context, bytes(key), bits);
        QCOMPARE(std::memcmp(&context, &before, sizeof context), 0);
        aesSetDecryptKey(&context, bytes(key), bits);
        QCOMPARE(std::memcmp(&context, &before, sizeof context), 0);
    }
    // The link key's bit count is refused in the same way, so a new context keeps its initial zero
    // rounds. The next test and decodeGraphText() build on this.
    AesContext cleared;
    aesSetEncryptKey(&cleared, kAesLinkKey, kAesLinkKeyBits);
    QCOMPARE(cleared.rounds, 0);
}

void TestGraphAes::zeroContextIsTwoRounds()
{
    AesContext enc, dec;
    aesSetEncryptKey(&enc, kAesLinkKey, kAesLinkKeyBits);
    aesSetDecryptKey(&dec, kAesLinkKey, kAesLinkKeyBits);
    // Uniform and patterned blocks come first, then random ones that differ from run to run.
    QList<QByteArray> blocks{QByteArray(16, '\0'), hex("00112233445566778899aabbccddeeff"),
                             QByteArray(16, '\xff')};
    for (int i = 0; i < 20; ++i)
        blocks << randomBytes(16);
    for (const QByteArray& block : blocks) {
        QByteArray out(16, '\0');
        QCOMPARE(aesCryptBlock(&enc, AesEncrypt, bytes(block), bytes(out)), 0);
        // The expected value comes from the model above, so an error in the cipher's own tables
        // cannot hide in both sides.
        QCOMPARE(out.toHex(), twoZeroKeyRounds(block).toHex());
        QByteArray back(16, '\0');
        QCOMPARE(aesCryptBlock(&dec, AesDecrypt, bytes(out), bytes(back)), 0);
        QCOMPARE(back.toHex(), block.toHex());
    }
}

void TestGraphAes::cbcVector()
{
    // Cipher-block chaining over the FIPS-197 128-bit key: two blocks.
    const QByteArray key = hex("2b7e151628aed2a6abf7158809cf4f3c");
    // Two blocks are needed to see chaining: the second is XORed with the first cipher block
    // before it is enciphered.
    const QByteArray plain = hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    AesContext enc, dec;
    aesSetEncryptKey(&enc, bytes(key), 128);
    aesSetDecryptKey(&dec, bytes(key), 128);
    QByteArray iv = hex("000102030405060708090a0b0c0d0e0f");
    QByteArray cipher(32, '\0');
    QCOMPARE(aesCryptCbc(&enc, AesEncrypt, 32, bytes(iv), bytes(plain), bytes(cipher)), 0);
    QCOMPARE(cipher.toHex(), QByteArray("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"));
    QCOMPARE(iv.toHex(), cipher.mid(16).toHex());  // the chaining value for a next call
    // Enciphering left the last cipher block in iv, so deciphering needs the starting value again.
    iv = hex("000102030405060708090a0b0c0d0e0f");
    QByteArray back(32, '\0');
    QCOMPARE(aesCryptCbc(&dec, AesDecrypt, 32, bytes(iv), bytes(cipher), bytes(back)), 0);
    QCOMPARE(back.toHex(), plain.toHex());
}

// CFB only ever enciphers the iv to get its key stream, so the one encrypt context serves both
// directions.
void TestGraphAes::cfbInPieces()
{
    const QByteArray key = hex("2b7e151628aed2a6abf7158809cf4f3c");
    const QByteArray plain = hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    AesContext context;
    aesSetEncryptKey(&context, bytes(key), 128);

    QByteArray iv = hex("000102030405060708090a0b0c0d0e0f");
    QByteArray whole(32, '\0');
    // offset counts the key stream bytes already used in the current block. It runs from 0 to 15
    // and is back at 0 after 16 bytes.
    int offset = 0;
    QCOMPARE(aesCryptCfb128(&context, AesEncrypt, 16, &offset, bytes(iv), bytes(plain), bytes(whole)), 0);
    QCOMPARE(offset, 0);
    QCOMPARE(whole.left(16).toHex(), QByteArray("3b3fd92eb72dad20333449f8e83cfb4a"));

    QByteArray ivPieces = hex("000102030405060708090a0b0c0d0e0f");
    QByteArray pieces(16, '\0');
    offset = 0;
    // Stops inside a block: the 6 bytes of the next call must go on from offset 10 with the same
    // iv buffer, and 10 + 6 brings the offset back to 0.
    QCOMPARE(aesCryptCfb128(&context, AesEncrypt, 10, &offset, bytes(ivPieces), bytes(plain), bytes(pieces)), 0);
    QCOMPARE(offset, 10);
    QCOMPARE(aesCryptCfb128(&context, AesEncrypt, 6, &offset, bytes(ivPieces), bytes(plain) + 10,
                            bytes(pieces) + 10),
             0);
    QCOMPARE(offset, 0);
    QCOMPARE(pieces.toHex(), whole.left(16).toHex());
    // The iv must end up the same too, or a stream continued after the pieces would differ from
    // one continued after the whole.
    QCOMPARE(ivPieces.toHex(), iv.toHex());

    // Deciphering (in pieces of 7 and 9) gives the plain text back.
    QByteArray ivBack = hex("000102030405060708090a0b0c0d0e0f");
    QByteArray back(16, '\0');
    offset = 0;
    aesCryptCfb128(&context, AesDecrypt, 7, &offset, bytes(ivBack), bytes(whole), bytes(back));
    aesCryptCfb128(&context, AesDecrypt, 9, &offset, bytes(ivBack), bytes(whole) + 7, bytes(back) + 7);
    QCOMPARE(back.toHex(), plain.left(16).toHex());
}

void TestGraphAes::badArgumentsWriteNothing()
{
    AesContext context;
    QByteArray iv(16, '\x11');
    const QByteArray input(32, 'x');
    QByteArray output(32, '\x77');
    const QByteArray untouched = output;

    // 15 is not a multiple of the block size; -16 is one, so it needs the check for negative
    // lengths.
    QCOMPARE(aesCryptCbc(&context, AesEncrypt, 15, bytes(iv), bytes(input), bytes(output)), -1);
    QCOMPARE(aesCryptCbc(&context, AesEncrypt, -16, bytes(iv), bytes(input), bytes(output)), -1);
    QCOMPARE(output, untouched);
    QCOMPARE(iv, QByteArray(16, '\x11'));

    // 16 and -1 are the nearest values outside the valid offsets 0 to 15.
    int offset = 16;
    QCOMPARE(aesCryptCfb128(&context, AesEncrypt, 4, &offset, bytes(iv), bytes(input), bytes(output)), -1);
    offset = -1;
    QCOMPARE(aesCryptCfb128(&context, AesEncrypt, 4, &offset, bytes(iv), bytes(input), bytes(output)), -1);
    QCOMPARE(output, untouched);

    // A context with a round count no key schedule gives is refused.
    AesContext corrupt;
    // Zero rounds are accepted, as the link key relies on them, but 1000 and -3 must be refused
    // before any round key is read.
    corrupt.rounds = 1000;
    QCOMPARE(aesCryptBlock(&corrupt, AesEncrypt, bytes(input), bytes(output)), -1);
    corrupt.rounds = -3;
    QCOMPARE(aesCryptBlock(&corrupt, AesEncrypt, bytes(input), bytes(output)), -1);
    QCOMPARE(output, untouched);

    // Base64: capacity for every started group of three, whole groups of four.
    char text[8];
    std::memset(text, '#', sizeof text);
    QCOMPARE(base64Encode(bytes(input), 4, text, 7), -1);  // needs 8
    QCOMPARE(base64Encode(bytes(input), 1, text, 3), -1);  // needs 4
    QCOMPARE(QByteArray(text, 8), QByteArray(8, '#'));
    // Empty input is no error: it returns 0, even though the same call with too little room
    // returns -1.
    QCOMPARE(base64Encode(bytes(input), 0, text, 8), 0);
    QCOMPARE(base64Encode(bytes(input), 4, text, 8), 8);

    // Required room follows from the text length alone, 8 / 4 * 3 = 6. Seven characters are an
    // error, but fewer than four give 0 rather than -1.
    QCOMPARE(base64Decode("Zm9vYmFy", 8, bytes(output), 5), -1);  // needs 6
    QCOMPARE(base64Decode("Zm9vYmF", 7, bytes(output), 32), -1);
    QCOMPARE(base64Decode("Zm9", 3, bytes(output), 32), 0);
    QCOMPARE(output, untouched);
}

void TestGraphAes::base64Vectors_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("f") << QByteArray("f") << QByteArray("Zg==");
    QTest::newRow("fo") << QByteArray("fo") << QByteArray("Zm8=");
    QTest::newRow("foo") << QByteArray("foo") << QByteArray("Zm9v");
    QTest::newRow("foob") << QByteArray("foob") << QByteArray("Zm9vYg==");
    QTest::newRow("fooba") << QByteArray("fooba") << QByteArray("Zm9vYmE=");
    QTest::newRow("foobar") << QByteArray("foobar") << QByteArray("Zm9vYmFy");
    // This row brings in both + and /, which the plain-letter rows never produce.
    QTest::newRow("high bytes") << hex("fbff00ff") << QByteArray("+/8A/w==");
}

void TestGraphAes::base64Vectors()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, encoded);
    QByteArray text(base64EncodedLength(plain.size()), '\0');
    QCOMPARE(base64Encode(bytes(plain), plain.size(), text.data(), text.size()), encoded.size());
    QCOMPARE(text, encoded);
    // The buffer has room for full groups, so "Zg==" gets 3 bytes though only 1 is returned. That
    // is why only the first plain.size() bytes are compared.
    QByteArray decoded(encoded.size() / 4 * 3, '\0');
    QCOMPARE(base64Decode(encoded.constData(), encoded.size(), bytes(decoded), decoded.size()), plain.size());
    QCOMPARE(decoded.left(plain.size()), plain);
}

// '=' counts as an invalid character like any other. Within a group of four, one invalid character
// gives 2 bytes, two give 1, and three or four give 3.
void TestGraphAes::base64InvalidCharacters_data()
{
    QTest::addColumn<QByteArray>("encoded");
    QTest::addColumn<int>("written");
    QTest::newRow("one invalid") << QByteArray("Zm8!") << 2;
    QTest::newRow("two invalid") << QByteArray("Z!=A") << 1;
    QTest::newRow("three invalid") << QByteArray("Z===") << 3;
    QTest::newRow("four invalid") << QByteArray("====") << 3;
    QTest::newRow("high byte") << QByteArray("Zm9\xc3") << 2;
    // Padding does not end the text: the three groups give 3 + 1 + 2 = 6 bytes.
    QTest::newRow("groups add up") << QByteArray("Zm9vZg==Zm8=") << 6;
}

void TestGraphAes::base64InvalidCharacters()
{
    QFETCH(QByteArray, encoded);
    QFETCH(int, written);
    QByteArray out(encoded.size() / 4 * 3, '\0');
    QCOMPARE(base64Decode(encoded.constData(), encoded.size(), bytes(out), out.size()), written);
}

void TestGraphAes::decodeGraphText()
{
    // 15 bytes, exactly one block, exactly two blocks, and Chinese text.
    for (const QString& text : {QStringLiteral("{\"period\":\"M1\"}"), QStringLiteral("{\"period\":\"M15\"}"),
                                QStringLiteral("{\"period\":\"M15\",\"code\":\"A12345\"}"),
                                QStringLiteral("合约白银1号 and more text")}) {
        const QByteArray plain = Gbk::fromUnicode(text);
        QByteArray padded = plain;
        // The outer % 16 keeps a full block from gaining another: 15 bytes get 1 zero, 16 get
        // none. The decoder has to drop these zeros for the texts to match.
        padded.append(QByteArray((16 - plain.size() % 16) % 16, '\0'));
        AesContext context;
        aesSetEncryptKey(&context, kAesLinkKey, kAesLinkKeyBits);
        unsigned char iv[16];
        // CBC overwrites its iv, so it works on a copy of the shared constant.
        std::memcpy(iv, kAesLinkIv, 16);
        QByteArray cipher(padded.size(), '\0');
        QCOMPARE(aesCryptCbc(&context, AesEncrypt, padded.size(), iv, bytes(padded), bytes(cipher)), 0);
        QByteArray encoded(base64EncodedLength(cipher.size()), '\0');
        base64Encode(bytes(cipher), cipher.size(), encoded.data(), encoded.size());
        // The :: is needed because the test method of the same name hides the free function.
        QCOMPARE(::decodeGraphText(QString::fromLatin1(encoded)), text);
    }
    // Three characters are less than one base64 group and five are not a whole number of groups;
    // both must give an empty text.
    QCOMPARE(::decodeGraphText(QStringLiteral("abc")), QString());
    QCOMPARE(::decodeGraphText(QStringLiteral("abcde")), QString());
    ::decodeGraphText(QStringLiteral("!!!!????####****"));  // garbage decodes to something, safely
}

// No application object is created, as nothing tested here needs an event loop.
QTEST_APPLESS_MAIN(TestGraphAes)
#include "tst_graphaes.moc"
