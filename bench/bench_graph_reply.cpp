// Cost of the graph link's reply parser on 1 000 000 candle records fed in
// random chunks, against a memcpy of the same bytes; and of merging a page of
// 300 candles into a cache of 10 000.
#include "BenchZones.h"
#include "GraphRecordWriter.h"
#include "GraphReplyParser.h"
#include "TEVCLIENT_DataAtom.h"
#include "TEVCLIENT_DataManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
const int kRecords = 1000000;
// Used both for the replies in the stream and for the page merged later. One million records make
// 3333 full replies and a last one of 100.
const int kPerReply = 300;
}

int main(int argc, char** argv)
{
    QTemporaryDir home;
    // QStandardPaths reads this variable, so data files go into a directory that is removed when
    // main() ends.
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);

    // The stream: replies of 300 candles (the last one shorter), fillers between records.
    QByteArray stream;
    stream.reserve(kRecords * 34 + 4096);
    const quint64 start = 1709632800ull;
    // The inner loop advances done, which also numbers the candles across replies: the second
    // reply starts at record 300, 18000 seconds after start.
    for (int done = 0; done < kRecords;) {
        const int count = qMin(kPerReply, kRecords - done);
        stream += GraphRecordWriter::header("kmAg100", quint16(count), 0);
        for (int i = 0; i < count; ++i, ++done) {
            stream += GraphRecordWriter::candle(100.0f + i % 7, 101.0f, 102.0f, 99.0f, done, start + 60ull * done);
            stream += GraphRecordWriter::filler();
        }
    }
    // Sizes are drawn once, from a fixed seed and outside the timers, so the parses and the copies
    // see the same splits. bounded(4096) gives 0 to 4095, hence 1 to 4096 bytes; the last chunk
    // may overrun the stream, so both loops clip it.
    std::vector<int> chunks;
    QRandomGenerator random(11);
    for (int at = 0; at < stream.size();) {
        const int chunk = 1 + int(random.bounded(4096));
        chunks.push_back(chunk);
        at += chunk;
    }

    TEVCLIENT_DataAtom::init();
    forEachZoneSetting([&](const char* zone) {
        // Best of three parses, the way the link feeds the parser.
        double parseNs = 1e300;
        qint64 parsed = 0;
        for (int round = 0; round < 3; ++round) {
            GraphReplyParser parser;
            QList<QSharedPointer<tResponseData>> replies;
            QByteArray buffer;
            // Reset each round, so the figures divide one parse's time by one parse's records.
            parsed = 0;
            QElapsedTimer timer;
            timer.start();
            int at = 0;
            for (int chunk : chunks) {
                // Nothing in this loop empties the buffer: removing consumed bytes is left to
                // parse(), as a chunk can end in the middle of a record.
                buffer.append(stream.constData() + at, qMin(chunk, stream.size() - at));
                at += chunk;
                parser.parse(buffer, replies);
                for (const auto& reply : replies)
                    parsed += reply->atoms.size();
                // Without this, the next chunk would count the same replies again. Releasing them
                // is part of the measured time.
                replies.clear();
            }
            parseNs = qMin(parseNs, double(timer.nsecsElapsed()));
        }

        // Baseline: best of five copies of the same chunks into a receive buffer.
        std::vector<char> sink(4096);
        double copyNs = 1e300;
        for (int round = 0; round < 5; ++round) {
            QElapsedTimer timer;
            timer.start();
            int at = 0;
            for (int chunk : chunks) {
                const int n = qMin(chunk, stream.size() - at);
                std::memcpy(sink.data(), stream.constData() + at, size_t(n));
                at += n;
                // Tells the compiler that the buffer may be read here, so it cannot drop copies
                // whose result is never used.
                asm volatile("" : : "r"(sink.data()) : "memory");
            }
            // The floor of 1 ns keeps the parse / memcpy ratio from dividing by zero.
            copyNs = qMin(copyNs, qMax(1.0, double(timer.nsecsElapsed())));
        }

        // Merging a page into an open cache of 10 000 candles.
        const int kCache = 10000;
        const int kRounds = 50;
        qint64 mergeNs = 0;
        for (int round = 0; round < kRounds; ++round) {
            // Each round needs a new cache, because the merge leaves the page's candles in it.
            TEVCLIENT_DataAtom cache(ChartPeriod::M1);
            cache.createCache();
            QList<QSharedPointer<tAtom>> history;
            const LocalInstant newest = LocalInstant::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 0)));
            for (int i = 0; i < kCache; ++i) {
                auto atom = QSharedPointer<tAtom>::create();
                // Oldest first, from 10000 minutes before newest to 1 minute before.
                atom->time = newest.addSecs(-60LL * (kCache - i));
                atom->minPrice = 1;
                atom->maxPrice = 2;
                history << atom;
            }
            cache.dataResponse(history);
            QList<QSharedPointer<tAtom>> page;
            for (int i = 0; i < kPerReply; ++i) {
                auto atom = QSharedPointer<tAtom>::create();
                // Runs from 10300 to 10001 minutes before newest, ending one minute ahead of the
                // oldest cached candle. No times overlap, so the merged cache must hold 10300.
                atom->time = newest.addSecs(-60LL * (kCache + kPerReply - i));
                atom->minPrice = 1;
                atom->maxPrice = 2;
                page << atom;
            }
            // Set before the timer starts, so that only dataResponse() is measured.
            cache.setRequestState(TEVCLIENT_DataAtom::RequestPageSent);
            QElapsedTimer timer;
            timer.start();
            cache.dataResponse(page);
            mergeNs += timer.nsecsElapsed();
            if (cache.atoms().size() != kCache + kPerReply)
                std::printf("merge lost candles\n");
        }

        std::printf("graph reply parser [%s]: %lld records in %zu chunks of 1..4096 bytes\n", zone, parsed,
                    chunks.size());
        // For example, a parse of 50 ms gives 20 M records/s and 50 ns/record.
        std::printf("  parse: %.1f ms, %.2f M records/s, %.0f MB/s, %.0f ns/record\n", parseNs / 1e6,
                    parsed / (parseNs / 1e9) / 1e6, stream.size() / (parseNs / 1e9) / 1e6, parseNs / parsed);
        std::printf("  memcpy of the same chunks into a receive buffer: %.2f ms; parse / memcpy = %.1fx\n",
                    copyNs / 1e6, parseNs / copyNs);
        // mergeNs is the sum of all rounds: 5000000 ns over 50 rounds prints as 100 us.
        std::printf("  merge of a 300-candle page into 10000 candles: %.1f us (mean of %d)\n",
                    mergeNs / 1e3 / kRounds, kRounds);
    });
    return 0;
}
