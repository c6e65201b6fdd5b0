#pragma once

#include "LocalInstant.h"
#include "PriceRecords.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>

// One recorded trade of a commodity.
struct tNumTick
{
    LocalInstant time;    // the quote's time
    double price = 0.0;   // the quote's last price
    qint64 volume = 0;    // growth of the cumulative volume, at least 1
    int direction = 0;    // +1 rise, -1 fall, 0 unchanged or first quote
};

// The recent trades of one commodity, shared between the cache and readers.
struct tNumData
{
    qint32 lastVolume = 0;  // cumulative volume last seen; 0 or less: no baseline
    QList<QSharedPointer<tNumTick>> ticks;  // oldest first
};

// Turns the stream of latest quotes into a short list of trades per
// commodity: each growth of a commodity's cumulative volume becomes one
// tick, and the newest kMaxTicks ticks of each commodity are kept. Fills
// only while a user is logged in; emptied on every return to the login window.
class QOrvoClient_NumDataCache : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxTicks = 18;

    explicit QOrvoClient_NumDataCache(QObject* parent = nullptr);

    // The record of code, or null when no ticks are known for it.
    QSharedPointer<const tNumData> numData(const QString& code) const { return m_dataMap.value(code); }

signals:
    void signal_DataChanged();

protected slots:
    // Counts a quote just stored in the latest-price map.
    void countQuote(const QSharedPointer<tPriceData>& quote);
    void slot_UpdateData();
    void slot_ClearData();

private:
    QMap<QString, QSharedPointer<tNumData>> m_dataMap;
};
