#pragma once

#include <QDate>
#include <QDateTime>
#include <QtGlobal>

// Local date-times of instants, with the same results as QDateTime's own
// conversions but without asking the system's zone rules for every value.
//
// Qt re-reads the zone before each local-time conversion, which costs a file
// check per call when TZ is unset. The UTC offset is therefore kept per
// window of 15 minutes: it is computed once through Qt at both ends of the
// window and used only when the two agree, so no cached value ever crosses a
// change of offset (daylight saving, a new standard offset). A local
// date-time is built from a cached offset only when the offset is also the
// same 4 hours on either side, so the local time cannot occur twice (a clock
// set back) and names exactly one instant. Everything else goes through Qt.
//
// The caches belong to the calling thread. The zone is taken up once, at a
// thread's first conversion, not looked up again at every call: a program
// that sets TZ afterwards announces it with zoneChanged(), which empties
// every thread's caches. Each function gives what the named Qt call gives.
namespace LocalClock {

// QDateTime::fromMSecsSinceEpoch(msecs) (local time).
QDateTime fromMSecs(qint64 msecs);
// The local calendar date of an instant: fromMSecs(msecs).date().
QDate localDate(qint64 msecs);
// local.toMSecsSinceEpoch().
qint64 toMSecs(const QDateTime& local);

// 1970-01-01 00:00 local time, parsed from "1970-01-01" on first use and kept
// for the life of the program: the epoch from which chart periods count.
const QDateTime& localEpoch();
// localEpoch().toMSecsSinceEpoch(), computed once per zone.
qint64 localEpochMSecs();
// Changes whenever the zone taken up changes, so that callers can keep
// values derived from it.
quint64 zoneSerial();
// Announces that TZ was set (after tzset()): every thread takes up the zone
// again at its next conversion.
void zoneChanged();

// An interval of instants [fromSecs, toSecs), in UTC seconds, over which the
// local zone's UTC offset is offsetSecs.
struct OffsetSpan
{
    qint64 fromSecs = 1;
    qint64 toSecs = 0;  // empty until filled
    int offsetSecs = 0;
    bool contains(qint64 secs) const { return secs >= fromSecs && secs < toSecs; }
};
// The UTC offset Qt gives the instant `secs` (UTC seconds) in local time,
// and a span around it that shares it (at most 15 minutes; a single second
// near a change of offset).
OffsetSpan offsetSpan(qint64 secs);
// offsetSpan(secs).offsetSecs.
int utcOffsetSecs(qint64 secs);

// Takes up an announced change of zone when made, then keeps that zone for
// the calling thread's conversions until it ends, even when another change is
// announced meanwhile: a run of conversions (a chart's rebuild) sees one zone.
class ZoneHold
{
public:
    ZoneHold();
    ~ZoneHold();
    ZoneHold(const ZoneHold&) = delete;
    ZoneHold& operator=(const ZoneHold&) = delete;
};

// With false every call goes straight to Qt (for comparisons). Applies to
// the calling thread.
void setCacheEnabled(bool on);
bool cacheEnabled();

}
