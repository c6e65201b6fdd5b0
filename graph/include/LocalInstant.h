#pragma once

#include "TevClientGraph_global.h"

#include <QDate>
#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QTime>
#include <QtGlobal>
#include <limits>

class QDebug;

// A time as the charts keep it: the instant in UTC seconds since the epoch
// and the local zone's UTC offset at that instant, looked up once when the
// value is made. Ordering and equality are those of the instants. A
// QDateTime is built only on request (toDateTime), for what is shown.
class TEVCLIENT_EXPORT LocalInstant
{
public:
    // The null instant: not valid, ordered before every valid one.
    constexpr LocalInstant() = default;
    // An instant whose local offset is already known.
    constexpr LocalInstant(qint64 utcSecs, int offsetSecs) : m_secs(utcSecs), m_offset(offsetSecs) {}

    // The instant utcSecs, with the local offset Qt gives it.
    static LocalInstant fromUtcSecs(qint64 utcSecs);
    // The instant of a date-time (whole seconds, rounded down); null when invalid.
    static LocalInstant fromDateTime(const QDateTime& time);
    // Now, in whole seconds.
    static LocalInstant currentTime();

    bool isNull() const { return m_secs == kNullSecs; }
    bool isValid() const { return m_secs != kNullSecs; }

    qint64 utcSecs() const { return m_secs; }
    qint64 toMSecsSinceEpoch() const { return m_secs * 1000; }
    int offsetSecs() const { return m_offset; }
    // The local wall-clock time counted as seconds since 1970-01-01 00:00.
    qint64 localSecs() const { return m_secs + m_offset; }
    QDate localDate() const;
    QTime localTime() const;
    // The local date-time, as QDateTime::fromSecsSinceEpoch gives it; null
    // for the null instant.
    QDateTime toDateTime() const;
    // toDateTime() in ISO form, for messages.
    QString toString() const;

    // The instant secs later (the offset is looked up again).
    LocalInstant addSecs(qint64 secs) const { return isNull() ? *this : fromUtcSecs(m_secs + secs); }
    qint64 secsTo(const LocalInstant& other) const { return other.m_secs - m_secs; }

    friend bool operator==(const LocalInstant& a, const LocalInstant& b) { return a.m_secs == b.m_secs; }
    friend bool operator!=(const LocalInstant& a, const LocalInstant& b) { return a.m_secs != b.m_secs; }
    friend bool operator<(const LocalInstant& a, const LocalInstant& b) { return a.m_secs < b.m_secs; }
    friend bool operator<=(const LocalInstant& a, const LocalInstant& b) { return a.m_secs <= b.m_secs; }
    friend bool operator>(const LocalInstant& a, const LocalInstant& b) { return a.m_secs > b.m_secs; }
    friend bool operator>=(const LocalInstant& a, const LocalInstant& b) { return a.m_secs >= b.m_secs; }
    // Readable QCOMPARE failures (found by argument-dependent lookup).
    friend char* toString(const LocalInstant& time) { return qstrdup(time.toString().toUtf8().constData()); }

private:
    static constexpr qint64 kNullSecs = std::numeric_limits<qint64>::min();
    qint64 m_secs = kNullSecs;
    qint32 m_offset = 0;
};
Q_DECLARE_TYPEINFO(LocalInstant, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(LocalInstant)

TEVCLIENT_EXPORT QDebug operator<<(QDebug debug, const LocalInstant& time);

// Makes instants of a run of nearby times cheaply: the local offset is looked
// up once per span in which it holds (up to 15 minutes). It does not notice a
// change of the zone, so keep one per batch of work, not for the whole run.
class TEVCLIENT_EXPORT LocalInstantMaker
{
public:
    LocalInstant at(qint64 utcSecs)
    {
        if (utcSecs >= m_from && utcSecs < m_to)
            return LocalInstant(utcSecs, m_offset);
        return refill(utcSecs);
    }

private:
    LocalInstant refill(qint64 utcSecs);
    qint64 m_from = 1;
    qint64 m_to = 0;
    int m_offset = 0;
};
