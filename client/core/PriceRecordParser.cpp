/*
 * Walks a byte buffer record by record: the type byte picks the fixed size, and a record is
 * decoded and handed to the sink only when all its bytes are there. The count of consumed bytes
 * moves on after each whole record, so an early return leaves it at the start of the record that
 * stopped the walk. The trading hours conversion stands apart and keeps no state.
 */
#include "PriceRecordParser.h"

#include "LittleEndian.h"

namespace {

using namespace LittleEndian;

void readQuote(const uchar* p, PriceQuoteRecord& out)
{
    using namespace PriceWire;
    out.id = readU16(p + kIdOffset);
    out.last = readF32(p + kLastOffset);
    out.high = readF32(p + kHighOffset);
    out.low = readF32(p + kLowOffset);
    out.open = readF32(p + kOpenOffset);
    out.preClose = readF32(p + kPreCloseOffset);
    out.volume = readI32(p + kVolumeOffset);
    out.turnover = readF32(p + kTurnoverOffset);
    for (int level = 0; level < kLevels; ++level) {
        // Level 1 has its bid quantity at byte 32 + 8 = 40 and price at 44, its ask quantity at 64
        // and price at 68.
        const uchar* bid = p + kBidOffset + level * kLevelSize;
        const uchar* ask = p + kAskOffset + level * kLevelSize;
        out.bidVolume[level] = readI32(bid);
        out.bidPrice[level] = readF32(bid + 4);
        out.askVolume[level] = readI32(ask);
        out.askPrice[level] = readF32(ask + 4);
    }
    out.seconds = readU64(p + kTimeOffset);
}

}

PriceParseResult parsePriceRecords(const char* data, int size, PriceRecordSink& sink)
{
    using namespace PriceWire;
    PriceParseResult result;
    const uchar* const bytes = reinterpret_cast<const uchar*>(data);
    int at = 0;
    // One object serves all quotes of the call. readQuote sets every field, so nothing is left
    // from the quote before, but a sink must copy what it wants to keep.
    PriceQuoteRecord quote;
    while (at < size) {
        const uchar* const record = bytes + at;
        const int left = size - at;
        switch (record[0]) {
        case kTypeCommodityId: {
            // The size is checked before any field is read: with 20 of the 28 bytes present, the
            // record waits for more data.
            if (left < kCommodityIdSize)
                return result;
            const char* code = data + at + kCodeOffset;
            const void* nul = std::memchr(code, 0, kCodeSize);
            // A code that fills all 24 bytes has no NUL, so the field size is its length.
            const int length = nul ? int(static_cast<const char*>(nul) - code) : kCodeSize;
            sink.commodityId(readU16(record + kIdOffset), code, length);
            at += kCommodityIdSize;
            break;
        }
        case kTypeQuote:
            if (left < kQuoteSize)
                return result;
            readQuote(record, quote);
            sink.quote(quote);
            at += kQuoteSize;
            break;
        case kTypeTradingHours:
            if (left < kTradingHoursSize)
                return result;
            sink.tradingHours(readI32(record + kOpenTimeOffset), readI32(record + kCloseTimeOffset));
            at += kTradingHoursSize;
            break;
        case kTypeFiller:
            if (left < kFillerSize)
                return result;
            // Filler is counted as consumed but not reported to the sink.
            at += kFillerSize;
            break;
        default:
            result.badType = true;
            return result;
        }
        result.consumed = at;
    }
    return result;
}

TradingHalfHours tradingHalfHours(qint32 openSeconds, qint32 closeSeconds)
{
    using namespace PriceWire;
    // Worked out in 64 bits: any two 32-bit times give a difference that fits.
    qint64 span = qint64(closeSeconds) - qint64(openSeconds);
    // Opening at 75600 and closing at 9000 gives -66600; one day is added, making 19800, or 11
    // half hours. Equal times give a full day, 48 half hours.
    if (span < 1) {
        // The smallest number of whole days that lifts the span to at least 1.
        const qint64 days = (1 - span + kSecondsPerDay - 1) / kSecondsPerDay;
        span += days * kSecondsPerDay;
    }
    TradingHalfHours hours;
    hours.open = openSeconds / kSecondsPerHalfHour;
    // Division drops a part of a half hour: 5399 seconds give 2.
    hours.span = int(span / kSecondsPerHalfHour);
    return hours;
}
