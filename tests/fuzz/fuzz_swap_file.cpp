// The candle swap file over any bytes: what the reader takes from a damaged
// file can be written and read again, and writing it again gives the same
// bytes.
#include "FuzzSupport.h"

#include "CandleSwapFile.h"

#include <cmath>

namespace {

QByteArray written(const QString& code, const CandleSwapFile::Candles& candles)
{
    return CandleSwapFile::encode(code, candles);
}

bool readBack(const QByteArray& bytes, QString& code, CandleSwapFile::Candles& candles)
{
    return CandleSwapFile::decode(bytes, code, candles);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString code;
    CandleSwapFile::Candles candles;
    if (!readBack(Fuzz::bytes(data, size), code, candles))
        return 0;
    // Only sane candles come out: finite prices, a time in range.
    for (const auto& atom : candles) {
        FUZZ_CHECK(std::isfinite(atom->firstPrice) && std::isfinite(atom->lastPrice) && std::isfinite(atom->maxPrice)
                   && std::isfinite(atom->minPrice));
        FUZZ_CHECK(atom->time.utcSecs() >= CandleSwapFile::kFirstSaneSecs
                   && atom->time.utcSecs() <= CandleSwapFile::kLastSaneSecs);
    }

    const QByteArray first = written(code, candles);
    QString codeAgain;
    CandleSwapFile::Candles candlesAgain;
    FUZZ_CHECK(readBack(first, codeAgain, candlesAgain));
    FUZZ_CHECK(codeAgain == code);
    FUZZ_CHECK(candlesAgain.size() == candles.size());
    FUZZ_CHECK(written(codeAgain, candlesAgain) == first);
    return 0;
}
