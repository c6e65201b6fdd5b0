#pragma once

#include "LocalInstant.h"
#include "TevClientGraph_global.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

// One live price for the charts, as the client's price link builds it.
struct tNewData
{
    QString code;          // commodity code
    QString text;          // name text (the price link leaves it empty)
    qint32 volume = 0;     // the day's cumulative volume
    LocalInstant time;     // time of the quote
    double price = 0.0;    // last price
    double average = 0.0;  // average price of the day (turnover / volume)
};

// One candle, or one point of the intraday chart (which keeps its current
// price in the close and its average in the open).
struct tAtom
{
    double firstPrice = 0.0;  // open; the average of an intraday point
    double lastPrice = 0.0;   // close; the current price of an intraday point
    double minPrice = 0.0;    // low
    double maxPrice = 0.0;    // high
    qint32 volume = 0;        // cumulative volume of the day at the last price
    LocalInstant time;        // start of the candle's period
    qint16 screenIndex = -1;  // place in the chart's visible window, -1 outside it
    double& curPrice;         // the close under its intraday name
    double& avgPrice;         // the open under its intraday name

    tAtom() : curPrice(lastPrice), avgPrice(firstPrice) {}
    tAtom(const tAtom& other)
        : firstPrice(other.firstPrice), lastPrice(other.lastPrice), minPrice(other.minPrice),
          maxPrice(other.maxPrice), volume(other.volume), time(other.time),
          screenIndex(other.screenIndex), curPrice(lastPrice), avgPrice(firstPrice)
    {
    }
    tAtom& operator=(const tAtom& other)
    {
        firstPrice = other.firstPrice;
        lastPrice = other.lastPrice;
        minPrice = other.minPrice;
        maxPrice = other.maxPrice;
        volume = other.volume;
        time = other.time;
        screenIndex = other.screenIndex;
        return *this;
    }
};

// What keeps a scrolled chart's view in place: the candle it is pinned to,
// the visible counts around it, the pixel x of that candle's centre and the
// direction of the last move (-1 older, +1 newer, 0 none).
struct tScrollAnchor
{
    LocalInstant time;
    qint32 olderCount = 0;  // visible candles up to and including the anchor
    qint32 newerCount = 0;  // visible candles after the anchor
    qint32 x = 0;
    qint32 direction = 0;
};

// One history reply of the graph server: period, commodity, candles oldest first.
struct tResponseData
{
    qint32 timeType = 0;
    QString code;
    QList<QSharedPointer<tAtom>> atoms;
};

// Chart periods 0..9 and the names they travel under in graph requests.
namespace ChartPeriod {
enum : int { M1 = 0, M5, M15, M30, H1, H4, D1, W1, MN, S1, Count };
inline bool isValid(int type) { return type >= 0 && type < Count; }
// "M1" ... "S1"; empty for a type outside 0..9.
inline QString name(int type)
{
    static const char* const names[Count] = {"M1", "M5", "M15", "M30", "H1",
                                             "H4", "D1", "W1", "MN", "S1"};
    return isValid(type) ? QString::fromLatin1(names[type]) : QString();
}
}

Q_DECLARE_METATYPE(QSharedPointer<tNewData>)
Q_DECLARE_METATYPE(QSharedPointer<QString>)
Q_DECLARE_METATYPE(QSharedPointer<tAtom>)
Q_DECLARE_METATYPE(QSharedPointer<tResponseData>)
