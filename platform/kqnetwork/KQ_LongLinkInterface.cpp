#include "KQ_LongLinkInterface.h"
#include "KQ_ReceiveHold.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

const QByteArray KQ_LongLinkInterface::kHeartbeat = QByteArrayLiteral("\r\n\r\n");

namespace {
constexpr qint64 kReadChunk = 256 * 1024; // bytes handed to the parser per step

QMutex g_policyMutex;
KQ_ReconnectPolicy g_policy;
}

namespace KQ_Detail {

// The state machine of one running link. Lives in the link's thread; owns
// the socket of the current attempt and the timers. Between events the
// thread sleeps in its event loop: the socket, the timers, a queued send and
// a queued stop check are all that wake it.
class LinkSession : public QObject
{
public:
    LinkSession(KQ_LongLinkInterface* link, QEventLoop* loop)
        : m_link(link), m_loop(loop)
    {
        m_connectTimeout.setSingleShot(true);
        connect(&m_connectTimeout, &QTimer::timeout, this, [this] {
            if (m_state == State::Connecting)
                lost("connect timed out");
        });
        connect(&m_tick, &QTimer::timeout, this, [this] { onTick(); });
        m_heart.setSingleShot(true);
        connect(&m_heart, &QTimer::timeout, this, [this] { onHeart(); });
        m_handOverDue.setSingleShot(true);
        m_handOverDue.setTimerType(Qt::PreciseTimer);
        connect(&m_handOverDue, &QTimer::timeout, this, [this] { onHandOverDue(); });
    }

    ~LinkSession() override { dropSocket(); }

    void begin() { attempt(); }

    // Runs queued in the link's thread (see KQ_LongLinkInterface::sendRequest).
    void send(const QByteArray& bytes)
    {
        if (m_state != State::Up || !m_socket)
            return; // no connection: dropped
        write(bytes);
    }

    // Ends the loop when the stop flag is set; runs queued when it is set.
    void checkStop()
    {
        if (!m_link->m_isStop.load() || m_state == State::Stopped)
            return;
        handOverWaiting();
        m_state = State::Stopped;
        m_link->m_isConnected = false;
        m_link->m_reconnectSecs = 0;
        m_tick.stop();
        m_heart.stop();
        m_connectTimeout.stop();
        m_handOverDue.stop();
        dropSocket();
        m_loop->quit();
    }

private:
    enum class State { Connecting, Up, Waiting, Stopped };

    void attempt()
    {
        if (m_link->m_isStop.load())
            return checkStop();
        const KQ_ReconnectPolicy policy = KQ_LongLinkInterface::reconnectPolicy();
        m_state = State::Connecting;
        m_link->m_reconnectSecs = 0;
        dropSocket();
        m_socket = new QTcpSocket(this);
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QTcpSocket* socket = m_socket;
        connect(socket, &QTcpSocket::connected, this, [this] { onConnected(); });
        connect(socket, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
        connect(socket, &QTcpSocket::disconnected, this, [this] { lost("disconnected"); });
        connect(socket, &QAbstractSocket::errorOccurred, this,
                [this, socket](QAbstractSocket::SocketError) {
                    if (socket == m_socket)
                        lost(socket->errorString());
                });
        m_connectTimeout.start(std::max(1, policy.connectTimeoutMs));
        socket->connectToHost(m_link->m_host, m_link->m_port);
    }

    void onConnected()
    {
        if (m_state != State::Connecting)
            return;
        m_connectTimeout.stop();
        clearBuffer();
        m_link->m_error = 0;
        m_link->onLoopStart();
        QByteArray first;
        {
            QMutexLocker lock(&m_link->m_mutex);
            first = m_link->m_firstMsg;
        }
        m_state = State::Up;
        if (!first.isEmpty())
            write(first);
        else
            restartHeart();
        m_link->m_isConnected = true;
        emit m_link->signal_NetStateChanged(1);
        // Bytes may have come with the connection itself.
        if (m_socket && m_socket->bytesAvailable() > 0)
            onReadyRead();
    }

    void onReadyRead()
    {
        while (m_state == State::Up && m_socket && m_socket->bytesAvailable() > 0) {
            m_buffer.append(m_socket->read(std::min(m_socket->bytesAvailable(), kReadChunk)));
            if (waitForHandOver())
                continue;
            if (!handOver())
                return;
        }
    }

    // Whether the bytes just buffered wait for the end of the current
    // hand-off interval: they do while one is running, unless the buffer has
    // outgrown the receive cap (then the parser gets it now, and what it
    // leaves is judged against the cap). Bytes that arrive while no interval
    // runs (the first of a connection, the first after a quiet spell, and
    // the first after an interval that ended with nothing new) go at once.
    bool waitForHandOver()
    {
        if (m_link->m_handOverMs.load() <= 0 || m_buffer.size() > KQ_LongLinkInterface::kMaxReceiveBytes)
            return false;
        if (!m_handOverDue.isActive())
            return false;
        holdWhileRoom();
        return true;
    }

    // Milliseconds, rounded up, until the interval set now ends, counted
    // from the last hand-off; 0 once it has.
    int intervalRestMs() const
    {
        const qint64 restNs = qint64(m_link->m_handOverMs.load()) * 1000000 - m_lastHandOver.nsecsElapsed();
        return restNs > 0 ? int((restNs + 999999) / 1000000) : 0;
    }

    // The end of a hand-off interval (or of what it was when it began: a
    // longer interval set since then runs on). What came during it, read by
    // the socket or held in the kernel, is taken straight from the socket
    // and handed over, and the next interval begins with the kernel still
    // holding: a busy feed costs the link one wake-up and no change of the
    // low-water mark per interval. An interval in which nothing came hands
    // nothing over (the parser has seen what waits unfinished) and begins no
    // other: the mark drops, so the next arrival wakes the link and goes at
    // once (one that came between the read and the drop reads as ready).
    void onHandOverDue()
    {
        if (m_state != State::Up || !m_socket)
            return;
        if (const int restMs = intervalRestMs()) {
            m_handOverDue.start(restMs);
            return;
        }
        ++m_link->m_intervalsEnded;
        takeAvailable();
        KQ_ReceiveHold::drain(m_socket->socketDescriptor(), m_buffer);
        if (hasFreshBytes())
            handOver();
        else
            holdInKernel(false);
    }

    // Appends what the socket has read to the receive buffer.
    void takeAvailable()
    {
        if (m_socket && m_socket->bytesAvailable() > 0)
            m_buffer.append(m_socket->readAll());
    }

    // Whether bytes came since the parser last saw the buffer.
    bool hasFreshBytes() const { return m_buffer.size() > m_parsedUpTo; }

    // Empties the receive buffer for a new connection, whose first bytes go
    // at once.
    void clearBuffer()
    {
        m_buffer.clear();
        m_parsedUpTo = 0;
        m_lastHandOver.invalidate();
    }

    // Gives the buffer to the parser.
    void giveToParser()
    {
        m_handOverDue.stop();
        m_lastHandOver.start();
        ++m_link->m_handOvers;
        m_link->onDataReceived(m_buffer);
        m_parsedUpTo = m_buffer.size();
    }

    // On a paced link, starts a hand-off interval after a hand-off: bytes
    // that arrive during it wait, in the kernel where it can hold them.
    void beginInterval()
    {
        const int intervalMs = m_link->m_handOverMs.load();
        if (intervalMs <= 0 || m_state != State::Up || !m_socket)
            return;
        holdWhileRoom();
        m_handOverDue.start(intervalMs);
        ++m_link->m_intervalsBegun;
    }

    // Holds arriving bytes in the kernel only while what it may hold cannot
    // take the buffer over the receive cap: a flood is read, and judged by
    // the cap, as soon as it arrives.
    void holdWhileRoom()
    {
        holdInKernel(m_buffer.size() + KQ_ReceiveHold::kHoldBytes <= KQ_LongLinkInterface::kMaxReceiveBytes);
    }

    void holdInKernel(bool hold)
    {
        if (m_holding != hold && KQ_ReceiveHold::hold(m_socket->socketDescriptor(), hold))
            m_holding = hold;
    }

    // Gives the buffer to the parser. Returns false when that ended the
    // connection (an unreadable record, an unfinished record over the cap)
    // or the link is stopping.
    bool handOver()
    {
        giveToParser();
        if (m_link->m_error.load() != 0) {
            qDebug() << "KQ_LongLinkInterface::handOver: unreadable record (error"
                     << m_link->m_error.load() << "), starting a fresh connection";
            lost("unreadable record", true);
            return false;
        }
        if (m_buffer.size() > KQ_LongLinkInterface::kMaxReceiveBytes) {
            qDebug() << "KQ_LongLinkInterface::handOver: unfinished record over"
                     << KQ_LongLinkInterface::kMaxReceiveBytes << "bytes, starting a fresh connection";
            lost("receive buffer overflow", true);
            return false;
        }
        if (m_link->m_isStop.load()) {
            checkStop();
            return false;
        }
        beginInterval();
        return true;
    }

    // Bytes not yet handed over, read by the socket or held in the kernel,
    // go to the parser now, before a drop or a stop is handled, whether or
    // not an interval runs (a stop may land between an interval's end and
    // the socket's read of what the kernel gave up). What the parser then
    // finds wrong with them no longer matters: the connection is ending anyway.
    void handOverWaiting()
    {
        if (m_state != State::Up || !m_socket)
            return;
        takeAvailable();
        KQ_ReceiveHold::drain(m_socket->socketDescriptor(), m_buffer);
        if (hasFreshBytes())
            giveToParser();
    }

    // The current attempt failed or the connection went down: report it and
    // count down to the next attempt. A connection dropped for bytes that
    // cannot be read counts as a failed attempt, so a server that sends them
    // every time meets the same limit as one that cannot be reached.
    void lost(const QString& why, bool badBytes = false)
    {
        if (m_state != State::Connecting && m_state != State::Up)
            return;
        // After bytes the parser refused (or an overflow) nothing more goes to it.
        if (!badBytes)
            handOverWaiting();
        const bool wasUp = m_state == State::Up;
        m_state = State::Waiting;
        m_connectTimeout.stop();
        m_heart.stop();
        m_handOverDue.stop();
        clearBuffer();
        dropSocket();
        if (m_link->m_isStop.load())
            return checkStop();
        const KQ_ReconnectPolicy policy = KQ_LongLinkInterface::reconnectPolicy();
        if (wasUp) {
            qDebug() << "KQ_LongLinkInterface::lost: link down:" << why;
            m_link->m_isConnected = false;
            emit m_link->signal_NetStateChanged(0);
            if (!badBytes) {
                // A connection that ended normally was a success.
                m_failures = 0;
                m_errorReported = false;
            }
        }
        if (!wasUp || badBytes) {
            ++m_failures;
            if (m_failures >= policy.maxAttempts && !m_errorReported) {
                m_errorReported = true;
                emit m_link->signal_ReconnectError();
            }
        }
        // Even without a count-down the next attempt waits one tick, so a
        // peer that refuses at once cannot drive the loop flat out.
        m_countdown = std::max(0, m_link->reconnectDelaySecs(m_failures));
        if (m_countdown > 0) {
            m_link->m_reconnectSecs = m_countdown;
            emit m_link->signal_ReconnectTimer(m_countdown);
        }
        m_tick.start(std::max(1, policy.tickMs));
    }

    void onTick()
    {
        if (m_state != State::Waiting) {
            m_tick.stop();
            return;
        }
        --m_countdown;
        if (m_countdown > 0) {
            m_link->m_reconnectSecs = m_countdown;
            emit m_link->signal_ReconnectTimer(m_countdown);
            return;
        }
        m_tick.stop();
        // The attempt itself is what "reconnecting" reports, so a label shows
        // it while the connect runs rather than for an instant before the
        // count-down.
        emit m_link->signal_Reconnect();
        attempt();
    }

    void write(const QByteArray& bytes)
    {
        m_socket->write(bytes);
        restartHeart();
    }

    void restartHeart()
    {
        const int secs = m_link->m_heartSecs.load();
        if (secs > 0)
            m_heart.start(secs * 1000);
        else
            m_heart.stop();
    }

    void onHeart()
    {
        if (m_state == State::Up && m_socket)
            write(KQ_LongLinkInterface::kHeartbeat);
    }

    void dropSocket()
    {
        if (!m_socket)
            return;
        QTcpSocket* socket = m_socket;
        m_socket = nullptr;
        m_holding = false;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }

    KQ_LongLinkInterface* m_link;
    QEventLoop* m_loop;
    QTcpSocket* m_socket = nullptr;
    QTimer m_connectTimeout;
    QTimer m_tick;
    QTimer m_heart;
    // Ends the hand-off interval; runs from each hand-off of a paced link.
    QTimer m_handOverDue;
    // The socket's low-water mark is raised: arriving bytes wait in the kernel.
    bool m_holding = false;
    // Since the last hand-off of this connection (invalid before the first).
    QElapsedTimer m_lastHandOver;
    QByteArray m_buffer;
    // The size of the buffer the parser left at its last hand-off: bytes
    // beyond it came since.
    int m_parsedUpTo = 0;
    State m_state = State::Connecting;
    int m_failures = 0;
    bool m_errorReported = false;
    int m_countdown = 0;
};

} // namespace KQ_Detail

void KQ_StopFlag::store(bool stop)
{
    m_value = stop;
    if (stop)
        m_link->wakeForStop();
}

KQ_LongLinkInterface::KQ_LongLinkInterface(QObject* parent) : QThread(parent) {}

KQ_LongLinkInterface::~KQ_LongLinkInterface()
{
    m_isStop = true;
    wait();
}

void KQ_LongLinkInterface::start(const QString& host, unsigned short port)
{
    if (isRunning())
        return;
    m_host = host;
    m_port = port;
    QThread::start();
}

void KQ_LongLinkInterface::setFirstMsg(const QByteArray& bytes)
{
    QMutexLocker lock(&m_mutex);
    m_firstMsg = bytes;
}

void KQ_LongLinkInterface::setHeartSecs(int seconds)
{
    m_heartSecs = seconds;
}

void KQ_LongLinkInterface::setHandOverInterval(int ms)
{
    m_handOverMs = ms;
}

void KQ_LongLinkInterface::sendRequest(const QByteArray& bytes)
{
    if (bytes.isEmpty() || !m_isConnected.load())
        return;
    QMutexLocker lock(&m_mutex);
    if (!m_session)
        return;
    KQ_Detail::LinkSession* session = m_session;
    // Queued into the link's thread, so writes keep the order of the calls.
    QMetaObject::invokeMethod(session, [session, bytes] { session->send(bytes); }, Qt::QueuedConnection);
}

void KQ_LongLinkInterface::wakeForStop()
{
    // The flag is set before this looks for the session: a session installed
    // after this look sees the flag when it begins (see run()).
    QMutexLocker lock(&m_mutex);
    if (!m_session)
        return;
    KQ_Detail::LinkSession* session = m_session;
    QMetaObject::invokeMethod(session, [session] { session->checkStop(); }, Qt::QueuedConnection);
}

KQ_ReconnectPolicy KQ_LongLinkInterface::reconnectPolicy()
{
    QMutexLocker lock(&g_policyMutex);
    return g_policy;
}

void KQ_LongLinkInterface::setReconnectPolicy(const KQ_ReconnectPolicy& policy)
{
    QMutexLocker lock(&g_policyMutex);
    g_policy = policy;
}

void KQ_LongLinkInterface::run()
{
    if (m_isStop.load())
        return;
    QEventLoop loop;
    {
        auto* session = new KQ_Detail::LinkSession(this, &loop);
        {
            QMutexLocker lock(&m_mutex);
            m_session = session;
        }
        // Begun from inside the loop, so that a stop seen at once can quit it
        // (a quit before exec() would be lost).
        QMetaObject::invokeMethod(session, [session] { session->begin(); }, Qt::QueuedConnection);
        loop.exec();
        {
            QMutexLocker lock(&m_mutex);
            m_session = nullptr;
        }
        delete session; // pending sends posted to it are discarded with it
    }
    m_isConnected = false;
    m_reconnectSecs = 0;
}

void KQ_LongLinkInterface::onDataReceived(QByteArray& buffer)
{
    buffer.clear();
}

void KQ_LongLinkInterface::onLoopStart() {}

int KQ_LongLinkInterface::reconnectDelaySecs(int) const
{
    return reconnectPolicy().delaySecs;
}
