#pragma once

#include "TEVCLIENT_DataTypes.h"
#include "TevClientGraph_global.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QString>
#include <QVector>

struct tProductEntry;
class TEVCLIENT_GraphWidget;

// Chart period of a candle cache, 0..9 as in ChartPeriod.
typedef int DATAATOM_TYPE;

// One swap file of a cache: how many candles it holds and its file name.
struct tSwapRecord
{
    qint16 count = 0;
    QString fileName;
};

// The candles of one commodity for one chart period. It buckets live prices
// and history replies by the period, hands a chart the window of candles to
// draw and, while no chart shows it, keeps only its newest candles in memory
// and the rest in swap files.
class TEVCLIENT_EXPORT TEVCLIENT_DataAtom
{
public:
    // Request states of the history of this cache.
    enum RequestState {
        RequestNone = 0,       // nothing requested since construction or the last link loss
        RequestFirstSent = 1,  // first request sent, no reply yet
        RequestReceived = 2,   // history received; older pages may be requested
        RequestPageSent = 3,   // page request sent, no reply yet
        RequestExhausted = 4   // a page reply held no candle
    };

    // A page of swapped candles holds at most this many; at most this many
    // pages are written by one swap-out, older candles are dropped.
    static constexpr int kSwapPageSize = 250;
    static const int kSwapPageLimit = 5;
    // A cache that no chart shows swaps its map out once it exceeds this size.
    static const int kClosedMemoryLimit = 9;

    TEVCLIENT_DataAtom();
    explicit TEVCLIENT_DataAtom(DATAATOM_TYPE type);
    ~TEVCLIENT_DataAtom();

    // Start-up of the cache layer: metatype, swap folder created and emptied.
    static void init();

    // Start of the period that contains t. Live prices use shifted = true,
    // which moves day, week and month boundaries to the trading-day opening.
    static LocalInstant periodStartOf(const LocalInstant& t, int timeType, bool shifted);
    // Same, with the trading-hours start given (half hours after midnight).
    static LocalInstant periodStartOf(const LocalInstant& t, int timeType, bool shifted, int openHalfHours);
    // The same for a date-time (null for an invalid one or an unknown type).
    static QDateTime periodStartOf(const QDateTime& t, int timeType, bool shifted);
    static QDateTime periodStartOf(const QDateTime& t, int timeType, bool shifted, int openHalfHours);
    // Number of the trading day (counted from the local epoch) that holds the
    // instant utcSecs when the day opens openHalfHours after midnight.
    static qint64 tradingDayOf(qint64 utcSecs, int openHalfHours);

    // Merges one live price; true when a candle changed.
    bool updateData(QSharedPointer<tNewData> price);
    // The same without taking a reference (the manager's path for every quote).
    bool updateData(const tNewData& price);
    // Adds one candle (removing a flat newest one, swapping when closed and full).
    void addNewAtom(QSharedPointer<tAtom> atom);
    // Merges one history reply; the server's candle wins over one of the same period.
    void dataResponse(QList<QSharedPointer<tAtom>>& atoms);

    // Fills the chart's window: visible candles and up to olderCount warm-up
    // candles before them, both oldest first.
    void genScreenData(QVector<QSharedPointer<tAtom>>& visible, QVector<QSharedPointer<tAtom>>& older,
                       int visibleCount, int olderCount, QSharedPointer<tScrollAnchor> anchor);
    void _genScreenData0(QVector<QSharedPointer<tAtom>>& visible, QVector<QSharedPointer<tAtom>>& older,
                         int visibleCount, int olderCount);
    void _genScreenData1(QVector<QSharedPointer<tAtom>>& visible, QVector<QSharedPointer<tAtom>>& older,
                         int olderCount, const tScrollAnchor& anchor);

    // The volume to draw for a visible candle of that chart.
    int getTransNum(tAtom* atom, TEVCLIENT_GraphWidget* chart);
    // The rule behind getTransNum, over the chart's window: `latestVolume` is
    // the latest live volume of the commodity when the candle is the newest
    // cached one of a W1 or MN chart and a live price is known, else null.
    static int transNum(const tAtom& atom, int timeType, const QVector<QSharedPointer<tAtom>>& visible,
                        const QVector<QSharedPointer<tAtom>>& older, const qint32* latestVolume,
                        int openHalfHours);

    // A chart starts showing this cache: all candles come back into memory.
    void createCache();
    // A chart stops showing this cache: all but the newest candle go to disk.
    void deleteCache();
    void loadAllFromDisk();
    void saveAllToDisk();

    DATAATOM_TYPE type() const { return m_status & kTypeMask; }
    void setType(DATAATOM_TYPE type);
    bool isOpen() const { return (m_status & kOpenBit) != 0; }
    int requestState() const { return (m_status >> kStateShift) & 0xF; }
    void setRequestState(int state);
    tProductEntry* owner() const { return m_owner; }
    void setOwner(tProductEntry* owner) { m_owner = owner; }

    const QMap<LocalInstant, QSharedPointer<tAtom>>& atoms() const { return m_atoms; }
    const QList<QSharedPointer<tSwapRecord>>& swapRecords() const { return m_swaps; }
    // Candles in memory and in swap files.
    int totalCount() const;

private:
    // A period: its start and the span of instants [from, to) in UTC seconds
    // that fall into it.
    struct Period
    {
        LocalInstant start;
        qint64 from = 0;
        qint64 to = 0;
    };
    static bool periodOf(const LocalInstant& t, int timeType, bool shifted, int openHalfHours, Period& out);
    bool updateInPlace(tAtom& last, const tNewData& price);
    void rememberNewestPeriod(const QSharedPointer<tAtom>& atom, const Period& period, int open);

    static const unsigned kTypeMask = 0x1F;
    static const unsigned kOpenBit = 0x20;
    static const int kStateShift = 6;

    QString ownerCode() const;
    // Writes `candles` to a new swap file and records it; false (and no
    // record) when the file could not be written.
    bool swapOut(const QVector<QSharedPointer<tAtom>>& candles);
    void dropSwapFiles();
    static bool isFlat(const tAtom& atom);

    QMap<LocalInstant, QSharedPointer<tAtom>> m_atoms;
    QList<QSharedPointer<tSwapRecord>> m_swaps;
    unsigned m_status = 0;
    tProductEntry* m_owner = nullptr;
    // The period of the newest candle as the last live price found it, and
    // the trading-day opening it was found with (day, week and month bounds
    // move with it).
    QSharedPointer<tAtom> m_newestPeriodAtom;
    qint64 m_newestPeriodFrom = 0;
    qint64 m_newestPeriodTo = 0;
    int m_newestPeriodOpen = 0;
    bool m_newestPeriodKnown = false;  // cleared by every change of the map
};
