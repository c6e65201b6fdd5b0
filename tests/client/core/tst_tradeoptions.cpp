// The listing-options document reader, driven over bytes.
#include "TradeOptions.h"

#include <QtTest>

// Each test hands bytes to parseTradeOptions and looks at the returned value, so the tests share
// no state and may run in any order.
class TestTradeOptions : public QObject
{
    Q_OBJECT
private slots:
    void filesEveryArray()
    {
        const QByteArray body = R"({
            "subaddr":[{"id":1,"mcode":"A","val":"north","cost":1.5},{"id":2,"mcode":"A","val":"south","cost":2}],
            "subday":[{"id":3,"mcode":"B","val":"30","cost":0}],
            "subquality":[{"id":4,"mcode":"A","val":"fine","cost":"3.25"}],
            "subpack":[{"id":5,"mcode":"C","val":"box","cost":4}],
            "mer":[{"mcode":"A","val":"10","unit":"t"},{"mcode":"B","val":"20","unit":"kg"}],
            "submer":[{"id":6,"mcode":"A","val":"x","cost":5}],
            "other":[{"id":9}]
        })";
        const tTradeOptions o = parseTradeOptions(body);
        QCOMPARE(o.subaddr.valueList, (QStringList{"north", "south"}));
        QCOMPARE(o.subaddr.valuesByCode.value("A"), (QStringList{"north", "south"}));
        // The key is the code followed directly by the value: "A" and "south" make "Asouth".
        QCOMPARE(o.subaddr.idByCodeValue.value("Asouth"), 2);
        QCOMPARE(o.subaddr.costById.value(1), 1.5);
        QCOMPARE(o.subaddr.optionById.value(2).mcode, QString("A"));
        QCOMPARE(o.subaddr.optionById.value(2).cost, 2.0);
        QCOMPARE(o.subday.idByCodeValue.value("B30"), 3);
        // This cost stands in the document as the text "3.25" and is still read as a number.
        QCOMPARE(o.subquality.costById.value(4), 3.25);
        QCOMPARE(o.subpack.optionById.value(5).val, QString("box"));
        QCOMPARE(o.submer.valueList, QStringList{"x"});
        // Elements of "mer" have neither id nor cost. They are filed by code alone, the value in
        // one map and the unit in another.
        QCOMPARE(o.merValueByCode, (QMap<QString, QString>{{"A", "10"}, {"B", "20"}}));
        QCOMPARE(o.merUnitByCode, (QMap<QString, QString>{{"A", "t"}, {"B", "kg"}}));
        // Commodity values keep a list of their own instead of joining the addresses.
        QCOMPARE(o.merValueList, (QStringList{"10", "20"}));
        QVERIFY(!o.isEmpty());
    }

    void laterElementsWin()
    {
        // Three clashes in one array: id 1 occurs twice, code B with value b occurs twice, and
        // "A1" with "0" gives the same joined key as "A" with "10".
        const QByteArray body = R"({"subaddr":[
            {"id":1,"mcode":"A","val":"a","cost":1},
            {"id":1,"mcode":"B","val":"b","cost":2},
            {"id":2,"mcode":"B","val":"b","cost":3},
            {"id":3,"mcode":"A1","val":"0","cost":0},
            {"id":4,"mcode":"A","val":"10","cost":0}]})";
        const tTradeOptionSet s = parseTradeOptions(body).subaddr;
        QCOMPARE(s.costById.value(1), 2.0);
        QCOMPARE(s.optionById.value(1).val, QString("b"));
        // The lists keep every element in document order, duplicates included; only the maps
        // replace an earlier entry.
        QCOMPARE(s.valueList, (QStringList{"a", "b", "b", "0", "10"}));
        QCOMPARE(s.valuesByCode.value("B"), (QStringList{"b", "b"}));
        QCOMPARE(s.idByCodeValue.value("Bb"), 2);
        // Ids 3 and 4 both file under "A10", and the later one stays.
        QCOMPARE(s.idByCodeValue.value("A10"), 4);
    }

    // Each fragment brings its own trailing comma, so the empty one of "missing" still leaves
    // valid JSON around it.
    void idForms_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<int>("expected");
        QTest::newRow("number") << QByteArray("\"id\":7,") << 7;
        QTest::newRow("numeric text") << QByteArray("\"id\":\"7\",") << 7;
        QTest::newRow("negative") << QByteArray("\"id\":-3,") << -3;
        QTest::newRow("text x7") << QByteArray("\"id\":\"x7\",") << 0;
        QTest::newRow("fraction") << QByteArray("\"id\":7.5,") << 0;
        QTest::newRow("missing") << QByteArray() << 0;
        QTest::newRow("null") << QByteArray("\"id\":null,") << 0;
        QTest::newRow("object") << QByteArray("\"id\":{},") << 0;
    }
    void idForms()
    {
        QFETCH(QByteArray, id);
        QFETCH(int, expected);
        const tTradeOptionSet s = parseTradeOptions("{\"subday\":[{" + id + "\"mcode\":\"A\",\"val\":\"v\"}]}").subday;
        // The element is filed under 0 when its id is unusable, not dropped. This check carries
        // those rows, because the lookup of "Av" below would also give 0 for an absent key.
        QCOMPARE(s.optionById.keys(), QList<int>{expected});
        QCOMPARE(s.idByCodeValue.value("Av"), expected);
        // The element has no cost; the result is 0 whether the map holds a zero or no entry.
        QCOMPARE(s.costById.value(expected), 0.0);
    }

    void skipsWhatIsNoArrayOrObject()
    {
        // "subday" is an object and "mer" a text where arrays are expected, so both yield nothing.
        // In "subpack" the one object is kept although other kinds of elements stand before and
        // after it.
        const QByteArray body = R"({"subday":{"0":{"id":1,"mcode":"A","val":"x"}},
            "subpack":[1,"two",null,[3],{"id":4,"mcode":"A","val":"y"},true],
            "mer":"none"})";
        const tTradeOptions o = parseTradeOptions(body);
        QVERIFY(o.subday.isEmpty());
        QCOMPARE(o.subpack.valueList, QStringList{"y"});
        QCOMPARE(o.subpack.optionById.keys(), QList<int>{4});
        QVERIFY(o.merValueByCode.isEmpty());
    }

    void nothingFromBadBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not json") << QByteArray("<html>busy</html>");
        QTest::newRow("script") << QByteArray("(function(){return {subaddr:[{id:1}]}})()");
        QTest::newRow("array") << QByteArray("[{\"subaddr\":[{\"id\":1}]}]");
        QTest::newRow("cut short") << QByteArray("{\"subaddr\":[{\"id\":1,\"mcode\":\"A\"");
        // The length is given because the text constructor would stop at the NUL. Reading ends
        // there after 20 bytes, which leaves the array and the outer object unclosed.
        QTest::newRow("nul inside") << QByteArray("{\"subaddr\":[{\"id\":1}\0]}", 23);
        QTest::newRow("binary") << QByteArray("\xff\xfe\x00\x01{", 5);
    }
    void nothingFromBadBodies()
    {
        QFETCH(QByteArray, body);
        QVERIFY(parseTradeOptions(body).isEmpty());
    }

    void readsUpToTheFirstNul()
    {
        // The document takes 44 bytes, the NUL one and the rest seven, 52 in all. What follows the
        // NUL is ignored, so the complete document before it still parses.
        const QByteArray body("{\"mer\":[{\"mcode\":\"A\",\"val\":\"1\",\"unit\":\"t\"}]}\0garbage", 52);
        QCOMPARE(parseTradeOptions(body).merUnitByCode.value("A"), QString("t"));
    }
};

// No application object is created: the reader works on bytes alone and needs no event loop.
QTEST_APPLESS_MAIN(TestTradeOptions)
#include "tst_tradeoptions.moc"
