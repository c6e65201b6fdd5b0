// The price server's record stream through the client's decoder, whole and
// in pieces: both must report the same records and stop at the same place.
#include "FuzzSupport.h"

#include "PriceRecordDecoder.h"

#include <QDataStream>

#include <cstring>

namespace {

// Writes what the decoder reports into one byte log; floats go in by their
// bits, so NaNs compare as equal.
class Log : public PriceRecordDecoder::Output
{
public:
    Log() : m_out(&bytes, QIODevice::WriteOnly) {}

    void priceDecoded(QSharedPointer<tPriceData> quote) override
    {
        m_out << quint8('P') << quote->code << quote->volume << quote->time.utcSecs() << quote->time.offsetSecs();
        for (float price : {quote->lastPrice, quote->highPrice, quote->lowPrice, quote->bidPrice1, quote->askPrice3})
            m_out << bitsOf(price);
    }
    void chartDataDecoded(QSharedPointer<tNewData> data) override
    {
        m_out << quint8('C') << data->code << data->volume << data->time.utcSecs() << data->time.offsetSecs()
               << data->price << data->average;
    }
    void tradingHoursDecoded(int openHalfHours, int spanHalfHours) override
    {
        m_out << quint8('H') << openHalfHours << spanHalfHours;
    }

    QByteArray bytes;

private:
    static quint32 bitsOf(float value)
    {
        quint32 bits = 0;
        static_assert(sizeof bits == sizeof value, "32-bit float");
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }

    QDataStream m_out;
};

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);

    Log whole;
    PriceRecordDecoder wholeDecoder(whole);
    QByteArray wholeRest = input;
    const bool wholeOk = wholeDecoder.decode(wholeRest);

    // The link appends what arrives and decodes; after a failure it drops the connection.
    Log pieces;
    PriceRecordDecoder piecesDecoder(pieces);
    QByteArray piecesRest;
    bool piecesOk = true;
    for (const QByteArray& piece : Fuzz::pieces(input)) {
        piecesRest += piece;
        piecesOk = piecesDecoder.decode(piecesRest);
        if (!piecesOk)
            break;
    }

    FUZZ_CHECK(wholeOk == piecesOk);
    FUZZ_CHECK(whole.bytes == pieces.bytes);
    FUZZ_CHECK(wholeDecoder.idCount() == piecesDecoder.idCount());
    if (wholeOk)
        FUZZ_CHECK(wholeRest == piecesRest);
    else
        FUZZ_CHECK(wholeRest.startsWith(piecesRest) && !piecesRest.isEmpty());
    return 0;
}
