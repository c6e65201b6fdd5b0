/*
 * Checks the exact bytes JsonText produces, for lone doubles and for whole documents. Qt Test runs
 * each slot once per row of the matching _data slot, or once if there is none. The doubles rows
 * carry an input and its text, while the values rows carry output already written when the table
 * was built. The last test switches the process-wide numeric locale and puts it back.
 */
#include "GbkText.h"
#include "JsonText.h"

#include <QtTest>
#include <clocale>

class TestJsonText : public QObject
{
    Q_OBJECT
private slots:
    void doubles_data();
    void doubles();
    void values_data();
    void values();
    void doublesIgnoreLocale();
};

void TestJsonText::doubles_data()
{
    // The expected texts hold at most 16 significant digits, with trailing zeros cut back to one:
    // 1234.5 gives 1234.50 and 3456.78 gives 3456.780. Exponent forms keep all their zeros.
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("three") << 3.0 << QByteArray("3.0");
    QTest::newRow("zero") << 0.0 << QByteArray("0.0");
    QTest::newRow("1234.5") << 1234.5 << QByteArray("1234.50");
    QTest::newRow("0.25") << 0.25 << QByteArray("0.250");
    QTest::newRow("1e20") << 1e20 << QByteArray("1.000000000000000e+20");
    QTest::newRow("1e-5") << 1e-5 << QByteArray("1.000000000000000e-05");
    QTest::newRow("negative") << -3.0 << QByteArray("-3.0");
    QTest::newRow("negative fraction") << -12.125 << QByteArray("-12.1250");
    QTest::newRow("0.1") << 0.1 << QByteArray("0.10");
    QTest::newRow("third") << 1.0 / 3.0 << QByteArray("0.3333333333333333");
    QTest::newRow("small fixed") << 0.0001 << QByteArray("0.00010");
    // Sixteen digits already stand before the point, so none follow it; the next power of ten
    // switches to the exponent form.
    QTest::newRow("1e15 keeps point") << 1e15 << QByteArray("1000000000000000.");
    QTest::newRow("1e16 exponent") << 1e16 << QByteArray("1.000000000000000e+16");
    QTest::newRow("price") << 3456.78 << QByteArray("3456.780");
}

void TestJsonText::doubles()
{
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    QCOMPARE(JsonText::formatDouble(value), text);
    // A lone value is written with the line feed.
    QCOMPARE(JsonText::write(Json::Value(value)), text + '\n');
}

void TestJsonText::values_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("expected");

    Json::Value body;
    body["user"] = 1234;
    body["info"] = 0;
    QTest::newRow("user info") << JsonText::write(body) << QByteArray("{\"info\":0,\"user\":1234}\n");

    Json::Value order;
    order["price"] = 3.0;
    order["mmcode"] = "AG100";
    order["Isbuy"] = 1;
    order["number"] = -5;
    // Above 2147483647, so it fits only an unsigned 32-bit value.
    order["id"] = Json::UInt(4000000000u);
    // This is -(2^53 + 1), which a double cannot hold; a detour through double would end in 992.
    // Among the keys, "Isbuy" comes first because capitals precede small letters in byte order.
    order["big"] = Json::Int64(-9007199254740993LL);
    QTest::newRow("key byte order, numbers")
        << JsonText::write(order) << QByteArray("{\"Isbuy\":1,\"big\":-9007199254740993,\"id\":4000000000,\"mmcode\":\"AG100\",\"number\":-5,\"price\":3.0}\n");

    Json::Value nested;
    nested["b"]["z"] = true;
    nested["b"]["a"] = Json::Value(Json::nullValue);
    nested["a"] = Json::Value(Json::arrayValue);
    nested["a"].append(1);
    nested["a"].append(0.25);
    nested["a"].append(Json::Value(Json::objectValue));
    nested["a"].append(Json::Value(Json::arrayValue));
    QTest::newRow("nested") << JsonText::write(nested) << QByteArray("{\"a\":[1,0.250,{},[]],\"b\":{\"a\":null,\"z\":true}}\n");

    const QByteArray gbk = Gbk::fromUnicode(QStringLiteral("白银"));
    Json::Value text;
    // The begin and end pointers pass the GBK bytes with their length.
    text["name"] = Json::Value(gbk.constData(), gbk.constData() + gbk.size());
    QTest::newRow("gbk bytes unchanged") << JsonText::write(text) << QByteArray("{\"name\":\"" + gbk + "\"}\n");

    Json::Value escapes;
    escapes["s"] = "a\"b\\c/d\n\t\r\b\f\x01\x1f";
    QTest::newRow("escapes")
        << JsonText::write(escapes) << QByteArray("{\"s\":\"a\\\"b\\\\c/d\\n\\t\\r\\b\\f\\u0001\\u001F\"}\n");

    // A plain C string would end at the NUL, so the three bytes are passed as a range.
    const char withNul[] = {'a', '\0', 'b'};
    Json::Value nul;
    nul["s"] = Json::Value(withNul, withNul + 3);
    QTest::newRow("embedded nul") << JsonText::write(nul) << QByteArray("{\"s\":\"a\\u0000b\"}\n");

    QTest::newRow("empty object") << JsonText::write(Json::Value(Json::objectValue)) << QByteArray("{}\n");
    QTest::newRow("null") << JsonText::write(Json::Value()) << QByteArray("null\n");
}

void TestJsonText::values()
{
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, expected);
    QCOMPARE(written, expected);
}

void TestJsonText::doublesIgnoreLocale()
{
    // A locale with a decimal comma must not change the wire form.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string it returned.
    const QByteArray saved = previous ? QByteArray(previous) : QByteArray("C");
    // A failed setlocale changes nothing, so skipping here needs no restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        QSKIP("no locale with a decimal comma installed");
    const QByteArray text = JsonText::formatDouble(1234.5);
    // Restored before the comparison, since a failing QCOMPARE returns at once and would leave the
    // comma locale set.
    std::setlocale(LC_NUMERIC, saved.constData());
    QCOMPARE(text, QByteArray("1234.50"));
}

QTEST_APPLESS_MAIN(TestJsonText)
#include "tst_jsontext.moc"
