/*
 * Converts between UTC seconds, Qt date-times and local dates and times, with one reserved value
 * of the seconds standing for no time. An instant carries its zone offset, so the local date and
 * time come from plain arithmetic. Null instants give null Qt values.
 */
#include "LocalInstant.h"

#include "LocalClock.h"

#include <QDebug>

namespace {
const qint64 kSecsPerDay = 86400;
const qint64 kJulianDayOf1970 = 2440588;

// Rounds down where C++ rounds toward zero: -1 / 86400 gives 0, but the day wanted is -1, 31
// December 1969.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}
}

LocalInstant LocalInstant::fromUtcSecs(qint64 utcSecs)
{
    if (utcSecs == kNullSecs)
        return LocalInstant();
    return LocalInstant(utcSecs, LocalClock::utcOffsetSecs(utcSecs));
}

LocalInstant LocalInstant::fromDateTime(const QDateTime& time)
{
    if (!time.isValid())
        return LocalInstant();
    return fromUtcSecs(floorDiv(LocalClock::toMSecs(time), 1000));
}

LocalInstant LocalInstant::currentTime()
{
    return fromUtcSecs(QDateTime::currentSecsSinceEpoch());
}

QDate LocalInstant::localDate() const
{
    if (isNull())
        return QDate();
    return QDate::fromJulianDay(kJulianDayOf1970 + floorDiv(localSecs(), kSecsPerDay));
}

QTime LocalInstant::localTime() const
{
    if (isNull())
        return QTime();
    const qint64 local = localSecs();
    // The floored day start keeps the seconds in 0..86399, also before 1970.
    return QTime(0, 0).addSecs(int(local - floorDiv(local, kSecsPerDay) * kSecsPerDay));
}

QDateTime LocalInstant::toDateTime() const
{
    if (isNull())
        return QDateTime();
    return LocalClock::fromMSecs(m_secs * 1000);
}

QString LocalInstant::toString() const
{
    return isNull() ? QStringLiteral("(null)") : toDateTime().toString(Qt::ISODate);
}

QDebug operator<<(QDebug debug, const LocalInstant& time)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "LocalInstant(" << time.toString() << ")";
    return debug;
}

// Looks up the span around the instant and keeps its bounds and offset in the maker, replacing the
// span held before.
LocalInstant LocalInstantMaker::refill(qint64 utcSecs)
{
    const LocalClock::OffsetSpan span = LocalClock::offsetSpan(utcSecs);
    m_from = span.fromSecs;
    m_to = span.toSecs;
    m_offset = span.offsetSecs;
    return LocalInstant(utcSecs, m_offset);
}
