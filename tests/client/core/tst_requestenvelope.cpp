/*
 * Checks the text envelope around requests and replies. A request object turns its body into an
 * envelope with toString(), and EnvelopeCodec takes that apart again to compare length, check,
 * para and body; replies go the other way, through the response's parse(). Whether para is
 * enciphered depends on the program's second argument, which main() places in a shared buffer that
 * the cases rewrite. That buffer has to be back at its default before each case, or the setting of
 * one would leak into the next.
 */
#include "EnvelopeCodec.h"
#include "GbkText.h"
#include "JsonText.h"
#include "QOrvoClient_Request.h"
#include "QOrvoClient_Response.h"

#include <QtTest>

namespace {

// The program's second argument; the tests switch it between runs of toString().
char g_switch[16] = "-none";

void setSwitch(const char* value)
{
    // Writes into the same array, because the application's argument list points at it. Up to 15
    // characters fit, with the closing NUL.
    qstrncpy(g_switch, value, sizeof g_switch);
}

class BodyRequest : public QOrvoClient_Request
{
public:
    // JsonText::write() gives GBK bytes ending in a line feed, and they are converted to the
    // Unicode text that bodyText() returns.
    explicit BodyRequest(const Json::Value& body) : QOrvoClient_Request(QStringLiteral("load_userinfo"), QStringLiteral("data")),
        m_body(Gbk::toUnicode(JsonText::write(body)))
    {
    }
    // Takes the body as it is, so the caller has to supply the line feed at the end.
    explicit BodyRequest(const QString& bodyWithLineFeed)
        : QOrvoClient_Request(QStringLiteral("add_order"), QStringLiteral("data")), m_body(bodyWithLineFeed)
    {
    }
    QString bodyText() const override { return m_body; }

private:
    QString m_body;
};

Json::Value userInfoBody(int user)
{
    Json::Value body;
    body["user"] = user;
    body["info"] = 0;
    return body;
}

// A body of exactly n characters (a JSON object, ASCII).
QString bodyOfLength(int n)
{
    // The empty object has 8 characters, so n must be at least 8. Position 6 lies between the two
    // quotes of the value: for 16, eight x are put there. The line feed added below is not counted
    // in n.
    QString body = QStringLiteral("{\"k\":\"\"}");
    body.insert(6, QString(n - body.size(), QLatin1Char('x')));
    return body + QLatin1Char('\n');
}

}

class TestRequestEnvelope : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each case and each data row, so a switch left by clearSwitch() does not reach
    // the others.
    void init() { setSwitch("-none"); }
    void golden();
    void blockSizes_data();
    void blockSizes();
    void sameBodySamePara();
    void clearSwitch();
    void chineseBodyWhole();
    void replyEnvelope_data();
    void replyEnvelope();
    void replyFromPeer();
};

void TestRequestEnvelope::golden()
{
    // "para" as the link cipher gives it (two zero-key AES rounds, CBC from the
    // link IV), worked out apart from this code.
    BodyRequest request(userInfoBody(77));
    const QString envelope = request.toString();
    // Len is 20, the characters of {"info":0,"user":77} without the line feed. These 20 bytes fill
    // two AES blocks, 32 bytes, which make the 44 Base64 characters of para.
    QCOMPARE(envelope,
             QStringLiteral("{\"Bc\":\"load_userinfo\",\"Len\":20,\"Tag\":\"data\",\"check\":\"a99ef\","
                            "\"para\":\"72hGFqWIU1VSASRvbEwlDO66f+7oU3rKNtE3qXkYl/k=\"}\n"));

    // Passed on the way it travels, as GBK bytes with the blank line that ends a message.
    const EnvelopeCodec::Request decoded = EnvelopeCodec::decodeRequest(Gbk::fromUnicode(envelope + "\r\n\r\n"));
    QVERIFY(decoded.valid());
    QVERIFY(!decoded.plain);
    QCOMPARE(decoded.bc, QStringLiteral("load_userinfo"));
    QCOMPARE(decoded.tag, QStringLiteral("data"));
    QCOMPARE(decoded.body, QStringLiteral("{\"info\":0,\"user\":77}"));
}

void TestRequestEnvelope::blockSizes_data()
{
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("paraLength");
    QTest::addColumn<QString>("ending");
    // A body that fills its block gets no further one: 16 bytes give 24 Base64 characters, where a
    // scheme that always pads would give 32 bytes and 44 characters.
    QTest::newRow("one block exactly") << 16 << 24 << "==";
    // One byte over goes up to the next full block: 17 becomes 32 bytes, and those end in a single
    // "=".
    QTest::newRow("one more") << 17 << 44 << "=";
    QTest::newRow("two blocks") << 32 << 44 << "=";
    QTest::newRow("short") << 8 << 24 << "==";
}

void TestRequestEnvelope::blockSizes()
{
    QFETCH(int, characters);
    QFETCH(int, paraLength);
    QFETCH(QString, ending);
    const BodyRequest request(bodyOfLength(characters));
    const EnvelopeCodec::Request decoded = EnvelopeCodec::decodeRequest(request.toString());
    QVERIFY(decoded.valid());
    QCOMPARE(decoded.len, characters);
    QCOMPARE(decoded.para.size(), paraLength);
    QVERIFY(decoded.para.endsWith(ending));
    // Rules out more "=" than expected, which endsWith() alone would let through for the rows with
    // one.
    QVERIFY(!decoded.para.endsWith(QLatin1Char('=') + ending));
    // The envelope leaves out the body's closing line feed, so it is put back for the comparison.
    QCOMPARE(decoded.body + QLatin1Char('\n'), request.bodyText());
}

// Nothing random or time-dependent goes into an envelope: equal bodies give equal text, and a user
// number one higher is enough to change it.
void TestRequestEnvelope::sameBodySamePara()
{
    const BodyRequest first(userInfoBody(1234));
    const BodyRequest second(userInfoBody(1234));
    QCOMPARE(first.toString(), second.toString());
    QVERIFY(first.toString() != BodyRequest(userInfoBody(1235)).toString());
}

void TestRequestEnvelope::clearSwitch()
{
    const BodyRequest request(userInfoBody(77));
    const QString enciphered = request.toString();

    setSwitch("-noen");
    const QString clear = request.toString();
    // Only para differs from the enciphered form. Len and check are the same in both, as they are
    // taken from the clear body.
    QCOMPARE(clear, QStringLiteral("{\"Bc\":\"load_userinfo\",\"Len\":20,\"Tag\":\"data\",\"check\":\"a99ef\","
                                   "\"para\":\"{\\\"info\\\":0,\\\"user\\\":77}\"}\n"));
    const EnvelopeCodec::Request decoded = EnvelopeCodec::decodeRequest(clear);
    QVERIFY(decoded.plain);
    QVERIFY(decoded.valid());

    // Only the exact argument switches.
    for (const char* other : {"-NOEN", "-noen2", "noen"}) {
        setSwitch(other);
        // The request is the same object throughout, so this also shows that toString() looks at
        // the argument on each call.
        QCOMPARE(request.toString(), enciphered);
    }
}

void TestRequestEnvelope::chineseBodyWhole()
{
    // 15 characters but 19 GBK bytes: the whole byte string is enciphered,
    // not only as many bytes as there are characters.
    Json::Value body;
    const QByteArray name = Gbk::fromUnicode(QStringLiteral("白银黄金"));
    body["name"] = Json::Value(name.constData(), name.constData() + name.size());
    const BodyRequest request(body);
    const QString text = QStringLiteral("{\"name\":\"白银黄金\"}");
    QCOMPARE(request.bodyText(), text + QLatin1Char('\n'));

    const EnvelopeCodec::Request decoded = EnvelopeCodec::decodeRequest(Gbk::fromUnicode(request.toString()));
    // Len counts characters, while para and check work on the GBK bytes.
    QCOMPARE(decoded.len, 15);
    // 19 bytes need two blocks and so 44 characters. Cut to 15 bytes, the body would fit in one
    // block and give 24.
    QCOMPARE(decoded.para.size(), 44);
    QCOMPARE(decoded.body, text);
    // The check is five hex digits of the MD5 sum of the GBK body, starting at position 15 counted
    // from zero.
    QCOMPARE(decoded.check, QStringLiteral("%1").arg(QString::fromLatin1(
        QCryptographicHash::hash(Gbk::fromUnicode(text), QCryptographicHash::Md5).toHex().mid(15, 5))));
    QVERIFY(decoded.valid());
}

void TestRequestEnvelope::replyEnvelope_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("scId");
    QTest::addColumn<int>("uid");
    QTest::addColumn<QString>("bc");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("para");

    // Para is itself JSON text inside a string. One level of escaping comes off and the result
    // stays text; the unknown key is ignored.
    QTest::newRow("well formed")
        << "{\"ScId\":\"s1\",\"UId\":42,\"Bc\":\"add_order\",\"IP\":\"10.0.0.1\",\"check\":\"abcde\","
           "\"Para\":\"{\\\"result\\\":1}\",\"extra\":[1,2]}"
        << "s1" << 42 << "add_order" << "10.0.0.1" << "abcde" << "{\"result\":1}";
    QTest::newRow("missing keys") << "{\"Bc\":\"xt\"}" << "" << 0 << "xt" << "" << "" << "";
    // A number written as text is accepted for UId; text that is no number gives 0, as the next
    // row shows.
    QTest::newRow("uid as text") << "{\"UId\":\"15\",\"Bc\":\"login\"}" << "" << 15 << "login" << "" << "" << "";
    QTest::newRow("uid not numeric") << "{\"UId\":\"abc\",\"Bc\":\"login\"}" << "" << 0 << "login" << "" << "" << "";
    QTest::newRow("not json") << "hello" << "" << 0 << "" << "" << "" << "";
    // Evaluated as a script, this would loop forever. It must be read as data, and being no JSON
    // it gives empty fields.
    QTest::newRow("script") << "1),while(1){}//" << "" << 0 << "" << "" << "" << "";
    QTest::newRow("script in value") << "{\"Bc\":(function(){while(1){}})()}" << "" << 0 << "" << "" << "" << "";
    QTest::newRow("empty") << "" << "" << 0 << "" << "" << "" << "";
}

void TestRequestEnvelope::replyEnvelope()
{
    QFETCH(QString, text);
    QFETCH(QString, scId);
    QFETCH(int, uid);
    QFETCH(QString, bc);
    QFETCH(QString, ip);
    QFETCH(QString, check);
    QFETCH(QString, para);
    QOrvoClient_Response response;
    // Old values are set first, so the rows with missing keys or unreadable text show that parse()
    // resets fields and does not just leave them alone.
    response.Bc = QStringLiteral("stale");
    response.UId = 9;
    response.parse(text);
    QCOMPARE(response.ScId, scId);
    QCOMPARE(response.UId, uid);
    QCOMPARE(response.Bc, bc);
    QCOMPARE(response.IP, ip);
    QCOMPARE(response.check, check);
    QCOMPARE(response.Para, para);
}

void TestRequestEnvelope::replyFromPeer()
{
    Json::Value para;
    // Quotes and a backslash are escaped twice, once in the inner JSON and once more when that
    // becomes the Para string.
    const QByteArray info = Gbk::fromUnicode(QStringLiteral("委托\"成功\"\\"));
    para["info"] = Json::Value(info.constData(), info.constData() + info.size());
    para["result"] = 1;
    const QByteArray wire = EnvelopeCodec::replyMessage(QStringLiteral("add_order"), para, 77);
    QVERIFY(wire.endsWith("}\r\n\r\n"));

    QOrvoClient_Response response;
    // The four bytes are the CR LF CR LF that ends a message; they are taken off before parse().
    response.parse(Gbk::toUnicode(wire.left(wire.size() - 4)));
    QCOMPARE(response.Bc, QStringLiteral("add_order"));
    QCOMPARE(response.UId, 77);
    // Only the outer escaping is gone, so Para can still be read as JSON by itself.
    QCOMPARE(response.Para, QStringLiteral("{\"info\":\"委托\\\"成功\\\"\\\\\",\"result\":1}"));
}

int main(int argc, char** argv)
{
    // QCoreApplication keeps references to the count and the argument array, so they must live as
    // long as it does.
    static char program[] = "tst_requestenvelope";
    static char* arguments[] = {program, g_switch, nullptr};
    static int count = 2;
    QCoreApplication app(count, arguments);
    TestRequestEnvelope test;
    // The real command line goes to the test runner only. Given to the application, a test option
    // would stand where the switch is expected.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_requestenvelope.moc"
