// The long link against raw loopback peers: first message, sending, the
// reconnect cycle and its signals, giving up, bad records, the receive cap,
// the heartbeat and stopping.
#include "KQ_LongLinkInterface.h"
#include "LinkTestSupport.h"
#include "SilentListener.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

// A loopback server that keeps what each connection sent.
class RawPeer : public QObject
{
public:
    RawPeer()
    {
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                const int index = sockets.size();
                sockets.append(s);
                received.append(QByteArray());
                QObject::connect(s, &QTcpSocket::readyRead, this,
                                 [this, s, index] { received[index] += s->readAll(); });
            }
        });
        server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return server.serverPort(); }
    void dropAll()
    {
        for (QTcpSocket* s : sockets)
            s->abort();
    }
    QTcpServer server;
    QList<QPointer<QTcpSocket>> sockets;
    QList<QByteArray> received;
};

// Events a link's thread notes, in their order, read from the test's thread.
class EventLog
{
public:
    void note(const QString& event)
    {
        QMutexLocker lock(&m_mutex);
        m_events << event;
    }
    QStringList events() const
    {
        QMutexLocker lock(&m_mutex);
        return m_events;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_events;
};

// Takes all bytes; "BAD" makes it set the error word and leave the bytes.
// Keeps, in the link's thread and in its order, each hand-off of bytes
// ("data:<bytes>") and each change of the link state ("up", "down").
class ProbeLink : public KQ_LongLinkInterface
{
public:
    bool hoard = false; // never consume anything
    ProbeLink()
    {
        connect(this, &KQ_LongLinkInterface::signal_NetStateChanged, this,
                [this](int state) { m_log.note(state ? QStringLiteral("up") : QStringLiteral("down")); },
                Qt::DirectConnection);
    }
    ~ProbeLink() override
    {
        m_isStop = true;
        wait();
    }
    QByteArray seen()
    {
        QMutexLocker lock(&mutex);
        return m_seen;
    }
    QStringList log() const { return m_log.events(); }
    int loopStarts() const { return m_loopStarts.load(); }

protected:
    void onDataReceived(QByteArray& buffer) override
    {
        if (hoard)
            return;
        if (buffer.contains("BAD")) {
            m_error = 1;
            return;
        }
        m_log.note(QStringLiteral("data:") + QString::fromLatin1(buffer));
        QMutexLocker lock(&mutex);
        m_seen += buffer;
        buffer.clear();
    }
    void onLoopStart() override
    {
        m_threadId = int(syscall(SYS_gettid));
        ++m_loopStarts;
    }

public:
    // The kernel's id of the link's thread, known once a connection came up.
    int threadId() const { return m_threadId.load(); }

private:
    std::atomic<int> m_threadId{0};
    QMutex mutex;
    QByteArray m_seen;
    EventLog m_log;
    std::atomic<int> m_loopStarts{0};
};

// A parser of records that end in '.': it takes the whole records at the
// front of the buffer and leaves an unfinished one for later bytes. Keeps,
// in order, each hand-off ("hand:<bytes>/<intervals ended by then>") and
// each drop ("down"), and the size of what it left each time.
class RecordLink : public KQ_LongLinkInterface
{
public:
    RecordLink()
    {
        connect(this, &KQ_LongLinkInterface::signal_NetStateChanged, this,
                [this](int state) {
                    if (state == 0)
                        m_log.note(QStringLiteral("down"));
                },
                Qt::DirectConnection);
    }
    ~RecordLink() override
    {
        m_isStop = true;
        wait();
    }
    QStringList log() const { return m_log.events(); }
    QStringList handOffs()
    {
        QStringList list = log();
        list.removeAll(QStringLiteral("down"));
        return list;
    }
    QByteArray records()
    {
        QMutexLocker lock(&m_mutex);
        return m_records;
    }
    // The bytes of an unfinished record left in the buffer.
    int leftOver()
    {
        QMutexLocker lock(&m_mutex);
        return m_left;
    }
    // Hand-offs that brought the parser no byte it had not seen.
    int staleHandOffs()
    {
        QMutexLocker lock(&m_mutex);
        return m_stale;
    }

protected:
    void onDataReceived(QByteArray& buffer) override
    {
        QMutexLocker lock(&m_mutex);
        if (buffer.size() <= m_left)
            ++m_stale;
        m_log.note(QStringLiteral("hand:%1/%2").arg(QString::fromLatin1(buffer)).arg(intervalsEnded()));
        const int end = buffer.lastIndexOf('.') + 1;
        m_records += buffer.left(end);
        buffer.remove(0, end);
        m_left = buffer.size();
    }
    void onLoopStart() override { m_left = 0; }

private:
    QMutex m_mutex;
    EventLog m_log;
    QByteArray m_records;
    int m_left = 0;
    int m_stale = 0;
};

const QByteArray kLogin = "LOGIN\r\n\r\n";

// A hand-off interval no test outlives: bytes it holds go over only when
// something other than its end demands it.
constexpr int kEndlessIntervalMs = 3600 * 1000;
// An interval long enough that a few writes the test makes right after a
// hand-off surely land inside it, even on a loaded machine.
constexpr int kSlowIntervalMs = 1500;
// A timer of the link no prompt stop or send may wait for, and the bound a
// prompt one keeps even on a loaded machine: far apart, so neither a slow
// machine nor a fast one decides.
constexpr int kLongTimerMs = 600 * 1000;
constexpr int kPromptBoundMs = 30 * 1000;

void writeNow(QTcpSocket* socket, const QByteArray& bytes)
{
    socket->write(bytes);
    socket->flush();
}

// Starts the link on the peer without a heartbeat, handing bytes over at
// most once per handOverMs; true once both ends hold the connection.
bool startPaced(KQ_LongLinkInterface& link, RawPeer& peer, int handOverMs)
{
    link.setHeartSecs(0);
    link.setHandOverInterval(handOverMs);
    link.start("127.0.0.1", peer.port());
    return QTest::qWaitFor([&] { return peer.sockets.size() == 1 && link.isConnected(); });
}

// How often the kernel has switched the thread out (it slept or was
// preempted), from /proc; -1 when it cannot be read.
qint64 contextSwitches(int threadId)
{
    QFile status(QStringLiteral("/proc/self/task/%1/status").arg(threadId));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    qint64 total = 0;
    int found = 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:")) {
            total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            ++found;
        }
    }
    return found == 2 ? total : -1;
}

} // namespace

class TestLongLink : public QObject
{
    Q_OBJECT
private slots:
    void init() { KQ_LongLinkInterface::setReconnectPolicy(fastReconnectPolicy()); }
    void cleanupTestCase() { KQ_LongLinkInterface::setReconnectPolicy(KQ_LongLinkInterface::defaultReconnectPolicy()); }

    void firstMessageComesFirstThenRequestsInOrder()
    {
        RawPeer peer;
        ProbeLink link;
        LinkSignalLog log;
        log.attach(&link);
        link.setFirstMsg(kLogin);
        link.sendRequest("EARLY"); // nothing is up yet: dropped
        link.start("127.0.0.1", peer.port());
        QTRY_COMPARE(log.events, QStringList{"up"});
        QVERIFY(link.isConnected());
        QCOMPARE(link.loopStarts(), 1);
        link.sendRequest("A\r\n\r\n");
        link.sendRequest("B\r\n\r\n");
        QTRY_COMPARE(peer.received.value(0), kLogin + "A\r\n\r\nB\r\n\r\n");

        peer.sockets[0]->write("hello ");
        peer.sockets[0]->flush();
        QTRY_COMPARE(link.seen(), QByteArray("hello "));
        peer.sockets[0]->write("world");
        QTRY_COMPARE(link.seen(), QByteArray("hello world"));
        QCOMPARE(peer.sockets.size(), 1);
    }

    void requestsFromManyThreadsAllArrive()
    {
        RawPeer peer;
        ProbeLink link;
        link.start("127.0.0.1", peer.port());
        QTRY_VERIFY(link.isConnected());
        QTRY_COMPARE(peer.sockets.size(), 1);
        constexpr int kThreads = 4, kEach = 200;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&link, t] {
                for (int i = 0; i < kEach; ++i)
                    link.sendRequest(QByteArray(1, char('a' + t)));
            });
        for (auto& th : threads)
            th.join();
        QTRY_COMPARE(peer.received.value(0).size(), kThreads * kEach);
        for (int t = 0; t < kThreads; ++t)
            QCOMPARE(peer.received.value(0).count(char('a' + t)), kEach);
    }

    void dropRepeatsFirstMessageAndReportsInOrder()
    {
        RawPeer peer;
        ProbeLink link;
        LinkSignalLog log;
        log.attach(&link);
        link.setFirstMsg(kLogin);
        link.start("127.0.0.1", peer.port());
        QTRY_COMPARE(peer.received.value(0), kLogin);
        peer.dropAll();
        QTRY_COMPARE(peer.received.value(1), kLogin);
        QTRY_COMPARE(log.events, (QStringList{"up", "down", "timer:2", "timer:1", "reconnect", "up"}));
        QCOMPARE(link.loopStarts(), 2);
        QCOMPARE(link.reconnectSecs(), 0);
        link.sendRequest("X");
        QTRY_COMPARE(peer.received.value(1), kLogin + "X");
    }

    void noServerGivesUpOnceAfterTheAttempts()
    {
        quint16 port;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        KQ_LongLinkInterface::setReconnectPolicy(fastReconnectPolicy(1, 3));
        ProbeLink link;
        LinkSignalLog log;
        log.attach(&link);
        link.start("127.0.0.1", port);
        QTRY_COMPARE(log.events.count("error"), 1);
        // Each failed attempt is followed by a reconnect cycle; the error
        // comes with the third failure, before its cycle.
        const int errorAt = log.events.indexOf("error");
        QCOMPARE(log.events.mid(0, errorAt).count("reconnect"), 2);
        // It keeps trying but does not report the error again.
        QTRY_VERIFY(log.events.count("reconnect") >= 6);
        QCOMPARE(log.events.count("error"), 1);
        QVERIFY(!log.events.contains("up"));
        QVERIFY(!log.events.contains("down"));
    }

    void noCountdownStillPacesTheAttempts()
    {
        quint16 port;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        // Without a count-down the link still waits one tick between
        // attempts instead of flooding the receivers with reconnects.
        KQ_ReconnectPolicy p = fastReconnectPolicy(0, 1000);
        p.tickMs = 100;
        KQ_LongLinkInterface::setReconnectPolicy(p);
        ProbeLink link;
        LinkSignalLog log;
        log.attach(&link);
        link.start("127.0.0.1", port);
        QTRY_VERIFY(log.events.count("reconnect") >= 2);
        QTest::qWait(300);
        QVERIFY2(log.events.count("reconnect") < 20, qPrintable(QString::number(log.events.size())));
        QVERIFY(!log.events.join(' ').contains("timer"));
    }

    void badRecordOrOverflowStartsAFreshConnection_data()
    {
        QTest::addColumn<bool>("hoard");
        QTest::addColumn<int>("handOverMs");
        QTest::newRow("error word set") << false << 0;
        QTest::newRow("receive cap exceeded") << true << 0;
        // Bytes waiting for the end of an interval go over once they pass
        // the cap, so a flood is judged by the same cap.
        QTest::newRow("error word set, paced") << false << kEndlessIntervalMs;
        QTest::newRow("receive cap exceeded, paced") << true << kEndlessIntervalMs;
    }
    void badRecordOrOverflowStartsAFreshConnection()
    {
        QFETCH(bool, hoard);
        QFETCH(int, handOverMs);
        RawPeer peer;
        ProbeLink link;
        link.hoard = hoard;
        link.setHandOverInterval(handOverMs);
        LinkSignalLog log;
        log.attach(&link);
        link.setFirstMsg(kLogin);
        link.start("127.0.0.1", peer.port());
        QTRY_COMPARE(peer.received.value(0), kLogin);
        if (hoard)
            peer.sockets[0]->write(QByteArray(KQ_LongLinkInterface::kMaxReceiveBytes + 1, 'x'));
        else
            peer.sockets[0]->write("okBAD");
        QTRY_COMPARE(peer.received.value(1), kLogin);
        QTRY_COMPARE(log.events.value(1), QString("down"));
        QTRY_VERIFY(link.isConnected());
        QCOMPARE(link.m_error.load(), quint16(0));
    }

    void badBytesEveryTimeGiveUpOnce()
    {
        // The peer answers every connection with bytes the parser refuses:
        // each drop is a failed attempt, paced and reported like one.
        RawPeer peer;
        QObject::connect(&peer.server, &QTcpServer::newConnection, &peer, [&peer] {
            for (QTcpSocket* s : peer.sockets) {
                if (s && s->property("answered").isNull()) {
                    s->setProperty("answered", true);
                    s->write("BAD");
                }
            }
        });
        KQ_LongLinkInterface::setReconnectPolicy(fastReconnectPolicy(1, 3));
        ProbeLink link;
        LinkSignalLog log;
        log.attach(&link);
        link.start("127.0.0.1", peer.port());
        QTRY_COMPARE(log.events.count("error"), 1);
        QCOMPARE(log.events.mid(0, log.events.indexOf("error")).count("down"), 3);
        QCOMPARE(log.events.mid(0, log.events.indexOf("error")).count("up"), 3);
        // Still trying, paced by the count-down, without a second report.
        QTRY_VERIFY(log.events.count("down") >= 5);
        QCOMPARE(log.events.count("error"), 1);
        QVERIFY(log.events.count("timer:1") >= 5);
    }

    // A paced link hands the first bytes after a quiet spell over at once;
    // bytes that follow within the interval wait and go over together, when
    // the interval ends, or before a drop is reported, or before the link stops.
    void pacedLinkHandsOverOncePerInterval_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("handOverMs");
        QTest::newRow("interval ends") << "interval" << kSlowIntervalMs;
        QTest::newRow("peer drops") << "drop" << kEndlessIntervalMs;
        QTest::newRow("link stops") << "stop" << kEndlessIntervalMs;
    }
    void pacedLinkHandsOverOncePerInterval()
    {
        QFETCH(QString, end);
        QFETCH(int, handOverMs);
        RawPeer peer;
        ProbeLink link;
        link.setHandOverInterval(handOverMs);
        link.start("127.0.0.1", peer.port());
        QTRY_COMPARE(peer.sockets.size(), 1);
        QTRY_COMPARE(link.log(), QStringList{"up"});

        // A lone arrival is not held for the interval (which outlasts the wait).
        writeNow(peer.sockets[0], "A");
        QTRY_COMPARE(link.log(), (QStringList{"up", "data:A"}));
        // Two more arrivals inside the interval, each given time to arrive.
        writeNow(peer.sockets[0], "B");
        QTest::qWait(20);
        writeNow(peer.sockets[0], "C");
        QTest::qWait(20);
        QCOMPARE(link.log(), (QStringList{"up", "data:A"}));

        if (end == "interval") {
            QTRY_COMPARE_WITH_TIMEOUT(link.log(), (QStringList{"up", "data:A", "data:BC"}), handOverMs + 5000);
        } else if (end == "drop") {
            peer.dropAll();
            QTRY_COMPARE(link.log().mid(0, 4), (QStringList{"up", "data:A", "data:BC", "down"}));
        } else {
            link.m_isStop = true;
            QVERIFY(link.wait(5000));
            QCOMPARE(link.log(), (QStringList{"up", "data:A", "data:BC"}));
        }
        QCOMPARE(link.seen(), QByteArray("ABC"));
    }

    // Bytes that arrive inside an interval wait in the kernel: a paced link
    // sleeps through a stream of small packets, and the drop that ends it
    // still hands every byte over first.
    void pacedLinkSleepsThroughAnInterval()
    {
        RawPeer peer;
        ProbeLink link;
        QVERIFY(startPaced(link, peer, kEndlessIntervalMs));
        QTRY_COMPARE(link.log(), QStringList{"up"});
        peer.sockets[0]->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        writeNow(peer.sockets[0], "A");
        QTRY_COMPARE(link.log(), (QStringList{"up", "data:A"}));
        const qint64 before = contextSwitches(link.threadId());
        if (before < 0)
            QSKIP("no per-thread scheduler counts here");

        // Each packet given time to arrive on its own.
        QByteArray sent;
        for (int packet = 0; packet < 60; ++packet) {
            const QByteArray bytes = QByteArray::number(packet % 10);
            writeNow(peer.sockets[0], bytes);
            sent += bytes;
            QTest::qWait(2);
        }
        const qint64 wakeUps = contextSwitches(link.threadId()) - before;
        QVERIFY2(wakeUps <= 5, qPrintable(QString::number(wakeUps)));
        QCOMPARE(link.log(), (QStringList{"up", "data:A"}));

        peer.dropAll();
        QTRY_COMPARE(link.log().mid(0, 4), (QStringList{"up", "data:A", "data:" + QString::fromLatin1(sent), "down"}));
    }

    // A record that stalls half-way is handed over once, then left alone:
    // the parser sees it again only with the bytes that finish it, and an
    // interval that ends with nothing new starts no other, so those bytes go
    // over as soon as they arrive. Bytes that came before a close or a stop
    // are all handed over before it.
    void stalledRecordWaitsForItsEnd_data()
    {
        QTest::addColumn<int>("handOverMs");
        QTest::addColumn<int>("stallIntervals");
        QTest::addColumn<QString>("end");
        QTest::newRow("one frame, long stall, record ends") << 16 << 30 << "";
        QTest::newRow("slow interval, short stall, record ends") << 120 << 2 << "";
        QTest::newRow("stall, record ends, peer closes") << 16 << 10 << "close";
        QTest::newRow("stall, record ends, link stops") << 16 << 10 << "stop";
        QTest::newRow("no stall, record ends, peer closes") << 16 << 0 << "close";
    }
    void stalledRecordWaitsForItsEnd()
    {
        QFETCH(int, handOverMs);
        QFETCH(int, stallIntervals);
        QFETCH(QString, end);
        RawPeer peer;
        RecordLink link;
        QVERIFY(startPaced(link, peer, handOverMs));

        // The first bytes go at once and begin an interval; the record that
        // stalls half-way stays with the parser.
        writeNow(peer.sockets[0], "A.HA");
        QTRY_COMPARE(link.handOffs(), QStringList{"hand:A.HA/0"});
        QTRY_COMPARE(link.intervalsBegun(), 1);
        // That interval ends with nothing new ...
        QTRY_COMPARE(link.intervalsEnded(), 1);
        // ... and the stall goes on for a while: nothing is handed over and
        // no other interval begins.
        QTest::qWait(stallIntervals * handOverMs);
        QCOMPARE(link.handOffs(), QStringList{"hand:A.HA/0"});
        QCOMPARE(link.intervalsBegun(), 1);

        // No interval runs now: an interval set now does not hold the end of
        // the record back (a running one would be lengthened by it).
        link.setHandOverInterval(kEndlessIntervalMs);
        writeNow(peer.sockets[0], "LF.");
        QTRY_COMPARE(link.handOffs(), (QStringList{"hand:A.HA/0", "hand:HALF./1"}));
        QTRY_COMPARE(link.intervalsBegun(), 2);
        QCOMPARE(link.intervalsEnded(), 1);

        if (!end.isEmpty()) {
            // Inside the endless interval that hand-off began: these wait.
            writeNow(peer.sockets[0], "B.C");
            QTest::qWait(20);
            writeNow(peer.sockets[0], ".D");
            QTest::qWait(20);
            QCOMPARE(link.handOvers(), 2);
            if (end == "close") {
                peer.sockets[0]->disconnectFromHost();
                QTRY_VERIFY(link.log().contains("down"));
            } else {
                link.m_isStop = true;
                QVERIFY(link.wait(kPromptBoundMs));
            }
            QCOMPARE(link.log().mid(0, 3), (QStringList{"hand:A.HA/0", "hand:HALF./1", "hand:B.C.D/1"}));
            QCOMPARE(link.records(), QByteArray("A.HALF.B.C."));
        } else {
            QCOMPARE(link.records(), QByteArray("A.HALF."));
        }
        // The parser never got a buffer without a byte it had not seen.
        QCOMPARE(link.staleHandOffs(), 0);
    }

    // A large record that stops short of its end is read as it comes and
    // then left alone however long the stall: it is not handed over again
    // until its end arrives.
    void largeStalledRecordIsNotReread()
    {
        RawPeer peer;
        RecordLink link;
        QVERIFY(startPaced(link, peer, 16));
        const QByteArray body(1024 * 1024, 'x');
        peer.sockets[0]->write(body);
        QTRY_COMPARE(peer.sockets[0]->bytesToWrite(), qint64(0));
        // Every byte read, and the intervals of its arrival over.
        QTRY_COMPARE(link.leftOver(), body.size());
        QTRY_COMPARE(link.intervalsEnded(), link.intervalsBegun());
        const int handOffs = link.handOvers();
        QTest::qWait(20 * 16);
        QCOMPARE(link.handOvers(), handOffs);
        QCOMPARE(link.intervalsBegun(), link.intervalsEnded());
        writeNow(peer.sockets[0], ".");
        QTRY_COMPARE(link.records().size(), body.size() + 1);
        QCOMPARE(link.handOvers(), handOffs + 1);
        QCOMPARE(link.staleHandOffs(), 0);
    }

    void heartbeatWhenIdle()
    {
        RawPeer peer;
        ProbeLink link;
        link.setFirstMsg(kLogin);
        link.setHeartSecs(1);
        link.start("127.0.0.1", peer.port());
        QTRY_COMPARE(peer.received.value(0), kLogin);
        QTRY_COMPARE_WITH_TIMEOUT(peer.received.value(0), kLogin + KQ_LongLinkInterface::kHeartbeat, 3000);
    }

    void deletingStopsQuickly_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("connecting to a silent address") << "blackhole";
        QTest::newRow("waiting to reconnect") << "waiting";
        QTest::newRow("up") << "up";
    }
    void deletingStopsQuickly()
    {
        QFETCH(QString, where);
        // Timers far longer than the bound below: a stop that waited for
        // one would miss it, however busy the machine.
        KQ_ReconnectPolicy p = fastReconnectPolicy(100);
        p.connectTimeoutMs = kLongTimerMs;
        p.tickMs = kLongTimerMs;
        KQ_LongLinkInterface::setReconnectPolicy(p);
        RawPeer peer;
        auto link = std::make_unique<ProbeLink>();
        LinkSignalLog log;
        log.attach(link.get());
        SilentListener silent;
        if (where == "blackhole") {
            QVERIFY(silent.isValid());
            link->start("127.0.0.1", silent.port());
            QTest::qWait(200);
            // Still connecting: neither up nor counting down.
            QVERIFY(!link->isConnected());
            QCOMPARE(link->reconnectSecs(), 0);
            QVERIFY(log.events.isEmpty());
        } else if (where == "waiting") {
            const quint16 port = peer.port();
            peer.server.close();
            link->start("127.0.0.1", port);
            QTRY_VERIFY(link->reconnectSecs() > 0);
        } else {
            link->start("127.0.0.1", peer.port());
            QTRY_VERIFY(link->isConnected());
        }
        QElapsedTimer clock;
        clock.start();
        link.reset();
        QVERIFY2(clock.elapsed() < kPromptBoundMs, qPrintable(QString::number(clock.elapsed())));
    }

    // An idle link sleeps until its socket, a timer, a send or a stop wakes
    // it: over half a second with nothing to do its thread hardly runs.
    void idleLinkSleeps()
    {
        RawPeer peer;
        ProbeLink link;
        link.setHeartSecs(0);
        link.start("127.0.0.1", peer.port());
        QTRY_VERIFY(link.isConnected());
        QTRY_VERIFY(link.threadId() != 0);
        QTest::qWait(100);
        const qint64 before = contextSwitches(link.threadId());
        if (before < 0)
            QSKIP("no per-thread scheduler counts here");
        QTest::qWait(500);
        const qint64 wakeUps = contextSwitches(link.threadId()) - before;
        QVERIFY2(wakeUps <= 3, qPrintable(QString::number(wakeUps)));
    }

    // Setting the stop flag ends the thread, and a send goes out, without
    // waiting for any of the link's timers (none is due for ten minutes
    // here): the thread is woken for them.
    void stopAndSendArePrompt()
    {
        KQ_ReconnectPolicy p = fastReconnectPolicy();
        p.tickMs = kLongTimerMs;
        KQ_LongLinkInterface::setReconnectPolicy(p);
        RawPeer peer;
        for (int run = 0; run < 9; ++run) {
            ProbeLink link;
            link.setHeartSecs(0);
            link.start("127.0.0.1", peer.port());
            QTRY_VERIFY(link.isConnected());
            // This run's connection, once the peer has taken it: the link
            // may be up before the peer's accept has run.
            const int index = run;
            QTRY_COMPARE(peer.sockets.size(), run + 1);
            QTest::qWait(5);
            QElapsedTimer clock;
            clock.start();
            link.sendRequest("PING");
            while (!peer.received.value(index).contains("PING") && clock.elapsed() < kPromptBoundMs)
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            QCOMPARE(peer.received.value(index), QByteArray("PING"));

            link.m_isStop = true;
            QVERIFY(link.wait(kPromptBoundMs));
        }
    }

    void stopFlagEndsTheThread()
    {
        RawPeer peer;
        ProbeLink link;
        link.start("127.0.0.1", peer.port());
        QTRY_VERIFY(link.isConnected());
        link.m_isStop = true;
        QVERIFY(link.wait(1000));
        QVERIFY(!link.isConnected());
    }
};

QTEST_MAIN(TestLongLink)
#include "tst_longlink.moc"
