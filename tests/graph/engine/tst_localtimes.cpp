// Candle times and period starts are the ones plain Qt conversions give, in
// a zone without daylight saving and in two with it, across their clock
// changes (the library keeps UTC offsets per window; these must never show).
#include "GraphRecordWriter.h"
#include "GraphReplyParser.h"
#include "LocalClock.h"
#include "TEVCLIENT_DataAtom.h"
#include "TEVCLIENT_DataManager.h"

#include <QTemporaryDir>
#include <QtTest>
#include <ctime>

namespace {

// Computes candle starts and candle times around clock changes, through the library and through a
// reference rule built on QDateTime, and requires both to agree. useZone switches the process's
// time zone first, and instantsAround then supplies the moments to try. The shared table in
// zones_data feeds three tests, which take periodStartOf, a live cache and the reply parser in
// turn, and sameLocal judges their results. The week test has its own table with the expected
// Sundays written out. The zone and the reference epoch are state shared by the whole run, so
// initTestCase must fix the epoch before the other tests. kOpen counts half hours: 18 * 30 = 540
// minutes.
const int kOpen = 18;  // trading day opens 09:00

// The order matters: tzset reads the TZ just written, and LocalClock hears of the change once the
// C library already uses the new zone.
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

// Division in C++ rounds towards zero, which would put moments before the origin in the wrong
// period. For -540 / 1440 the quotient is 0 with a remainder, the signs differ, and the result
// becomes -1.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// The period rule spelled out with Qt's own conversions only.
QDateTime referenceStart(const QDateTime& t, int type, bool shifted)
{
    // Being static, this is made on the first call only and then serves every zone.
    static const QDateTime epoch = QDateTime::fromString(QStringLiteral("1970-01-01"), QStringLiteral("yyyy-MM-dd"));
    const qint64 eMs = epoch.toMSecsSinceEpoch();
    const qint64 tMs = t.toMSecsSinceEpoch();
    const qint64 minutes = (tMs - eMs) / 60000;
    const qint64 shift = shifted ? 30 * kOpen : 0;
    switch (type) {
    case ChartPeriod::D1:
        // In Shanghai, 2 January 1970 08:59 is minute 1979; less 540 that is 1439, so day 0, 1
        // January. At 09:00 it is 1440, so day 1. addDays steps the local calendar, which keeps
        // the result at midnight across a clock change.
        return epoch.addDays(floorDiv(minutes - shift, 1440));
    case ChartPeriod::W1: {
        // Sunday 1970-01-04: the epoch plus three whole days.
        const qint64 baseMs = eMs + 3 * 86400000LL;
        // Wednesday 2024-03-06 is 19785 days after the base Sunday, so 2826 whole weeks; 3 + 2826
        // * 7 = 19785 days from the epoch is Sunday 2024-03-03.
        return epoch.addDays(3 + floorDiv((tMs - baseMs) / 60000 - shift, 10080) * 7);
    }
    case ChartPeriod::MN: {
        // The opening is taken off before the date is read, so 1 March 08:59 counts as 29 February
        // 23:59 in a leap year and belongs to February.
        const QDate day = QDateTime::fromMSecsSinceEpoch(tMs - shift * 60000).date();
        return QDateTime(QDate(day.year(), day.month(), 1), QTime(0, 0));
    }
    default: {
        // Indexed by type. The zero slots must belong to the types handled above, since a zero
        // span would divide by zero. The shift plays no part here: minute 500 with a span of 240
        // starts at 480.
        const qint64 spans[] = {1, 5, 15, 30, 60, 240, 0, 0, 0, 1};
        const qint64 k = spans[type];
        return QDateTime::fromMSecsSinceEpoch(eMs + floorDiv(minutes, k) * k * 60000);
    }
    }
}

// In autumn one wall time occurs twice, so equal text is not enough: the instant and the daylight
// flag are compared too. A failed check leaves only this helper, and the caller's loop goes on.
void sameLocal(const QDateTime& mine, const QDateTime& qt, const QString& what)
{
    QVERIFY2(mine == qt, qPrintable(QStringLiteral("%1: %2 vs %3").arg(what, mine.toString(Qt::ISODate),
                                                                       qt.toString(Qt::ISODate))));
    QCOMPARE(mine.toString(Qt::ISODate), qt.toString(Qt::ISODate));
    QCOMPARE(mine.isDaylightTime(), qt.isDaylightTime());
}

// Instants from 30 hours before to 30 hours after a clock change, every 7 minutes 13 seconds.
QVector<qint64> instantsAround(qint64 change)
{
    QVector<qint64> out;
    // Gives 499 rising instants. The step does not divide the 30 hours, so the nearest ones lie
    // 183 s before the change and 250 s after it.
    for (qint64 d = -30LL * 3600 * 1000; d <= 30LL * 3600 * 1000; d += 433 * 1000)
        out << change + d;
    return out;
}

}

class TestLocalTimes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { useZone("Asia/Shanghai"); }
    // Qt Test does not run slots ending in _data as tests, so this can be a plain helper for the
    // three tables below.
    void zones_data();
    void periodStarts();
    void periodStarts_data() { zones_data(); }
    void livePricesBucket();
    void livePricesBucket_data() { zones_data(); }
    void parsedCandleTimes();
    void parsedCandleTimes_data() { zones_data(); }
    void weeksStartOnLocalSunday_data();
    void weeksStartOnLocalSunday();

private:
    QTemporaryDir m_home;
};

void TestLocalTimes::initTestCase()
{
    // Both epochs are taken in the same zone, as they are kept for the run.
    useZone("Asia/Shanghai");
    qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
    TEVCLIENT_DataAtom::init();
    // Called only to create the static epoch; without it, running a single New York row would
    // create it in that zone.
    referenceStart(QDateTime::currentDateTime(), ChartPeriod::M1, false);
}

void TestLocalTimes::zones_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<qint64>("change");
    // The control: New York's change instant in a zone whose clock does not move then.
    QTest::newRow("Shanghai") << QByteArray("Asia/Shanghai") << utc(2024, 3, 10, 7, 0);
    QTest::newRow("New York spring") << QByteArray("America/New_York") << utc(2024, 3, 10, 7, 0);
    QTest::newRow("New York autumn") << QByteArray("America/New_York") << utc(2024, 11, 3, 6, 0);
    QTest::newRow("London spring") << QByteArray("Europe/London") << utc(2024, 3, 31, 1, 0);
    QTest::newRow("London autumn") << QByteArray("Europe/London") << utc(2024, 10, 27, 1, 0);
    // Back to the first zone after the others, so offsets left over from London would show up
    // here.
    QTest::newRow("Shanghai again") << QByteArray("Asia/Shanghai") << utc(2024, 3, 31, 1, 0);
}

void TestLocalTimes::periodStarts()
{
    QFETCH(QByteArray, zone);
    QFETCH(qint64, change);
    useZone(zone);
    for (qint64 at : instantsAround(change)) {
        const QDateTime t = QDateTime::fromMSecsSinceEpoch(at);
        for (int type = 0; type < ChartPeriod::Count; ++type) {
            for (bool shifted : {false, true})
                sameLocal(TEVCLIENT_DataAtom::periodStartOf(t, type, shifted, kOpen), referenceStart(t, type, shifted),
                          ChartPeriod::name(type));
        }
    }
}

void TestLocalTimes::livePricesBucket()
{
    // Prices every 7 minutes 13 seconds through the change open the candles
    // the rule names, and only those.
    QFETCH(QByteArray, zone);
    QFETCH(qint64, change);
    useZone(zone);
    for (int type = 0; type < ChartPeriod::MN + 1; ++type) {
        TEVCLIENT_DataAtom cache(type);
        cache.createCache();  // open: nothing is swapped out
        QList<QDateTime> expected;
        double price = 100;
        for (qint64 at : instantsAround(change)) {
            auto data = QSharedPointer<tNewData>::create();
            data->time = LocalInstant::fromUtcSecs(at / 1000);
            for (int i = 0; i < 2; ++i) {  // two prices, so no candle stays flat
                data->price = (price += 1);
                cache.updateData(data);
            }
            // The reference shifts by kOpen, so the cache's own trading day has to open at 09:00
            // as well.
            const QDateTime start = referenceStart(data->time.toDateTime(), type, true);
            // The instants rise, so a start never goes back and comparing with the last one is
            // enough to avoid duplicates.
            if (expected.isEmpty() || expected.last() != start)
                expected << start;
        }
        const QList<LocalInstant> keys = cache.atoms().keys();
        // Stops the test on a mismatch, which keeps the index into expected in range below.
        QCOMPARE(keys.size(), expected.size());
        for (int i = 0; i < keys.size(); ++i)
            sameLocal(keys[i].toDateTime(), expected[i], ChartPeriod::name(type));
    }
}

void TestLocalTimes::parsedCandleTimes()
{
    QFETCH(QByteArray, zone);
    QFETCH(qint64, change);
    useZone(zone);
    const QVector<qint64> instants = instantsAround(change);
    QByteArray bytes = GraphRecordWriter::header("AG", quint16(instants.size()), ChartPeriod::M1);
    // Record times run 28800 s, eight hours, ahead of UTC whatever the local zone is, and the
    // parser has to take that off again.
    for (qint64 at : instants)
        bytes += GraphRecordWriter::candle(1, 2, 3, 0.5f, 1, quint64(at / 1000 + 28800));
    GraphReplyParser parser;
    QList<QSharedPointer<tResponseData>> replies;
    QVERIFY(parser.parse(bytes, replies));
    QCOMPARE(replies.size(), 1);
    QCOMPARE(replies[0]->atoms.size(), instants.size());
    for (int i = 0; i < instants.size(); ++i)
        sameLocal(replies[0]->atoms[i]->time.toDateTime(), QDateTime::fromMSecsSinceEpoch(instants[i] / 1000 * 1000), QStringLiteral("parsed"));
}

void TestLocalTimes::weeksStartOnLocalSunday_data()
{
    // Zones whose UTC offset in 1970 differs from today's (Singapore and
    // Kuala Lumpur +07:30 then, Kathmandu +05:30), and two that kept theirs.
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("sunday");
    for (const char* zone : {"Asia/Singapore", "Asia/Kuala_Lumpur", "Asia/Kathmandu", "Asia/Shanghai", "UTC"}) {
        auto row = [zone](const char* what, const char* local, const char* sunday) {
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(zone), QLatin1String(what))))
                << QByteArray(zone) << QString::fromLatin1(local) << QString::fromLatin1(sunday);
        };
        row("Sunday midnight", "2024-03-03 00:00:00", "2024-03-03");
        // Ten minutes is less than the offset changes since 1970. Counting from Singapore's 1970
        // midnight at +07:30, this moment falls 20 minutes short of the full week and would land
        // on 2024-02-25.
        row("Sunday 00:10", "2024-03-03 00:10:00", "2024-03-03");
        row("Wednesday", "2024-03-06 12:00:00", "2024-03-03");
        row("Saturday night", "2024-03-09 23:59:00", "2024-03-03");
        row("next Sunday", "2024-03-10 00:00:00", "2024-03-10");
    }
}

void TestLocalTimes::weeksStartOnLocalSunday()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, local);
    QFETCH(QString, sunday);
    // Must come before the texts are parsed, as they are read as local times of this zone.
    useZone(zone);
    const QDateTime t = QDateTime::fromString(local, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QDateTime expected(QDate::fromString(sunday, Qt::ISODate), QTime(0, 0));
    // A live price (shifted by an opening at 00:00) and a history candle.
    QCOMPARE(TEVCLIENT_DataAtom::periodStartOf(LocalInstant::fromDateTime(t), ChartPeriod::W1, true, 0).toDateTime(),
             expected);
    // Unshifted, so kOpen must have no effect: applied, it would move Sunday midnight into the
    // week before.
    QCOMPARE(TEVCLIENT_DataAtom::periodStartOf(t, ChartPeriod::W1, false, kOpen), expected);
}

QTEST_MAIN(TestLocalTimes)
#include "tst_localtimes.moc"
