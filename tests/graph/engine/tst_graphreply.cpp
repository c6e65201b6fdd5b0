// The graph server's replies as bytes, and the request texts.
#include "GraphRecordWriter.h"
#include "GraphReplyParser.h"
#include "GraphRequest.h"
#include "GbkText.h"
#include "JsonReply.h"
#include "LocalClock.h"
#include "TEVCLIENT_DataManager.h"

#include <QtTest>
#include <ctime>
#include <limits>

namespace {
using Replies = QList<QSharedPointer<tResponseData>>;

// The wire counts the server's wall clock as if it were UTC: read as UTC, this value is 10:00,
// while the real instant is eight hours earlier, 02:00 UTC. The tests compare it with plain local
// times, so the process has to run in a UTC+8 zone for 10:00 to match.
const quint64 kSeconds = 1709632800ull;  // 2024-03-05 10:00 in the server's clock

// Builds the stream that several tests share: a reply of two candles, then a reply of one point.
// Fillers stand inside the first reply and between the two, and the header counts leave them out,
// so a parser that counted a filler as a record would end the first reply one candle early. The
// prices are exact in binary, so going from float to double costs no digits.
QByteArray twoReplies()
{
    QByteArray bytes = GraphRecordWriter::header("AG", 2, ChartPeriod::M5);
    bytes += GraphRecordWriter::candle(1.5f, 2.5f, 3.0f, 1.0f, 10, kSeconds);
    bytes += GraphRecordWriter::filler();
    bytes += GraphRecordWriter::candle(2.5f, 2.0f, 2.75f, 1.75f, 20, kSeconds + 300);
    bytes += GraphRecordWriter::filler();
    bytes += GraphRecordWriter::filler();
    bytes += GraphRecordWriter::header("kmAg100", 1, ChartPeriod::S1);
    bytes += GraphRecordWriter::point(99.5f, 100.25f, 7, 101.0f, 99.0f, kSeconds + 60);
    return bytes;
}

// Expects exactly what twoReplies() encodes; change the two together. The size is compared first
// because a failed QCOMPARE returns at once, which keeps the indexing below from running on a
// short list. That return leaves this helper only, and the calling test goes on with its next
// line.
void checkTwoReplies(const Replies& replies)
{
    QCOMPARE(replies.size(), 2);
    QCOMPARE(replies[0]->code, QStringLiteral("AG"));
    QCOMPARE(replies[0]->timeType, int(ChartPeriod::M5));
    QCOMPARE(replies[0]->atoms.size(), 2);
    const tAtom& c = *replies[0]->atoms[0];
    QCOMPARE(c.firstPrice, 1.5);
    QCOMPARE(c.lastPrice, 2.5);
    QCOMPARE(c.maxPrice, 3.0);
    QCOMPARE(c.minPrice, 1.0);
    QCOMPARE(c.volume, 10);
    QCOMPARE(c.time.toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    QCOMPARE(replies[0]->atoms[1]->time.toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(10, 5)));
    QCOMPARE(replies[1]->code, QStringLiteral("kmAg100"));
    QCOMPARE(replies[1]->timeType, int(ChartPeriod::S1));
    const tAtom& p = *replies[1]->atoms[0];
    QCOMPARE(p.avgPrice, 99.5);
    QCOMPARE(p.curPrice, 100.25);
    QCOMPARE(p.volume, 7);
    QCOMPARE(p.maxPrice, 101.0);
    QCOMPARE(p.minPrice, 99.0);
}
}

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name. Each test builds its own parser and buffers, so
// what can carry over from one to the next is process state, namely the time zone that
// pageEndTimeOnServerClock() switches.
class TestGraphReply : public QObject
{
    Q_OBJECT
private slots:
    void wholeStream()
    {
        GraphReplyParser parser;
        QByteArray buffer = twoReplies();
        Replies replies;
        QVERIFY(parser.parse(buffer, replies));
        // parse() takes what it has consumed out of the caller's buffer, so an empty buffer shows
        // that the trailing records were read too.
        QVERIFY(buffer.isEmpty());
        checkTwoReplies(replies);
        QCOMPARE(parser.pending(), 0);
    }

    void splitAtEveryOffset()
    {
        const QByteArray stream = twoReplies();
        // Both ends are included, so one of the halves is empty at cut 0 and at the full size, and
        // parse() has to accept an empty buffer as well.
        for (int cut = 0; cut <= stream.size(); ++cut) {
            GraphReplyParser parser;
            Replies replies;
            QByteArray buffer = stream.left(cut);
            QVERIFY(parser.parse(buffer, replies));
            // The rest is appended to the same buffer because the first call may have left part of
            // a record there. The reply list is not cleared either: a reply finished in the first
            // half must still be in it after the second.
            buffer += stream.mid(cut);
            QVERIFY(parser.parse(buffer, replies));
            QVERIFY2(buffer.isEmpty(), qPrintable(QString::number(cut)));
            checkTwoReplies(replies);
        }
        // And byte by byte.
        GraphReplyParser parser;
        Replies replies;
        QByteArray buffer;
        // Here a record arrives over many calls. Too few bytes is not an error, so each call must
        // return true, and the count of candles still due has to survive between calls.
        for (char byte : stream) {
            buffer += byte;
            QVERIFY(parser.parse(buffer, replies));
        }
        checkTwoReplies(replies);
    }

    void emptyReplyAtOnce()
    {
        GraphReplyParser parser;
        // With a count of 0 no record follows that could complete the reply, so the header alone
        // has to deliver it. Otherwise the caller would wait for an answer that has already come.
        QByteArray buffer = GraphRecordWriter::header("AG", 0, ChartPeriod::D1);
        Replies replies;
        QVERIFY(parser.parse(buffer, replies));
        QCOMPARE(replies.size(), 1);
        QVERIFY(replies[0]->atoms.isEmpty());
        QCOMPARE(replies[0]->timeType, int(ChartPeriod::D1));
    }

    void parseErrors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("left");  // bytes left in the buffer at the bad record
        const QByteArray header = GraphRecordWriter::header("AG", 2, ChartPeriod::M1);
        const QByteArray candle = GraphRecordWriter::candle(1, 1, 1, 1, 1, kSeconds);
        // A record is 32 bytes here. This row feeds 96: the header and the candle are consumed, 64
        // bytes, and the second header is refused and stays, which leaves 32.
        QTest::newRow("header while candles are due") << header + candle + header << 32;
        QTest::newRow("candle outside a reply") << GraphRecordWriter::filler() + candle << 32;
        QTest::newRow("point outside a reply")
            << GraphRecordWriter::point(1, 1, 1, 1, 1, kSeconds) << 32;
        QTest::newRow("unknown type") << header + GraphRecordWriter::unknown(0x42) << 32;
        // One byte is enough to refuse an unknown type; the parser must not wait for the remaining
        // bytes of a record it cannot read.
        QTest::newRow("unknown type, short") << QByteArray(1, char(0x99)) << 1;
        QTest::newRow("time type 12") << GraphRecordWriter::header("AG", 1, 12) << 32;
        // The count is 0, which would complete a reply at once, so the time type has to be checked
        // before the reply is handed out.
        QTest::newRow("time type 10") << GraphRecordWriter::header("AG", 0, 10) << 32;
    }

    void parseErrors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, left);
        GraphReplyParser parser;
        Replies replies;
        QVERIFY(!parser.parse(bytes, replies));
        QCOMPARE(bytes.size(), left);
        // In the first row one of two candles had been read when the error came. Such a partial
        // reply must not reach the caller.
        QVERIFY(replies.isEmpty());
    }

    void resetDropsACutReply()
    {
        GraphReplyParser parser;
        QByteArray buffer = GraphRecordWriter::header("AG", 3, ChartPeriod::M1)
            + GraphRecordWriter::candle(1, 1, 1, 1, 1, kSeconds);
        Replies replies;
        QVERIFY(parser.parse(buffer, replies));
        // The header announced three candles and one has arrived, so two are still due.
        QCOMPARE(parser.pending(), 2);
        // Without the reset the next header would come while candles are due, which parse()
        // refuses, as the first row of parseErrors_data() shows. A new connection needs this
        // before its first bytes.
        parser.reset();
        buffer = twoReplies();
        QVERIFY(parser.parse(buffer, replies));
        checkTwoReplies(replies);
    }

    void serverClock()
    {
        GraphReplyParser parser;
        // 28800 seconds are eight hours. On the server's clock that is 08:00 on 1 January 1970,
        // which is midnight UTC, the start of the epoch.
        QByteArray buffer = GraphRecordWriter::header("AG", 1, ChartPeriod::M1)
            + GraphRecordWriter::candle(1, 1, 1, 1, 1, 28800);
        Replies replies;
        QVERIFY(parser.parse(buffer, replies));
        QCOMPARE(replies[0]->atoms[0]->time.toDateTime().toUTC(), QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC));
        // Seconds beyond any date give no date-time instead of an overflow.
        QDateTime t;
        TEVCLIENT_DataManager::getDatetime(~0ull, t);
        QVERIFY(!t.isValid());
    }

    void garbageNeverCrashes()
    {
        // The fixed seed gives the same bytes on every run, so a failure can be repeated.
        QRandomGenerator random(7);
        for (int round = 0; round < 200; ++round) {
            QByteArray buffer;
            const int size = int(random.bounded(200));
            for (int i = 0; i < size; ++i)
                buffer += char(random.bounded(16));
            GraphReplyParser parser;
            Replies replies;
            // The loop ends when the parser refuses the bytes, empties the buffer or makes no
            // progress, and after ten rounds at the latest. No result is checked: the test passes
            // by getting through.
            for (int guard = 0; guard < 10 && !buffer.isEmpty(); ++guard) {
                const int before = buffer.size();
                if (!parser.parse(buffer, replies) || buffer.size() == before)
                    break;
            }
            // The terminator turns the leftover bytes into a finished message, so the text parser
            // has to work on them instead of waiting for more.
            QByteArray text = buffer + "\r\n\r\n";
            parseGraphTextReplies(text, replies);
        }
    }

    // A record with a price that is not finite, or beyond any price, is
    // dropped; the records around it and the reply's count stay whole.
    void insanePricesAreDropped_data()
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        QTest::addColumn<QByteArray>("record");
        // NaN compares false with every number, so a check of the form "price > limit" would let
        // it pass. It needs a test of its own.
        QTest::newRow("NaN open") << GraphRecordWriter::candle(nan, 2.0f, 3.0f, 1.0f, 1, kSeconds + 300);
        QTest::newRow("infinite high") << GraphRecordWriter::candle(2.0f, 2.0f, inf, 1.0f, 1, kSeconds + 300);
        QTest::newRow("minus infinite low") << GraphRecordWriter::candle(2.0f, 2.0f, 3.0f, -inf, 1, kSeconds + 300);
        // This price and the one in the next row are finite floats, so a check for finite values
        // alone would keep them; they fall to the limit on size.
        QTest::newRow("huge close") << GraphRecordWriter::candle(2.0f, 1e30f, 3.0f, 1.0f, 1, kSeconds + 300);
        QTest::newRow("huge negative low") << GraphRecordWriter::candle(2.0f, 2.0f, 3.0f, -3e9f, 1, kSeconds + 300);
    }

    void insanePricesAreDropped()
    {
        QFETCH(QByteArray, record);
        // The count of 3 includes the record to be dropped. If dropping it did not count it as
        // received, one record would stay due and the reply would never be delivered.
        QByteArray buffer = GraphRecordWriter::header("AG", 3, ChartPeriod::M5);
        buffer += GraphRecordWriter::candle(1.5f, 2.5f, 3.0f, 1.0f, 10, kSeconds);
        buffer += record;
        buffer += GraphRecordWriter::candle(2.5f, 2.0f, 2.75f, 1.75f, 20, kSeconds + 600);
        GraphReplyParser parser;
        Replies replies;
        QVERIFY(parser.parse(buffer, replies));
        QVERIFY(buffer.isEmpty());
        QCOMPARE(parser.pending(), 0);
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies[0]->atoms.size(), 2);
        // The second candle kept is the one at 10:10, so it was the 10:05 record in the middle
        // that went.
        QCOMPARE(replies[0]->atoms[1]->time.toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(10, 10)));
    }

    void insaneTextPricesAreDropped()
    {
        // The first record is sound, the second has too large a maximum and the third too low a
        // minimum. Both bad values are valid JSON numbers, so they have to be caught after
        // parsing, and the message still yields a reply with one candle.
        QByteArray buffer = R"({"request":7002,"graphTime":"M5","npcode":"AG","para":[)"
                            R"({"time":"2024-03-05 10:00:00","firstPrice":1,"lastPrice":2,"maxPrice":3,"minPrice":0.5},)"
                            R"({"time":"2024-03-05 10:05:00","firstPrice":1,"lastPrice":2,"maxPrice":1e300,"minPrice":0.5},)"
                            R"({"time":"2024-03-05 10:10:00","firstPrice":1,"lastPrice":2,"maxPrice":3,"minPrice":-1e12}]})"
                            "\r\n\r\n";
        Replies done;
        parseGraphTextReplies(buffer, done);
        QCOMPARE(done.size(), 1);
        QCOMPARE(done[0]->atoms.size(), 1);
    }

    void textReplies_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("replies");
        QTest::addColumn<int>("timeType");
        QTest::addColumn<int>("atoms");
        // The trailing 7 is an array element that is no object. It has to be skipped without
        // losing the candle before it, hence one atom in the rows that expect a reply.
        const QByteArray para =
            R"("para":[{"time":"2024-03-05 10:00:00","firstPrice":1,"lastPrice":2,"maxPrice":3,"minPrice":0.5},7])";
        QTest::newRow("M5") << QByteArray(R"({"request":7002,"graphTime":"M5","npcode":"AG",)" + para + "}") << 1
                            << 1 << 1;
        QTest::newRow("empty period is S1")
            << QByteArray(R"({"request":7002,"graphTime":"","npcode":"AG",)" + para + "}") << 1 << 9 << 1;
        QTest::newRow("other request") << QByteArray(R"({"request":7001,"graphTime":"M5",)" + para + "}") << 0
                                       << 0 << 0;
        QTest::newRow("other period") << QByteArray(R"({"request":7002,"graphTime":"S1",)" + para + "}") << 0
                                      << 0 << 0;
        QTest::newRow("para no array") << QByteArray(R"({"request":7002,"graphTime":"M1","para":{}})") << 0 << 0
                                       << 0;
        // If the text were evaluated as script, this endless loop would hang the test.
        QTest::newRow("script is not run") << QByteArray("function(){while(1);}()") << 0 << 0 << 0;
        QTest::newRow("empty message") << QByteArray() << 0 << 0 << 0;
    }

    void textReplies()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, replies);
        QFETCH(int, timeType);
        QFETCH(int, atoms);
        QByteArray buffer = bytes + "\r\n\r\n" + "{\"request\":";
        Replies done;
        parseGraphTextReplies(buffer, done);
        QCOMPARE(buffer, QByteArray("{\"request\":"));  // the unfinished message waits
        QCOMPARE(done.size(), replies);
        // The rows without a reply have no done[0] to look at, so their time type and atom count
        // are placeholders that go unchecked.
        if (replies) {
            QCOMPARE(done[0]->timeType, timeType);
            QCOMPARE(done[0]->code, QStringLiteral("AG"));
            QCOMPARE(done[0]->atoms.size(), atoms);
            QCOMPARE(done[0]->atoms[0]->time.toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
            QCOMPARE(done[0]->atoms[0]->minPrice, 0.5);
            // The JSON candle carries no volume, and a missing one reads as 0.
            QCOMPARE(done[0]->atoms[0]->volume, 0);
        }
    }

    void pageEndTimeOnServerClock_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("server");
        QTest::newRow("Shanghai: the same bytes") << QByteArray("Asia/Shanghai") << "2024-03-05 09:05:07"
                                                 << "2024-03-05 09:05:07";
        // Berlin is at UTC+1 in winter, seven hours behind the server, so 09:05 becomes 16:05. In
        // summer it is at UTC+2 and the gap is six hours. A fixed offset per zone would fail one
        // of the two rows.
        QTest::newRow("Berlin winter") << QByteArray("Europe/Berlin") << "2024-03-05 09:05:07"
                                       << "2024-03-05 16:05:07";
        QTest::newRow("Berlin summer") << QByteArray("Europe/Berlin") << "2024-07-05 09:05:07"
                                       << "2024-07-05 15:05:07";
        // New York is at UTC-5 in March before the clocks change, thirteen hours behind, so 20:00
        // becomes 09:00 on the next day.
        QTest::newRow("New York, across the date") << QByteArray("America/New_York") << "2024-03-05 20:00:00"
                                                   << "2024-03-06 09:00:00";
    }

    void pageEndTimeOnServerClock()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, local);
        QFETCH(QString, server);
        // The zone has to be in force before the local text is turned into an instant. The C
        // library and LocalClock are both told about the change.
        qputenv("TZ", zone);
        tzset();
        LocalClock::zoneChanged();
        const LocalInstant end =
            LocalInstant::fromDateTime(QDateTime::fromString(local, QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        const QByteArray request = GraphRequest::page(QStringLiteral("AG"), ChartPeriod::M1, end);
        // The zone is put back before the check, because a failing QVERIFY2 returns at once and
        // would leave the following tests in the row's zone. requestTexts() expects its local time
        // unchanged in the request, which holds only at UTC+8.
        qputenv("TZ", "Asia/Shanghai");
        tzset();
        LocalClock::zoneChanged();
        QVERIFY2(request.contains("\"EndTime\":\"" + server.toLatin1() + "\""), request.constData());
    }

    void requestTexts()
    {
        QCOMPARE(GraphRequest::first(QStringLiteral("AG"), ChartPeriod::H4),
                 QByteArray("{\"cmdCode\":\"7002\",\"mpCode\":\"AG\",\"mpName\":\"mpName\",\"time\":\"H4\"}\r\n\r\n"));
        QCOMPARE(GraphRequest::page(QStringLiteral("AG"), ChartPeriod::S1, LocalInstant::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)))),
                 QByteArray("{\"cmdCode\":\"7002\",\"mpCode\":\"AG\",\"mpName\":\"mpName\",\"time\":\"S1\","
                            "\"EndTime\":\"2024-03-05 09:05:07\",\"Count\":\"300\"}\r\n\r\n"));
        // A code cannot break the request; Chinese text goes as GBK.
        const QString code = QStringLiteral("a\"b\\c\",\"x\":\"白银");
        const QByteArray request = GraphRequest::first(code, ChartPeriod::M1);
        QVERIFY(request.endsWith("\r\n\r\n"));
        // The four terminator bytes are cut off and the rest is decoded from GBK before parsing,
        // so the comparison below covers escaping and encoding together.
        const JsonReply json = JsonReply::parse(Gbk::toUnicode(request.left(request.size() - 4)));
        QVERIFY(json.isObject());
        QCOMPARE(json.toText("mpCode"), code);
        // Unescaped, the quote inside the code would close the mpCode string and the text after it
        // would become a member of its own named x.
        QVERIFY(!json.contains("x"));
        QCOMPARE(json.toText("time"), QStringLiteral("M1"));
    }
};

// The Q_OBJECT class is defined in this source file and not in a header, so its moc output has to
// be included below for the program to link.
QTEST_MAIN(TestGraphReply)
#include "tst_graphreply.moc"
