/*
 * Checks how reply text is parsed into an object with typed getters, and how looser script-style
 * object literals are rewritten into strict JSON. Most cases go through JsonReply::parse and are
 * judged by what the getters return; the last two table-driven tests call ScriptLiteral::toJson
 * directly and compare its output byte for byte. Each function ending in _data fills a table of
 * rows, and QtTest then runs the function of the same name once per row, fetching columns by name.
 * No test keeps state for another, so rows and tests can be added or run singly.
 */
#include "JsonReply.h"
#include "ScriptLiteral.h"

#include <QFile>
#include <QtTest>

#include <unistd.h>

// QtTest finds the tests through the private slots and pairs a slot with its table purely by the
// _data suffix, so renaming one of a pair means renaming both. Q_OBJECT sits in a .cpp file, which
// is why the generated .moc is included at the end.
class TestJsonReply : public QObject
{
    Q_OBJECT
private slots:
    void conversions_data();
    void conversions();
    void notAnObject_data();
    void notAnObject();
    void arraysAndObjects();
    void deepNestingIsRefused();
    void utf8Bytes();
    void repeatedKeys();
    void repeatedKeysDoNotLeak();
    void literalReadsAsJson_data();
    void literalReadsAsJson();
    void strictJsonUnchanged_data();
    void strictJsonUnchanged();
    void literalSpelling_data();
    void literalSpelling();
};

namespace {

// Resident size of this process in bytes, from /proc/self/statm.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    // The file is one line of numbers ending in a line feed; simplified() strips that and
    // collapses the spacing so that split gives clean fields. The second field is the resident
    // size.
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    if (fields.size() < 2)
        return -1;
    // The kernel counts in pages, not bytes: 2560 pages of 4096 bytes make 10485760.
    return fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

}

// Values are streamed by position and must match the column types exactly, hence the qint64(...)
// casts and u suffixes.
void TestJsonReply::conversions_data()
{
    QTest::addColumn<QString>("value");  // JSON text of the member "v"
    QTest::addColumn<int>("asInt");
    QTest::addColumn<uint>("asUInt");
    QTest::addColumn<qint64>("asInt64");
    QTest::addColumn<double>("asDouble");
    QTest::addColumn<bool>("asBool");
    QTest::addColumn<QString>("asText");

    QTest::newRow("integer") << "42" << 42 << 42u << qint64(42) << 42.0 << true << "42";
    // A negative number read as unsigned wraps modulo 2^32, so -7 becomes 4294967289.
    QTest::newRow("negative") << "-7" << -7 << uint(-7) << qint64(-7) << -7.0 << true << "-7";
    QTest::newRow("fraction cut") << "3.9" << 3 << 3u << qint64(3) << 3.9 << true << "3.9";
    // Fractions are cut toward zero, not rounded down: -3.9 gives -3, not -4.
    QTest::newRow("negative fraction") << "-3.9" << -3 << uint(-3) << qint64(-3) << -3.9 << true << "-3.9";
    QTest::newRow("zero") << "0" << 0 << 0u << qint64(0) << 0.0 << false << "0";
    QTest::newRow("numeric text") << "\"123\"" << 123 << 123u << qint64(123) << 123.0 << true << "123";
    // Spaces around a number in text don't stop the numeric getters, while toText returns them
    // untouched.
    QTest::newRow("numeric text spaces") << "\" 12.5 \"" << 12 << 12u << qint64(12) << 12.5 << true << " 12.5 ";
    // Truth of a text depends on more than its number: "abc" counts as 0 yet is true, and the
    // empty text is false.
    QTest::newRow("text") << "\"abc\"" << 0 << 0u << qint64(0) << 0.0 << true << "abc";
    QTest::newRow("empty text") << "\"\"" << 0 << 0u << qint64(0) << 0.0 << false << "";
    // The parser sees the six-character escape, not a raw NUL. The text ends at the decoded
    // U+0000, so "cd" is dropped.
    QTest::newRow("text with nul") << "\"ab\\u0000cd\"" << 0 << 0u << qint64(0) << 0.0 << true << "ab";
    QTest::newRow("slash in text") << "\"a/b\"" << 0 << 0u << qint64(0) << 0.0 << true << "a/b";
    QTest::newRow("quote then slash") << "\"x\\\"/*\"" << 0 << 0u << qint64(0) << 0.0 << true << "x\"/*";
    QTest::newRow("chinese") << "\"白银\"" << 0 << 0u << qint64(0) << 0.0 << true << "白银";
    QTest::newRow("true") << "true" << 1 << 1u << qint64(1) << 1.0 << true << "true";
    QTest::newRow("false") << "false" << 0 << 0u << qint64(0) << 0.0 << false << "false";
    // A null member still counts as present, since the test requires contains("v") for each row,
    // although its values equal those of a missing key.
    QTest::newRow("null") << "null" << 0 << 0u << qint64(0) << 0.0 << false << "";
    QTest::newRow("object") << "{}" << 0 << 0u << qint64(0) << 0.0 << true << "";
    // Containers are true but have no number or text of their own; the 1 inside the array doesn't
    // show through.
    QTest::newRow("array") << "[1]" << 0 << 0u << qint64(0) << 0.0 << true << "";
    // 4294967297 is 2^32 + 1, so the 32-bit getters keep the low bits, 1, while toInt64 keeps the
    // whole id.
    QTest::newRow("large id wraps") << "4294967297" << 1 << 1u << qint64(4294967297LL) << 4294967297.0 << true
                                    << "4294967297";
    // Fits uint but not int: the signed reading is 4000000000 - 4294967296 = -294967296.
    QTest::newRow("unsigned id") << "4000000000" << int(4000000000u) << 4000000000u << qint64(4000000000LL)
                                 << 4000000000.0 << true << "4000000000";
    // Beyond 64 bits the rule changes: toInt64 stops at its maximum, but the 32-bit getters give
    // 0. They can't simply cut down the toInt64 result, whose low 32 bits are all ones and would
    // give -1.
    QTest::newRow("huge") << "1e300" << 0 << 0u << std::numeric_limits<qint64>::max() << 1e300 << true << "1e+300";
}

void TestJsonReply::conversions()
{
    QFETCH(QString, value);
    QFETCH(int, asInt);
    QFETCH(uint, asUInt);
    QFETCH(qint64, asInt64);
    QFETCH(double, asDouble);
    QFETCH(bool, asBool);
    QFETCH(QString, asText);

    // The getters look members up by key, so the raw JSON value is wrapped in a one-member object
    // first.
    const JsonReply reply = JsonReply::parse(QStringLiteral("{\"v\":") + value + QStringLiteral("}"));
    QVERIFY(reply.isObject());
    QVERIFY(reply.contains("v"));
    QCOMPARE(reply.toInt("v"), asInt);
    QCOMPARE(reply.toUInt("v"), asUInt);
    QCOMPARE(reply.toInt64("v"), asInt64);
    // QCOMPARE compares doubles with a relative tolerance, not bit for bit.
    QCOMPARE(reply.toDouble("v"), asDouble);
    QCOMPARE(reply.toBool("v"), asBool);
    QCOMPARE(reply.toText("v"), asText);

    // A missing key reads as the empty value of every type.
    QVERIFY(!reply.contains("w"));
    QCOMPARE(reply.toInt("w"), 0);
    QCOMPARE(reply.toUInt("w"), 0u);
    QCOMPARE(reply.toInt64("w"), qint64(0));
    QCOMPARE(reply.toDouble("w"), 0.0);
    QCOMPARE(reply.toBool("w"), false);
    QCOMPARE(reply.toText("w"), QString());
    QVERIFY(!reply.isArray("w"));
    QVERIFY(reply.objects("w").isEmpty());
    QVERIFY(!reply.object("w").isObject());
}

// Each row must be refused as a whole. Many use a bare key or single quotes, which are accepted
// elsewhere, so that the refusal comes from the one feature the row is named after.
void TestJsonReply::notAnObject_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("garbage") << QStringLiteral("\x01\x02 not json");
    // Valid JSON, but the top level must be an object; the same goes for the lone number below.
    QTest::newRow("array") << QStringLiteral("[{\"v\":1}]");
    QTest::newRow("number") << QStringLiteral("17");
    QTest::newRow("script") << QStringLiteral("1),while(1){}//");
    QTest::newRow("script in object") << QStringLiteral("{\"v\":(function(){while(1){}})()}");
    // The member v is complete before the text breaks off, yet it must not be readable: there are
    // no partial results.
    QTest::newRow("cut") << QStringLiteral("{\"v\":1,\"w\":\"abc");
    QTest::newRow("trailing garbage") << QStringLiteral("{\"v\":1}x");
    QTest::newRow("undefined value") << QStringLiteral("{v:undefined}");
    QTest::newRow("infinity") << QStringLiteral("{v:-Infinity}");
    QTest::newRow("call") << QStringLiteral("{v:f(1)}");
    QTest::newRow("division") << QStringLiteral("{v:6/2}");
    QTest::newRow("line comment") << QStringLiteral("{v:1 // c\n}");
    QTest::newRow("bare key in array") << QStringLiteral("{v:[a:1]}");
    QTest::newRow("unclosed single quote") << QStringLiteral("{v:'abc}");
    // Octal escapes are refused, although a plain \0 not followed by a digit is accepted in the
    // literal rows further down.
    QTest::newRow("octal escape") << QStringLiteral("{v:'\\101'}");
    QTest::newRow("line continuation") << QStringLiteral("{v:'a\\\nb'}");
    QTest::newRow("short hex escape") << QStringLiteral("{v:'\\x4'}");
    QTest::newRow("empty hex") << QStringLiteral("{v:0x}");
    // Seventeen hex digits need more than 64 bits; sixteen are still accepted, as the
    // literalSpelling rows show.
    QTest::newRow("hex too long") << QStringLiteral("{v:0x12345678901234567}");
    QTest::newRow("hex then letters") << QStringLiteral("{v:0x1g}");
    // One comma after the last element is allowed, but a second one, or a comma with no element
    // before it, is not.
    QTest::newRow("two trailing commas") << QStringLiteral("{v:[1,,]}");
    QTest::newRow("lone comma") << QStringLiteral("{v:[,]}");
    QTest::newRow("comma only object") << QStringLiteral("{,}");
    QTest::newRow("non-ascii bare key") << QStringLiteral("{名:1}");
    // The largest double is about 1.8e308, so 1e400 would turn into infinity; the text is refused
    // instead.
    QTest::newRow("number beyond double") << QStringLiteral("{\"v\":1e400}");
    // An out-of-range number refuses the whole reply even when it sits in an array under another
    // key.
    QTest::newRow("negative beyond double") << QStringLiteral("{\"w\":[-1e400]}");
    QTest::newRow("nan") << QStringLiteral("{\"v\":NaN}");
    QTest::newRow("comment") << QStringLiteral("{\"v\":1 /* c */}");
    // Numbers: JSON's forms, and hexadecimal whole numbers, nothing else.
    QTest::newRow("hex with fraction") << QStringLiteral("{v:0xA.5}");
    QTest::newRow("hex with fraction and exponent") << QStringLiteral("{v:0x1F.5e3}");
    QTest::newRow("hex with fraction, other key") << QStringLiteral("{a:0x10.5e1}");
    // Read as octal this would be 60, as decimal 74; neither reading is taken.
    QTest::newRow("leading zero") << QStringLiteral("{v:074}");
    QTest::newRow("leading zero with fraction") << QStringLiteral("{\"v\":-01.5}");
    QTest::newRow("minus alone") << QStringLiteral("{v:-}");
    QTest::newRow("plus sign") << QStringLiteral("{\"v\":+1}");
    QTest::newRow("point without fraction") << QStringLiteral("{v:1.}");
    QTest::newRow("fraction without whole") << QStringLiteral("{v:-.5}");
    // Raw control characters inside a string of either quote.
    QTest::newRow("raw line feed, double quotes") << QStringLiteral("{\"v\":\"a\nb\"}");
    QTest::newRow("raw line feed, single quotes") << QStringLiteral("{v:'a\nb'}");
    QTest::newRow("raw tab, double quotes") << QStringLiteral("{\"v\":\"a\tb\"}");
    QTest::newRow("raw tab, single quotes") << QStringLiteral("{v:'a\tb'}");
    // The explicit length carries the NUL through; without it the conversion would stop there and
    // the row would test a cut-off text instead. Keep the count in step with the text: here 11
    // characters, NUL included.
    QTest::newRow("raw nul, double quotes") << QString::fromLatin1("{\"v\":\"a\0b\"}", 11);
    QTest::newRow("raw nul, single quotes") << QString::fromLatin1("{v:'a\0b'}", 9);
    QTest::newRow("raw nul in key") << QString::fromLatin1("{\"v\0\":1}", 8);
    // A backslash before a line or paragraph separator continues the line.
    QTest::newRow("escaped line separator") << QStringLiteral("{v:'a\\\u2028b'}");
    QTest::newRow("escaped paragraph separator") << QStringLiteral("{\"v\":\"a\\\u2029b\"}");
}

void TestJsonReply::notAnObject()
{
    QFETCH(QString, text);
    const JsonReply reply = JsonReply::parse(text);
    QVERIFY(!reply.isObject());
    // The getters can be called on a refused reply without checking isObject() first; they act as
    // if the key were missing.
    QVERIFY(!reply.contains("v"));
    QCOMPARE(reply.toInt("v"), 0);
    QCOMPARE(reply.toDouble("v"), 0.0);
    QCOMPARE(reply.toText("v"), QString());
    QVERIFY(reply.objects("v").isEmpty());
}

void TestJsonReply::arraysAndObjects()
{
    const JsonReply reply = JsonReply::parse(QStringLiteral(
        "{\"list\":[{\"id\":1},2,\"x\",null,[{\"id\":9}],{\"id\":\"3\"}],"
        "\"inner\":{\"name\":\"a\"},\"notList\":{\"0\":{\"id\":5}}}"));
    QVERIFY(reply.isArray("list"));
    // objects() keeps only the elements that are objects themselves. It skips 2, "x" and null and
    // doesn't descend into the inner array, so id 9 is absent and the ids left are 1 and 3.
    const QList<JsonReply> items = reply.objects("list");
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0).toInt("id"), 1);
    QCOMPARE(items.at(1).toInt("id"), 3);
    QCOMPARE(reply.object("inner").toText("name"), QStringLiteral("a"));
    QVERIFY(!reply.isArray("notList"));
    // An object with the key "0" is not mistaken for an array.
    QVERIFY(reply.objects("notList").isEmpty());
    QVERIFY(!reply.object("list").isObject());
}

void TestJsonReply::deepNestingIsRefused()
{
    // Far deeper than any reply: refused as a whole, without exhausting the stack.
    const int depth = 100000;
    // The brackets balance and the text is otherwise well formed, so depth is the only ground for
    // refusal.
    QByteArray text = "{\"v\":";
    text += QByteArray(depth, '[');
    text += QByteArray(depth, ']');
    text += '}';
    const JsonReply reply = JsonReply::parse(text);
    QVERIFY(!reply.isObject());

    // The same depth through objects, since nesting can grow by members as well as by elements.
    QByteArray objects;
    for (int i = 0; i < depth; ++i)
        objects += "{\"a\":";
    objects += "1";
    objects += QByteArray(depth, '}');
    QVERIFY(!JsonReply::parse(objects).isObject());
}

void TestJsonReply::utf8Bytes()
{
    const JsonReply reply = JsonReply::parse(QStringLiteral("{\"name\":\"黄金\"}").toUtf8());
    QCOMPARE(reply.toText("name"), QStringLiteral("黄金"));
    // Bytes that are not UTF-8 make no object, and do not crash.
    QVERIFY(!JsonReply::parse(QByteArray("{\"name\":\"\xb0\xd7\"}")).isObject());
}

void TestJsonReply::repeatedKeys()
{
    // The last value of a repeated key wins, whatever its type: v goes from array to object to 7,
    // and o from object to array.
    const JsonReply reply = JsonReply::parse(QByteArray(
        "{\"v\":[1],\"o\":{\"a\":1},\"v\":{\"b\":2},\"o\":[{\"c\":3}],\"v\":7}"));
    QVERIFY(reply.isObject());
    QCOMPARE(reply.toInt("v"), 7);
    QVERIFY(reply.isArray("o"));
    // value(0) yields an empty reply if the list is empty, so a failure shows as a failed
    // comparison and not as an out-of-range access.
    QCOMPARE(reply.objects("o").value(0).toInt("c"), 3);
    QVERIFY(!reply.object("o").isObject());
}

void TestJsonReply::repeatedKeysDoNotLeak()
{
    // A large reply whose keys repeat with array and object values, as a
    // broken or hostile server may send; parsed many times, the process must
    // not grow with every parse.
    QByteArray text = "{";
    const QByteArray array = "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20]";
    // Each round adds 120 bytes, so 20000 rounds give about 2.4 million, just above the 2 MiB
    // checked below. Lowering the count or shortening the array can trip that check.
    for (int i = 0; i < 20000; ++i)
        text += "\"a\":" + array + ",\"b\":{\"c\":" + array + "},";
    text += "\"a\":0}";
    QVERIFY(text.size() > 2 * 1024 * 1024);

    // This first parse comes before the measurement so that memory the allocator keeps after one
    // parse is already part of the baseline.
    QCOMPARE(JsonReply::parse(text).toInt("a"), 0);
    const qint64 before = residentBytes();
    QVERIFY(before > 0);
    for (int i = 0; i < 20; ++i) {
        const JsonReply reply = JsonReply::parse(text);
        QVERIFY(reply.isObject());
        // The array under c holds only numbers, so objects() finds none in it.
        QCOMPARE(reply.object("b").objects("c").size(), 0);
    }
    const qint64 grown = residentBytes() - before;
    // The limit allows about 3.2 MiB per parse. One parse discards some 800000 numbers in replaced
    // values; losing them 20 times, even at 8 bytes each, would take 128 MB and fail clearly.
    QVERIFY2(grown < 64 * 1024 * 1024, qPrintable(QStringLiteral("grew by %1 bytes").arg(grown)));
}


// The comparing test looks only at a fixed list of keys, and inside nested objects at a, acid and
// actitle. A row using other names would compare missing values with missing values and pass
// without testing anything, so extend those lists along with the rows.
void TestJsonReply::literalReadsAsJson_data()
{
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("json");
    QTest::newRow("bare keys") << QStringLiteral("{v:7,w:'x',$a_1:true}")
                               << QStringLiteral("{\"v\":7,\"w\":\"x\",\"$a_1\":true}");
    QTest::newRow("spaces before colon") << QStringLiteral(" { v \t: 1 , w\n:null } ")
                                         << QStringLiteral("{\"v\":1,\"w\":null}");
    // Changing the quote style moves the escaping: the inner double quote now needs a backslash,
    // and \' loses its own.
    QTest::newRow("single-quoted key and text") << QStringLiteral("{'v':'a\"b','w':'it\\'s'}")
                                                << QStringLiteral("{\"v\":\"a\\\"b\",\"w\":\"it's\"}");
    // \x41 is A, and an escape with no special meaning, such as \q, gives the character itself.
    QTest::newRow("escapes") << QStringLiteral("{v:'\\x41\\u4e2d\\n\\t\\\\\\/\\q',w:\"\\'\"}")
                             << QStringLiteral("{\"v\":\"A中\\n\\t\\\\/q\",\"w\":\"'\"}");
    QTest::newRow("nul escape cuts") << QStringLiteral("{v:'ab\\0cd'}") << QStringLiteral("{\"v\":\"ab\"}");
    QTest::newRow("vertical tab") << QStringLiteral("{v:'\\v'}") << QStringLiteral("{\"v\":\"\\u000b\"}");
    QTest::newRow("trailing commas") << QStringLiteral("{v:[{a:1},{a:2},],w:{a:1,},}")
                                     << QStringLiteral("{\"v\":[{\"a\":1},{\"a\":2}],\"w\":{\"a\":1}}");
    // 0x1F is 16 + 15 = 31; a minus sign may stand before the prefix.
    QTest::newRow("hex numbers") << QStringLiteral("{v:0x1F,w:-0X10}") << QStringLiteral("{\"v\":31,\"w\":-16}");
    QTest::newRow("keywords as keys") << QStringLiteral("{true:1,null:'n'}")
                                      << QStringLiteral("{\"true\":1,\"null\":\"n\"}");
    QTest::newRow("nested list") << QStringLiteral("{AfficeList:[{acid:7,actitle:'交易规则调整'},3]}")
                                 << QStringLiteral("{\"AfficeList\":[{\"acid\":7,\"actitle\":\"交易规则调整\"},3]}");
    // toText is compared too, so 1.5e2 must read as the same text as 150: the text comes from the
    // value, not from the spelling.
    QTest::newRow("exponent") << QStringLiteral("{v:1.5e2,w:-2E-1}") << QStringLiteral("{\"v\":150,\"w\":-0.2}");
    // An escaped surrogate pairs only with the low surrogate escaped right
    // after it; any other surrogate reads as U+FFFD.
    QTest::newRow("escaped pair") << QStringLiteral("{v:'\\uD83D\\uDE00'}") << QStringLiteral("{\"v\":\"\U0001F600\"}");
    // Only the lone surrogate is replaced; the A after it must survive.
    QTest::newRow("high surrogate, hex escape") << QStringLiteral("{v:'\\uD800\\x41'}")
                                                << QStringLiteral("{\"v\":\"\uFFFDA\"}");
    QTest::newRow("high surrogate, other escape") << QStringLiteral("{\"v\":\"\\uD800\\u0041\"}")
                                                  << QStringLiteral("{\"v\":\"\uFFFDA\"}");
    // The second escape is a high surrogate as well, so the first is replaced alone and the second
    // stays free to pair with the third.
    QTest::newRow("high surrogate, then a pair") << QStringLiteral("{v:'\\ud800\\ud83d\\ude00'}")
                                                 << QStringLiteral("{\"v\":\"\uFFFD\U0001F600\"}");
    QTest::newRow("high surrogate at the end") << QStringLiteral("{v:'x\\uD800',w:\"\\uDBFFy\"}")
                                               << QStringLiteral("{\"v\":\"x\uFFFD\",\"w\":\"\uFFFDy\"}");
    QTest::newRow("lone low surrogate") << QStringLiteral("{\"v\":\"\\uDC00x\"}") << QStringLiteral("{\"v\":\"\uFFFDx\"}");
    QTest::newRow("pair reversed") << QStringLiteral("{v:'\\uDE00\\uD83D'}")
                                   << QStringLiteral("{\"v\":\"\uFFFD\uFFFD\"}");
}

// A literal reads as its strict JSON spelling does, key for key.
void TestJsonReply::literalReadsAsJson()
{
    QFETCH(QString, literal);
    QFETCH(QString, json);
    const JsonReply fromLiteral = JsonReply::parse(literal);
    const JsonReply fromJson = JsonReply::parse(json);
    // Without these two checks, a pair of refused texts would agree on every empty value and the
    // row would pass.
    QVERIFY(fromJson.isObject());
    QVERIFY(fromLiteral.isObject());
    // All keys are tried for every row; one that is absent must be absent on both sides.
    const char* const keys[] = {"v", "w", "$a_1", "true", "null", "AfficeList"};
    for (const char* key : keys) {
        QCOMPARE(fromLiteral.contains(key), fromJson.contains(key));
        QCOMPARE(fromLiteral.toText(key), fromJson.toText(key));
        QCOMPARE(fromLiteral.toDouble(key), fromJson.toDouble(key));
        QCOMPARE(fromLiteral.toBool(key), fromJson.toBool(key));
        QCOMPARE(fromLiteral.isArray(key), fromJson.isArray(key));
        const QList<JsonReply> a = fromLiteral.objects(key);
        const QList<JsonReply> b = fromJson.objects(key);
        // QCOMPARE leaves the function on a mismatch, which keeps b.at(i) within range in the
        // loop.
        QCOMPARE(a.size(), b.size());
        for (int i = 0; i < a.size(); ++i) {
            QCOMPARE(a.at(i).toInt("acid"), b.at(i).toInt("acid"));
            QCOMPARE(a.at(i).toText("actitle"), b.at(i).toText("actitle"));
            QCOMPARE(a.at(i).toInt("a"), b.at(i).toInt("a"));
        }
        QCOMPARE(fromLiteral.object(key).toInt("a"), fromJson.object(key).toInt("a"));
    }
}

void TestJsonReply::strictJsonUnchanged_data()
{
    QTest::addColumn<QByteArray>("json");
    // 9007199254740993 is 2^53 + 1, which a double can't hold; it would come out ending in 992 if
    // numbers were converted on the way. -12.50 and 1E+9 likewise show that the spelling is
    // copied.
    QTest::newRow("numbers") << QByteArray(
        "{\"a\":0,\"b\":-0,\"c\":12,\"d\":-12.50,\"e\":0.5e-3,\"f\":1E+9,\"g\":2e9,\"h\":-0.0E-0,"
        "\"i\":[10,1.25,9007199254740993,-0.001]}");
    QTest::newRow("escapes") << QByteArray(
        "{\"s\":\"\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\u0000 \\u00e9 \\u4E2D \\uD83D\\uDE00 \\udbff\\udfff\"}");
    // The raw bytes e2 80 a8 and e2 80 a9 are the line and paragraph separators. They are fine as
    // plain text and refused only after a backslash.
    QTest::newRow("raw text") << QByteArray("{\"s\":\"白银 'x' \x7f \xe2\x80\xa8 \xe2\x80\xa9 $a \",\"t\":\"\"}");
    QTest::newRow("whitespace") << QByteArray(" \t\r\n{ \"a\" : [ 1 , { } , [ ] ] ,\n\"b\":true,\"c\":false,\"d\":null}\r\n");
    QTest::newRow("keys like literals") << QByteArray("{\"true\":null,\"$a_1\":\"x\",\"0x1F\":\"0x1F\",\"\":1}");
    // toJson accepts any top-level value, here an array and below a number; requiring an object is
    // left to JsonReply.
    QTest::newRow("nested") << QByteArray("[[[{\"a\":[{},[],\"]\"]}]],{\"b\":{\"c\":{}}}]");
    QTest::newRow("lone number") << QByteArray("-1.5e-7");
}

// The rewrite leaves strict JSON exactly as it is.
void TestJsonReply::strictJsonUnchanged()
{
    QFETCH(QByteArray, json);
    // The old content shows that toJson replaces the output string and doesn't append to it.
    std::string out = "stale";
    QVERIFY(ScriptLiteral::toJson(json.constData(), json.constData() + json.size(), &out));
    QCOMPARE(QByteArray::fromStdString(out), json);
}

// Comparing bytes catches differences that reading through the getters hides, such as a raw
// character in place of its escape.
void TestJsonReply::literalSpelling_data()
{
    QTest::addColumn<QByteArray>("literal");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("trailing commas") << QByteArray("{v:[1,2,],w:{a:[],},x:[[0],],}")
                                     << QByteArray("{\"v\":[1,2],\"w\":{\"a\":[]},\"x\":[[0]]}");
    // The last number is 2^64 - 1 and must be exact to the final digit; going through a double
    // would round it to ...616.
    QTest::newRow("hex numbers") << QByteArray("[0x1F,-0X10,0x0,0xffffffffffffffff]")
                                 << QByteArray("[31,-16,0,18446744073709551615]");
    QTest::newRow("lone surrogates") << QByteArray("['\\uD800\\x41\\uDC00','\\uD83D\\uDE00']")
                                     << QByteArray("[\"\\uFFFD\\u0041\\uFFFD\",\"\\uD83D\\uDE00\"]");
}

// Each literal form comes out as one exact JSON spelling.
void TestJsonReply::literalSpelling()
{
    QFETCH(QByteArray, literal);
    QFETCH(QByteArray, json);
    std::string out;
    QVERIFY(ScriptLiteral::toJson(literal.constData(), literal.constData() + literal.size(), &out));
    QCOMPARE(QByteArray::fromStdString(out), json);
}

// This main creates no application object, so a test that needs an event loop would require a
// different macro.
QTEST_APPLESS_MAIN(TestJsonReply)
#include "tst_jsonreply.moc"
