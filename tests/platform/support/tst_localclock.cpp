// The cached local-time conversions give exactly what Qt gives, in a zone
// without daylight saving and in two with it, around their clock changes.
#include "LocalClock.h"

#include <QtTest>
#include <ctime>
#include <optional>

namespace {

void useZone(const QByteArray& zone)
{
    qputenv("TZ", zone);
    tzset();
    LocalClock::zoneChanged();
}

qint64 utc(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toMSecsSinceEpoch();
}

// Everything a caller could tell apart of two local date-times.
void compareLocal(const QDateTime& mine, const QDateTime& qt, qint64 at)
{
    const QByteArray where = QByteArray::number(at);
    QVERIFY2(mine == qt, where);
    QCOMPARE(mine.timeSpec(), qt.timeSpec());
    QCOMPARE(mine.isValid(), qt.isValid());
    QCOMPARE(mine.toString(Qt::ISODateWithMs), qt.toString(Qt::ISODateWithMs));
    QCOMPARE(mine.isDaylightTime(), qt.isDaylightTime());
    QCOMPARE(mine.toMSecsSinceEpoch(), qt.toMSecsSinceEpoch());
    QCOMPARE(mine.offsetFromUtc(), qt.offsetFromUtc());
}

}

class TestLocalClock : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase() { useZone("Asia/Shanghai"); }
    void sameAsQt_data();
    void sameAsQt();
    void foldedTimesGoToQt();
    void zoneChangeEmptiesCache();
    void zoneTakenUpWhenAnnounced_data();
    void zoneTakenUpWhenAnnounced();
};

void TestLocalClock::sameAsQt_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<qint64>("change");  // an instant near which the clocks change (UTC)
    QTest::newRow("Shanghai") << QByteArray("Asia/Shanghai") << utc(2024, 3, 10, 7, 0);
    QTest::newRow("Shanghai 1991 summer time ends") << QByteArray("Asia/Shanghai") << utc(1991, 9, 14, 17, 0);
    QTest::newRow("New York spring") << QByteArray("America/New_York") << utc(2024, 3, 10, 7, 0);
    QTest::newRow("New York autumn") << QByteArray("America/New_York") << utc(2024, 11, 3, 6, 0);
    QTest::newRow("London spring") << QByteArray("Europe/London") << utc(2024, 3, 31, 1, 0);
    QTest::newRow("London autumn") << QByteArray("Europe/London") << utc(2024, 10, 27, 1, 0);
    QTest::newRow("London 1970 epoch") << QByteArray("Europe/London") << utc(1970, 1, 1, 0, 0);
    // After 2037 Qt applies the clock changes of 2037 to every year, while
    // the zone rules change the clocks on other days (last Sunday of March
    // 2040 is the 25th, of 2037 the 29th): the cache follows Qt on both days.
    QTest::newRow("Berlin 2040 spring, zone rule") << QByteArray("Europe/Berlin") << utc(2040, 3, 25, 1, 0);
    QTest::newRow("Berlin 2040 spring, as Qt") << QByteArray("Europe/Berlin") << utc(2040, 3, 29, 1, 0);
    QTest::newRow("Berlin 2051 autumn, zone rule") << QByteArray("Europe/Berlin") << utc(2051, 10, 29, 1, 0);
    QTest::newRow("New York 2045 spring, zone rule") << QByteArray("America/New_York") << utc(2045, 3, 12, 7, 0);
    QTest::newRow("New York 2045 autumn, as Qt") << QByteArray("America/New_York") << utc(2045, 11, 1, 6, 0);
    QTest::newRow("New York end of 2037") << QByteArray("America/New_York") << utc(2038, 1, 1, 0, 0);
}

void TestLocalClock::sameAsQt()
{
    QFETCH(QByteArray, zone);
    QFETCH(qint64, change);
    useZone(zone);
    QVERIFY(LocalClock::cacheEnabled());
    // Forwards and back through the change, at odd steps and at whole
    // minutes, so that windows are built, reused and crossed.
    const qint64 span = 30LL * 3600 * 1000;
    const qint64 steps[] = {60 * 1000, 7 * 60 * 1000 + 13 * 1000 + 7};
    for (qint64 step : steps) {
        for (int direction : {1, -1}) {
            for (qint64 d = -span; d <= span; d += step) {
                const qint64 at = change + direction * d;
                const QDateTime qt = QDateTime::fromMSecsSinceEpoch(at);
                compareLocal(LocalClock::fromMSecs(at), qt, at);
                QCOMPARE(LocalClock::localDate(at), qt.date());
                QCOMPARE(LocalClock::utcOffsetSecs(at / 1000), qt.offsetFromUtc());
                QCOMPARE(LocalClock::toMSecs(qt), at);
                // A date-time built from its fields, as a parsed time is.
                const QDateTime fields(qt.date(), qt.time());
                QCOMPARE(LocalClock::toMSecs(fields), fields.toMSecsSinceEpoch());
            }
        }
    }
    QCOMPARE(LocalClock::localEpochMSecs(), LocalClock::localEpoch().toMSecsSinceEpoch());
}

void TestLocalClock::foldedTimesGoToQt()
{
    // 01:30 on 2024-11-03 happens twice in New York; each instant keeps its own.
    useZone("America/New_York");
    const qint64 first = utc(2024, 11, 3, 5, 30);
    const qint64 second = utc(2024, 11, 3, 6, 30);
    for (int round = 0; round < 3; ++round) {
        for (qint64 at : {first, second}) {
            const QDateTime mine = LocalClock::fromMSecs(at);
            QCOMPARE(mine.time(), QTime(1, 30));
            QCOMPARE(mine.toMSecsSinceEpoch(), at);
            QCOMPARE(LocalClock::toMSecs(mine), at);
        }
    }
    // A time in the spring gap is no valid local time; Qt's answer stands.
    const QDateTime gap(QDate(2024, 3, 10), QTime(2, 30));
    QCOMPARE(LocalClock::toMSecs(gap), gap.toMSecsSinceEpoch());
}

void TestLocalClock::zoneChangeEmptiesCache()
{
    const qint64 at = utc(2024, 7, 1, 12, 0);
    useZone("Asia/Shanghai");
    for (int i = 0; i < 3; ++i)
        QCOMPARE(LocalClock::fromMSecs(at + i * 60000).time(), QTime(20, i));
    const quint64 serial = LocalClock::zoneSerial();
    const qint64 epochShanghai = LocalClock::localEpochMSecs();
    useZone("Europe/London");
    QVERIFY(LocalClock::zoneSerial() != serial);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(LocalClock::fromMSecs(at + i * 60000).time(), QTime(13, i));
    QVERIFY(LocalClock::localEpochMSecs() != epochShanghai);
    QCOMPARE(LocalClock::localEpochMSecs(), LocalClock::localEpoch().toMSecsSinceEpoch());

    LocalClock::setCacheEnabled(false);
    QCOMPARE(LocalClock::fromMSecs(at).time(), QTime(13, 0));
    LocalClock::setCacheEnabled(true);
}

// TZ is not looked up at every conversion: a new zone is taken up when it is
// announced, and while a hold lives not even then, only after the hold ends.
void TestLocalClock::zoneTakenUpWhenAnnounced_data()
{
    QTest::addColumn<bool>("held");
    QTest::newRow("announced") << false;
    QTest::newRow("announced during a hold") << true;
}

void TestLocalClock::zoneTakenUpWhenAnnounced()
{
    QFETCH(bool, held);
    useZone("Asia/Shanghai");
    const qint64 epochShanghai = LocalClock::localEpochMSecs();
    const quint64 serial = LocalClock::zoneSerial();
    {
        std::optional<LocalClock::ZoneHold> hold;
        if (held)
            hold.emplace();
        qputenv("TZ", "Europe/London");
        tzset();
        QCOMPARE(LocalClock::zoneSerial(), serial);
        QCOMPARE(LocalClock::localEpochMSecs(), epochShanghai);
        LocalClock::zoneChanged();
        QCOMPARE(LocalClock::zoneSerial() == serial, held);
        QCOMPARE(LocalClock::localEpochMSecs() == epochShanghai, held);
    }
    QVERIFY(LocalClock::zoneSerial() != serial);
    QVERIFY(LocalClock::localEpochMSecs() != epochShanghai);
    QCOMPARE(LocalClock::localEpochMSecs(), LocalClock::localEpoch().toMSecsSinceEpoch());
}

QTEST_APPLESS_MAIN(TestLocalClock)
#include "tst_localclock.moc"
