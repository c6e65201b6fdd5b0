// The trade link against the test trade server: the login envelope as the
// first message of every connection, replies cut into texts, the reconnect
// signals, giving up, the receive cap and stopping.
#include "ClientGlobals.h"
#include "ClientTestHome.h"
#include "DigestForms.h"
#include "EnvelopeCodec.h"
#include "GbkText.h"
#include "LinkTestSupport.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_TradeInterface.h"
#include "SilentListener.h"
#include "TestTradeServer.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>

namespace {

// What the GUI thread sees of a link, in order: its signals and the texts.
struct LinkLog : LinkSignalLog
{
    QStringList texts;
    // The lambda is bound to contextObject, so it runs in that object's thread even when the link
    // emits from another one, and the connection ends with the log. The tests declare the log
    // after the link, so the log goes first.
    void attach(QOrvoClient_TradeInterface* link)
    {
        LinkSignalLog::attach(link);
        QObject::connect(link, &QOrvoClient_TradeInterface::signal_DataReceived, &contextObject,
                         [this](QSharedPointer<QString> text) { texts << *text; });
    }
};

// Exposes the receiver count of the link's signals.
class WiringProbe : public QOrvoClient_TradeInterface
{
public:
    using QObject::receivers;
};

// The text the link should emit for a message on the wire: the four separator bytes are dropped,
// then the rest is decoded from GBK. The message must still carry its separator, or four bytes of
// content are lost.
QString unframed(const QByteArray& message)
{
    return Gbk::toUnicode(message.left(message.size() - 4));
}

} // namespace

class TestTradeLink : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function and each data row. The policy is static rather than a
    // property of one link, so without this a test that sets its own would pass it on to the next.
    void init() { KQ_LongLinkInterface::setReconnectPolicy(fastReconnectPolicy()); }
    void cleanupTestCase()
    {
        KQ_LongLinkInterface::setReconnectPolicy(KQ_LongLinkInterface::defaultReconnectPolicy());
    }

    void loginFirstOnEveryConnection()
    {
        TestTradeServer server;
        QVERIFY(server.start());
        QOrvoClient_TradeInterface link;
        LinkLog log;
        log.attach(&link);
        link.setHeartSecs(10);
        link.startWithLogin("127.0.0.1", server.port(), "u1", "pw1");

        QTRY_COMPARE(server.received().size(), 1);
        // Kept as a copy, because it is compared with the login of the second connection after the
        // server has recorded more messages.
        const TestTradeServer::Received first = server.received().first();
        QVERIFY(first.request.valid());
        QCOMPARE(first.request.bc, QString("login"));
        QCOMPARE(first.request.tag, QString("login"));
        QVERIFY(!first.request.plain);
        // The password travels as its MD5 text, not as typed. trimmed() lets blanks around the
        // body pass.
        QCOMPARE(first.request.body.trimmed(),
                 QString("{\"loginname\":\"u1\",\"loginpwd\":\"%1\"}").arg(md5HexDashed("pw1")));

        // Sent after the server has seen the login, so it must be message 1 of connection 0. The
        // server records it without the separator.
        link.sendRequest("REQ\r\n\r\n");
        QTRY_COMPARE(server.receivedOn(0).size(), 2);
        QCOMPARE(server.receivedOn(0).at(1).raw, QByteArray("REQ"));

        server.dropClients();
        QTRY_COMPARE(server.receivedOn(1).size(), 1);
        // The test does not log in again: the link itself repeats its login, byte for byte, on
        // connection 1.
        QCOMPARE(server.receivedOn(1).first().raw, first.raw);
        // The whole history in order: the first connection, the drop, a countdown of two ticks,
        // the new attempt and its success. An extra or missing signal fails the comparison.
        QTRY_COMPARE(log.events, (QStringList{"up", "down", "timer:2", "timer:1", "reconnect", "up"}));
        QCOMPARE(server.badRequestCount(), 1); // "REQ" is no envelope
    }

    void repliesArriveAsTexts_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("one write each") << "whole";
        QTest::newRow("several in one write") << "together";
        QTest::newRow("cut at every byte of the separator") << "split";
    }
    void repliesArriveAsTexts()
    {
        QFETCH(QString, how);
        TestTradeServer server;
        QVERIFY(server.start());
        const QByteArray login = TestTradeServer::reply(
            "login", TestTradeServer::loginAccepted(7, QStringLiteral("张三,6222,1,5")), 7);
        const QByteArray push = TestTradeServer::reply("Push_all", QStringLiteral("{\"x\":\"白银\"}"));
        // Both replies are queued as the answer to the login, so the link has to find two texts in
        // what it receives at once.
        if (how == "together")
            server.setReply("login", {login, push});
        else
            server.setReply("login", {login});

        QOrvoClient_TradeInterface link;
        LinkLog log;
        log.attach(&link);
        link.startWithLogin("127.0.0.1", server.port(), "u1", "pw1");
        // The bool counts as 0 or 1, so this waits for two texts in the "together" case and one
        // otherwise. The push of the other cases is sent only after the login reply is through.
        QTRY_COMPARE(log.texts.size(), 1 + (how == "together"));
        if (how == "whole") {
            server.send(push);
        } else if (how == "split") {
            // Index of the first separator byte. For a message of 40 bytes the cuts fall at 1, 36,
            // 37, 38 and 39, giving pieces of 1, 35, 1, 1, 1 and 1 bytes, so the separator is
            // never received whole.
            const int sep = push.size() - 4;
            server.sendSplit(push, {1, sep, sep + 1, sep + 2, sep + 3}, 15);
        }
        QTRY_COMPARE(log.texts, (QStringList{unframed(login), unframed(push)}));
        // The expected texts above are decoded with Gbk::toUnicode; this compares with a literal
        // instead, so a decoding mistake common to both sides would still show.
        QVERIFY(log.texts.at(1).contains(QStringLiteral("白银")));
    }

    void givesUpWithoutAServer()
    {
        // The probe server picks a free port and is destroyed at the end of the block, which
        // leaves a port number with no server behind it.
        quint16 port;
        {
            TestTradeServer probe;
            QVERIFY(probe.start());
            port = probe.port();
        }
        KQ_LongLinkInterface::setReconnectPolicy(fastReconnectPolicy(1, 3));
        QOrvoClient_TradeInterface link;
        LinkLog log;
        log.attach(&link);
        link.startWithLogin("127.0.0.1", port, "u1", "pw1");
        QTRY_COMPARE(log.events.count("error"), 1);
        QVERIFY(!log.events.contains("up"));
    }

    void refusedThenAcceptedLogsIn()
    {
        TestTradeServer server;
        QVERIFY(server.start());
        QVERIFY(server.setAccepting(false));
        KQ_LongLinkInterface::setReconnectPolicy(fastReconnectPolicy(1, 100));
        QOrvoClient_TradeInterface link;
        LinkLog log;
        log.attach(&link);
        link.startWithLogin("127.0.0.1", server.port(), "u1", "pw1");
        // At least two, not exactly two, since further attempts may pass between two polls. The
        // server is opened only after the link has failed repeatedly.
        QTRY_VERIFY(log.events.count("reconnect") >= 2);
        QVERIFY(server.setAccepting(true));
        QTRY_COMPARE(server.received().size(), 1);
        QCOMPARE(server.received().first().request.bc, QString("login"));
        // Polled, because the server may have read the login before the signal reaches the log.
        QTRY_COMPARE(log.events.last(), QString("up"));
    }

    void unfinishedHugeReplyStartsAFreshConnection()
    {
        TestTradeServer server;
        QVERIFY(server.start());
        QOrvoClient_TradeInterface link;
        LinkLog log;
        log.attach(&link);
        link.startWithLogin("127.0.0.1", server.port(), "u1", "pw1");
        QTRY_COMPARE(server.received().size(), 1);
        // The bytes hold no separator, so they never complete a text, and they exceed the receive
        // cap by 1024. The link must drop the connection instead of collecting more.
        server.send(QByteArray(KQ_LongLinkInterface::kMaxReceiveBytes + 1024, 'x'));
        QTRY_COMPARE(server.receivedOn(1).size(), 1);
        QCOMPARE(server.receivedOn(1).first().raw, server.receivedOn(0).first().raw);
        QVERIFY(log.texts.isEmpty());
    }

    void wiredToTheMainWindow()
    {
        ClientTestHome home;
        QVERIFY(home.setUp());
        {
            // No event loop runs here, so the window's login window never opens.
            QOrvoClient_MainWindow window;
            // The window lives on the stack, so Qt must not delete it when it closes.
            window.setAttribute(Qt::WA_DeleteOnClose, false);
            QCOMPARE(g_mainWindow, &window);
            // Created after the window, which has set g_mainWindow by then. Nothing here connects
            // the two, so the receivers counted below were attached while the link was
            // constructed. Zero would mean an unwired signal, two a slot run twice.
            WiringProbe link;
            for (const char* signal : {SIGNAL(signal_NetStateChanged(int)),
                                       SIGNAL(signal_DataReceived(QSharedPointer<QString>)),
                                       SIGNAL(signal_ReconnectError()), SIGNAL(signal_Reconnect()),
                                       SIGNAL(signal_ReconnectTimer(int))})
                QVERIFY2(link.receivers(signal) == 1, signal);
            QCOMPARE(link.receivers(SIGNAL(signal_traderReceived(QSharedPointer<QString>))), 0);
        }
        home.tearDown();
    }

    void deletedWhileConnectingIsGoneQuickly()
    {
        KQ_ReconnectPolicy p = fastReconnectPolicy();
        // A minute, far above the one-second limit below, so that a connect timeout cannot be what
        // ends the attempt.
        p.connectTimeoutMs = 60000;
        KQ_LongLinkInterface::setReconnectPolicy(p);
        SilentListener silent;
        QVERIFY(silent.isValid());
        auto link = std::make_unique<QOrvoClient_TradeInterface>();
        LinkLog log;
        log.attach(link.get());
        link->startWithLogin("127.0.0.1", silent.port(), "u1", "pw1");
        QTest::qWait(150);
        QVERIFY(log.events.isEmpty()); // still connecting
        QElapsedTimer clock;
        clock.start();
        // Returns when the destructor has finished, so the clock measures all the waiting that
        // deletion does in this thread.
        link.reset();
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    }
};

QTEST_MAIN(TestTradeLink)
#include "tst_tradelink.moc"
