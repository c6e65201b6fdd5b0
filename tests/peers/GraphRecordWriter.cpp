/*
 * Builds the binary replies of a graph server one record at a time. Each function fills a zeroed
 * buffer, puts little-endian fields at the offsets the reader uses, and returns a copy. record()
 * sits on top: it converts a candle's time and prices and picks the point or candle layout.
 */
#include "GraphRecordWriter.h"

#include "TEVCLIENT_DataManager.h"

#include <QtEndian>
#include <cstring>

namespace GraphRecordWriter {

namespace {
using namespace GraphReply;

// One record being written; the bytes are built in place and copied out.
struct Record
{
    // Zeroed first, so bytes that no field covers go out as 0 and equal input gives equal records.
    uchar bytes[kRecordSize] = {};
    explicit Record(quint8 type) { bytes[0] = type; }
    void putFloat(int offset, float value)
    {
        quint32 bits;
        // Copies the float's bit pattern; a cast to quint32 would convert the number instead,
        // turning 1.5 into 1.
        std::memcpy(&bits, &value, sizeof bits);
        qToLittleEndian<quint32>(bits, bytes + offset);
    }
    QByteArray data() const { return QByteArray(reinterpret_cast<const char*>(bytes), kRecordSize); }
};
}

quint64 serverSeconds(const QDateTime& time)
{
    // The division drops the milliseconds before the clock offset is added.
    return quint64(time.toMSecsSinceEpoch() / 1000 + TEVCLIENT_DataManager::kServerClockOffsetSecs);
}

QByteArray header(const QByteArray& code, quint16 count, quint16 timeType)
{
    Record r(kTypeHeader);
    // A longer code is cut to the field; a shorter one leaves zeros behind it, and one that fills
    // the field has no terminating zero.
    std::memcpy(r.bytes + kHeaderCodeOffset, code.constData(), size_t(qMin(code.size(), kHeaderCodeSize)));
    qToLittleEndian<quint16>(count, r.bytes + kHeaderCountOffset);
    qToLittleEndian<quint16>(timeType, r.bytes + kHeaderTimeTypeOffset);
    return r.data();
}

// The arguments run open, close, high, low. All four are floats, so a call in the more usual open,
// high, low, close order would compile and swap prices unnoticed.
QByteArray candle(float open, float close, float high, float low, qint32 volume, quint64 seconds)
{
    Record r(kTypeCandle);
    r.putFloat(kCandleOpenOffset, open);
    r.putFloat(kCandleCloseOffset, close);
    r.putFloat(kCandleHighOffset, high);
    r.putFloat(kCandleLowOffset, low);
    qToLittleEndian<qint32>(volume, r.bytes + kCandleVolumeOffset);
    qToLittleEndian<quint64>(seconds, r.bytes + kTimeOffset);
    return r.data();
}

QByteArray point(float average, float current, qint32 volume, float high, float low, quint64 seconds)
{
    Record r(kTypePoint);
    r.putFloat(kPointAverageOffset, average);
    r.putFloat(kPointCurrentOffset, current);
    qToLittleEndian<qint32>(volume, r.bytes + kPointVolumeOffset);
    r.putFloat(kPointHighOffset, high);
    r.putFloat(kPointLowOffset, low);
    qToLittleEndian<quint64>(seconds, r.bytes + kTimeOffset);
    return r.data();
}

QByteArray filler()
{
    // Does not go through Record, because a filler has its own length, kFillerSize.
    QByteArray bytes(kFillerSize, '\0');
    bytes[0] = char(kTypeFiller);
    return bytes;
}

QByteArray unknown(quint8 type)
{
    return Record(type).data();
}

QByteArray record(const tAtom& atom, int timeType)
{
    const quint64 seconds = quint64(TEVCLIENT_DataManager::serverSeconds(atom.time));
    // Points carry the average and current price where candles carry open and close; the doubles
    // are narrowed to float in both layouts.
    if (timeType == ChartPeriod::S1)
        return point(float(atom.avgPrice), float(atom.curPrice), atom.volume, float(atom.maxPrice),
                     float(atom.minPrice), seconds);
    return candle(float(atom.firstPrice), float(atom.lastPrice), float(atom.maxPrice), float(atom.minPrice),
                  atom.volume, seconds);
}

}
