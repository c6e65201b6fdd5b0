/*
 * Keeps the candles of one chart period in a map ordered by period start, with the newest last,
 * and moves older ones to swap files while the data is closed. Live prices enter through
 * updateData(), which changes the newest candle or starts another; history enters through
 * dataResponse(), which merges it with what memory and disk hold. createCache() opens the data and
 * loads the swap files, deleteCache() closes it and writes them. genScreenData() then cuts the map
 * into visible and warm-up candles and sets the screen index that transNum() needs to find a
 * candle's predecessor.
 */
#include "TEVCLIENT_DataAtom.h"

#include "CandleSwapFile.h"
#include "LocalClock.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_GraphWidget.h"

#include <QDebug>
#include <QFile>
#include <QLoggingCategory>
#include <QTime>
#include <QtGlobal>
#include <cmath>
#include <cstdlib>
#include <limits>

// The daily volume line of every drawn candle: one line per visible candle on
// each rebuild, so it is written only when asked for
// (QT_LOGGING_RULES="orvo.chart.volume.debug=true").
Q_LOGGING_CATEGORY(lcDailyVolume, "orvo.chart.volume", QtInfoMsg)

namespace {

// Periods are counted from 1970-01-01 00:00 local time, fixed on first use.
const QDateTime& epoch()
{
    return LocalClock::localEpoch();
}

// Rounds towards minus infinity, where C++ division rounds towards zero. Minute -1 with a span of
// 1440 gives day -1 rather than day 0, so times before the epoch fall into the period that really
// contains them.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// The epoch in UTC seconds, kept per zone.
qint64 epochSecs()
{
    return floorDiv(LocalClock::localEpochMSecs(), 1000);
}

// Local midnight `days` days after the epoch's date (day and week starts);
// the last few are kept per zone, as live prices and painting ask for the
// same days again and again.
LocalInstant midnightAfter(qint64 days)
{
    struct DayStart
    {
        bool valid = false;
        qint64 days = 0;
        LocalInstant start;
    };
    if (!LocalClock::cacheEnabled())
        return LocalInstant::fromDateTime(epoch().addDays(days));
    // One small ring per thread, so no locking is needed. A new zone serial empties it, because
    // the same day number then means another instant; a fifth day overwrites the entry stored
    // longest ago.
    thread_local quint64 zone = 0;
    thread_local DayStart memo[4];
    thread_local int next = 0;
    const quint64 now = LocalClock::zoneSerial();
    if (zone != now) {
        zone = now;
        for (DayStart& entry : memo)
            entry = DayStart();
    }
    for (const DayStart& entry : memo) {
        if (entry.valid && entry.days == days)
            return entry.start;
    }
    // addDays() moves the calendar date and keeps the clock time. Adding 86400 seconds per day
    // would drift off midnight after a daylight saving change.
    const LocalInstant value = LocalInstant::fromDateTime(epoch().addDays(days));
    memo[next] = DayStart{true, days, value};
    next = (next + 1) % 4;
    return value;
}

const qint64 kMinuteSecs = 60;
const qint64 kMinutesPerDay = 1440;
const qint64 kMinutesPerWeek = 10080;
const qint64 kDaysToFirstSunday = 3;  // 1970-01-04 was a Sunday
const int kMinutesPerHalfHour = 30;
const int kSecondsPerHalfHour = 1800;

// A volume sum or difference worked out in 64 bits, clamped to the int range.
int clampToInt(qint64 value)
{
    return int(qBound<qint64>(std::numeric_limits<int>::min(), value, std::numeric_limits<int>::max()));
}

// The opening time of the trading day in half hours after midnight. Without a manager it is 18,
// which is 09:00.
int managerOpenTime()
{
    const TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance();
    return manager ? manager->openTime() : 18;
}

}

TEVCLIENT_DataAtom::TEVCLIENT_DataAtom() = default;

TEVCLIENT_DataAtom::TEVCLIENT_DataAtom(DATAATOM_TYPE type)
{
    setType(type);
}

TEVCLIENT_DataAtom::~TEVCLIENT_DataAtom() = default;

void TEVCLIENT_DataAtom::init()
{
    // Registration lets the pointer type travel through queued signal connections.
    qRegisterMetaType<QSharedPointer<tAtom>>("QSharedPointer<tAtom>");
    std::srand(static_cast<unsigned>(QTime::currentTime().msecsSinceStartOfDay()));
    (void)epoch();
    CandleSwapFile::resetFolder();
}

// The type shares m_status with the request state and the open bit, so only the type's own bits
// are replaced.
void TEVCLIENT_DataAtom::setType(DATAATOM_TYPE type)
{
    m_status = (m_status & ~kTypeMask) | (static_cast<unsigned>(type) & kTypeMask);
}

void TEVCLIENT_DataAtom::setRequestState(int state)
{
    // A state outside the known range is ignored; shifted into the word, it could spill into
    // neighbouring bits.
    if (state < RequestNone || state > RequestExhausted)
        return;
    m_status = (m_status & ~(0xFu << kStateShift)) | (static_cast<unsigned>(state) << kStateShift);
}

int TEVCLIENT_DataAtom::totalCount() const
{
    // Swapped candles are counted from their records, without opening a file.
    int total = m_atoms.size();
    for (const QSharedPointer<tSwapRecord>& record : m_swaps)
        total += record->count;
    return total;
}

LocalInstant TEVCLIENT_DataAtom::periodStartOf(const LocalInstant& t, int timeType, bool shifted)
{
    return periodStartOf(t, timeType, shifted, managerOpenTime());
}

// Returns an invalid instant for an invalid time, an unknown period type or a month that cannot be
// converted.
LocalInstant TEVCLIENT_DataAtom::periodStartOf(const LocalInstant& t, int timeType, bool shifted,
                                               int openHalfHours)
{
    Period period;
    if (!t.isValid() || !periodOf(t, timeType, shifted, openHalfHours, period))
        return LocalInstant();
    return period.start;
}

QDateTime TEVCLIENT_DataAtom::periodStartOf(const QDateTime& t, int timeType, bool shifted)
{
    return periodStartOf(t, timeType, shifted, managerOpenTime());
}

QDateTime TEVCLIENT_DataAtom::periodStartOf(const QDateTime& t, int timeType, bool shifted, int openHalfHours)
{
    return periodStartOf(LocalInstant::fromDateTime(t), timeType, shifted, openHalfHours).toDateTime();
}

// Numbers the trading days from the epoch, each starting at the opening time. With an opening of
// 18, 08:59 on the epoch's date is minute 539, less 540 gives -1 and so day -1; 09:00 gives day 0.
qint64 TEVCLIENT_DataAtom::tradingDayOf(qint64 utcSecs, int openHalfHours)
{
    const qint64 minutes = (utcSecs - epochSecs()) / kMinuteSecs;  // truncated
    return floorDiv(minutes - qint64(kMinutesPerHalfHour) * openHalfHours, kMinutesPerDay);
}

// Works out two things that can differ: the span from `from` up to but not including `to`, which
// decides whether a time belongs to the period, and `start`, the time under which the candle is
// kept in the map. The shift moves the span of days, weeks and months to the trading day's
// opening; the minute and hour periods ignore it.
bool TEVCLIENT_DataAtom::periodOf(const LocalInstant& t, int timeType, bool shifted, int openHalfHours,
                                  Period& out)
{
    const qint64 tSecs = t.utcSecs();
    const qint64 eSecs = epochSecs();
    const qint64 minutes = (tSecs - eSecs) / kMinuteSecs;  // truncated
    const qint64 shift = shifted ? qint64(kMinutesPerHalfHour) * openHalfHours : 0;
    switch (timeType) {
    case ChartPeriod::M1:
    case ChartPeriod::S1:
    case ChartPeriod::M5:
    case ChartPeriod::M15:
    case ChartPeriod::M30:
    case ChartPeriod::H1:
    case ChartPeriod::H4: {
        // Indexed by the period number itself, so M1 to H4 must keep the numbers 0 to 5. S1 is
        // handled before the lookup and uses one minute.
        static const qint64 spans[] = {1, 5, 15, 30, 60, 240};
        const qint64 k = timeType == ChartPeriod::S1 ? 1 : spans[timeType];
        // For M5, minute 7 gives 7 / 5 = 1 and so minute 5; the period runs from 00:05 up to
        // 00:10.
        const qint64 first = floorDiv(minutes, k) * k;
        out.from = eSecs + first * kMinuteSecs;
        out.to = out.from + k * kMinuteSecs;
        // A time already at its period's start is its own start.
        out.start = out.from == tSecs ? t : LocalInstant::fromUtcSecs(out.from);
        return true;
    }
    case ChartPeriod::D1: {
        // With the shift, a time before the day's opening belongs to the day before.
        const qint64 day = floorDiv(minutes - shift, kMinutesPerDay);
        // With an opening of 18, 08:59 on day 10 is minute 14939; less 540 it is 14399, which is
        // day 9. The span then runs from 09:00 on day 9 to 09:00 on day 10.
        out.from = eSecs + (day * kMinutesPerDay + shift) * kMinuteSecs;
        out.to = out.from + kMinutesPerDay * kMinuteSecs;
        // Midnight of the date, not the opening time. History candles are filed by the unshifted
        // date, so a live candle and the server's candle for the same day share one key.
        out.start = midnightAfter(day);
        return true;
    }
    case ChartPeriod::W1: {
        // Weeks run from Sunday midnight. Their base is the epoch plus three
        // whole days: converted on its own, 1970-01-04 may take another
        // offset than the epoch (zones whose offset changed since 1970), which
        // would move every week.
        const qint64 bSecs = eSecs + kDaysToFirstSunday * kMinutesPerDay * kMinuteSecs;
        // With an opening of 18, Sunday 1970-01-11 at 08:00 is 10560 minutes after the base; less
        // 540 that is 10020, still week 0. At 09:00 it is 10080 and week 1 begins, whose start is
        // day 3 + 7 = 10, the same Sunday.
        const qint64 week = floorDiv((tSecs - bSecs) / kMinuteSecs - shift, kMinutesPerWeek);
        out.from = bSecs + (week * kMinutesPerWeek + shift) * kMinuteSecs;
        out.to = out.from + kMinutesPerWeek * kMinuteSecs;
        out.start = midnightAfter(kDaysToFirstSunday + week * 7);
        return true;
    }
    case ChartPeriod::MN: {
        const qint64 shiftSecs = qint64(openHalfHours) * kSecondsPerHalfHour;
        // Months differ in length, so the calendar is used instead of a fixed span. The time is
        // first moved back by the opening: with 18, 08:00 on 1 March becomes 23:00 on the last day
        // of February, and the price belongs to February.
        const QDate day = (shifted ? LocalInstant::fromUtcSecs(tSecs - shiftSecs) : t).localDate();
        const QDate first(day.year(), day.month(), 1);
        out.start = LocalInstant::fromDateTime(QDateTime(first, QTime(0, 0)));
        const LocalInstant next = LocalInstant::fromDateTime(QDateTime(first.addMonths(1), QTime(0, 0)));
        // Without both ends there is no usable span; the callers then skip the price or candle.
        if (out.start.isNull() || next.isNull())
            return false;
        out.from = out.start.utcSecs() + (shifted ? shiftSecs : 0);
        out.to = next.utcSecs() + (shifted ? shiftSecs : 0);
        return true;
    }
    default:
        return false;
    }
}

bool TEVCLIENT_DataAtom::isFlat(const tAtom& atom)
{
    // The tolerance is relative to the smaller price, so rounding noise still counts as flat. When
    // one price is zero, the other must be zero too.
    const double spread = std::fabs(atom.maxPrice - atom.minPrice);
    return spread <= 1e-12 * qMin(std::fabs(atom.maxPrice), std::fabs(atom.minPrice));
}

// Returns false when the price changes nothing in the candle. The volume is replaced, not added,
// as prices carry a running total that transNum() later turns into differences. The opening price
// is left alone; S1 points keep an average and a current price instead of a last price.
bool TEVCLIENT_DataAtom::updateInPlace(tAtom& last, const tNewData& price)
{
    const double lo = qMin(last.minPrice, price.price);
    const double hi = qMax(last.maxPrice, price.price);
    if (type() == ChartPeriod::S1) {
        if (last.avgPrice == price.average && last.volume == price.volume && last.curPrice == price.price
            && hi == last.maxPrice && lo == last.minPrice)
            return false;
        last.avgPrice = price.average;
        last.volume = price.volume;
        last.curPrice = price.price;
        last.minPrice = lo;
        last.maxPrice = hi;
        return true;
    }
    if (last.lastPrice == price.price && hi == last.maxPrice && lo == last.minPrice && last.volume == price.volume)
        return false;
    last.lastPrice = price.price;
    last.maxPrice = hi;
    last.minPrice = lo;
    last.volume = price.volume;
    return true;
}

bool TEVCLIENT_DataAtom::updateData(QSharedPointer<tNewData> price)
{
    return price && updateData(*price);
}

bool TEVCLIENT_DataAtom::updateData(const tNewData& price)
{
    if (!price.time.isValid())
        return false;
    const int timeType = type();
    const qint64 timeSecs = price.time.utcSecs();
    const int open = managerOpenTime();
    // Most prices fall into the newest candle's period, whose bounds are
    // remembered until the map changes, so they cost neither date arithmetic
    // nor a walk to the map's end. Bounds found with another trading-day
    // opening are no longer those of the period.
    if (m_newestPeriodKnown && open == m_newestPeriodOpen) {
        // The end is exclusive: a price exactly at it belongs to the next period and goes on to
        // the full calculation below.
        if (timeSecs >= m_newestPeriodFrom && timeSecs < m_newestPeriodTo)
            return updateInPlace(*m_newestPeriodAtom, price);
        if (timeSecs < m_newestPeriodFrom)
            return false;  // a late price: its period is already closed
    }
    QSharedPointer<tAtom> last;
    if (!m_atoms.isEmpty())
        last = (m_atoms.constEnd() - 1).value();

    Period period;
    // Live prices are filed with the shift, so before the opening they still count to the previous
    // trading day.
    if (!periodOf(price.time, timeType, true, open, period))
        return false;
    if (last) {
        if (period.start == last->time) {
            // Same period as the newest candle, but its bounds were not known, for example after a
            // load; the next price can take the short way above.
            rememberNewestPeriod(last, period, open);
            return updateInPlace(*last, price);
        }
        if (period.start < last->time)
            return false;
    }

    auto atom = QSharedPointer<tAtom>::create();
    // The period's start, not the price's own time, because this is the map key that later prices
    // and history are matched against.
    atom->time = period.start;
    atom->volume = price.volume;
    if (timeType == ChartPeriod::S1) {
        atom->avgPrice = price.average;
        atom->curPrice = price.price;
        atom->minPrice = atom->maxPrice = price.price;
        // The intraday chart starts afresh every trading day, swapped points included.
        if (last && tradingDayOf(period.start.utcSecs(), open) != tradingDayOf(last->time.utcSecs(), open)) {
            // `last` holds its own reference, so clearing the map does not invalidate it. This
            // must come before addNewAtom(), or the new point would be cleared as well.
            m_atoms.clear();
            dropSwapFiles();
        }
    } else {
        atom->firstPrice = atom->lastPrice = atom->minPrice = atom->maxPrice = price.price;
    }
    addNewAtom(atom);
    // Has to follow addNewAtom(), which forgets the remembered period.
    rememberNewestPeriod(atom, period, open);
    return true;
}

void TEVCLIENT_DataAtom::rememberNewestPeriod(const QSharedPointer<tAtom>& atom, const Period& period, int open)
{
    m_newestPeriodAtom = atom;
    m_newestPeriodFrom = period.from;
    m_newestPeriodTo = period.to;
    m_newestPeriodOpen = open;
    m_newestPeriodKnown = true;
}

void TEVCLIENT_DataAtom::addNewAtom(QSharedPointer<tAtom> atom)
{
    if (!atom)
        return;
    // The remembered candle is about to stop being the newest, or to be erased below.
    m_newestPeriodKnown = false;
    if (!m_atoms.isEmpty()) {
        auto newest = m_atoms.end() - 1;
        // A candle whose price never moved is not kept once a successor arrives: with high and low
        // both at 100 it is erased here.
        if (isFlat(*newest.value()))
            m_atoms.erase(newest);
    }
    // While swap files cannot be written, new candles do not try again (each
    // try copies the map); the candles stay in memory until a save succeeds.
    if (!isOpen() && m_atoms.size() > kClosedMemoryLimit && !CandleSwapFile::writesFailing()) {
        // The map is emptied only after the file is written, so a failed write loses no candle.
        // The new candle is inserted afterwards and stays in memory, where live prices can update
        // it.
        const QVector<QSharedPointer<tAtom>> all = m_atoms.values().toVector();
        if (swapOut(all))
            m_atoms.clear();
    }
    m_atoms.insert(atom->time, atom);
}

void TEVCLIENT_DataAtom::dataResponse(QList<QSharedPointer<tAtom>>& atoms)
{
    const int state = requestState();
    if (state == RequestFirstSent)
        setRequestState(RequestReceived);
    // The merge below may replace the remembered candle's object under the same key, and updates
    // would then go to a candle no longer in the map.
    m_newestPeriodKnown = false;

    // Swapped candles must be back before the oldest time is taken; otherwise a page could seem to
    // bring older candles that are already held on disk.
    loadAllFromDisk();
    // A page asks for the candles before the oldest one held; a reply that
    // brings none older ends paging, so a view parked at the oldest candle
    // does not ask again on every rebuild.
    const LocalInstant oldestBefore = m_atoms.isEmpty() ? LocalInstant() : m_atoms.constBegin().key();
    const int timeType = type();
    const int open = managerOpenTime();
    for (const QSharedPointer<tAtom>& atom : atoms) {
        if (!atom)
            continue;
        if (!atom->time.isValid())
            continue;
        Period period;
        // No shift here: a daily candle stamped 00:00 would otherwise fall before the opening and
        // be filed under the previous day.
        if (!periodOf(atom->time, timeType, false, open, period))
            continue;
        atom->time = period.start;
        m_atoms.insert(period.start, atom);  // the server's candle replaces a live one
    }
    if (state == RequestPageSent) {
        const bool older = !m_atoms.isEmpty() && (oldestBefore.isNull() || m_atoms.constBegin().key() < oldestBefore);
        setRequestState(older ? RequestReceived : RequestExhausted);
    }
    // While closed, the merged candles go back to disk and only the newest stays in memory.
    if (!isOpen())
        saveAllToDisk();
}

QString TEVCLIENT_DataAtom::ownerCode() const
{
    return m_owner ? m_owner->code : QString();
}

bool TEVCLIENT_DataAtom::swapOut(const QVector<QSharedPointer<tAtom>>& candles)
{
    const QString name = CandleSwapFile::nextFileName();
    // The record stores the count in 16 bits, so 32767 candles are the most one file may hold.
    if (candles.size() > std::numeric_limits<qint16>::max())
        return false;  // the record's count could not hold it
    qDebug() << "save file" << name;
    if (!CandleSwapFile::writeFile(CandleSwapFile::folder() + name, ownerCode(), candles))
        return false;
    // The record is added after the write has succeeded, so m_swaps does not name a file that
    // failed to be written.
    auto record = QSharedPointer<tSwapRecord>::create();
    record->count = static_cast<qint16>(candles.size());
    record->fileName = name;
    m_swaps.append(record);
    return true;
}

// Discards the swapped candles for good: the files are deleted without being read back.
void TEVCLIENT_DataAtom::dropSwapFiles()
{
    for (const QSharedPointer<tSwapRecord>& record : m_swaps)
        QFile::remove(CandleSwapFile::folder() + record->fileName);
    m_swaps.clear();
}

void TEVCLIENT_DataAtom::saveAllToDisk()
{
    if (m_atoms.isEmpty())
        return;
    m_newestPeriodKnown = false;
    auto newestIt = m_atoms.end() - 1;
    // Held back from the files, because updateData() compares each new period with the newest
    // candle in memory.
    const QSharedPointer<tAtom> newest = newestIt.value();
    m_atoms.erase(newestIt);

    int pages = 0;
    bool failed = false;
    while (!m_atoms.isEmpty() && pages < kSwapPageLimit) {
        // Pages are cut from the newest end backwards. With a page size of 100, for example, 250
        // candles give pages of 100, 100 and 50, the last holding the oldest.
        const int take = qMin(int(kSwapPageSize), m_atoms.size());
        QVector<QSharedPointer<tAtom>> page(take);
        auto it = m_atoms.end();
        // Filled from the back, so each page is in ascending time order although the map is walked
        // backwards.
        for (int i = take - 1; i >= 0; --i) {
            --it;
            page[i] = it.value();
        }
        if (!swapOut(page)) {
            failed = true;  // what could not be written stays in memory
            break;
        }
        // The iterator stands on the page's oldest candle, so erasing from there to the end
        // removes exactly what was just written.
        while (it != m_atoms.end())
            it = m_atoms.erase(it);
        ++pages;
    }
    if (!failed)
        m_atoms.clear();  // older than the pages written: dropped
    m_atoms.insert(newest->time, newest);
}

void TEVCLIENT_DataAtom::loadAllFromDisk()
{
    // With no swap files the map does not change, and the remembered period stays valid.
    if (!m_swaps.isEmpty())
        m_newestPeriodKnown = false;
    for (const QSharedPointer<tSwapRecord>& record : m_swaps) {
        const QString path = CandleSwapFile::folder() + record->fileName;
        QString code;
        CandleSwapFile::Candles candles;
        CandleSwapFile::readFile(path, code, candles);
        for (const QSharedPointer<tAtom>& atom : candles) {
            // Candles in memory are newer (live data, merged history) and win.
            if (atom->time.isValid() && !m_atoms.contains(atom->time))
                m_atoms.insert(atom->time, atom);
        }
        QFile::remove(path);
    }
    // The candles are in memory now; records left here would make totalCount() count them twice.
    m_swaps.clear();
}

void TEVCLIENT_DataAtom::createCache()
{
    // Marked open first, so that from now on addNewAtom() keeps the candles in memory instead of
    // swapping them out.
    m_status |= kOpenBit;
    loadAllFromDisk();
}

void TEVCLIENT_DataAtom::deleteCache()
{
    // Once closed, the data keeps just its newest candle in memory and the rest in swap files, as
    // far as they can be written and fit the page limit.
    m_status &= ~kOpenBit;
    saveAllToDisk();
}

void TEVCLIENT_DataAtom::genScreenData(QVector<QSharedPointer<tAtom>>& visible,
                                       QVector<QSharedPointer<tAtom>>& older, int visibleCount,
                                       int olderCount, QSharedPointer<tScrollAnchor> anchor)
{
    // With an anchor the view is tied to a certain candle; without one it follows the newest.
    if (anchor)
        _genScreenData1(visible, older, olderCount, *anchor);
    else
        _genScreenData0(visible, older, visibleCount, olderCount);
}

void TEVCLIENT_DataAtom::_genScreenData0(QVector<QSharedPointer<tAtom>>& visible,
                                         QVector<QSharedPointer<tAtom>>& older, int visibleCount,
                                         int olderCount)
{
    const int n = m_atoms.size();
    // Visible candles are served first and warm-up gets what is left: of 100 candles, with 60
    // visible and 50 older wanted, 60 are shown and 40 warm up. Both counts are limited by the
    // map's size, so the walk back cannot pass its beginning.
    const int shown = qMin(n, qMax(0, visibleCount));
    const int warm = qMin(n - shown, qMax(0, olderCount));
    visible.clear();
    older.clear();
    visible.reserve(shown);
    older.reserve(warm);
    auto it = m_atoms.constEnd();
    for (int i = 0; i < shown + warm; ++i)
        --it;
    for (int i = 0; i < warm; ++i, ++it)
        older.append(it.value());
    for (int i = 0; i < shown; ++i, ++it) {
        // The index is stored in the shared candle itself, so it holds for the latest call only.
        it.value()->screenIndex = static_cast<qint16>(i);
        visible.append(it.value());
    }
}

void TEVCLIENT_DataAtom::_genScreenData1(QVector<QSharedPointer<tAtom>>& visible,
                                         QVector<QSharedPointer<tAtom>>& older, int olderCount,
                                         const tScrollAnchor& anchor)
{
    visible.clear();
    older.clear();
    const auto anchorIt = m_atoms.constFind(anchor.time);
    // If the anchor candle is gone, both vectors stay empty.
    if (anchorIt == m_atoms.constEnd())
        return;

    // The anchor candle and, towards older candles, up to b + older count - 1 more.
    QVector<QSharedPointer<tAtom>> backwards;
    backwards.append(anchorIt.value());
    // The anchor's older count includes the anchor itself, hence the - 1. With 20 warm-up candles
    // and an anchor of 30 older and 10 newer, 49 more are sought, 50 in all.
    const int moreOlder = qMax(0, olderCount + anchor.olderCount - 1);
    for (auto it = anchorIt; it != m_atoms.constBegin() && backwards.size() - 1 < moreOlder;) {
        --it;
        backwards.append(it.value());
    }
    const int collected = backwards.size();
    // The visible part takes its share first: of 50 collected with 30 wanted, 20 are warm-up; of
    // 25 collected, none.
    const int warm = qMax(0, collected - anchor.olderCount);
    // Newer candles fill a gap on the older side. With 30 older and 10 newer wanted, a full 30
    // leaves 10 to add, while only 25 leaves 15.
    const int moreNewer = qMax(0, (anchor.olderCount + anchor.newerCount) - (collected - warm));

    // `backwards` runs from the anchor to older candles, so it is read from its end to give both
    // vectors in ascending time order.
    for (int i = collected - 1; i >= collected - warm; --i)
        older.append(backwards[i]);
    for (int i = collected - warm - 1; i >= 0; --i)
        visible.append(backwards[i]);
    int added = 0;
    for (auto it = anchorIt + 1; it != m_atoms.constEnd() && added < moreNewer; ++it, ++added)
        visible.append(it.value());
    for (int i = 0; i < visible.size(); ++i)
        visible[i]->screenIndex = static_cast<qint16>(i);
}

// Turns stored volumes into the volume of a single candle. Daily candles already hold it; weeks
// and months add the latest running volume when one is passed. Shorter periods hold the trading
// day's running total, so the predecessor's total is subtracted. That needs the vectors and screen
// indexes from the same genScreenData() call.
int TEVCLIENT_DataAtom::transNum(const tAtom& atom, int timeType, const QVector<QSharedPointer<tAtom>>& visible,
                                 const QVector<QSharedPointer<tAtom>>& older, const qint32* latestVolume,
                                 int openHalfHours)
{
    if (timeType == ChartPeriod::D1) {
        qCDebug(lcDailyVolume) << "getTransNum" << atom.volume;
        return atom.volume;
    }
    const int index = atom.screenIndex;
    if (index < 0 || index >= visible.size())
        return 0;
    if (timeType == ChartPeriod::W1 || timeType == ChartPeriod::MN)
        return latestVolume ? clampToInt(qint64(*latestVolume) + qint64(atom.volume)) : atom.volume;

    // The first visible candle has its predecessor at the end of the warm-up candles.
    const tAtom* previous = nullptr;
    if (index > 0)
        previous = visible[index - 1].data();
    else if (!older.isEmpty())
        previous = older.last().data();
    // With no predecessor the candle's share of the running total is unknown and 0 is returned; an
    // S1 point counts its total as its own.
    if (!previous)
        return timeType == ChartPeriod::S1 ? atom.volume : 0;
    if (tradingDayOf(previous->time.utcSecs(), openHalfHours) == tradingDayOf(atom.time.utcSecs(), openHalfHours)) {
        // In 64 bits: the wire's volumes may be anything.
        const qint64 difference = qint64(atom.volume) - qint64(previous->volume);
        // A total of 1500 after 1200 gives 300. A total that fell, such as 100 after 1200, has
        // started again, so the 100 itself is used.
        return difference >= 0 ? clampToInt(difference) : atom.volume;
    }
    return atom.volume;
}

int TEVCLIENT_DataAtom::getTransNum(tAtom* atom, TEVCLIENT_GraphWidget* chart)
{
    if (!atom || !chart)
        return 0;
    const int timeType = chart->getTimeType();
    qint32 latest = 0;
    const qint32* latestVolume = nullptr;
    // Only the newest weekly or monthly candle is still growing, so it alone gets the latest
    // volume. A null latestVolume makes transNum() use the stored volume unchanged.
    if ((timeType == ChartPeriod::W1 || timeType == ChartPeriod::MN) && !m_atoms.isEmpty()
        && (m_atoms.constEnd() - 1).value().data() == atom) {
        if (const TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance()) {
            const auto it = manager->latestPrices().constFind(chart->productCode());
            if (it != manager->latestPrices().constEnd() && it.value()) {
                latest = it.value()->volume;
                latestVolume = &latest;
            }
        }
    }
    return transNum(*atom, timeType, chart->visibleAtoms(), chart->warmUpAtoms(), latestVolume,
                    managerOpenTime());
}
