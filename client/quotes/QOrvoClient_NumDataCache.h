#pragma once

#include "LocalInstant.h"
#include "PriceRecords.h"

#include <QHash>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <array>

// One recorded trade of a commodity.
struct tNumTick
{
    LocalInstant time;    // the quote's time
    double price = 0.0;   // the quote's last price
    qint64 volume = 0;    // growth of the cumulative volume, at least 1
    int direction = 0;    // +1 rise, -1 fall, 0 unchanged or first quote
};

// The newest ticks of one commodity in storage of a fixed size: appending
// to a full ring overwrites the oldest tick, so counting a quote never
// allocates. Read oldest first, by index or in a range-for.
class TickRing
{
public:
    static constexpr int kCapacity = 18;

    class const_iterator
    {
    public:
        const_iterator(const TickRing* ring, int index) : m_ring(ring), m_index(index) {}
        const tNumTick& operator*() const { return m_ring->at(m_index); }
        const tNumTick* operator->() const { return &m_ring->at(m_index); }
        const_iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_index == other.m_index; }
        bool operator!=(const const_iterator& other) const { return m_index != other.m_index; }

    private:
        const TickRing* m_ring;
        int m_index;
    };

    // Adds the newest tick; the oldest goes when the ring is full.
    void append(const tNumTick& tick);

    int size() const { return m_count; }
    // How many ticks were ever appended: a reader that saw this count has
    // seen every tick the ring holds now.
    quint64 appended() const { return m_appended; }
    bool isEmpty() const { return m_count == 0; }
    // The i-th tick, oldest first; 0 <= i < size().
    const tNumTick& at(int i) const { return m_ticks[size_t((m_oldest + i) % kCapacity)]; }
    const tNumTick& first() const { return at(0); }
    const tNumTick& last() const { return at(m_count - 1); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_count); }

private:
    std::array<tNumTick, kCapacity> m_ticks{};
    int m_oldest = 0;  // slot of the oldest tick
    int m_count = 0;
    quint64 m_appended = 0;
};

// The recent trades of one commodity, shared between the cache and readers.
struct tNumData
{
    qint32 lastVolume = 0;  // cumulative volume last seen; 0 or less: no baseline
    TickRing ticks;         // oldest first
};

// Turns the stream of latest quotes into a short list of trades per
// commodity: each growth of a commodity's cumulative volume becomes one
// tick, and the newest kMaxTicks ticks of each commodity are kept. Fills
// only while a user is logged in; emptied on every return to the login
// window. A quote looks up its own commodity's record by hash and writes
// into its ring: the work per quote does not grow with the commodities, and
// after a commodity's first quote nothing is allocated for it.
class QOrvoClient_NumDataCache : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxTicks = TickRing::kCapacity;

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
    QHash<QString, QSharedPointer<tNumData>> m_dataMap;
};
