// The server list file: what the parser takes from it, the boxes the login
// window shows for a missing or broken file, and the writer of the default entry.
#include "ClientGlobals.h"
#include "ClientTestHome.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_LoginWindow.h"
#include "ServerConfigFile.h"
#include "TestConfigFiles.h"

#include <QComboBox>
#include <QDomDocument>
#include <QtTest>

namespace {
// Joins the seven fields with bars in the order AcName, Ip, Port, GraphServer, GraphPort,
// PriceServer, PricePort, so one string comparison covers a whole entry. The expected strings in
// the tables below depend on that order. An entry with empty texts and zero ports gives
// "||0||0||0".
QString describe(const tServerInfo& s)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(s.AcName, s.Ip).arg(s.Port).arg(s.GraphServer).arg(s.GraphPort).arg(s.PriceServer).arg(s.PricePort);
}

// Keeps list order and duplicates, so a comparison also catches entries that were swapped, merged
// or dropped.
QStringList describe(const QList<tServerInfo>& list)
{
    QStringList result;
    for (const tServerInfo& s : list)
        result << describe(s);
    return result;
}

const QByteArray kLayout =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<SvrConfig>\n"
    "  <version>3</version>\n"
    "  <Actual><Ip>10.0.0.1</Ip><Port>9000</Port><AcName>实盘服务器</AcName>"
    "<GraphServer>10.0.0.2</GraphServer><GraphPort>9001</GraphPort>"
    "<PriceServer>10.9.9.9</PriceServer><PricePort>9999</PricePort></Actual>\n"
    "  <ActualList>\n"
    "    <Actual><AcName>实盘服务器</AcName><Ip>10.0.0.1</Ip><Port>9000</Port>"
    "<GraphServer>10.0.0.2</GraphServer><GraphPort>9001</GraphPort>"
    "<PriceServer>10.0.0.3</PriceServer><PricePort>9002</PricePort></Actual>\n"
    "    <!-- a comment -->\n"
    "    <Actual><PricePort>9102</PricePort><Extra>x</Extra><AcName>模拟服务器</AcName><Ip> 10.1.0.1 </Ip>"
    "<Port>9100</Port><GraphServer>10.1.0.2</GraphServer><GraphPort>9101</GraphPort>"
    "<PriceServer>10.1.0.3</PriceServer></Actual>\n"
    "    <Other><AcName>ignored</AcName></Other>\n"
    "    <Actual><AcName>实盘服务器</AcName><Ip>10.2.0.1</Ip></Actual>\n"
    "  </ActualList>\n"
    "</SvrConfig>\n";
}

// Tests ServerConfigFile directly on byte arrays, and the login window through a file that
// TestConfigFiles writes before the window is built. The parse tests fix how the bytes become a
// list plus one default entry. The window tests look at the boxes, the combo box and the selected
// server that result. The writer tests feed the output of rewriteCurrent back into parse, so the
// reader judges the writer.
class TestServerConfig : public QObject
{
    Q_OBJECT
private slots:
    // A failure here makes Qt Test skip the test functions, so none of them runs without the
    // prepared home.
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
    }

    void cleanupTestCase()
    {
        m_home.tearDown();
    }

    // Each row holds the input bytes, the expected return value, the list entries and the default
    // entry, the last two in the form describe gives. Rows that fail to parse still state both,
    // because an empty list and a default entry with its start values are expected then.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("defaultEntry");

        QTest::newRow("layout, duplicates, extra elements, untrimmed text")
            << kLayout << true
            << QStringList{QStringLiteral("实盘服务器|10.0.0.1|9000|10.0.0.2|9001|10.0.0.3|9002"),
                           QStringLiteral("模拟服务器| 10.1.0.1 |9100|10.1.0.2|9101|10.1.0.3|9102"),
                           QStringLiteral("实盘服务器|10.2.0.1|0||0||0")}
            // The price server of the default entry is not read.
            << QStringLiteral("实盘服务器|10.0.0.1|9000|10.0.0.2|9001||0");
        QTest::newRow("missing elements keep the start values")
            << QByteArray("<r><Actual><AcName>A</AcName></Actual><ActualList><Actual/></ActualList></r>") << true
            << QStringList{QStringLiteral("||0||0||0")} << QStringLiteral("A||0||0||0");
        // "90a" shows that a port must be a number as a whole: the leading 90 is not used.
        QTest::newRow("bad ports read 0")
            << QByteArray("<r><ActualList><Actual><Port>90a</Port><GraphPort>x</GraphPort><PricePort>-</PricePort>"
                          "</Actual></ActualList></r>")
            << true << QStringList{QStringLiteral("||0||0||0")} << QStringLiteral("||0||0||0");
        // Only the AcName inside the correctly spelled ActualList and Actual counts, so the list
        // has one entry, the lower-case actuallist adds none, and the lower-case actual leaves the
        // default entry at its start values.
        QTest::newRow("tags in the wrong case are not fields")
            << QByteArray("<r><actual><Ip>1</Ip></actual><ActualList><Actual><ip>1.1.1.1</ip><port>5</port>"
                          "<AcName>N</AcName></Actual></ActualList><actuallist><Actual/></actuallist></r>")
            << true << QStringList{QStringLiteral("N||0||0||0")} << QStringLiteral("||0||0||0");
        // Entries of both lists end up in one list in file order, and of two Ip elements the later
        // one wins, hence "|2|0||0||0". The root element's name does not matter.
        QTest::newRow("two lists and a field twice")
            << QByteArray("<x><ActualList><Actual><Ip>1</Ip><Ip>2</Ip></Actual></ActualList>"
                          "<ActualList><Actual><AcName>B</AcName></Actual></ActualList></x>")
            << true << QStringList{QStringLiteral("|2|0||0||0"), QStringLiteral("B||0||0||0")}
            << QStringLiteral("||0||0||0");
        QTest::newRow("no list") << QByteArray("<r><version>1</version></r>") << true << QStringList{}
                                 << QStringLiteral("||0||0||0");
        QTest::newRow("not XML") << QByteArray("<r><Actual>") << false << QStringList{} << QStringLiteral("||0||0||0");
        QTest::newRow("empty") << QByteArray("") << false << QStringList{} << QStringLiteral("||0||0||0");
        // The length must be given because the first byte is NUL and would end the literal at
        // once. The 10 counts nine written bytes plus the literal's closing NUL.
        QTest::newRow("garbage") << QByteArray("\x00\xff\xfe<<>>&&", 10) << false << QStringList{}
                                 << QStringLiteral("||0||0||0");
    }

    // Both outputs are new for each row, so a field that the file leaves out shows the start value
    // of tServerInfo.
    void parse()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, ok);
        QFETCH(QStringList, entries);
        QFETCH(QString, defaultEntry);
        QList<tServerInfo> list;
        tServerInfo current;
        QCOMPARE(ServerConfigFile::parse(xml, list, current), ok);
        QCOMPARE(describe(list), entries);
        QCOMPARE(describe(current), defaultEntry);
    }

    // A null QByteArray stands for no file and an empty one for a file without content. The two
    // compare equal in Qt, so only isNull tells them apart, and the rows expect different boxes:
    // one for reading, one for parsing.
    void windowBoxes_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("comboItems");
        QTest::newRow("no file") << QByteArray() << QStringList{QStringLiteral("读取服务器配置文件错误.")} << QStringList{};
        QTest::newRow("empty file") << QByteArray("") << QStringList{QStringLiteral("解析服务器配置文件错误.")}
                                    << QStringList{};
        QTest::newRow("not XML") << QByteArray("<a><b></a>") << QStringList{QStringLiteral("解析服务器配置文件错误.")}
                                 << QStringList{};
        QTest::newRow("layout") << kLayout << QStringList{}
                                << QStringList{QStringLiteral("实盘服务器"), QStringLiteral("模拟服务器"),
                                               QStringLiteral("实盘服务器")};
    }

    void windowBoxes()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, comboItems);
        TestConfigFiles::writeServerConfig(xml);
        // The answerer has to exist before the window, because the boxes are already expected by
        // the time the constructor returns.
        ModalAnswerer answerer;
        auto* window = new QOrvoClient_LoginWindow(nullptr);
        QCOMPARE(answerer.texts(), boxes);
        for (const ModalAnswerer::Box& box : answerer.boxes())
            QCOMPARE(box.title, QStringLiteral("登录"));
        auto* combo = window->findChild<QComboBox*>(QStringLiteral("m_serverNameComboBox"));
        QVERIFY(combo);
        QStringList items;
        // The items are read in index order, duplicates included: the layout row expects the
        // shared name at positions 0 and 2.
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        QCOMPARE(items, comboItems);
        delete window;
    }

    void currentServerFollowsTheBox()
    {
        TestConfigFiles::writeServerConfig(kLayout);
        QOrvoClient_LoginWindow window(nullptr);
        // The window lives on the stack, so closing it must not make Qt delete it.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        // The later entry named like the default entry is selected, and it,
        // price server included, is the server a login uses.
        QCOMPARE(window.currentServerIndex(), 2);
        QCOMPARE(describe(window.currentServer()), QStringLiteral("实盘服务器|10.2.0.1|0||0||0"));
        auto* combo = window.findChild<QComboBox*>(QStringLiteral("m_serverNameComboBox"));
        // Entry 0 has the same name as entry 2, so this passes only if the server follows the
        // index of the box and not its text.
        combo->setCurrentIndex(0);
        QCOMPARE(describe(window.currentServer()), describe(window.serverList().at(0)));
        QCOMPARE(window.currentServer().PriceServer, QStringLiteral("10.0.0.3"));
    }

    // Rewrites the default entry of a small file and checks what changes and what stays. An
    // element that is filled takes the new value, one that is empty or absent gains none, and the
    // price server, the version and the list are left alone.
    void writerReplacesTheDefaultEntryOnly()
    {
        const QByteArray xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<r><version>2</version><Actual><Ip>old</Ip><Port>1</Port><AcName>旧</AcName><GraphServer/>"
            "<GraphPort>2</GraphPort><PriceServer>p</PriceServer></Actual>"
            "<ActualList><Actual><Ip>keep</Ip></Actual></ActualList></r>\n";
        tServerInfo current;
        current.AcName = QStringLiteral("模拟服务器");
        current.Ip = QStringLiteral("1.2.3.4");
        current.Port = 8000;
        current.GraphServer = QStringLiteral("5.6.7.8");
        current.GraphPort = 8001;
        // A value that must not show up in the output: the file's own price server "p" is looked
        // for below.
        current.PriceServer = QStringLiteral("never");
        bool acName = false;
        const QByteArray out = ServerConfigFile::rewriteCurrent(xml, current, &acName);
        QVERIFY(acName);
        QList<tServerInfo> list;
        tServerInfo reread;
        QVERIFY(ServerConfigFile::parse(out, list, reread));
        // The empty GraphServer element stays empty; the list is untouched.
        QCOMPARE(describe(reread), QStringLiteral("模拟服务器|1.2.3.4|8000||8001||0"));
        QCOMPARE(describe(list), QStringList{QStringLiteral("|keep|0||0||0")});
        QVERIFY(out.contains("<version>2</version>"));
        QVERIFY(out.contains("<PriceServer>p</PriceServer>"));
        QVERIFY(out.contains("\n    <Actual>"));  // indented by four spaces
        // Input that does not parse gives an empty result, and the flag argument may be left out.
        QVERIFY(ServerConfigFile::rewriteCurrent("<broken", current).isEmpty());
    }

    // Whatever the file and the entry hold, the writer either writes what
    // the reader reads back as written, declaration included, or nothing.
    void writerWritesOnlyWhatReadsBack_data()
    {
        QTest::addColumn<QByteArray>("declaration");
        QTest::addColumn<QString>("acName");
        QTest::addColumn<bool>("written");
        // The name has no ASCII characters, so a row that uses it also tests how the writer deals
        // with the declared encoding.
        const QString name = QStringLiteral("模拟服务器");
        QTest::newRow("plain") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") << name << true;
        QTest::newRow("no declaration") << QByteArray() << name << true;
        // In this row and the next the version holds one kind of quote and is enclosed in the
        // other. The writer has to choose its quotes by the value, or the declaration would end
        // early.
        QTest::newRow("apostrophe in version") << QByteArray("<?xml version=\"'\" encoding=\"UTF-8\"?>") << name << true;
        QTest::newRow("quote in version") << QByteArray("<?xml version='\"' encoding=\"UTF-8\"?>") << name << true;
        QTest::newRow("ampersand in version") << QByteArray("<?xml version=\"1&amp;0\"?>") << name << true;
        QTest::newRow("ampersand in encoding") << QByteArray("<?xml version=\"1.0\" encoding=\"a&amp;b\"?>") << name
                                               << true;
        QTest::newRow("quote in encoding") << QByteArray("<?xml version=\"1.0\" encoding='U\"TF'?>") << name << true;
        // The whole text between the double quotes is the version. Written between single quotes
        // it would turn into version 1 with a GBK encoding of its own.
        QTest::newRow("field-like version")
            << QByteArray("<?xml version=\"1' encoding='GBK\"?>") << QStringLiteral("plain") << true;
        QTest::newRow("GBK") << QByteArray("<?xml version=\"1.0\" encoding=\"GBK\" standalone='yes'?>") << name << true;
        // ISO-8859-1 has no bytes for these characters, yet the name must still read back
        // unchanged.
        QTest::newRow("Latin-1, Chinese name")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") << name << true;
        QTest::newRow("markup in the name") << QByteArray() << QStringLiteral("<a&b \"'>") << true;
        QTest::newRow("control character in the name") << QByteArray() << QStringLiteral("a\x01b") << true;
        // An XML reader turns a raw CR LF or a lone CR into LF, so this name would come back as
        // "a\nb\n" if the writer put the characters out as they are.
        QTest::newRow("line ends in the name") << QByteArray() << QStringLiteral("a\r\nb\r") << true;
        // A lone surrogate and U+FFFF are not legal XML characters, and for these two names the
        // expected answer is an empty result.
        QTest::newRow("lone surrogate in the name") << QByteArray() << QString(QChar(0xD800)) << false;
        QTest::newRow("non-character in the name") << QByteArray() << QString(QChar(0xFFFF)) << false;
    }

    void writerWritesOnlyWhatReadsBack()
    {
        QFETCH(QByteArray, declaration);
        QFETCH(QString, acName);
        QFETCH(bool, written);
        // The body is plain ASCII, so a GBK or ISO-8859-1 declaration does not change how it
        // reads. The default entry has a filled GraphServer and no price fields, so every field of
        // it can survive the round trip and be compared.
        const QByteArray xml = declaration
            + "<r><Actual><Ip>old</Ip><Port>1</Port><AcName>old</AcName><GraphServer>g</GraphServer>"
              "<GraphPort>2</GraphPort></Actual><ActualList><Actual><AcName>x</AcName><Ip>y</Ip>"
              "<PriceServer>p</PriceServer><PricePort>3</PricePort></Actual></ActualList></r>\n";
        QList<tServerInfo> listBefore;
        tServerInfo current;
        QVERIFY(ServerConfigFile::parse(xml, listBefore, current));
        current.AcName = acName;
        current.Ip = QStringLiteral("1.2.3.4");
        const QByteArray out = ServerConfigFile::rewriteCurrent(xml, current);
        QCOMPARE(!out.isEmpty(), written);
        // For a refused name the empty result is all there is to check.
        if (!written)
            return;
        QList<tServerInfo> list;
        tServerInfo reread;
        QVERIFY(ServerConfigFile::parse(out, list, reread));
        QCOMPARE(describe(reread), describe(current));
        QCOMPARE(describe(list), describe(listBefore));
        // The declaration reads back as it was read, and a second round
        // changes nothing.
        QDomDocument before, after;
        QVERIFY(before.setContent(xml) && after.setContent(out));
        // QDom keeps the declaration as a processing instruction at the front of the document.
        // Without one the conversion gives a null node with empty data, so a declaration added by
        // the writer would show up here as well.
        QCOMPARE(after.firstChild().toProcessingInstruction().data(), before.firstChild().toProcessingInstruction().data());
        QCOMPARE(ServerConfigFile::rewriteCurrent(out, current), out);
    }

private:
    ClientTestHome m_home;
};

// The login window is a widget, so a QApplication is needed, which QTEST_MAIN creates.
QTEST_MAIN(TestServerConfig)
#include "tst_serverconfig.moc"
