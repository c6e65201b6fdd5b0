// The candle swap file over any bytes: what the reader takes from a damaged
// file can be written and read again, and writing it again gives the same
// bytes.
#include "FuzzSupport.h"

#include "CandleSwapFile.h"

#include <QBuffer>

namespace {

QByteArray written(const QString& code, const CandleSwapFile::Candles& candles)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    FUZZ_CHECK(CandleSwapFile::write(buffer, code, candles));
    return bytes;
}

bool readBack(QByteArray bytes, QString& code, CandleSwapFile::Candles& candles)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return CandleSwapFile::read(buffer, code, candles);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString code;
    CandleSwapFile::Candles candles;
    if (!readBack(Fuzz::bytes(data, size), code, candles))
        return 0;

    const QByteArray first = written(code, candles);
    QString codeAgain;
    CandleSwapFile::Candles candlesAgain;
    FUZZ_CHECK(readBack(first, codeAgain, candlesAgain));
    FUZZ_CHECK(codeAgain == code);
    FUZZ_CHECK(candlesAgain.size() == candles.size());
    FUZZ_CHECK(written(codeAgain, candlesAgain) == first);
    return 0;
}
