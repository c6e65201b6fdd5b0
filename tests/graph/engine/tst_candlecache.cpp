// Period bucketing, live updates, history merges and the chart window of one
// candle cache. Runs with TZ=Asia/Shanghai (set by ctest).
#include "TEVCLIENT_DataAtom.h"
#include "TEVCLIENT_DataManager.h"

#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtTest>
#include <climits>

namespace {
// Parses in the process's local zone. Text that doesn't fit the pattern gives an invalid QDateTime
// and no error, so bucketing() checks its parsed time before using it.
LocalInstant at(const char* text)
{
    return LocalInstant::fromDateTime(
        QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

// Builds one live price. The volume is a running total, not an increment: after prices with
// volumes 5 and 7 in one period, liveUpdates() expects the candle to hold 7, not 12.
QSharedPointer<tNewData> price(const char* time, double last, int volume = 0, double average = 0.0)
{
    auto data = QSharedPointer<tNewData>::create();
    data->code = QStringLiteral("AG");
    data->time = at(time);
    data->price = last;
    data->volume = volume;
    data->average = average;
    return data;
}

// The debug lines written while a test step runs.
QStringList g_debugLines;
// A Qt message handler is a plain function, so the lines go to a global list. While it is
// installed, messages of other types are dropped, not passed on.
void keepDebugLine(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtDebugMsg)
        g_debugLines << text;
}

// The prices come in the order open, close, low, high. All four are doubles, so a swapped pair
// would compile without a warning.
QSharedPointer<tAtom> candle(const char* time, double open, double close, double low, double high, int volume = 0)
{
    auto atom = QSharedPointer<tAtom>::create();
    atom->time = at(time);
    atom->firstPrice = open;
    atom->lastPrice = close;
    atom->minPrice = low;
    atom->maxPrice = high;
    atom->volume = volume;
    return atom;
}
}

// The slots run in the order of declaration, and each one builds its own cache, so no candle
// passes from one test to the next. Only the data folder and the application property are shared.
class TestCandleCache : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Without a usable temporary folder the swap files would land elsewhere, so the run stops
        // here.
        QVERIFY(m_dataHome.isValid());
        qputenv("XDG_DATA_HOME", m_dataHome.path().toUtf8());
        // The same name is a folder in the path that CandleSwapFileProbe() builds, so the two must
        // change together.
        qApp->setProperty("CONF_STR", QStringLiteral("kelmar"));
        TEVCLIENT_DataAtom::init();
    }

    // An empty start means that a null result is expected. The shifted flag is true for live
    // prices, whose trading day opens at 09:00, and false for history times, which keep their
    // calendar day.
    void bucketing_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("shifted");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("start");
        auto row = [](const char* name, int type, bool shifted, const char* time, const char* start) {
            QTest::newRow(name) << type << shifted << QString::fromLatin1(time) << QString::fromLatin1(start);
        };
        row("M1", ChartPeriod::M1, true, "2024-03-05 10:00:30", "2024-03-05 10:00:00");
        row("M5 start", ChartPeriod::M5, true, "2024-03-05 10:00:30", "2024-03-05 10:00:00");
        row("M5 end", ChartPeriod::M5, true, "2024-03-05 10:04:59", "2024-03-05 10:00:00");
        row("M5 next", ChartPeriod::M5, true, "2024-03-05 10:05:00", "2024-03-05 10:05:00");
        row("M15", ChartPeriod::M15, true, "2024-03-05 10:29:59", "2024-03-05 10:15:00");
        row("M30", ChartPeriod::M30, true, "2024-03-05 10:31:00", "2024-03-05 10:30:00");
        row("H1", ChartPeriod::H1, true, "2024-03-05 10:59:59", "2024-03-05 10:00:00");
        // Four-hour periods count from midnight even when shifted: 11:59 falls in 08:00-12:00, and
        // 03:00 stays in the 00:00 block of its own date.
        row("H4 morning", ChartPeriod::H4, true, "2024-03-05 11:59:00", "2024-03-05 08:00:00");
        row("H4 night", ChartPeriod::H4, true, "2024-03-05 03:00:00", "2024-03-05 00:00:00");
        row("H4 late", ChartPeriod::H4, true, "2024-03-05 23:00:00", "2024-03-05 20:00:00");
        // For live daily candles, 08:59:59 on 5 March still belongs to 4 March, and 09:00:00 is
        // the first second of the 5th. The unshifted row at 02:00 stays on the 5th.
        row("D1 live before opening", ChartPeriod::D1, true, "2024-03-05 02:00:00", "2024-03-04 00:00:00");
        row("D1 live at opening", ChartPeriod::D1, true, "2024-03-05 09:00:00", "2024-03-05 00:00:00");
        row("D1 live before 09:00", ChartPeriod::D1, true, "2024-03-05 08:59:59", "2024-03-04 00:00:00");
        row("D1 history at 02:00", ChartPeriod::D1, false, "2024-03-05 02:00:00", "2024-03-05 00:00:00");
        // Weeks start on Sunday: Wednesday 6 March and the night of Saturday 9 March both fall in
        // the week of Sunday 3 March.
        row("W1 Wednesday", ChartPeriod::W1, false, "2024-03-06 10:00:00", "2024-03-03 00:00:00");
        row("W1 Saturday night", ChartPeriod::W1, false, "2024-03-09 23:00:00", "2024-03-03 00:00:00");
        row("W1 Sunday", ChartPeriod::W1, false, "2024-03-03 00:00:00", "2024-03-03 00:00:00");
        // The shift to the trading day comes before the search for the week. Sunday 08:00 counts
        // as Saturday 2 March, whose week began on 25 February.
        row("W1 Sunday before opening", ChartPeriod::W1, true, "2024-03-03 08:00:00", "2024-02-25 00:00:00");
        row("MN", ChartPeriod::MN, false, "2024-03-15 10:00:00", "2024-03-01 00:00:00");
        // The same order holds for months: 08:00 on 1 March counts as 29 February when live, so it
        // goes to February, while the same time from history stays in March.
        row("MN live before opening", ChartPeriod::MN, true, "2024-03-01 08:00:00", "2024-02-01 00:00:00");
        row("MN history on the first", ChartPeriod::MN, false, "2024-03-01 08:00:00", "2024-03-01 00:00:00");
        // This type is bucketed by the minute, so 59 seconds past still gives 10:00:00.
        row("S1", ChartPeriod::S1, true, "2024-03-05 10:00:59", "2024-03-05 10:00:00");
        // The types either side of the valid range must give a null start, not the start of some
        // neighbouring period.
        row("type 10", 10, true, "2024-03-05 10:00:59", "");
        row("type -1", -1, false, "2024-03-05 10:00:59", "");
    }

    void bucketing()
    {
        QFETCH(int, type);
        QFETCH(bool, shifted);
        QFETCH(QString, time);
        QFETCH(QString, start);
        const LocalInstant t = at(time.toLatin1().constData());
        // Catches a mistyped row. Otherwise a time that failed to parse could satisfy the rows
        // that expect a null start.
        QVERIFY(t.isValid());
        const LocalInstant result = TEVCLIENT_DataAtom::periodStartOf(t, type, shifted, 18);
        // An empty start can't go through at(), so null is checked on its own.
        if (start.isEmpty())
            QVERIFY(result.isNull());
        else
            QCOMPARE(result, at(start.toLatin1().constData()));
    }

    void liveUpdates()
    {
        TEVCLIENT_DataAtom cache(ChartPeriod::M5);
        // Opens the cache, so its candles are held in atoms(). intradayNewDayDropsSwapFiles()
        // shows what an unopened cache does with its points.
        cache.createCache();
        QVERIFY(cache.updateData(price("2024-03-05 10:00:30", 100.0, 5)));
        QVERIFY(cache.updateData(price("2024-03-05 10:04:59", 102.0, 7)));
        QCOMPARE(cache.atoms().size(), 1);
        // A shared pointer to the stored candle, kept so that the check after the late price can
        // look at the same object again.
        const QSharedPointer<tAtom> first = cache.atoms().first();
        QCOMPARE(first->time, at("2024-03-05 10:00:00"));
        QCOMPARE(first->firstPrice, 100.0);
        QCOMPARE(first->lastPrice, 102.0);
        QCOMPARE(first->maxPrice, 102.0);
        QCOMPARE(first->minPrice, 100.0);
        QCOMPARE(first->volume, 7);

        // The same price, range and volume again is no change.
        QVERIFY(!cache.updateData(price("2024-03-05 10:04:59", 102.0, 7)));
        // A late price changes nothing.
        QVERIFY(!cache.updateData(price("2024-03-05 09:59:00", 90.0, 9)));
        QCOMPARE(first->minPrice, 100.0);

        // A period's end is exclusive: 10:05:00 opens the second candle and doesn't extend the
        // first.
        QVERIFY(cache.updateData(price("2024-03-05 10:05:00", 101.0, 8)));
        QCOMPARE(cache.atoms().size(), 2);
        QCOMPARE(cache.atoms().lastKey(), at("2024-03-05 10:05:00"));

        // The newest candle never moved: it goes when the next one opens.
        QVERIFY(cache.updateData(price("2024-03-05 10:10:00", 103.0, 9)));
        // The count stays at two because one candle came and one went: 10:00 ranged from 100 to
        // 102 and is kept, while 10:05 saw only the price 101 and is dropped.
        QCOMPARE(cache.atoms().size(), 2);
        QVERIFY(!cache.atoms().contains(at("2024-03-05 10:05:00")));
        QVERIFY(cache.atoms().contains(at("2024-03-05 10:10:00")));
    }

    // Points of this type carry a current and an average price. The average is taken from the
    // latest price message as it stands, while the minimum and maximum build up within the minute.
    void intradayPoints()
    {
        TEVCLIENT_DataAtom cache(ChartPeriod::S1);
        cache.createCache();
        QVERIFY(cache.updateData(price("2024-03-05 14:00:10", 100.0, 10, 99.5)));
        QVERIFY(cache.updateData(price("2024-03-05 14:00:40", 101.0, 12, 99.6)));
        QSharedPointer<tAtom> point = cache.atoms().last();
        QCOMPARE(point->curPrice, 101.0);
        QCOMPARE(point->avgPrice, 99.6);
        QCOMPARE(point->volume, 12);
        QCOMPARE(point->maxPrice, 101.0);
        QCOMPARE(point->minPrice, 100.0);
        // Ten seconds later but with the same price, volume and average: the time alone doesn't
        // count as a change.
        QVERIFY(!cache.updateData(price("2024-03-05 14:00:50", 101.0, 12, 99.6)));
        QVERIFY(cache.updateData(price("2024-03-05 14:01:00", 100.5, 13, 99.7)));
        QCOMPARE(cache.atoms().size(), 2);
        // A new trading day (after 09:00 the next day) starts afresh.
        QVERIFY(cache.updateData(price("2024-03-06 09:01:00", 105.0, 1, 105.0)));
        // Only the new day's point is left. Both points of 5 March go, although they were not
        // flat.
        QCOMPARE(cache.atoms().size(), 1);
        QCOMPARE(cache.atoms().first()->curPrice, 105.0);
    }

    void intradayNewDayDropsSwapFiles()
    {
        tProductEntry entry(QStringLiteral("AG"));
        // A reference into the entry, which must outlive it. createCache() is left until the end
        // on purpose, because swap files are written while the cache is closed.
        TEVCLIENT_DataAtom& cache = entry.caches[ChartPeriod::S1];
        // A closed cache: points of one day go to swap files beyond ten.
        // Two prices a minute, so that no point stays flat.
        for (int i = 0; i < 50; ++i) {
            // Odd and even steps alternate between 101 and 100, and steps 0 and 1 share the minute
            // 10:00. The last step, 49, falls at 10:24:30, so the loop covers 25 minutes.
            auto data = price("2024-03-05 10:00:00", 100.0 + (i % 2), 10 + i, 100.0);
            data->time = data->time.addSecs(30 * i);
            QVERIFY(cache.updateData(data));
        }
        QVERIFY(!cache.swapRecords().isEmpty());
        // The paths are collected now because the new day clears the records, and with them the
        // file names.
        QStringList files;
        for (const auto& record : cache.swapRecords()) {
            files << CandleSwapFileProbe(record->fileName);
            // The probe names the files the cache wrote, or it proves nothing below.
            QVERIFY2(QFile::exists(files.last()), qPrintable(files.last()));
        }
        // The first price of the next trading day must remove both the records and the files on
        // disk. Checking the records alone would miss files left behind.
        QVERIFY(cache.updateData(price("2024-03-06 09:30:00", 101.0, 1, 101.0)));
        QVERIFY(cache.swapRecords().isEmpty());
        for (const QString& path : files)
            QVERIFY2(!QFile::exists(path), qPrintable(path));
        // Opening the cache after the change of day shows that no swapped point of 5 March comes
        // back: only the 09:30 point is there.
        cache.createCache();
        QCOMPARE(cache.atoms().size(), 1);
        QCOMPARE(cache.atoms().firstKey(), at("2024-03-06 09:30:00"));
    }

    void historyMergeAndRequestStates()
    {
        TEVCLIENT_DataAtom cache(ChartPeriod::M5);
        cache.createCache();
        QVERIFY(cache.updateData(price("2024-03-05 10:01:00", 100.0, 5)));
        QVERIFY(cache.updateData(price("2024-03-05 10:02:00", 101.0, 6)));
        QCOMPARE(cache.requestState(), int(TEVCLIENT_DataAtom::RequestNone));

        // A reply moves the state only if a request is marked as sent, so the test sets each state
        // by hand before it hands in a reply.
        cache.setRequestState(TEVCLIENT_DataAtom::RequestFirstSent);
        QList<QSharedPointer<tAtom>> reply{candle("2024-03-05 09:55:00", 95, 96, 94, 97, 50),
                                           candle("2024-03-05 10:00:00", 98, 99, 97, 99.5, 60)};
        cache.dataResponse(reply);
        QCOMPARE(cache.requestState(), int(TEVCLIENT_DataAtom::RequestReceived));
        QCOMPARE(cache.atoms().size(), 2);
        // The server's candle replaced the live one of the same period.
        QCOMPARE(cache.atoms().last()->lastPrice, 99.0);
        // The live candle had reached volume 6. The reply's 60 replaces it and is not added to it.
        QCOMPARE(cache.atoms().last()->volume, 60);

        // History times are bucketed, unshifted.
        cache.setRequestState(TEVCLIENT_DataAtom::RequestPageSent);
        // 09:47:10 is not a period start. The merge files it under 09:45, as the check on the key
        // shows.
        QList<QSharedPointer<tAtom>> page{candle("2024-03-05 09:47:10", 90, 91, 89, 92)};
        cache.dataResponse(page);
        QCOMPARE(cache.requestState(), int(TEVCLIENT_DataAtom::RequestReceived));
        QVERIFY(cache.atoms().contains(at("2024-03-05 09:45:00")));

        // An empty reply to a page request means there is nothing older to fetch, so the state
        // becomes exhausted. A later reply with candles doesn't undo that.
        cache.setRequestState(TEVCLIENT_DataAtom::RequestPageSent);
        QList<QSharedPointer<tAtom>> empty;
        cache.dataResponse(empty);
        QCOMPARE(cache.requestState(), int(TEVCLIENT_DataAtom::RequestExhausted));
        cache.dataResponse(page);
        QCOMPARE(cache.requestState(), int(TEVCLIENT_DataAtom::RequestExhausted));

        // A reply without a request leaves the state alone; bad states are refused.
        cache.setRequestState(TEVCLIENT_DataAtom::RequestNone);
        cache.dataResponse(page);
        QCOMPARE(cache.requestState(), int(TEVCLIENT_DataAtom::RequestNone));
        // 9 is not a request state, so the call leaves the earlier state in place.
        cache.setRequestState(9);
        QCOMPARE(cache.requestState(), int(TEVCLIENT_DataAtom::RequestNone));
        QCOMPARE(cache.type(), int(ChartPeriod::M5));
        QVERIFY(cache.isOpen());
    }

    void screenWindow()
    {
        TEVCLIENT_DataAtom cache(ChartPeriod::M1);
        cache.createCache();
        QList<QSharedPointer<tAtom>> reply;
        for (int i = 0; i < 20; ++i) {
            // The volume doubles as the candle's number, 0 for 10:00 up to 19 for 10:19, so the
            // checks below can tell which candles were picked.
            auto atom = candle("2024-03-05 10:00:00", 1, 2, 0.5, 3, i);
            atom->time = atom->time.addSecs(60 * i);
            reply << atom;
        }
        cache.dataResponse(reply);
        QVector<QSharedPointer<tAtom>> visible, older;
        // With a null anchor the window follows the newest candle: 15-19 are visible, and the
        // three before them, 12-14, go to the older list. The screen index counts from the first
        // visible candle.
        cache.genScreenData(visible, older, 5, 3, QSharedPointer<tScrollAnchor>());
        QCOMPARE(visible.size(), 5);
        QCOMPARE(older.size(), 3);
        QCOMPARE(visible.first()->volume, 15);
        QCOMPARE(visible.last()->volume, 19);
        QCOMPARE(older.first()->volume, 12);
        QCOMPARE(int(visible[2]->screenIndex), 2);

        // Asking for more than the cache holds gives all 20 as visible and leaves none for the
        // older list.
        cache.genScreenData(visible, older, 50, 50, QSharedPointer<tScrollAnchor>());
        QCOMPARE(visible.size(), 20);
        QCOMPARE(older.size(), 0);

        auto anchor = QSharedPointer<tScrollAnchor>::create();
        anchor->time = at("2024-03-05 10:10:00");
        // The anchor's own candle is part of the older count. Around candle 10, four older are
        // 7-10 and three newer are 11-13, so seven are visible and 5-6 become the older list. The
        // visible count of 0 passed in plays no part here.
        anchor->olderCount = 4;
        anchor->newerCount = 3;
        cache.genScreenData(visible, older, 0, 2, anchor);
        QCOMPARE(older.size(), 2);
        QCOMPARE(visible.size(), 7);
        QCOMPARE(older.first()->volume, 5);
        QCOMPARE(visible.first()->volume, 7);
        QCOMPARE(visible[3]->volume, 10);
        QCOMPARE(visible.last()->volume, 13);

        // Near the oldest candle the window fills from newer candles.
        anchor->time = at("2024-03-05 10:01:00");
        // Only candles 0 and 1 are available for the four older places. The window still shows
        // seven, 0-6, and nothing remains for the older list.
        cache.genScreenData(visible, older, 0, 2, anchor);
        QCOMPARE(older.size(), 0);
        QCOMPARE(visible.size(), 7);
        QCOMPARE(visible.first()->volume, 0);

        // No candle starts at 10:01:30, so the anchor isn't found. Both lists must come back empty
        // even though the previous call filled visible.
        anchor->time = at("2024-03-05 10:01:30");
        cache.genScreenData(visible, older, 0, 2, anchor);
        QVERIFY(visible.isEmpty());
        QVERIFY(older.isEmpty());
    }

    void transNum_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("previousVolume");
        QTest::addColumn<QString>("previousTime");  // empty: no previous candle
        QTest::addColumn<int>("volume");
        QTest::addColumn<int>("latest");  // -1: no latest price
        QTest::addColumn<int>("expected");
        // Intraday volumes are running totals, so a candle's own trade is the difference to the
        // one before: 130 - 100 = 30.
        QTest::newRow("M1 same day") << 0 << 1 << 100 << "2024-03-05 10:00:00" << 130 << -1 << 30;
        // A total below the previous one can't be a continuation, so the candle's own 40 counts in
        // full and not -60.
        QTest::newRow("M1 volume fell") << 0 << 1 << 100 << "2024-03-05 10:00:00" << 40 << -1 << 40;
        QTest::newRow("M1 other day") << 0 << 1 << 100 << "2024-03-04 10:00:00" << 130 << -1 << 130;
        // 01:00 on 5 March is before the 09:00 opening and belongs to the trading day of the 4th,
        // so nothing is subtracted.
        QTest::newRow("M1 night belongs to the day before") << 0 << 1 << 100 << "2024-03-05 01:00:00" << 130 << -1 << 130;
        QTest::newRow("M1 warm-up candle before") << 0 << 0 << 100 << "2024-03-05 10:00:00" << 130 << -1 << 30;
        // With no earlier candle the M1 difference is unknown and gives 0, whereas the S1 row
        // below takes the whole 130.
        QTest::newRow("M1 first without warm-up") << 0 << 0 << -1 << "" << 130 << -1 << 0;
        QTest::newRow("S1 first without warm-up") << 9 << 0 << -1 << "" << 130 << -1 << 130;
        QTest::newRow("outside the window") << 0 << 7 << 100 << "2024-03-05 10:00:00" << 130 << -1 << 0;
        // A daily candle already holds its own volume, so an index outside the window doesn't
        // matter, unlike in the M1 row above.
        QTest::newRow("D1 own volume") << 6 << 7 << 100 << "2024-03-05 10:00:00" << 130 << -1 << 130;
        // The latest price's volume is added to the newest weekly candle: 130 + 20 = 150.
        QTest::newRow("W1 newest with latest") << 7 << 1 << 100 << "2024-03-05 10:00:00" << 130 << 20 << 150;
        QTest::newRow("MN without latest") << 8 << 1 << 100 << "2024-03-05 10:00:00" << 130 << -1 << 130;
        // Wire volumes may be anything: sums and differences never overflow.
        QTest::newRow("M1 difference beyond int") << 0 << 1 << INT_MIN << "2024-03-05 10:00:00" << INT_MAX << -1
                                                  << INT_MAX;
        QTest::newRow("M1 difference below int") << 0 << 1 << INT_MAX << "2024-03-05 10:00:00" << INT_MIN << -1
                                                 << INT_MIN;
        QTest::newRow("W1 sum beyond int") << 7 << 1 << 100 << "2024-03-05 10:00:00" << INT_MAX << INT_MAX
                                           << INT_MAX;
    }

    void transNum()
    {
        QFETCH(int, type);
        QFETCH(int, index);
        QFETCH(int, previousVolume);
        QFETCH(QString, previousTime);
        QFETCH(int, volume);
        QFETCH(int, latest);
        QFETCH(int, expected);
        QVector<QSharedPointer<tAtom>> visible, older;
        auto atom = candle("2024-03-05 10:01:00", 1, 1, 1, 1, volume);
        QSharedPointer<tAtom> previous;
        if (!previousTime.isEmpty())
            previous = candle(previousTime.toLatin1().constData(), 1, 1, 1, 1, previousVolume);
        // For index 0 the previous candle goes to the older list, where a warm-up candle would be.
        // Otherwise it takes place 0 of the visible list, directly before the tested one.
        if (index == 0) {
            if (previous)
                older << previous;
            visible << atom;
        } else {
            visible << (previous ? previous : candle("2024-03-05 10:00:00", 1, 1, 1, 1));
            visible << atom;
        }
        // Set by hand because no window is generated here. Index 7 is deliberately beyond the two
        // visible candles.
        atom->screenIndex = static_cast<qint16>(index);
        // A named copy, since the function takes a pointer. A null pointer stands for no latest
        // price, which the rows write as -1.
        const qint32 latestVolume = latest;
        QCOMPARE(TEVCLIENT_DataAtom::transNum(*atom, type, visible, older, latest >= 0 ? &latestVolume : nullptr, 18),
                 expected);
    }

    // The daily volume's debug line is written only when its logging
    // category is asked for, and then reads as it always did.
    void dailyVolumeLineOnlyWhenAsked()
    {
        auto atom = candle("2024-03-05 00:00:00", 1, 1, 1, 1, 42);
        atom->screenIndex = 0;
        const QVector<QSharedPointer<tAtom>> visible{atom};
        g_debugLines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepDebugLine);
        const int quiet = TEVCLIENT_DataAtom::transNum(*atom, ChartPeriod::D1, visible, {}, nullptr, 18);
        // Copied before the category is switched on. The list isn't cleared between the calls, so
        // the final check also proves that the first call added nothing.
        const QStringList unasked = g_debugLines;
        QLoggingCategory::setFilterRules(QStringLiteral("orvo.chart.volume.debug=true"));
        const int told = TEVCLIENT_DataAtom::transNum(*atom, ChartPeriod::D1, visible, {}, nullptr, 18);
        // The rules and the handler are restored before any check. QCOMPARE returns from the slot
        // on failure, which would otherwise leave both in force for whatever runs later.
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous);
        QCOMPARE(quiet, 42);
        QCOMPARE(told, 42);
        QCOMPARE(unasked, QStringList());
        QCOMPARE(g_debugLines, QStringList{"getTransNum 42"});
    }

private:
    static QString CandleSwapFileProbe(const QString& name);
    // Deletes the folder and all it holds when the test object is destroyed, so swap files don't
    // outlive the run.
    QTemporaryDir m_dataHome;
};

// Where this process keeps a swap file: its own folder under the cache folder.
QString TestCandleCache::CandleSwapFileProbe(const QString& name)
{
    // The process id is part of the path, so it only finds files written by this very run. It
    // repeats the cache's folder layout and must follow any change to it.
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/TevClient/kelmar/cache/")
        + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('/') + name;
}

// Creates the application object before the slots run, which initTestCase() and the probe rely on.
// The moc include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestCandleCache)
#include "tst_candlecache.moc"
