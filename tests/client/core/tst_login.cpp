// The login request body and the login reply.
#include "DigestForms.h"
#include "JsonReply.h"
#include "QOrvoClient_LoginRequest.h"
#include "QOrvoClient_LoginResponse.h"

#include <QtTest>

#include <cstring>

namespace {
// The program's second argument; the tests switch it between runs.
char g_switchSlot[32] = "-none";

// Writes into the buffer that main hands to the application as its second argument, so a test can
// change the switch without building a new application object.
void setSwitch(const char* text)
{
    // qstrncpy ends the text with a null even when it cuts it, so at most 31 characters of a
    // switch survive.
    qstrncpy(g_switchSlot, text, sizeof g_switchSlot);
}

// Builds one merlist entry in which only the id, the code and the optional tail vary; the fixed
// figures are the ones commodityAndMarketTables checks field by field. The tail lands just before
// the closing brace, so it has to start with a comma.
QString merp(const QString& code, int id, const QString& extra = QString())
{
    // %1 stands twice, so id 3 gives both mpid 3 and the name 白银3. Once it is filled, the
    // two-argument arg puts the code in %2 and the tail in %3 in one pass.
    return QString("{\"mpid\":%1,\"mpcode\":\"%2\",\"mpname\":\"白银%1\",\"mpamount\":15,\"mpstrp\":1.5,"
                   "\"mpycp\":2.5,\"mpmart\":3,\"mpstopcount\":4,\"mpprecision\":2,\"mpulcale\":5,"
                   "\"mpupdecLine\":0.1,\"mppicstep\":0.01,\"ucglmcale\":100,\"ucglmargin\":12.5,"
                   "\"ucgldccalebuy\":1000,\"ucgldealcostbuy\":0.8,\"ucgldccalesell\":0,"
                   "\"ucgldealcostsell\":6.5,\"mpdiff\":7.5,\"mpxchange\":1.25,\"span\":9.5%3}")
        .arg(id).arg(code, extra);
}
}

class TestLogin : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each data row too, so a switch set by one row can't reach the next.
    void cleanup() { setSwitch("-none"); }

    void requestBody_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("plain");
        QTest::newRow("no switch") << "-none" << false;
        QTest::newRow("-password") << "-password" << true;
        QTest::newRow("-Password is not the switch") << "-Password" << false;
        QTest::newRow("-password2 is not the switch") << "-password2" << false;
    }
    // The switch is set before the request is built. The expected body is compared as a whole, so
    // key order and the closing newline count as well.
    void requestBody()
    {
        QFETCH(QString, argument);
        QFETCH(bool, plain);
        setSwitch(argument.toLatin1().constData());
        QOrvoClient_LoginRequest request;
        request.Bc = request.Tag = "login";
        request.m_loginName = QStringLiteral("u1");
        request.m_password = QStringLiteral("pw1");
        const QString pwd = plain ? QStringLiteral("pw1") : md5HexDashed(QStringLiteral("pw1"));
        QCOMPARE(request.bodyText(), QString("{\"loginname\":\"u1\",\"loginpwd\":\"%1\"}\n").arg(pwd));
        // Whichever form was sent, plain text or digest, must be missing from the text meant for
        // the log, while the login name stays readable there.
        QVERIFY(!request.loggedBodyText().contains(pwd));
        QVERIFY(request.loggedBodyText().contains("\"loginname\":\"u1\""));
    }

    // A round trip: the body text is read back through JsonReply and must give the same name.
    void requestKeepsChineseNameAsGbk()
    {
        QOrvoClient_LoginRequest request;
        request.m_loginName = QStringLiteral("张三");
        request.m_password = QStringLiteral("x");
        QCOMPARE(JsonReply::parse(request.bodyText()).toText("loginname"), QStringLiteral("张三"));
    }

    void acceptance_data()
    {
        QTest::addColumn<QString>("rst");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("T") << "T" << true;
        QTest::newRow("t") << "t" << false;
        QTest::newRow("T with a space") << "T " << false;
        QTest::newRow("F") << "F" << false;
        QTest::newRow("empty") << "" << false;
    }
    void acceptance()
    {
        QFETCH(QString, rst);
        QFETCH(bool, accepted);
        QOrvoClient_LoginResponse r;
        // Each row carries a uid and a commodity, so the zero uid and empty map of a refused row
        // show that they were skipped, not that they were absent.
        r.parse(QString("{\"rst\":\"%1\",\"reason\":\"张三,6222,1,5\",\"uid\":7,\"merlist\":[%2]}")
                    .arg(rst, merp("kmAg100", 1)));
        QCOMPARE(r.isAccepted(), accepted);
        if (accepted) {
            QCOMPARE(r.uid, 7u);
            QCOMPARE(r.merpMap.size(), 1);
        } else {
            // A refusal is read no further than rst and reason.
            QCOMPARE(r.reason, QStringLiteral("张三,6222,1,5"));
            QCOMPARE(r.uid, 0u);
            QVERIFY(r.merpMap.isEmpty());
            QVERIFY(r.realName.isEmpty());
        }
    }

    // The rows fix what each count of parts yields: the name comes through even without a comma,
    // the card needs at least three parts, and the state and delay need four. With five parts the
    // state is still read but the delay is 0.
    void reasonSplit_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("card");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("delay");
        QTest::newRow("four parts") << "张三,6222021234,1,5" << "张三" << "6222021234" << 1 << 5;
        QTest::newRow("three parts") << "张三,6222,1" << "张三" << "6222" << 0 << 0;
        QTest::newRow("two parts") << "张三,6222" << "张三" << "" << 0 << 0;
        QTest::newRow("no comma") << "张三" << "" << "" << 0 << 0;
        QTest::newRow("five parts") << "张三,6222,1,5,9" << "张三" << "6222" << 1 << 0;
        QTest::newRow("state not a number") << "a,b,x,5" << "a" << "b" << 0 << 5;
        QTest::newRow("empty parts") << ",,," << "" << "" << 0 << 0;
        QTest::newRow("negative delay") << "a,b,2,-3" << "a" << "b" << 2 << -3;
    }
    void reasonSplit()
    {
        QFETCH(QString, reason);
        QOrvoClient_LoginResponse r;
        r.parse(QString("{\"rst\":\"T\",\"reason\":\"%1\"}").arg(reason));
        // QTEST compares with the current row's column of that name, which is why only the reason
        // is fetched.
        QTEST(r.realName, "name");
        QTEST(r.bankCard, "card");
        QTEST(r.state, "state");
        QTEST(r.orderDelay, "delay");
    }

    void commodityAndMarketTables()
    {
        QOrvoClient_LoginResponse r;
        // The bare 5 among the commodities must be passed over without losing its neighbours. The
        // uid is the largest unsigned 32-bit value, which a signed int could not hold.
        r.parse(QString("{\"rst\":\"T\",\"reason\":\"\",\"uid\":4294967295,"
                        "\"merlist\":[%1,5,%2,%3],"
                        "\"martlist\":[{\"mtid\":2,\"mtname\":\"一\",\"mttype\":1},"
                        "{\"mtid\":2,\"mtname\":\"二\",\"mttype\":3},{\"mtid\":4}]}")
                    .arg(merp("kmAg100", 1), merp("Cu1T", 2), merp("kmAg100", 3)));
        QCOMPARE(r.uid, 4294967295u);
        // Three commodities leave two keys because the code is the key; Cu1T comes first since
        // capitals sort before small letters.
        QCOMPARE(r.merpMap.keys(), (QStringList{"Cu1T", "kmAg100"}));
        const tMerpInfo m = r.merpMap.value("kmAg100");
        QCOMPARE(m.mpid, 3); // the later duplicate wins
        QCOMPARE(m.mpname, QStringLiteral("白银3"));
        QCOMPARE(m.mpamount, 15);
        QCOMPARE(m.mpstrp, 1.5);
        QCOMPARE(m.mpycp, 2.5);
        QCOMPARE(m.mpmart, 3);
        QCOMPARE(m.mpstopcount, 4);
        QCOMPARE(m.mpprecision, 2);
        QCOMPARE(m.mpulcale, 5);
        QCOMPARE(m.mpupdecLine, 0.1);
        QCOMPARE(m.mppicstep, 0.01);
        QCOMPARE(m.ucglmcale, 100);
        QCOMPARE(m.ucglmargin, 12.5);
        QCOMPARE(m.ucgldccalebuy, 1000);
        QCOMPARE(m.ucgldealcostbuy, 0.8);
        QCOMPARE(m.ucgldccalesell, 0);
        QCOMPARE(m.ucgldealcostsell, 6.5);
        QCOMPARE(m.mpdiff, 7.5);
        QCOMPARE(m.mpxchange, 1.25);
        QCOMPARE(m.span, 9.5);
        // The size proves that entry 4 was stored; value(4) alone would return the same empty name
        // for a missing key.
        QCOMPARE(r.martMap.size(), 2);
        QCOMPARE(r.martMap.value(2).mtname, QStringLiteral("二"));
        QCOMPARE(r.martMap.value(2).mttype, 3);
        QCOMPARE(r.martMap.value(4).mtname, QString());
    }

    // A merlist of the wrong JSON type yields no commodities, but the reply stays accepted and the
    // martlist after it is still read.
    void merlistNotAnArray()
    {
        QOrvoClient_LoginResponse r;
        r.parse(QString("{\"rst\":\"T\",\"reason\":\"a,b,1,2\",\"merlist\":{\"0\":%1},"
                        "\"martlist\":[{\"mtid\":1,\"mtname\":\"m\",\"mttype\":0}]}")
                    .arg(merp("kmAg100", 1)));
        QVERIFY(r.isAccepted());
        QVERIFY(r.merpMap.isEmpty());
        QCOMPARE(r.martMap.size(), 1);
    }

    void garbageIsARefusal_data()
    {
        QTest::addColumn<QString>("para");
        QTest::newRow("empty") << "";
        QTest::newRow("not JSON") << "rst=T";
        // Run as JavaScript this would give an object with rst T, so the row shows that the reply
        // is only parsed, not evaluated.
        QTest::newRow("script") << "(function(){return {rst:'T'}})()";
        QTest::newRow("array") << "[\"T\"]";
        // The rst value is complete here, yet a text that breaks off later must not count as
        // accepted.
        QTest::newRow("cut short") << "{\"rst\":\"T\",\"reason\":\"a,b";
    }
    void garbageIsARefusal()
    {
        QFETCH(QString, para);
        QOrvoClient_LoginResponse r;
        r.parse(para);
        QVERIFY(!r.isAccepted());
        QVERIFY(r.merpMap.isEmpty());
    }
};

int main(int argc, char** argv)
{
    // The application keeps referring to this array and to appArgc, so both are declared before it
    // and outlive it. The real command line goes only to qExec, which leaves Qt Test's own options
    // out of the arguments under test.
    char* appArgv[] = {argv[0], g_switchSlot, nullptr};
    int appArgc = 2;
    QCoreApplication app(appArgc, appArgv);
    TestLogin test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_login.moc"
