// The price records: cutting the stream, the id table, the decoded quotes
// and live prices, the trading hours.
#include "GbkText.h"
#include "PriceRecordDecoder.h"
#include "PriceRecordWriter.h"

#include <QtTest>

#include <climits>
#include <cstring>
#include <cmath>

namespace {

// Writes each decoded item as one line of text, so cases compare as lists.
class Recorder : public PriceRecordDecoder::Output
{
public:
    // One list takes all three callbacks, so a comparison also fixes the order between them: for
    // one quote the price line comes before the chart line.
    QStringList log;
    // The records themselves are kept as well, for the cases that look at fields the text lines
    // leave out.
    QList<QSharedPointer<tPriceData>> prices;
    QList<QSharedPointer<tNewData>> charts;

    void priceDecoded(QSharedPointer<tPriceData> quote) override
    {
        // The float is widened so that it prints as price() prints its double argument: 10.75
        // gives "10.75" and 3.0 gives "3".
        log << QStringLiteral("price %1 %2").arg(quote->code).arg(double(quote->lastPrice));
        prices << quote;
    }
    void chartDataDecoded(QSharedPointer<tNewData> data) override
    {
        log << QStringLiteral("chart %1 %2 avg %3").arg(data->code).arg(data->price).arg(data->average);
        charts << data;
    }
    void tradingHoursDecoded(int open, int span) override
    {
        log << QStringLiteral("hours %1 %2").arg(open).arg(span);
    }
};

QByteArray idRecord(quint16 id, const QByteArray& code)
{
    return PriceRecordWriter::commodityId(id, code);
}

// The default turnover of 100 over a volume of 10 gives the average 10 seen in the expected chart
// lines of the cases that do not set their own volume.
QByteArray quoteRecord(quint16 id, float last, qint32 volume = 10, float turnover = 100.0f)
{
    return PriceRecordWriter::quote(PriceRecordWriter::simpleQuote(id, last, volume, turnover, 1600000000));
}

QByteArray hours(qint32 open, qint32 close)
{
    return PriceRecordWriter::tradingHours(open, close);
}

QByteArray filler()
{
    return PriceRecordWriter::filler();
}

// Has to give the same text as Recorder::priceDecoded(). The code is read as UTF-8 so that Chinese
// literals in this source can be passed in.
QString price(const char* code, double last)
{
    return QStringLiteral("price %1 %2").arg(QString::fromUtf8(code)).arg(last);
}

// The counterpart of Recorder::chartDataDecoded(). The average comes last and is the value after
// division, not the turnover.
QString chart(const char* code, double last, double average)
{
    return QStringLiteral("chart %1 %2 avg %3").arg(QString::fromUtf8(code)).arg(last).arg(average);
}

// A mixed stream used to check that the cut points do not matter.
QByteArray mixedStream()
{
    QByteArray bytes;
    bytes += quoteRecord(1, 9.0f);  // before its id: dropped
    bytes += idRecord(1, "kmAg100") + idRecord(2, "Cu1T");
    bytes += hours(32400, 54000) + filler();
    // Ids 1 and 2 take turns, with prices 10 to 15 and volumes 4 to 9, so the averages differ too:
    // the first is 42 / 4 = 10.5. The filler after each quote puts cut points next to and inside
    // fillers.
    for (int i = 0; i < 6; ++i) {
        bytes += quoteRecord(quint16(1 + i % 2), 10.0f + float(i), 4 + i, 42.0f);
        bytes += filler();
    }
    // Id 2 changes its code in mid-stream, so a decoder that looked codes up too late would name
    // the earlier quotes wrongly. Volume 0 adds the case without an average.
    bytes += idRecord(2, "Cu5T") + quoteRecord(2, 99.5f, 0, 0.0f);
    return bytes;
}

}

// Each case feeds bytes built by PriceRecordWriter to a new decoder and compares what reaches the
// Recorder, together with the bytes the decoder leaves in the buffer.
class TestPriceRecords : public QObject
{
    Q_OBJECT
private slots:
    // "remaining" counts the bytes still in the buffer after decoding. "ok" is false only where an
    // unknown type byte stops the decoder; an incomplete record at the end still counts as ok.
    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<bool>("ok");

        QTest::newRow("empty") << QByteArray() << QStringList() << 0 << true;
        // The early quote is not held back until its id arrives: 10.5 never shows up, only 10.75
        // does.
        QTest::newRow("quote before its id is dropped")
            << quoteRecord(7, 10.5f) + idRecord(7, "kmAg100") + quoteRecord(7, 10.75f)
            << QStringList{price("kmAg100", 10.75), chart("kmAg100", 10.75, 10)} << 0 << true;
        // A quote takes the code its id has at that moment, so the same id 3 gives two different
        // codes.
        QTest::newRow("id replaced")
            << idRecord(3, "kmAg100") + quoteRecord(3, 1.5f) + idRecord(3, "Cu5T") + quoteRecord(3, 2.5f)
            << QStringList{price("kmAg100", 1.5), chart("kmAg100", 1.5, 10), price("Cu5T", 2.5),
                           chart("Cu5T", 2.5, 10)}
            << 0 << true;
        // The 24 letters leave no room for an end mark, so the code must end with its field and
        // not run on into the next record.
        QTest::newRow("24-byte code without NUL")
            << idRecord(1, "ABCDEFGHIJKLMNOPQRSTUVWX") + quoteRecord(1, 3.0f)
            << QStringList{price("ABCDEFGHIJKLMNOPQRSTUVWX", 3), chart("ABCDEFGHIJKLMNOPQRSTUVWX", 3, 10)}
            << 0 << true;
        // The record carries GBK bytes, while the expected lines are built from Unicode text, so
        // this row fails if the code is not converted.
        QTest::newRow("code in the 8-bit form")
            << idRecord(1, Gbk::fromUnicode(QStringLiteral("白银"))) + quoteRecord(1, 3.0f)
            << QStringList{price("白银", 3), chart("白银", 3, 10)} << 0 << true;
        // 0x0201 is 0x0102 with its two bytes swapped. It must count as another id, so the quote
        // of 1.0 is dropped and only the one of 2.0 comes out.
        QTest::newRow("id above 255 read low byte first")
            << idRecord(0x0102, "kmAg100") + quoteRecord(0x0201, 1.0f) + quoteRecord(0x0102, 2.0f)
            << QStringList{price("kmAg100", 2), chart("kmAg100", 2, 10)} << 0 << true;
        // Seconds become half hours: 32400 / 1800 = 18 for the opening and (54000 - 32400) / 1800
        // = 12 for the span.
        QTest::newRow("hours within the day") << hours(32400, 54000) << QStringList{"hours 18 12"} << 0 << true;
        // A close before the open belongs to the next day: 9000 + 86400 - 75600 = 19800 seconds,
        // which is 11 half hours.
        QTest::newRow("hours past midnight") << hours(75600, 9000) << QStringList{"hours 42 11"} << 0 << true;
        // Equal times mean a whole day, 86400 / 1800 = 48, and not an empty span.
        QTest::newRow("hours equal") << hours(32400, 32400) << QStringList{"hours 18 48"} << 0 << true;
        // Days are added until the close lies after the open: -200000 + 3 * 86400 = 59200, and
        // 59200 / 1800 is cut down to 32.
        QTest::newRow("hours several days back") << hours(0, -200000) << QStringList{"hours 0 32"} << 0 << true;
        // The difference of the two limits is 4294967295, which does not fit in an int, so it is
        // taken in 64 bits and only the quotient, 2386092, is narrowed.
        QTest::newRow("hours at the integer limits")
            << hours(INT_MIN, INT_MAX) << QStringList{QStringLiteral("hours %1 %2").arg(INT_MIN / 1800).arg(
                                              int((qint64(INT_MAX) - INT_MIN) / 1800))}
            << 0 << true;
        QTest::newRow("volume 0 gives average 0")
            << idRecord(1, "Cu1T") + quoteRecord(1, 5.0f, 0, 30.0f)
            << QStringList{price("Cu1T", 5), chart("Cu1T", 5, 0)} << 0 << true;
        // Dividing would give 30 / -3 = -10; a volume below zero is treated like 0 instead.
        QTest::newRow("negative volume gives average 0")
            << idRecord(1, "Cu1T") + quoteRecord(1, 5.0f, -3, 30.0f)
            << QStringList{price("Cu1T", 5), chart("Cu1T", 5, 0)} << 0 << true;
        QTest::newRow("average is turnover over volume")
            << idRecord(1, "Cu1T") + quoteRecord(1, 5.0f, 4, 42.0f)
            << QStringList{price("Cu1T", 5), chart("Cu1T", 5, 10.5)} << 0 << true;
        // A quote record is 88 bytes long. Its first half has to stay in the buffer unchanged, for
        // the other half to be appended to it.
        QTest::newRow("one and a half quotes keep 44 bytes")
            << idRecord(1, "Cu1T") + quoteRecord(1, 5.0f) + quoteRecord(1, 6.0f).left(44)
            << QStringList{price("Cu1T", 5), chart("Cu1T", 5, 10)} << 44 << true;
        QTest::newRow("partial id record waits") << idRecord(1, "Cu1T").left(27) << QStringList() << 27 << true;
        QTest::newRow("partial hours wait") << hours(1, 2).left(23) << QStringList() << 23 << true;
        // The type byte tells that this is a filler, but the record is longer than that one byte,
        // so it is not removed yet.
        QTest::newRow("lone filler type byte waits") << filler().left(1) << QStringList() << 1 << true;
        QTest::newRow("fillers are skipped")
            << filler() + filler() + idRecord(1, "Cu1T") + filler() + quoteRecord(1, 5.0f) + filler()
            << QStringList{price("Cu1T", 5), chart("Cu1T", 5, 10)} << 0 << true;
        // The unknown byte stands first, so the whole 88-byte quote behind it stays as well: 1 +
        // 88 = 89. Without a known type there is no length by which to skip.
        QTest::newRow("type 3 stops and keeps everything")
            << QByteArray("\x03") + quoteRecord(1, 1.0f) << QStringList() << 89 << false;
        // Stopping does not undo anything: the two good records are delivered and removed, and
        // only the five unknown bytes stay.
        QTest::newRow("records before an unknown type are taken")
            << idRecord(1, "Cu1T") + quoteRecord(1, 5.0f) + QByteArray(5, '\xff')
            << QStringList{price("Cu1T", 5), chart("Cu1T", 5, 10)} << 5 << false;
        QTest::newRow("zero type byte is unknown") << QByteArray(100, '\0') << QStringList() << 100 << false;
    }

    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        QFETCH(int, remaining);
        QFETCH(bool, ok);

        Recorder out;
        PriceRecordDecoder decoder(out);
        QByteArray buffer = bytes;
        // decode() removes from the buffer what it has used, so it works on a copy and the row's
        // own bytes remain for the comparison below.
        QCOMPARE(decoder.decode(buffer), ok);
        QCOMPARE(out.log, expected);
        QCOMPARE(buffer.size(), remaining);
        // The size alone would not show a wrong cut; what is left must be exactly the tail of the
        // input.
        QCOMPARE(buffer, bytes.right(remaining));

        // A second call over what is left changes nothing.
        QCOMPARE(decoder.decode(buffer), ok);
        QCOMPARE(out.log, expected);
        QCOMPARE(buffer.size(), remaining);
    }

    // Decodes the stream in one go first and takes that log as the measure for the same stream in
    // pieces. The stream ends on a record boundary, so the buffer must be empty at the end each
    // time.
    void everyCutPointGivesTheSameRecords()
    {
        const QByteArray bytes = mixedStream();
        Recorder whole;
        {
            PriceRecordDecoder decoder(whole);
            QByteArray buffer = bytes;
            QVERIFY(decoder.decode(buffer));
            QVERIFY(buffer.isEmpty());
        }
        QCOMPARE(whole.log.count(QStringLiteral("hours 18 12")), 1);
        // Six quotes from the loop and the last one of 99.5; the leading 9.0 has no id yet. The
        // two counts keep the comparisons below from passing on an empty log.
        QCOMPARE(whole.prices.size(), 7);

        // Two pieces, cut at every byte, the way the link appends arrivals.
        for (int cut = 0; cut <= bytes.size(); ++cut) {
            // Each cut needs a new decoder: with ids left from the round before, the leading quote
            // would find a code and no longer be dropped.
            Recorder out;
            PriceRecordDecoder decoder(out);
            QByteArray buffer = bytes.left(cut);
            // An incomplete record is no error, and neither is the empty buffer of cut 0.
            QVERIFY(decoder.decode(buffer));
            buffer += bytes.mid(cut);
            QVERIFY(decoder.decode(buffer));
            QVERIFY2(buffer.isEmpty(), qPrintable(QString::number(cut)));
            QVERIFY2(out.log == whole.log, qPrintable(QString::number(cut)));
        }

        // Many pieces of random size.
        QRandomGenerator random(42);
        // The fixed seed makes each run cut at the same places, so a failure can be repeated.
        for (int round = 0; round < 50; ++round) {
            Recorder out;
            PriceRecordDecoder decoder(out);
            QByteArray buffer;
            int at = 0;
            while (at < bytes.size()) {
                // Pieces of 1 to 120 bytes can hold more than a whole 88-byte quote or only a part
                // of one, so a record may take several calls to complete.
                const int piece = qMin(bytes.size() - at, 1 + int(random.bounded(120u)));
                buffer += bytes.mid(at, piece);
                at += piece;
                QVERIFY(decoder.decode(buffer));
            }
            QVERIFY(buffer.isEmpty());
            QCOMPARE(out.log, whole.log);
        }
    }

    // The fields get different values, so two exchanged offsets show up. The negative close and
    // ask volumes check that the sign survives.
    void quoteFieldsAndTime()
    {
        PriceQuoteRecord r;
        r.id = 9;
        r.last = 4321.5f;
        r.high = 4400.25f;
        r.low = 4200.75f;
        r.open = 4300.0f;
        r.preClose = -1.0f;
        r.volume = 123456;
        r.turnover = 5.0e8f;
        for (int i = 0; i < 3; ++i) {
            r.bidVolume[i] = 10 + i;
            r.bidPrice[i] = 4321.0f - float(i);
            r.askVolume[i] = -(20 + i);
            r.askPrice[i] = 4322.0f + float(i);
        }
        r.seconds = 0x0000000160000000ull;  // the high word matters

        Recorder out;
        PriceRecordDecoder decoder(out);
        QByteArray buffer = idRecord(9, "kmAg5000") + PriceRecordWriter::quote(r);
        QVERIFY(decoder.decode(buffer));
        QCOMPARE(out.prices.size(), 1);
        QCOMPARE(out.charts.size(), 1);

        const tPriceData& p = *out.prices.first();
        QCOMPARE(p.code, QStringLiteral("kmAg5000"));
        QCOMPARE(p.lastPrice, 4321.5f);
        QCOMPARE(p.highPrice, 4400.25f);
        QCOMPARE(p.lowPrice, 4200.75f);
        QCOMPARE(p.openPrice, 4300.0f);
        QCOMPARE(p.preClosePrice, -1.0f);
        QCOMPARE(p.volume, 123456);
        QCOMPARE(p.turnover, 5.0e8f);
        QCOMPARE((QList<qint32>{p.bidVolume1, p.bidVolume2, p.bidVolume3}), (QList<qint32>{10, 11, 12}));
        QCOMPARE((QList<float>{p.bidPrice1, p.bidPrice2, p.bidPrice3}), (QList<float>{4321.0f, 4320.0f, 4319.0f}));
        QCOMPARE((QList<qint32>{p.askVolume1, p.askVolume2, p.askVolume3}), (QList<qint32>{-20, -21, -22}));
        QCOMPARE((QList<float>{p.askPrice1, p.askPrice2, p.askPrice3}), (QList<float>{4322.0f, 4323.0f, 4324.0f}));
        // The record's seconds run eight hours ahead of UTC, hence the 28800000 ms taken off. Here
        // 5905580032 s become 5905551232000 ms; with the low word alone the result would lie
        // 4294967296 s earlier.
        const qint64 expectedMs = qint64(0x0000000160000000ll) * 1000 - 28800000;
        QCOMPARE(p.time.toMSecsSinceEpoch(), expectedMs);
        QCOMPARE(p.flags, 0u);

        const tNewData& c = *out.charts.first();
        QCOMPARE(c.code, p.code);
        QVERIFY(c.text.isEmpty());
        QCOMPARE(c.volume, 123456);
        QCOMPARE(c.time, p.time);
        QCOMPARE(c.price, 4321.5);
        // The division is done in double. Done in float, it would lose digits and fail this
        // comparison.
        QCOMPARE(c.average, double(5.0e8f) / 123456.0);
    }

    // The charts' live prices carry the commodity list's name of their code.
    void livePricesCarryTheName()
    {
        Recorder out;
        PriceRecordDecoder decoder(out);
        // The names are keyed by code, not by record id, so they can be set before any id has
        // arrived.
        decoder.setNames({{QStringLiteral("kmAg100"), QStringLiteral("白银100克")}});
        QByteArray buffer = idRecord(1, "kmAg100") + quoteRecord(1, 4321.0f) + idRecord(2, "Cu1T") + quoteRecord(2, 1.0f);
        QVERIFY(decoder.decode(buffer));
        QCOMPARE(out.charts.size(), 2);
        QCOMPARE(out.charts[0]->text, QStringLiteral("白银100克"));
        QVERIFY(out.charts[1]->text.isEmpty());  // a code the list does not name
    }

    void nanPricesPassThrough()
    {
        Recorder out;
        PriceRecordDecoder decoder(out);
        QByteArray buffer = idRecord(1, "Cu1T") + quoteRecord(1, std::nanf(""));
        QVERIFY(decoder.decode(buffer));
        QCOMPARE(out.prices.size(), 1);
        // A NaN is not equal even to itself, so QCOMPARE against an expected value is no use here.
        QVERIFY(std::isnan(out.prices.first()->lastPrice));
    }

    void garbageNeverCrashes()
    {
        // Records of the known types with random contents (any id, code,
        // price, volume and time, the largest times included), cut at random.
        QRandomGenerator random(11);
        // The two arrays belong together: the same index gives a record's length and its type
        // byte. Kinds 0 and 1, the id record and the quote, are picked out by number below.
        const int sizes[] = {PriceWire::kCommodityIdSize, PriceWire::kQuoteSize, PriceWire::kTradingHoursSize,
                             PriceWire::kFillerSize};
        const quint8 types[] = {PriceWire::kTypeCommodityId, PriceWire::kTypeQuote, PriceWire::kTypeTradingHours,
                                PriceWire::kTypeFiller};
        QByteArray stream;
        for (int i = 0; i < 4000; ++i) {
            const int kind = int(random.bounded(4u));
            QByteArray record(sizes[kind], '\0');
            for (char& c : record)
                c = char(random.bounded(256u));
            // Small ids so that quotes find their codes.
            record[0] = char(types[kind]);
            // Byte 3 is the high byte of the id, so ids stay within 0 to 255 and the random quotes
            // meet announced ones.
            if (kind <= 1)
                record[3] = '\0';
            // Eight bytes of 0xff are the largest time the field can hold, which random bytes
            // would hardly ever give. The conversion to milliseconds has to get through it.
            if (kind == 1 && i % 3 == 0)
                std::memset(record.data() + PriceWire::kTimeOffset, '\xff', 8);
            stream += record;
        }

        Recorder out;
        PriceRecordDecoder decoder(out);
        QByteArray buffer;
        int at = 0;
        while (at < stream.size()) {
            const int piece = qMin(stream.size() - at, 1 + int(random.bounded(300u)));
            buffer += stream.mid(at, piece);
            at += piece;
            QVERIFY(decoder.decode(buffer));
            // The quote is the longest record, so whatever waits for more bytes is shorter than
            // one quote.
            QVERIFY(buffer.size() < PriceWire::kQuoteSize);
        }
        QVERIFY(buffer.isEmpty());
        // Without this the case could pass with every quote dropped.
        QVERIFY(!out.prices.isEmpty());
        // Whatever a quote with a known id contains, it gives one price and one chart item.
        QCOMPARE(out.prices.size(), out.charts.size());

        // Bytes of any value: decoding stops at the first unknown type and
        // never reads past the buffer.
        for (int round = 0; round < 200; ++round) {
            QByteArray noise(int(random.bounded(400u)), '\0');
            for (char& c : noise)
                c = char(random.bounded(256u));
            QByteArray copy = noise;
            decoder.decode(copy);
            // The return value is left open, as random bytes may or may not stop the decoder. What
            // has to hold is that bytes are taken from the front only; an empty rest passes too.
            QVERIFY(noise.endsWith(copy));
        }
    }

    void clearedIdsDropQuotesUntilAnnouncedAgain()
    {
        Recorder out;
        PriceRecordDecoder decoder(out);
        QByteArray buffer = idRecord(1, "Cu1T") + idRecord(2, "Cu5T");
        QVERIFY(decoder.decode(buffer));
        QCOMPARE(decoder.idCount(), 2);
        QCOMPARE(decoder.codeOf(2), QStringLiteral("Cu5T"));

        decoder.clearIds();
        QCOMPARE(decoder.idCount(), 0);
        buffer = quoteRecord(1, 1.0f) + quoteRecord(2, 2.0f);
        // Dropping a quote is no error: decode() still returns true and the record is taken out of
        // the buffer.
        QVERIFY(decoder.decode(buffer));
        QVERIFY(out.log.isEmpty());

        // Only id 2 is announced again, so the quote for id 1 is still dropped and the one for id
        // 2 is named.
        buffer = idRecord(2, "Cu5T") + quoteRecord(1, 1.0f) + quoteRecord(2, 2.0f);
        QVERIFY(decoder.decode(buffer));
        QCOMPARE(out.log, (QStringList{price("Cu5T", 2), chart("Cu5T", 2, 10)}));
    }
};

QTEST_APPLESS_MAIN(TestPriceRecords)
#include "tst_pricerecords.moc"
