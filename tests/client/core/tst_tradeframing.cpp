// Cutting the trade server's byte stream into reply texts.
#include "GbkText.h"
#include "TradeFraming.h"

#include <QtTest>

// Feeds TradeFraming::takeReplies the way a socket would, in arbitrary pieces. The caller owns the
// buffer and appends to it; takeReplies cuts the complete replies off its front and leaves the
// unfinished rest for the next arrival.
class TestTradeFraming : public QObject
{
    Q_OBJECT
private slots:
    // countPerArrival needs one number per arrival, since the test indexes both lists together.
    // rest is what must remain in the buffer at the end.
    void cutsReplies_data()
    {
        QTest::addColumn<QByteArrayList>("arrivals");
        QTest::addColumn<QList<int>>("countPerArrival");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QByteArray>("rest");

        const QByteArray chinese = Gbk::fromUnicode(QStringLiteral("白银成交"));
        QTest::newRow("A and B complete, C unfinished, then finished")
            << QByteArrayList{"A\r\n\r\nB\r\n\r\nC", "\r\n\r\n"} << QList<int>{2, 1}
            << QStringList{"A", "B", "C"} << QByteArray();
        // A separator with nothing before it gives no reply, unlike the row below where a NUL
        // before the separator gives an empty one.
        QTest::newRow("two separators, then X")
            << QByteArrayList{"\r\n\r\n\r\n\r\nX\r\n\r\n"} << QList<int>{1} << QStringList{"X"} << QByteArray();
        QTest::newRow("separator split across arrivals")
            << QByteArrayList{"A\r\n", "\r\nB"} << QList<int>{0, 1} << QStringList{"A"} << QByteArray("B");
        QTest::newRow("separator split one byte at a time")
            << QByteArrayList{"A\r", "\n", "\r", "\n"} << QList<int>{0, 0, 0, 1} << QStringList{"A"} << QByteArray();
        // The length 15 is given because the literal holds a NUL: 5 + 4 + 2 + 4 bytes.
        QTest::newRow("NUL inside ends the text, next reply unaffected")
            << QByteArrayList{QByteArray("AB\0CD\r\n\r\nEF\r\n\r\n", 15)} << QList<int>{2}
            << QStringList{"AB", "EF"} << QByteArray();
        QTest::newRow("NUL at the start gives an empty text")
            << QByteArrayList{QByteArray("\0XY\r\n\r\n", 7)} << QList<int>{1} << QStringList{""} << QByteArray();
        QTest::newRow("GBK text")
            << QByteArrayList{"{\"reason\":\"" + chinese + "\"}\r\n\r\n"} << QList<int>{1}
            << QStringList{QStringLiteral("{\"reason\":\"白银成交\"}")} << QByteArray();
        // Four characters make eight GBK bytes, so the cut after three splits the second
        // character. Decoding must wait until the reply is complete.
        QTest::newRow("GBK character split across arrivals")
            << QByteArrayList{chinese.left(3), chinese.mid(3) + "\r\n\r\n"} << QList<int>{0, 1}
            << QStringList{QStringLiteral("白银成交")} << QByteArray();
        QTest::newRow("lone CR LF are part of the text")
            << QByteArrayList{"a\r\nb\rc\n\r\n\r\n"} << QList<int>{1} << QStringList{"a\r\nb\rc\n"} << QByteArray();
        QTest::newRow("nothing") << QByteArrayList{""} << QList<int>{0} << QStringList{} << QByteArray();
        QTest::newRow("only a partial separator stays")
            << QByteArrayList{"\r\n\r"} << QList<int>{0} << QStringList{} << QByteArray("\r\n\r");
    }
    void cutsReplies()
    {
        QFETCH(QByteArrayList, arrivals);
        QFETCH(QList<int>, countPerArrival);
        QFETCH(QStringList, texts);
        QFETCH(QByteArray, rest);

        QByteArray buffer;
        QStringList got;
        for (int i = 0; i < arrivals.size(); ++i) {
            buffer += arrivals.at(i);
            const QStringList now = TradeFraming::takeReplies(buffer);
            QCOMPARE(now.size(), countPerArrival.at(i));
            got += now;
        }
        QCOMPARE(got, texts);
        QCOMPARE(buffer, rest);
    }

    // Bytes drawn mostly from separator parts, with NUL and high bytes mixed in, arrive in chunks
    // of 0 to 63. The fixed seed makes a failure repeatable.
    void garbageNeverCrashes()
    {
        QRandomGenerator random(7);
        QByteArray buffer;
        int total = 0;
        for (int round = 0; round < 2000; ++round) {
            QByteArray chunk(int(random.bounded(64)), '\0');
            for (char& c : chunk) {
                const char alphabet[] = {'\r', '\n', '\0', 'x', char(0xB0), char(0xFF)};
                c = alphabet[random.bounded(6)];
            }
            buffer += chunk;
            total += TradeFraming::takeReplies(buffer).size();
            // After each call no complete separator may be left over, however the chunks were cut.
            QVERIFY(!buffer.contains(TradeFraming::kSeparator));
        }
        // Guards against a run in which no reply was ever cut.
        QVERIFY(total > 0);
    }
};

QTEST_MAIN(TestTradeFraming)
#include "tst_tradeframing.moc"
