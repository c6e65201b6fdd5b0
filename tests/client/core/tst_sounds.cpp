// The sounds the client plays ship beside the built program under the
// relative paths it plays them from, as short, audible PCM WAV files.
#include "ClientSound.h"

#include <QCoreApplication>
#include <QFile>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

namespace {
// Reads an unsigned little-endian number of up to four bytes, starting with the highest byte: 44
// AC 00 00 gives 0xAC44, or 44100. The caller must make sure the range lies inside the array.
quint32 le(const QByteArray& bytes, int at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}
}

// Reads each shipped file whole and checks its header at fixed offsets, then its length and
// loudness.
class TestSounds : public QObject
{
    Q_OBJECT
private slots:
    void shippedBesideTheProgram_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("link dropped") << QString::fromLatin1(ClientSound::kDisconnect);
        QTest::newRow("price alarm") << QString::fromLatin1(ClientSound::kGlobal);
        QTest::newRow("automatic orders' range") << QString::fromLatin1(ClientSound::kRangeAlarm);
    }

    void shippedBesideTheProgram()
    {
        QFETCH(QString, path);
        QFile file(QCoreApplication::applicationDirPath() + QLatin1Char('/') + path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QByteArray wav = file.readAll();
        // RIFF header, format chunk and data chunk header take 12 + 24 + 8 = 44 bytes, so the
        // reads below stay in range and some sound data follows.
        QVERIFY(wav.size() > 44);
        QCOMPARE(wav.mid(0, 4), QByteArray("RIFF"));
        // The RIFF size leaves out its own first eight bytes.
        QCOMPARE(le(wav, 4, 4), quint32(wav.size() - 8));
        QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
        QCOMPARE(le(wav, 20, 2), 1u);  // PCM
        const quint32 channels = le(wav, 22, 2);
        const quint32 rate = le(wav, 24, 4);
        const quint32 bits = le(wav, 34, 2);
        QCOMPARE(bits, 16u);
        QCOMPARE(le(wav, 28, 4), rate * channels * 2);
        QCOMPARE(wav.mid(36, 4), QByteArray("data"));
        const quint32 dataBytes = le(wav, 40, 4);
        QCOMPARE(dataBytes, quint32(wav.size() - 44));
        const double seconds = double(dataBytes) / (rate * channels * 2);
        QVERIFY2(seconds > 0.1 && seconds < 2.0, qPrintable(QString::number(seconds)));
        int loudest = 0;
        // Samples are widened to int before abs, so -32768 counts as 32768.
        for (int at = 44; at + 1 < wav.size(); at += 2)
            loudest = std::max(loudest, std::abs(int(qint16(le(wav, at, 2)))));
        QVERIFY(loudest > 3000);  // audible, not silence
    }
};

QTEST_GUILESS_MAIN(TestSounds)
#include "tst_sounds.moc"
