/*
 * Answers candle history requests over TCP from data computed on demand. Bytes collect per socket
 * until a terminator completes a message, which is parsed, logged and answered. A reply merges
 * generated candles with live ones built from fed quotes, picks the first or page range, and
 * encodes it. Generated values come from hashing the code, period and start time, so repeated
 * requests agree. The armed faults are shared by all connections: a drop or a corrupt record is
 * used up by one reply, while the garbage mode lasts until it is changed.
 */
#include "TestGraphServer.h"

#include "GbkText.h"
#include "GraphRecordWriter.h"
#include "GraphRequest.h"
#include "JsonReply.h"
#include "TEVCLIENT_DataAtom.h"
#include "TEVCLIENT_DataManager.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtGlobal>

namespace {

// Start of each generated candle's period walking back from `now`.
QDateTime stepBack(const QDateTime& start, int timeType)
{
    // Indexed by the period number, so only the periods below D1 may reach the default branch;
    // generated() turns invalid types away first.
    static const int minutes[] = {1, 5, 15, 30, 60, 240};
    switch (timeType) {
    case ChartPeriod::D1: return start.addDays(-1);
    case ChartPeriod::W1: return start.addDays(-7);
    case ChartPeriod::MN: return start.addMonths(-1);
    case ChartPeriod::S1: return start.addSecs(-60);
    default: return start.addSecs(-60LL * minutes[timeType]);
    }
}

int periodMinutes(int timeType)
{
    static const int minutes[] = {1, 5, 15, 30, 60, 240};
    // S1 is numbered above D1, so it takes the fallback of one minute per point.
    return timeType < ChartPeriod::D1 ? minutes[timeType] : 1;
}

// Whether an intraday period [start, start + length) overlaps the trading hours.
bool trades(const QDateTime& start, int timeType)
{
    if (timeType >= ChartPeriod::D1 && timeType != ChartPeriod::S1)
        return true;
    const int open = TestGraphServer::kOpenHalfHours * 30;
    const int close = open + TestGraphServer::kSpanHalfHours * 30;
    const int from = start.time().hour() * 60 + start.time().minute();
    // Open is minute 540 and close 1320. A 240-minute candle from 08:00 counts, as 480 + 240 >
    // 540; a one-minute candle from 08:59 does not, as 540 > 540 fails, nor does one from 22:00.
    return from + periodMinutes(timeType) > open && from < close;
}

quint32 mix(quint32 x)
{
    // Spreads each input bit over the whole word, so neighbouring minutes give unrelated candles.
    // Zero maps to zero, which is why generated() adds 1 to the code's hash.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

}

TestGraphServer::TestGraphServer(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
    , m_now(QDateTime::currentDateTime())
{
    connect(m_server, &QTcpServer::newConnection, this, &TestGraphServer::onNewConnection);
}

TestGraphServer::~TestGraphServer()
{
    // Cuts the sockets' signals to this object while the maps that their handlers use still exist.
    dropClients();
}

bool TestGraphServer::start(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 TestGraphServer::port() const
{
    return m_server->serverPort();
}

void TestGraphServer::setPieces(int maxPiece, quint32 seed)
{
    m_writer.setPieces(maxPiece, seed);
}

QList<QSharedPointer<tAtom>> TestGraphServer::generated(const QString& code, int timeType, const QDateTime& now,
                                                        int depth, double base)
{
    QList<QSharedPointer<tAtom>> out;
    if (!ChartPeriod::isValid(timeType))
        return out;
    const quint32 codeSeed = mix(qHash(code) + 1);
    // Gives 100.0 to 999.9; a seed remainder of 1234 becomes 223.4.
    if (base <= 0)
        base = 100.0 + (codeSeed % 9000) / 10.0;
    if (timeType == ChartPeriod::S1) {
        // The points of the current trading day up to now.
        const QDateTime day = TEVCLIENT_DataAtom::periodStartOf(now, ChartPeriod::D1, true, kOpenHalfHours);
        // One point per minute since the opening, so at most 90 points 90 minutes after it. A zero
        // or negative result keeps the loop below from running.
        depth = int(qMin<qint64>(depth, day.addSecs(kOpenHalfHours * 1800).secsTo(now) / 60));
    }
    QDateTime start = TEVCLIENT_DataAtom::periodStartOf(now, timeType, false, kOpenHalfHours);
    // Bounded walk: at most a few steps per candle outside the trading hours.
    for (int steps = 0; out.size() < depth && steps < depth * 4 + 16; ++steps) {
        // Steps before using the start, so the period containing `now` is never generated; only
        // live quotes can fill it.
        start = stepBack(start, timeType);
        if (!trades(start, timeType))
            continue;
        // Neither `now` nor the depth enters the hash, so a candle keeps its values when the
        // history is asked for at another time or length.
        const quint32 r = mix(codeSeed ^ quint32(start.toSecsSinceEpoch() / 60) ^ quint32(timeType << 24));
        auto atom = QSharedPointer<tAtom>::create();
        atom->time = LocalInstant::fromDateTime(start);
        // Spread in proportion to the price (opens within 1% of the base),
        // so every commodity's history moves about as much as its live walk.
        const double unit = base / 1000.0;
        // With base 500 a unit is 0.5: the open lies between 495 and just under 505, and the close
        // within 1.0 of it. The high and low then extend at most 0.245 past the two, so they
        // always enclose them.
        const double open = base + ((r % 2000) / 100.0 - 10.0) * unit;
        const double close = open + (((r >> 11) % 400) / 100.0 - 2.0) * unit;
        atom->firstPrice = open;
        atom->lastPrice = close;
        atom->maxPrice = qMax(open, close) + ((r >> 20) % 50) / 100.0 * unit;
        atom->minPrice = qMin(open, close) - ((r >> 26) % 50) / 100.0 * unit;
        // Negative for a candle that starts before the opening, hence the qMax below. Intraday
        // volume grows through the day: a start at 09:30 gives 31 * 10 plus 0 to 6.
        const int minutesOpen = (start.time().hour() * 60 + start.time().minute()) - kOpenHalfHours * 30;
        atom->volume = timeType < ChartPeriod::D1 || timeType == ChartPeriod::S1
            ? qMax(1, minutesOpen + 1) * 10 + int(r % 7)
            : 10000 + int(r % 5000);
        if (timeType == ChartPeriod::S1) {
            atom->avgPrice = (open + close) / 2;
            atom->curPrice = close;
        }
        // The walk runs backwards in time, so prepending leaves the oldest candle first.
        out.prepend(atom);
    }
    return out;
}

QList<QSharedPointer<tAtom>> TestGraphServer::candles(const QString& code, int timeType)
{
    // The map sorts by time, and a later insert replaces an equal key, so live candles must go in
    // after the generated ones.
    QMap<LocalInstant, QSharedPointer<tAtom>> merged;
    for (const auto& atom : generated(code, timeType, m_now, m_depth, m_bases.value(code)))
        merged.insert(atom->time, atom);
    if (const QSharedPointer<tProductEntry> live = m_live.value(code)) {
        const auto& atoms = live->caches[timeType].atoms();
        for (auto it = atoms.constBegin(); it != atoms.constEnd(); ++it)
            merged.insert(it.key(), it.value());
    }
    return merged.values();
}

void TestGraphServer::feedQuote(const QString& code, double price, qint32 volume, double average,
                                const QDateTime& time)
{
    // A reference into the hash: the first quote for a code inserts a null entry here, which is
    // then filled in place.
    QSharedPointer<tProductEntry>& entry = m_live[code];
    if (!entry) {
        entry = QSharedPointer<tProductEntry>::create(code);
        for (TEVCLIENT_DataAtom& cache : entry->caches)
            cache.createCache();  // all in memory: the server writes no swap files
    }
    auto data = QSharedPointer<tNewData>::create();
    data->code = code;
    data->time = LocalInstant::fromDateTime(time);
    data->price = price;
    data->volume = volume;
    data->average = average;
    for (TEVCLIENT_DataAtom& cache : entry->caches)
        cache.updateData(data);
}

QByteArray TestGraphServer::reply(const Request& request)
{
    const QList<QSharedPointer<tAtom>> all = candles(request.code, request.timeType);
    QList<QSharedPointer<tAtom>> chosen;
    if (request.page) {
        // The end time is on the server's clock: UTC+8 wall-clock time.
        QDateTime serverClock = QDateTime::fromString(request.endTime, QLatin1String(GraphRequest::kEndTimeFormat));
        // Relabels the parsed digits as UTC without shifting them; taking off the server's offset
        // then gives the true instant. With UTC+8, 12:00 in the request becomes 04:00 UTC.
        serverClock.setTimeSpec(Qt::UTC);
        const LocalInstant end = serverClock.isValid()
            ? LocalInstant::fromUtcSecs(serverClock.toSecsSinceEpoch() - TEVCLIENT_DataManager::kServerClockOffsetSecs)
            : LocalInstant();
        // Capped at what the header's 16-bit count can hold; a count that is not a number becomes
        // 0 and gives an empty page.
        const int count = qBound(0, request.count.toInt(), 0xFFFF);
        for (int i = all.size() - 1; i >= 0 && chosen.size() < count; --i) {
            // Strictly earlier than the end time, so a client passing its oldest candle's time
            // does not get that candle again. An unreadable end time selects nothing.
            if (end.isValid() && all.at(i)->time < end)
                chosen.prepend(all.at(i));
        }
    } else if (request.timeType == ChartPeriod::S1) {
        chosen = all;  // the whole trading day
    } else {
        // With 1000 candles and a first count of 300 this starts at index 700, keeping the newest.
        chosen = all.mid(qMax(0, all.size() - m_firstCount));
    }
    // The header announces every chosen candle even when a drop is armed, so the reader is left
    // waiting for the rest.
    QByteArray bytes = GraphRecordWriter::header(Gbk::fromUnicode(request.code), quint16(chosen.size()),
                                                 quint16(request.timeType));
    for (int i = 0; i < chosen.size(); ++i) {
        if (m_dropAfter >= 0 && i == m_dropAfter)
            break;
        if (m_fillers)
            bytes += GraphRecordWriter::filler();
        bytes += i == m_corruptAt ? GraphRecordWriter::unknown()
                                  : GraphRecordWriter::record(*chosen.at(i), request.timeType);
    }
    if (m_fillers)
        bytes += GraphRecordWriter::filler();
    // Used up by this reply even if the index lay past its end. m_dropAfter is left set, because
    // onReadyRead() still has to close the link and clears it there.
    m_corruptAt = -1;
    return bytes;
}

bool TestGraphServer::parseRequest(const QByteArray& message, Request& out) const
{
    const JsonReply json = JsonReply::parse(Gbk::toUnicode(message));
    if (!json.isObject() || json.toText("cmdCode") != QLatin1String("7002") || !json.contains("mpCode"))
        return false;
    out.code = json.toText("mpCode");
    out.timeType = -1;
    for (int t = 0; t < ChartPeriod::Count; ++t) {
        // A period name that matches none leaves -1, and the request is refused.
        if (json.toText("time") == ChartPeriod::name(t))
            out.timeType = t;
    }
    // The presence of "EndTime" alone makes it a page request; its value is read only in reply().
    out.page = json.contains("EndTime");
    out.endTime = json.toText("EndTime");
    out.count = json.toText("Count");
    return out.timeType >= 0;
}

void TestGraphServer::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_clients.insert(socket, QByteArray());
        ++m_connections;
        m_connectionOf.insert(socket, m_connections);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connectionOf.remove(socket);
            if (m_clients.remove(socket))
                socket->deleteLater();
        });
    }
}

void TestGraphServer::onReadyRead(QTcpSocket* socket)
{
    auto it = m_clients.find(socket);
    if (it == m_clients.end())
        return;
    it.value() += socket->readAll();
    const QByteArray terminator(GraphRequest::kTerminator);
    for (;;) {
        // TCP keeps no message borders: one read may hold half a request or several. An unfinished
        // tail stays in the map for the next read.
        QByteArray& received = m_clients[socket];
        const int end = received.indexOf(terminator);
        if (end < 0)
            return;
        const QByteArray message = received.left(end);
        received.remove(0, end + terminator.size());
        if (message.trimmed().isEmpty())
            continue;  // a heartbeat
        Request request;
        if (!parseRequest(message, request)) {
            ++m_badRequests;
            continue;
        }
        request.connection = m_connectionOf.value(socket);
        m_requests.append(request);
        if (m_garbageAfter > 0) {
            int onThisConnection = 0;
            // The current request is already in the list and counts too. With 3, the third request
            // on a connection gets the unknown record, while the others get no bytes at all.
            // clearRequests() restarts the count.
            for (const Request& earlier : qAsConst(m_requests))
                onThisConnection += earlier.connection == request.connection ? 1 : 0;
            if (onThisConnection == m_garbageAfter)
                sendTo(socket, GraphRecordWriter::unknown());
            emit requestReceived(m_requests.size());
            continue;
        }
        // Noted before the signal below, so a drop armed by one of its handlers applies to the
        // next reply, not this one.
        const bool drop = m_dropAfter >= 0;
        sendTo(socket, reply(request));
        emit requestReceived(m_requests.size());
        if (drop) {
            m_dropAfter = -1;
            m_clients.remove(socket);
            // Our disconnected handler will no longer run for this socket, so its map entry and
            // deletion are handled here.
            socket->disconnect(this);
            socket->disconnectFromHost();  // after what was written
            socket->deleteLater();
            return;
        }
    }
}

void TestGraphServer::sendTo(QTcpSocket* socket, const QByteArray& bytes)
{
    m_writer.write(socket, bytes);
}

void TestGraphServer::dropClients()
{
    // Works on a copy of the keys with the map already empty, so clientCount() is 0 from here on.
    const QList<QTcpSocket*> sockets = m_clients.keys();
    m_clients.clear();
    for (QTcpSocket* socket : sockets) {
        socket->disconnect(this);
        // Closes at once and discards unsent bytes, unlike disconnectFromHost(), which sends them
        // first.
        socket->abort();
        socket->deleteLater();
    }
}
