/*
 * Checks two text digests and the incremental MD5 functions beneath this header against known
 * values. The lower-case form hashes the text's GBK bytes, the dashed form its UTF-16 units with
 * the low byte first, so the same text gives unrelated digests in the two. Tables feed the text
 * checks, while the context test feeds raw bytes in pieces and compares the result with Qt's own
 * MD5.
 */
#include "DigestForms.h"

#include <QtTest>

// Qt Test pairs each slot with the slot of the same name plus _data and runs it once per row;
// contextInPieces() has no table and runs once.
class TestDigestForms : public QObject
{
    Q_OBJECT
private slots:
    void lowerCase_data();
    void lowerCase();
    void dashed_data();
    void dashed();
    void contextInPieces();
};

void TestDigestForms::lowerCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digest");
    // RFC 1321 test suite.
    QTest::newRow("empty") << "" << "d41d8cd98f00b204e9800998ecf8427e";
    QTest::newRow("a") << "a" << "0cc175b9c0f1b6a831c399e269772661";
    QTest::newRow("abc") << "abc" << "900150983cd24fb0d6963f7d28e17f72";
    QTest::newRow("message digest") << "message digest" << "f96b697d7cb7938d525a2f31aaf161d0";
    QTest::newRow("alphabet") << "abcdefghijklmnopqrstuvwxyz" << "c3fcd3d76192e4007dfb496cca67e13b";
    QTest::newRow("alphanumeric") << "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                                  << "d174ab98d277d9f5a5611c2c9f419d9f";
    QTest::newRow("digits") << "12345678901234567890123456789012345678901234567890123456789012345678901234567890"
                            << "57edf4a22be3c955ac49da2e2107b67a";
    // The GBK bytes b0 d7 d2 f8, not the UTF-8 or UTF-16 ones.
    QTest::newRow("chinese") << QStringLiteral("白银") << "0da99eb3e438f97c3f841b08f96fbfd1";
}

void TestDigestForms::lowerCase()
{
    QFETCH(QString, text);
    QFETCH(QString, digest);
    QCOMPARE(md5HexLower(text), digest);
}

void TestDigestForms::dashed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digest");
    QTest::newRow("empty") << "" << "D4-1D-8C-D9-8F-00-B2-04-E9-80-09-98-EC-F8-42-7E";
    // The six bytes 61 00 62 00 63 00.
    QTest::newRow("abc") << "abc" << "CE-14-73-CF-80-C6-B3-FD-A8-E3-DF-C0-06-AD-C3-15";
    // 7d 76 f6 94.
    QTest::newRow("chinese") << QStringLiteral("白银") << "A7-C5-CA-4E-66-51-0B-54-AA-EE-59-D5-73-7B-F1-98";
    // A character beyond the basic plane gives its two surrogate units: 34 d8 1e dd.
    QTest::newRow("surrogates") << QString::fromUtf8("\xf0\x9d\x84\x9e") << "3E-5E-CD-77-2B-59-53-11-02-60-0B-BA-EF-C9-77-DB";
}

void TestDigestForms::dashed()
{
    QFETCH(QString, text);
    QFETCH(QString, digest);
    const QString result = md5HexDashed(text);
    QCOMPARE(result, digest);
    // Sixteen bytes give 32 hex digits, and 15 dashes stand between them: 47 characters.
    QCOMPARE(result.size(), 47);
}

void TestDigestForms::contextInPieces()
{
    const QByteArray data(200, 'q');
    MD5Context context;
    MD5Init(&context);
    // MD5 works in blocks of 64 bytes. The first 63 stay buffered one byte short of a block, the
    // empty update must leave them alone, and the last 137 complete that block, fill two more and
    // leave 8 over.
    MD5Update(&context, reinterpret_cast<const unsigned char*>(data.constData()), 63);
    MD5Update(&context, reinterpret_cast<const unsigned char*>(data.constData()) + 63, 0);
    MD5Update(&context, reinterpret_cast<const unsigned char*>(data.constData()) + 63, 137);
    unsigned char pieces[16];
    MD5Final(pieces, &context);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(pieces), 16),
             QCryptographicHash::hash(data, QCryptographicHash::Md5));

    // After Final the context starts afresh: nothing hashed gives the empty digest.
    unsigned char empty[16];
    MD5Final(empty, &context);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(empty), 16).toHex(),
             QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
}

// Hashing needs no event loop, so the test runs without an application object.
QTEST_APPLESS_MAIN(TestDigestForms)
#include "tst_digestforms.moc"
