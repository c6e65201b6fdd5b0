/*
 * Encodes price server records into byte arrays. Each builder allocates a zeroed array of the
 * record's fixed size, writes the type into byte 0 and places the fields through the put helpers,
 * which write little-endian on any host. simpleQuote() makes a plausible input for quote() from a
 * few figures.
 */
#include "PriceRecordWriter.h"

#include <cstring>

namespace {

void putU16(QByteArray& out, int at, quint16 value)
{
    // Low byte first: 0x1234 is stored as 34 12. The helpers do not grow the array, so `at` must
    // leave room for the whole value.
    out[at] = char(value & 0xff);
    out[at + 1] = char(value >> 8);
}

void putU32(QByteArray& out, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = char((value >> (8 * i)) & 0xff);
}

void putU64(QByteArray& out, int at, quint64 value)
{
    // The cast keeps the low 32 bits, which go first; the high half follows four bytes later.
    putU32(out, at, quint32(value));
    putU32(out, at + 4, quint32(value >> 32));
}

void putF32(QByteArray& out, int at, float value)
{
    quint32 bits;
    // Takes the float's bits unchanged, so the reader gets back exactly the same value.
    std::memcpy(&bits, &value, sizeof(bits));
    putU32(out, at, bits);
}

}

namespace PriceRecordWriter {

using namespace PriceWire;

QByteArray commodityId(quint16 id, const QByteArray& code)
{
    QByteArray out(kCommodityIdSize, '\0');
    out[0] = char(kTypeCommodityId);
    putU16(out, kIdOffset, id);
    // Copies at most kCodeSize bytes; a code of that length or longer leaves no NUL at the end of
    // the field.
    std::memcpy(out.data() + kCodeOffset, code.constData(), size_t(qMin(code.size(), kCodeSize)));
    return out;
}

QByteArray quote(const PriceQuoteRecord& r)
{
    QByteArray out(kQuoteSize, '\0');
    out[0] = char(kTypeQuote);
    putU16(out, kIdOffset, r.id);
    putF32(out, kLastOffset, r.last);
    putF32(out, kHighOffset, r.high);
    putF32(out, kLowOffset, r.low);
    putF32(out, kOpenOffset, r.open);
    putF32(out, kPreCloseOffset, r.preClose);
    // The cast to unsigned keeps the bits, so a negative volume travels in two's complement.
    putU32(out, kVolumeOffset, quint32(r.volume));
    putF32(out, kTurnoverOffset, r.turnover);
    for (int level = 0; level < kLevels; ++level) {
        // Bids and asks are two separate runs of levels, kLevelSize bytes apart, each level
        // holding a 4-byte volume and then its price.
        const int bid = kBidOffset + level * kLevelSize;
        const int ask = kAskOffset + level * kLevelSize;
        putU32(out, bid, quint32(r.bidVolume[level]));
        putF32(out, bid + 4, r.bidPrice[level]);
        putU32(out, ask, quint32(r.askVolume[level]));
        putF32(out, ask + 4, r.askPrice[level]);
    }
    putU64(out, kTimeOffset, r.seconds);
    return out;
}

QByteArray tradingHours(qint32 openSeconds, qint32 closeSeconds)
{
    QByteArray out(kTradingHoursSize, '\0');
    out[0] = char(kTypeTradingHours);
    putU32(out, kOpenTimeOffset, quint32(openSeconds));
    putU32(out, kCloseTimeOffset, quint32(closeSeconds));
    return out;
}

QByteArray filler()
{
    QByteArray out(kFillerSize, '\0');
    out[0] = char(kTypeFiller);
    return out;
}

PriceQuoteRecord simpleQuote(quint16 id, float last, qint32 volume, float turnover, quint64 seconds)
{
    PriceQuoteRecord r;
    r.id = id;
    r.last = last;
    r.high = last;
    r.low = last;
    r.open = last;
    r.preClose = last;
    r.volume = volume;
    r.turnover = turnover;
    for (int level = 0; level < kLevels; ++level) {
        r.bidVolume[level] = 1;
        // Prices step away from the last by 1 per level: with last = 100 the bids are 99, 98, ...
        // and the asks 101, 102, ...; a small last price gives bids of zero or below.
        r.bidPrice[level] = last - float(level + 1);
        r.askVolume[level] = 1;
        r.askPrice[level] = last + float(level + 1);
    }
    r.seconds = seconds;
    return r;
}

}
