// Framing throughput of the trade link: 100 000 replies of typical size pushed
// through the link's received-bytes operation in random-sized chunks, beside
// a plain memchr scan of the same bytes (the floor for any framing).
#include "GbkText.h"
#include "QOrvoClient_TradeInterface.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>

#include <cstring>

namespace {

// The using-declaration gives onDataReceived public access here, so main can hand it a buffer
// directly, without a network connection.
class BenchLink : public QOrvoClient_TradeInterface
{
public:
    using QOrvoClient_TradeInterface::onDataReceived;
};

// A typical pushed reply: an envelope around a user-information text with
// a position and an order, some of it Chinese.
QByteArray typicalReply(int i)
{
    // Para is JSON carried as a string inside JSON, so its inner quotes keep a backslash in the
    // finished text. For i = 0 the balance reads 100000.25, the position id 0 and the order id 1.
    const QString para = QString("{\\\"rst\\\":\\\"T\\\",\\\"bankroll\\\":{\\\"uid\\\":7,\\\"balance\\\":%1.25,"
                                 "\\\"status\\\":0},\\\"positions\\\":[{\\\"id\\\":%2,\\\"mpcode\\\":\\\"kmAg100\\\","
                                 "\\\"price\\\":5123.0,\\\"lots\\\":3,\\\"name\\\":\\\"白银一百\\\"}],"
                                 "\\\"orders\\\":[{\\\"id\\\":%3,\\\"price\\\":5120.5,\\\"lots\\\":1}]}")
                             .arg(100000 + i)
                             .arg(i)
                             .arg(i + 1);
    const QString text = QString("{\"Bc\":\"Push_all\",\"IP\":\"127.0.0.1\",\"Para\":\"%1\",\"ScId\":\"s1\","
                                 "\"UId\":7,\"check\":\"a1b2c\"}\n")
                             .arg(para);
    // The blank line ends one reply. In GBK a Chinese character takes two bytes, so a chunk border
    // may fall inside a character as well as inside this terminator.
    return Gbk::fromUnicode(text) + "\r\n\r\n";
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    constexpr int kReplies = 100000;
    constexpr int kRounds = 3;

    QByteArray stream;
    for (int i = 0; i < kReplies; ++i)
        stream += typicalReply(i);
    QList<int> chunks;
    // The fixed seed gives the same chunk sizes at every run, so figures from two builds can be
    // compared.
    QRandomGenerator random(42);
    for (int at = 0; at < stream.size();) {
        // The upper bound of bounded() is excluded, hence 1 to 16384; qMin cuts the last chunk
        // down to the bytes left.
        const int n = qMin(int(random.bounded(1, 16385)), stream.size() - at);
        chunks << n;
        at += n;
    }

    QTextStream out(stdout);
    out << "stream: " << kReplies << " replies, " << stream.size() << " bytes (" << stream.size() / kReplies
        << " bytes each), " << chunks.size() << " chunks of 1..16384 bytes\n";

    BenchLink link;
    qint64 emitted = 0;
    // A direct connection counts inside the emit itself. No event loop runs here, and the count
    // must be complete when onDataReceived returns.
    QObject::connect(&link, &QOrvoClient_TradeInterface::signal_DataReceived, &link,
                     [&emitted](QSharedPointer<QString>) { ++emitted; }, Qt::DirectConnection);

    // -1 means no round has finished yet. The fastest round is kept, being the one least disturbed
    // by other load.
    qint64 bestLink = -1;
    for (int round = 0; round < kRounds; ++round) {
        QByteArray buffer;
        emitted = 0;
        QElapsedTimer clock;
        clock.start();
        int at = 0;
        for (int n : chunks) {
            buffer.append(stream.constData() + at, n);
            at += n;
            // The buffer lives on between calls: finished replies are taken out of it, and a
            // partial one stays for the next chunk to complete.
            link.onDataReceived(buffer);
        }
        const qint64 ns = clock.nsecsElapsed();
        // Checked after the clock is read, so it costs no measured time; a lost or left-over reply
        // ends the run before any speed is printed.
        if (emitted != kReplies || !buffer.isEmpty()) {
            out << "framing lost replies: " << emitted << "\n";
            return 1;
        }
        if (bestLink < 0 || ns < bestLink)
            bestLink = ns;
    }

    qint64 bestScan = -1;
    // Volatile, so the compiler cannot drop a scan whose result is otherwise unused.
    volatile qint64 sink = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        qint64 found = 0;
        int at = 0;
        for (int n : chunks) {
            const char* p = stream.constData() + at;
            const char* end = p + n;
            // Stepping past a hit may bring p to end; memchr then gets length 0 and returns null,
            // which ends the chunk.
            while ((p = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p))))) {
                ++found;
                ++p;
            }
            at += n;
        }
        sink = sink + found;
        const qint64 ns = clock.nsecsElapsed();
        if (bestScan < 0 || ns < bestScan)
            bestScan = ns;
    }

    // Nanoseconds to seconds: a best round of 50 000 000 ns is 0.05 s, or 2 000 000 replies/s.
    const double linkSecs = bestLink / 1e9, scanSecs = bestScan / 1e9;
    out << QString("trade link framing + GBK decoding + signal: %1 replies/s, %2 MB/s (%3 ms)\n")
               .arg(kReplies / linkSecs, 0, 'f', 0)
               .arg(stream.size() / linkSecs / 1e6, 0, 'f', 1)
               .arg(bestLink / 1e6, 0, 'f', 1);
    out << QString("memchr scan of the same chunks:              %1 replies/s, %2 MB/s (%3 ms)\n")
               .arg(kReplies / scanSecs, 0, 'f', 0)
               .arg(stream.size() / scanSecs / 1e6, 0, 'f', 1)
               .arg(bestScan / 1e6, 0, 'f', 1);
    return 0;
}
