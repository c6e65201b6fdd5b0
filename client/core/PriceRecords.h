#pragma once

#include "LocalInstant.h"

#include <QDateTime>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

// One quote as the price link decodes it.
struct tPriceData
{
    QString code;
    float lastPrice = 0.0f;
    float highPrice = 0.0f;
    float lowPrice = 0.0f;
    float openPrice = 0.0f;
    float preClosePrice = 0.0f;
    qint32 volume = 0;
    float turnover = 0.0f;
    qint32 bidVolume1 = 0;
    float bidPrice1 = 0.0f;
    qint32 bidVolume2 = 0;
    float bidPrice2 = 0.0f;
    qint32 bidVolume3 = 0;
    float bidPrice3 = 0.0f;
    qint32 askVolume1 = 0;
    float askPrice1 = 0.0f;
    qint32 askVolume2 = 0;
    float askPrice2 = 0.0f;
    qint32 askVolume3 = 0;
    float askPrice3 = 0.0f;
    LocalInstant time;  // the quote's time (toDateTime() for display)
    // Bits 1-2: signed two-bit direction against the previous quote of the
    // commodity (1 up, -1 down, 0 unchanged or first). Bit 0 belongs to the
    // tick cache. All other bits are 0.
    quint32 flags = 0;
};

// The direction held in bits 1-2 of tPriceData::flags: 1 up, 0 unchanged,
// -1 down (both bits set).
namespace PriceDirection {

constexpr quint32 kMask = 0x6;
constexpr int kShift = 1;

inline int of(quint32 flags)
{
    const int bits = int((flags & kMask) >> kShift);
    return bits == 3 ? -1 : bits;
}

// flags with bits 1-2 replaced by direction, the other bits kept.
inline quint32 with(quint32 flags, int direction)
{
    return (flags & ~kMask) | ((quint32(direction) << kShift) & kMask);
}

}

Q_DECLARE_METATYPE(QSharedPointer<tPriceData>)
