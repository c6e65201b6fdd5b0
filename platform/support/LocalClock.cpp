#include "LocalClock.h"

#include <QString>
#include <QTime>
#include <atomic>
#include <ctime>

namespace LocalClock {

namespace {

const qint64 kMsPerDay = 86400000;
const qint64 kWindowMs = 15 * 60 * 1000;
// A local date-time is built from a cached offset only when the offset is
// the same this far on either side: no clock is set back by more.
const qint64 kGuardWindows = 16;  // 4 hours
const qint64 kJulianDayOf1970 = 2440588;
// The last second Qt converts with localtime_r (2037-12-31 23:59:59 UTC, the
// 32-bit time_t range). Beyond it Qt takes the offset of the same month, day
// and time of 2037, which differs from the zone's own rules by an hour
// around the clock changes.
const qint64 kQtLocaltimeLimitMs = 2145916799LL * 1000;

qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Milliseconds of a local date and time counted from 1970-01-01 00:00.
qint64 fieldsMs(const QDate& date, const QTime& time)
{
    return (date.toJulianDay() - kJulianDayOf1970) * kMsPerDay + time.msecsSinceStartOfDay();
}

// The UTC offset and summer-time mark Qt gives the instant `ms` in local
// time. From 1970 to the end of 2037 Qt takes them from localtime_r, which is
// asked directly here (Qt re-reads the zone before every call); before 1970
// Qt applies the standard offset and after 2037 the offsets of 2037, so Qt is
// asked there: every local date-time the program builds comes from Qt, and
// the cache must name the same instants.
bool qtOffset(qint64 ms, int& offsetSecs, bool& dst)
{
    if (ms >= 0 && ms <= kQtLocaltimeLimitMs) {
        const time_t secs = time_t(ms / 1000);
        struct tm fields;
        if (localtime_r(&secs, &fields)) {
            offsetSecs = int(fields.tm_gmtoff);
            dst = fields.tm_isdst > 0;
            return true;
        }
    }
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms);
    offsetSecs = int((fieldsMs(local.date(), local.time()) - ms) / 1000);
    dst = local.isDaylightTime();
    return local.isValid();
}

// What Qt says of one instant: its UTC offset and whether it is summer time.
struct Sample
{
    qint64 boundary = 0;  // window number of the instant (it starts a window)
    int offsetSecs = 0;
    bool dst = false;
    bool valid = false;
};

// The offset of one window, when both of its ends have it.
struct Window
{
    qint64 number = 0;
    int offsetSecs = 0;
    bool dst = false;
    bool uniform = false;  // both ends agree: the offset holds in the window
    bool steady = false;   // and also 4 hours on either side
    bool valid = false;
};

const int kSamples = 64;
const int kWindows = 32;

// Counts the announced changes of zone (zoneChanged); every thread's cache
// compares it with the count it last took up.
std::atomic<quint64> g_zoneChanges{0};

struct Cache
{
    bool enabled = true;
    int zoneHolds = 0;  // while positive, a change of zone is not taken up
    bool zoneKnown = false;
    quint64 zoneChangesSeen = 0;
    quint64 serial = 0;
    Sample samples[kSamples];
    Window windows[kWindows];
    qint64 lastWindow = 0;
    bool lastWindowKnown = false;
    qint64 missedWindow = 0;
    bool missedWindowKnown = false;
    int guessOffsetSecs = 0;
    qint64 epochMs = 0;
    bool epochKnown = false;

    void clear()
    {
        for (Sample& s : samples)
            s.valid = false;
        for (Window& w : windows)
            w.valid = false;
        lastWindowKnown = missedWindowKnown = epochKnown = false;
        guessOffsetSecs = 0;
    }

    // Takes up the zone at the first use and after each announced change:
    // empties the caches computed for the zone before.
    void checkZone()
    {
        if (zoneHolds > 0)
            return;
        const quint64 changes = g_zoneChanges.load(std::memory_order_acquire);
        if (zoneKnown && changes == zoneChangesSeen)
            return;
        zoneKnown = true;
        zoneChangesSeen = changes;
        ::tzset();  // localtime_r reads the zone only when told to
        ++serial;
        clear();
    }

    const Sample& sample(qint64 boundary)
    {
        Sample& s = samples[quint64(boundary) % kSamples];
        if (!s.valid || s.boundary != boundary) {
            s.boundary = boundary;
            s.valid = qtOffset(boundary * kWindowMs, s.offsetSecs, s.dst);
        }
        return s;
    }

    static bool same(const Sample& a, const Sample& b)
    {
        return a.offsetSecs == b.offsetSecs && a.dst == b.dst;
    }

    // The window, computed when it is looked at a second time or right after
    // its neighbour, so scattered instants cost no more than a direct call.
    const Window* window(qint64 number)
    {
        Window& w = windows[quint64(number) % kWindows];
        if (w.valid && w.number == number) {
            lastWindow = number;
            lastWindowKnown = true;
            return &w;
        }
        const bool near = lastWindowKnown && qAbs(number - lastWindow) <= 1;
        const bool again = missedWindowKnown && missedWindow == number;
        lastWindow = number;
        lastWindowKnown = true;
        if (!near && !again) {
            missedWindow = number;
            missedWindowKnown = true;
            return nullptr;
        }
        const Sample start = sample(number);
        const Sample end = sample(number + 1);
        if (!start.valid || !end.valid)
            return nullptr;
        w.number = number;
        w.offsetSecs = start.offsetSecs;
        w.dst = start.dst;
        w.uniform = same(start, end);
        w.steady = false;
        if (w.uniform) {
            // Guard samples on a 4-hour grid, shared by the windows near them.
            const qint64 cell = floorDiv(number, kGuardWindows) * kGuardWindows;
            w.steady = true;
            for (qint64 b = cell - kGuardWindows; b <= cell + 2 * kGuardWindows && w.steady;
                 b += kGuardWindows)
                w.steady = same(sample(b), start);
        }
        w.valid = true;
        return &w;
    }
};

Cache& cache()
{
    thread_local Cache instance;
    return instance;
}

Cache* activeCache()
{
    Cache& c = cache();
    if (!c.enabled)
        return nullptr;
    c.checkZone();
    return &c;
}

QDateTime fromFields(qint64 localMs)
{
    const qint64 day = floorDiv(localMs, kMsPerDay);
    const QDate date = QDate::fromJulianDay(kJulianDayOf1970 + day);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(localMs - day * kMsPerDay));
    return QDateTime(date, time, Qt::LocalTime);
}

}

QDateTime fromMSecs(qint64 msecs)
{
    if (Cache* c = activeCache()) {
        const Window* w = c->window(floorDiv(msecs, kWindowMs));
        if (w && w->steady) {
            c->guessOffsetSecs = w->offsetSecs;
            return fromFields(msecs + qint64(w->offsetSecs) * 1000);
        }
    }
    return QDateTime::fromMSecsSinceEpoch(msecs);
}

QDate localDate(qint64 msecs)
{
    if (Cache* c = activeCache()) {
        const Window* w = c->window(floorDiv(msecs, kWindowMs));
        if (w && w->uniform) {
            const qint64 localMs = msecs + qint64(w->offsetSecs) * 1000;
            return QDate::fromJulianDay(kJulianDayOf1970 + floorDiv(localMs, kMsPerDay));
        }
    }
    return QDateTime::fromMSecsSinceEpoch(msecs).date();
}

qint64 toMSecs(const QDateTime& local)
{
    Cache* c = activeCache();
    if (!c || local.timeSpec() != Qt::LocalTime || !local.isValid())
        return local.toMSecsSinceEpoch();
    const qint64 localMs = fieldsMs(local.date(), local.time());
    // Try the offset last seen: in a steady window the local time names one
    // instant, which Qt finds too, provided the date-time's summer-time mark
    // agrees with the window's (Qt lets the mark move the result).
    const qint64 guess = localMs - qint64(c->guessOffsetSecs) * 1000;
    const Window* w = c->window(floorDiv(guess, kWindowMs));
    if (w && w->steady && w->offsetSecs == c->guessOffsetSecs && local.isDaylightTime() == w->dst)
        return guess;
    const qint64 msecs = local.toMSecsSinceEpoch();
    c->guessOffsetSecs = int((localMs - msecs) / 1000);
    return msecs;
}

const QDateTime& localEpoch()
{
    static const QDateTime value =
        QDateTime::fromString(QStringLiteral("1970-01-01"), QStringLiteral("yyyy-MM-dd"));
    return value;
}

qint64 localEpochMSecs()
{
    Cache* c = activeCache();
    if (!c)
        return localEpoch().toMSecsSinceEpoch();
    if (!c->epochKnown) {
        c->epochMs = localEpoch().toMSecsSinceEpoch();
        c->epochKnown = true;
    }
    return c->epochMs;
}

OffsetSpan offsetSpan(qint64 secs)
{
    OffsetSpan span;
    const qint64 windowSecs = kWindowMs / 1000;
    if (Cache* c = activeCache()) {
        // Every window is computed here (two cheap samples), not only the
        // ones looked at twice.
        const qint64 number = floorDiv(secs, windowSecs);
        c->missedWindow = number;
        c->missedWindowKnown = true;
        const Window* w = c->window(number);
        if (w && w->uniform) {
            span.fromSecs = number * windowSecs;
            span.toSecs = span.fromSecs + windowSecs;
            span.offsetSecs = w->offsetSecs;
            return span;
        }
    }
    bool dst = false;
    qtOffset(secs * 1000, span.offsetSecs, dst);
    span.fromSecs = secs;
    span.toSecs = secs + 1;
    return span;
}

int utcOffsetSecs(qint64 secs)
{
    return offsetSpan(secs).offsetSecs;
}

quint64 zoneSerial()
{
    Cache& c = cache();
    c.checkZone();
    return c.serial;
}

void zoneChanged()
{
    g_zoneChanges.fetch_add(1, std::memory_order_acq_rel);
}

ZoneHold::ZoneHold()
{
    Cache& c = cache();
    c.checkZone();
    ++c.zoneHolds;
}

ZoneHold::~ZoneHold()
{
    --cache().zoneHolds;
}

void setCacheEnabled(bool on)
{
    Cache& c = cache();
    c.enabled = on;
    c.clear();
}

bool cacheEnabled()
{
    return cache().enabled;
}

}
