#pragma once

#include "TEVCLIENT_DataTypes.h"
#include "TevClientGraph_global.h"

#include <QByteArray>
#include <QList>
#include <QSharedPointer>

// The graph server's replies. Binary form: a stream of little-endian records
// whose first byte is the type; a 32-byte header (type 3) announces how many
// 32-byte candle (type 4) or intraday point (type 5) records follow, and
// 2-byte fillers (type 13) may stand anywhere between records. Text form: JSON
// messages ended by "\r\n\r\n".
namespace GraphReply {

const int kRecordSize = 32;
const int kFillerSize = 2;
const quint8 kTypeHeader = 3;
const quint8 kTypeCandle = 4;
const quint8 kTypePoint = 5;
const quint8 kTypeFiller = 13;

// Header fields.
const int kHeaderCodeOffset = 4;
const int kHeaderCodeSize = 24;
const int kHeaderCountOffset = 28;  // u16
const int kHeaderTimeTypeOffset = 30;  // u16

// Candle fields: f32 open, close, high, low, i32 volume, u64 seconds.
const int kCandleOpenOffset = 4;
const int kCandleCloseOffset = 8;
const int kCandleHighOffset = 12;
const int kCandleLowOffset = 16;
const int kCandleVolumeOffset = 20;
const int kTimeOffset = 24;  // u64 seconds, also in intraday points

// Intraday point fields: f32 average, current, i32 volume, f32 high, low, u64 seconds.
const int kPointAverageOffset = 4;
const int kPointCurrentOffset = 8;
const int kPointVolumeOffset = 12;
const int kPointHighOffset = 16;
const int kPointLowOffset = 20;

// The text form's only handled request code; its messages end as the
// requests do (GraphRequest::kTerminator).
const int kTextRequestCode = 7002;

}

// Cuts binary replies out of received bytes. Pure: it is driven with byte
// arrays, by the graph link in its thread and by tests.
class TEVCLIENT_EXPORT GraphReplyParser
{
public:
    // Parses whole records from the front of `buffer` and removes them;
    // finished replies are appended to `done`. An incomplete record stays for
    // the next call. False on bytes that cannot be parsed (an unknown record
    // type, a time type outside 0..9, a header while candles are still due, a
    // candle outside a reply): the bad record stays at the front.
    bool parse(QByteArray& buffer, QList<QSharedPointer<tResponseData>>& done);
    // Forgets a reply being assembled (a fresh connection starts clean).
    void reset();
    int pending() const { return m_pending; }

private:
    int m_pending = 0;
    QSharedPointer<tResponseData> m_current;
};

// Reads the text form: every whole message is removed from `buffer`; handled
// 7002 replies are appended to `done`, other messages are dropped.
TEVCLIENT_EXPORT void parseGraphTextReplies(QByteArray& buffer, QList<QSharedPointer<tResponseData>>& done);
