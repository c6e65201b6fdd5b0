// The quote path: decoding the price server's stream as it arrives in pieces,
// and the main window's handling of each quote.
#include "BenchZones.h"
#include "ClientGlobals.h"
#include "ClientLook.h"
#include "PriceRecordDecoder.h"
#include "PriceRecordWriter.h"
#include "QOrvoClient_MainWindow.h"
#include "TEVCLIENT_DataManager.h"
#include "TestPriceServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kQuotes = 1000000;
constexpr int kMaxPiece = 4096;

// Keeps the last decoded items alive the way a receiver would, and counts them.
class CountingOutput : public PriceRecordDecoder::Output
{
public:
    long long quotes = 0;
    long long charts = 0;
    double checksum = 0.0;
    void priceDecoded(QSharedPointer<tPriceData> quote) override
    {
        ++quotes;
        checksum += quote->lastPrice;
    }
    void chartDataDecoded(QSharedPointer<tNewData> data) override
    {
        ++charts;
        checksum += data->average;
    }
    void tradingHoursDecoded(int, int) override {}
};

QByteArray buildStream(const QStringList& codes, int quotesPerSecond)
{
    QByteArray stream;
    stream.reserve(codes.size() * PriceWire::kCommodityIdSize + kQuotes * PriceWire::kQuoteSize);
    for (int i = 0; i < codes.size(); ++i)
        stream += PriceRecordWriter::commodityId(quint16(i + 1), codes.at(i).toLatin1());
    QRandomGenerator random(7);
    float price = 4000.0f;
    for (int i = 0; i < kQuotes; ++i) {
        price += float(int(random.bounded(5u)) - 2);
        const quint16 id = quint16(1 + i % codes.size());
        stream += PriceRecordWriter::quote(
            PriceRecordWriter::simpleQuote(id, price, 100 + i, price * float(100 + i), 1700000000ull + quint64(i / quotesPerSecond)));
    }
    return stream;
}

std::vector<int> pieceSizes(int total)
{
    std::vector<int> sizes;
    QRandomGenerator random(11);
    int at = 0;
    while (at < total) {
        const int piece = qMin(total - at, 1 + int(random.bounded(quint32(kMaxPiece))));
        sizes.push_back(piece);
        at += piece;
    }
    return sizes;
}

void benchDecode(int quotesPerSecond, const char* zone)
{
    const QByteArray stream = buildStream(TestPriceServer::centreCommodities(), quotesPerSecond);
    const std::vector<int> pieces = pieceSizes(stream.size());

    // Baseline: copying the same pieces into a receive buffer.
    std::vector<char> sink(kMaxPiece);
    double copyMs = 1e300;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        int at = 0;
        for (int piece : pieces) {
            std::memcpy(sink.data(), stream.constData() + at, size_t(piece));
            at += piece;
            asm volatile("" : : "r"(sink.data()) : "memory");
        }
        copyMs = qMin(copyMs, timer.nsecsElapsed() / 1e6);
    }

    // The link's way: append each arrival behind what is left, decode, cut the prefix.
    double decodeMs = 1e300;
    long long decoded = 0;
    for (int round = 0; round < 3; ++round) {
        CountingOutput out;
        PriceRecordDecoder decoder(out);
        QByteArray buffer;
        QElapsedTimer timer;
        timer.start();
        int at = 0;
        for (int piece : pieces) {
            buffer.append(stream.constData() + at, piece);
            at += piece;
            decoder.decode(buffer);
        }
        decodeMs = qMin(decodeMs, timer.nsecsElapsed() / 1e6);
        decoded = out.quotes;
        if (out.quotes != kQuotes || out.charts != kQuotes || !buffer.isEmpty())
            std::printf("decode: wrong count %lld / %lld\n", out.quotes, out.charts);
    }

    std::printf("decode [%s]: %lld quote records (%d bytes, %zu pieces of 1..%d bytes), %d quotes per server second\n",
                zone, decoded, stream.size(), pieces.size(), kMaxPiece, quotesPerSecond);
    std::printf("decode: %.1f ms, %.2f million records/s, %.0f ns/record\n", decodeMs,
                decoded / decodeMs / 1000.0, decodeMs * 1e6 / double(decoded));
    std::printf("decode: memcpy of the same pieces %.2f ms; decode / memcpy = %.0f\n", copyMs, decodeMs / copyMs);
}

void benchPriceSlot()
{
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    g_dataManager = TEVCLIENT_DataManager::initGlobalDM(7);
    auto* window = new QOrvoClient_MainWindow(nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose, false);

    const QStringList codes = TestPriceServer::centreCommodities();
    for (int i = 0; i < codes.size(); ++i) {
        tMerpInfo merp;
        merp.mpcode = codes.at(i);
        merp.mpamount = 10;
        merp.mpxchange = 1.0;
        g_merpMap.insert(merp.mpcode, merp);
    }
    for (int i = 0; i < 20; ++i) {
        CPositionsDTO position;
        position.id = i;
        position.mmcode = codes.at(i % codes.size());
        position.price = 4000.0;
        position.number = 1 + i;
        g_positionList.append(position);
        COrderDTO order;
        order.id = i;
        order.mmcode = codes.at(i % codes.size());
        order.price = 4000.0;
        order.number = 1 + i;
        g_orderList.append(order);
    }

    // A logged-in account has a balance; a zero balance takes the risk
    // line's diagnostic print on every refresh, which is not the quote path.
    g_bankRoll.price = 1000000.0;

    constexpr int kSlotQuotes = 200000;
    QVector<QSharedPointer<tPriceData>> quotes;
    quotes.reserve(kSlotQuotes);
    QRandomGenerator random(3);
    for (int i = 0; i < kSlotQuotes; ++i) {
        auto quote = QSharedPointer<tPriceData>::create();
        quote->code = codes.at(i % codes.size());
        quote->lastPrice = 4000.0f + float(random.bounded(10u));
        quotes.append(quote);
    }
    // Quotes reach the window as queued calls, so one event-loop pass may
    // carry one quote or many; the work views put off to the end of the pass
    // is timed with the quotes it follows.
    for (int perPass : {1, 8}) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kSlotQuotes; ++i) {
            window->applyQuote(quotes.at(i));
            if ((i + 1) % perPass == 0)
                QCoreApplication::sendPostedEvents();
        }
        const double ms = timer.nsecsElapsed() / 1e6;
        std::printf("slot_PriceDataFromPrice: %d quotes, %d per event-loop pass, 8 commodities, 20 positions, "
                    "20 orders: %.1f us/quote\n",
                    kSlotQuotes, perPass, ms * 1e3 / kSlotQuotes);
    }
    // Baseline: the event-loop passes alone.
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kSlotQuotes; ++i)
        QCoreApplication::sendPostedEvents();
    std::printf("event-loop pass with nothing to do: %.0f ns\n", timer.nsecsElapsed() / double(kSlotQuotes));

    delete window;
    TEVCLIENT_DataManager::deleteGlobalDM();
    g_dataManager = nullptr;
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ClientLook::apply(app);
    // One quote of each of the 8 commodities per second, then a new second on every quote.
    forEachZoneSetting([](const char* zone) {
        benchDecode(8, zone);
        benchDecode(1, zone);
    });
    benchPriceSlot();
    return 0;
}
