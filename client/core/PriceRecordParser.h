#pragma once

#include <QtGlobal>

// The price server's binary stream: fixed-size little-endian records, each
// starting with its type byte. Prices are single-precision floats used as
// received; quantities are signed 32-bit integers.
namespace PriceWire {

constexpr quint8 kTypeCommodityId = 1;
constexpr quint8 kTypeQuote = 2;
constexpr quint8 kTypeTradingHours = 6;
constexpr quint8 kTypeFiller = 13;

constexpr int kCommodityIdSize = 28;
constexpr int kQuoteSize = 88;
constexpr int kTradingHoursSize = 24;
constexpr int kFillerSize = 2;

// Commodity id and quote records: the unsigned 16-bit id at byte 2.
constexpr int kIdOffset = 2;
// Commodity id record: the code, NUL-padded, up to the first NUL.
constexpr int kCodeOffset = 4;
constexpr int kCodeSize = 24;

// Quote record.
constexpr int kLastOffset = 4;
constexpr int kHighOffset = 8;
constexpr int kLowOffset = 12;
constexpr int kOpenOffset = 16;
constexpr int kPreCloseOffset = 20;
constexpr int kVolumeOffset = 24;
constexpr int kTurnoverOffset = 28;
constexpr int kBidOffset = 32;      // three levels of (quantity, price)
constexpr int kAskOffset = 56;      // three levels of (quantity, price)
constexpr int kLevelSize = 8;       // quantity at +0, price at +4
constexpr int kLevels = 3;
constexpr int kTimeOffset = 80;     // unsigned 64-bit server seconds

// Trading hours record: seconds of the day.
constexpr int kOpenTimeOffset = 8;
constexpr int kCloseTimeOffset = 16;

constexpr qint64 kSecondsPerDay = 86400;
constexpr int kSecondsPerHalfHour = 1800;

// The subscription the client sends first on every connection.
constexpr char kSubscription[] = "{\"cmdCode\":\"7002\"}\r\n\r\n";
constexpr int kSubscriptionSize = int(sizeof(kSubscription)) - 1;

}

// One quote record as it stands on the wire, fields widened to host types.
struct PriceQuoteRecord
{
    quint16 id = 0;
    float last = 0.0f;
    float high = 0.0f;
    float low = 0.0f;
    float open = 0.0f;
    float preClose = 0.0f;
    qint32 volume = 0;
    float turnover = 0.0f;
    qint32 bidVolume[PriceWire::kLevels] = {};
    float bidPrice[PriceWire::kLevels] = {};
    qint32 askVolume[PriceWire::kLevels] = {};
    float askPrice[PriceWire::kLevels] = {};
    quint64 seconds = 0;
};

// Receives the records the parser finds, in stream order. The code bytes
// point into the caller's buffer and are valid only during the call.
class PriceRecordSink
{
public:
    virtual ~PriceRecordSink() = default;
    virtual void commodityId(quint16 id, const char* code, int length) = 0;
    virtual void quote(const PriceQuoteRecord& record) = 0;
    virtual void tradingHours(qint32 openSeconds, qint32 closeSeconds) = 0;
};

struct PriceParseResult
{
    int consumed = 0;      // bytes of whole records at the front, all reported
    bool badType = false;  // parsing stopped at a record of unknown type
};

// Reports every whole record at the front of data[0, size) to the sink and
// says how many bytes they took. Stops before a partial record, and before a
// record of unknown type (then badType is set and that record's bytes are not
// counted). Reads nothing outside the given bytes.
PriceParseResult parsePriceRecords(const char* data, int size, PriceRecordSink& sink);

// Trading hours in half hours: the opening time, and the span from opening
// to closing, carried into the next day while it is below one second.
struct TradingHalfHours
{
    int open = 0;
    int span = 0;
};
TradingHalfHours tradingHalfHours(qint32 openSeconds, qint32 closeSeconds);
