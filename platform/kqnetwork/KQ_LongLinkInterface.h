#pragma once

#include "KQNetworkHelper_global.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>

class KQ_LongLinkInterface;

namespace KQ_Detail {
class LinkSession;
}

// The stop flag of a long link: a boolean that, when set, also wakes the
// link's thread, so the thread sleeps until its socket, a timer, a send or a
// stop needs it instead of looking at the flag on a clock.
class KQNETWORK_EXPORT KQ_StopFlag
{
public:
    explicit KQ_StopFlag(KQ_LongLinkInterface* link) : m_link(link) {}
    KQ_StopFlag(const KQ_StopFlag&) = delete;
    KQ_StopFlag& operator=(const KQ_StopFlag&) = delete;

    KQ_StopFlag& operator=(bool stop)
    {
        store(stop);
        return *this;
    }
    // Safe from any thread; setting it to true wakes the link's thread.
    void store(bool stop);
    bool load() const { return m_value.load(); }
    operator bool() const { return load(); }

private:
    KQ_LongLinkInterface* m_link;
    std::atomic<bool> m_value{false};
};

// How a long link waits between connection attempts. One set for the whole
// process; tests shorten it with KQ_LongLinkInterface::setReconnectPolicy.
struct KQ_ReconnectPolicy
{
    int delaySecs = 5;          // count-down before each new attempt, in seconds
    int maxAttempts = 10;       // failed attempts in a row before signal_ReconnectError
    int connectTimeoutMs = 5000; // an attempt that is not up by then has failed
    int tickMs = 1000;          // length of one count-down second
};

// A persistent TCP link that runs its socket loop in a thread of its own.
//
// The loop: connect; onLoopStart(); send the first message; report the link
// up; read and hand the bytes to onDataReceived(). When the connection drops
// (or a parser sets m_error, or an unfinished record outgrows the receive
// cap) the link reports it down, then waits and connects again, counting the
// wait down with signal_ReconnectTimer(seconds) and announcing each new
// attempt with signal_Reconnect(). After KQ_ReconnectPolicy::maxAttempts
// failed attempts in a row it emits signal_ReconnectError() once and keeps
// trying at the same pace. A connection dropped for unreadable bytes (or an
// overflow) counts as a failed attempt; the count starts again when a
// connection ends in any other way.
//
// signal_NetStateChanged(int) is emitted on changes only:
//   1  the link is up: connected, and the first message has been written;
//   0  a link that was up is down (dropped by the peer, by a network error,
//      or by the link itself after a bad record or an overflow).
// A failed attempt of a link that was not up emits nothing but the reconnect
// signals; stopping the link emits nothing.
//
// A link may pace its hand-offs (setHandOverInterval): a hand-off of new
// bytes begins an interval; bytes that arrive during it wait and go to
// onDataReceived together when it ends. Bytes that arrive while no interval
// runs go at once: the first of a connection, the first after a quiet spell,
// and the first after an interval in which nothing came (such an interval
// hands nothing over and begins no other), so the end of a record that
// stalled is not held back. onDataReceived is called only when bytes came
// since its last call: an unfinished record the parser left waits, unread,
// for the bytes that finish it. Waiting bytes stay in the kernel where it
// can hold them (see KQ_ReceiveHold), so a busy feed wakes the link's thread
// about once an interval rather than once a packet. Every byte that arrived
// is handed over before a close by the peer (or a network error) is
// reported and before the link stops, and at once when the waiting bytes
// outgrow the receive cap. A reset by the peer is the exception: the kernel
// drops what it held for the link, up to one interval of bytes, and they
// never reach the parser; a server whose answer to the first message
// restates its current state (as the price server's subscription does)
// brings the client up to date on the reconnect that follows. By default a
// link hands over whatever arrives at once.
//
// Subclasses override onDataReceived (and may override onLoopStart); their
// destructors set m_isStop and wait() before the base is destroyed. Every
// signal is emitted in the link's thread, so receivers in other threads get
// it queued.
class KQNETWORK_EXPORT KQ_LongLinkInterface : public QThread
{
    Q_OBJECT
public:
    // Unfinished records beyond this size are treated like a parse error.
    static constexpr int kMaxReceiveBytes = 4 * 1024 * 1024;
    // The heartbeat frame: an empty message.
    static const QByteArray kHeartbeat;

    explicit KQ_LongLinkInterface(QObject* parent = nullptr);
    // Sets the stop flag and waits for the thread.
    ~KQ_LongLinkInterface() override;

    // Starts the thread, which connects to host:port and reconnects after
    // every drop. Ports are unsigned 16-bit. A second call while the thread
    // runs does nothing; a link whose stop flag is set stays stopped.
    void start(const QString& host, unsigned short port);
    // Bytes written first on every connection (a reconnect repeats them).
    void setFirstMsg(const QByteArray& bytes);
    // Heartbeat period in seconds: an empty frame goes out when nothing else
    // was sent for that long. 0 or less: no heartbeat.
    void setHeartSecs(int seconds);
    // Least time between two hand-offs of received bytes to onDataReceived,
    // in milliseconds; 0 or less (the default): every arrival at once. Safe
    // from any thread; a longer interval lengthens the one running, a
    // shorter one takes effect with the next hand-off.
    void setHandOverInterval(int ms);
    int handOverInterval() const { return m_handOverMs.load(); }
    // Writes bytes on the current connection; safe from any thread. Bytes
    // handed over while no connection is up are dropped.
    void sendRequest(const QByteArray& bytes);

    bool isConnected() const { return m_isConnected.load(); }
    // Counted from the link's creation, safe from any thread: calls of
    // onDataReceived, and hand-off intervals begun and ended.
    int handOvers() const { return m_handOvers.load(); }
    int intervalsBegun() const { return m_intervalsBegun.load(); }
    int intervalsEnded() const { return m_intervalsEnded.load(); }
    // Seconds until the next attempt while the link waits, else 0.
    int reconnectSecs() const { return m_reconnectSecs.load(); }

    static KQ_ReconnectPolicy reconnectPolicy();
    static void setReconnectPolicy(const KQ_ReconnectPolicy& policy);
    static KQ_ReconnectPolicy defaultReconnectPolicy() { return KQ_ReconnectPolicy(); }

    // Set to true to end the thread's loop (from any thread); the thread is
    // woken by it and ends at once, also while connecting.
    KQ_StopFlag m_isStop{this};
    // True while the link is up (read before sending).
    std::atomic<bool> m_isConnected{false};
    // Set non-zero by a subclass's parser on bytes it cannot read; the link
    // then drops the connection and starts a fresh one.
    std::atomic<quint16> m_error{0};
    // Count-down of the current wait, in seconds; 0 while connecting or up.
    std::atomic<int> m_reconnectSecs{0};

signals:
    void signal_NetStateChanged(int state);
    void signal_Reconnect();
    void signal_ReconnectTimer(int seconds);
    void signal_ReconnectError();

protected:
    void run() override;
    // Called in the link's thread with the receive buffer after bytes arrived;
    // remove from the front what was parsed, leave the rest (it stays and later
    // bytes are appended behind it). The default drops everything.
    virtual void onDataReceived(QByteArray& buffer);
    // Called in the link's thread on every new connection, before the first
    // message goes out.
    virtual void onLoopStart();
    // Count-down before the next attempt, in seconds, after `failures` failed
    // attempts in a row (0 after a connection that ended normally). Called in
    // the link's thread. The default is the process-wide policy's delay.
    virtual int reconnectDelaySecs(int failures) const;

private:
    friend class KQ_Detail::LinkSession;
    friend class KQ_StopFlag;

    // Has the link's thread look at the stop flag (from any thread).
    void wakeForStop();

    QString m_host;
    unsigned short m_port = 0;
    std::atomic<int> m_heartSecs{0};
    std::atomic<int> m_handOverMs{0};
    std::atomic<int> m_handOvers{0};
    std::atomic<int> m_intervalsBegun{0};
    std::atomic<int> m_intervalsEnded{0};

    mutable QMutex m_mutex;          // guards m_firstMsg and m_session
    QByteArray m_firstMsg;
    KQ_Detail::LinkSession* m_session = nullptr;
};
