// Swap files of closed candle caches in a temporary data folder.
#include "CandleSwapFile.h"
#include "LocalClock.h"
#include "TEVCLIENT_DataAtom.h"
#include "TEVCLIENT_DataManager.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QProcess>
#include <QtTest>
#include <ctime>

namespace {
// The order matters: tzset makes the C library take up the new TZ value, and only then is
// LocalClock told. The change holds for the whole process, so a test that calls this also sets the
// zone for the tests after it.
void useZone(const QByteArray& zone)
{
    qputenv("TZ", zone);
    tzset();
    LocalClock::zoneChanged();
}

const QDateTime kFirst = QDateTime(QDate(2024, 3, 5), QTime(10, 0));

// An open M1 cache of `count` candles, one a minute; candle i has volume i.
void fill(TEVCLIENT_DataAtom& cache, int count)
{
    // The cache is opened first, so that the reply goes into an open cache and stays whole in
    // memory, whatever its size.
    cache.createCache();
    QList<QSharedPointer<tAtom>> reply;
    for (int i = 0; i < count; ++i) {
        auto atom = QSharedPointer<tAtom>::create();
        atom->time = LocalInstant::fromDateTime(kFirst.addSecs(60 * i));
        atom->firstPrice = atom->minPrice = 100 + i;
        atom->lastPrice = atom->maxPrice = 101 + i;
        // The volume serves as the candle's identity: the tests read it back to tell which candles
        // were swapped, kept or dropped.
        atom->volume = i;
        reply << atom;
    }
    cache.dataResponse(reply);
    // On failure QCOMPARE returns from this helper only; the calling test carries on, with the
    // failure recorded.
    QCOMPARE(cache.atoms().size(), count);
}
}

// Each test fills or feeds a candle cache, closes it so that older candles move to numbered files,
// and checks the files, the records and what reopening brings back. initTestCase prepares the
// folder all of them share, and the file numbers run on from test to test, so the tests ask for
// the next number instead of assuming one.
class TestSwapFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dataHome.isValid());
        // The data folder and CONF_STR must be set before TEVCLIENT_DataAtom::init below, as both
        // are part of the path where the swap folder is expected.
        qputenv("XDG_DATA_HOME", m_dataHome.path().toUtf8());
        qApp->setProperty("CONF_STR", QStringLiteral("kelmar"));
        const QString cache = m_dataHome.path() + QStringLiteral("/TevClient/kelmar/cache/");
        m_folder = cache + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('/');
        // Leftovers of an earlier run: swap files go, other files stay.
        QVERIFY(QDir().mkpath(cache));
        // The upper-case name checks that the clean-up matches the extension by case: keep.DAT
        // must survive while d7.dat and d0.dat go.
        for (const char* name : {"d7.dat", "d0.dat", "notes.txt", "keep.DAT"}) {
            QFile file(cache + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        // Another client runs and has its swap folder; one that has ended left one.
        m_other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(m_other.waitForStarted());
        QProcess ended;
        ended.start(QStringLiteral("true"), QStringList());
        QVERIFY(ended.waitForStarted());
        // The id has to be read before the process is waited for, since QProcess returns 0 once it
        // has finished.
        const qint64 endedPid = ended.processId();
        // Waiting also reaps the child. Until then its id would still exist in the system and its
        // folder would seem to belong to a running client.
        QVERIFY(ended.waitForFinished());
        const QString running = cache + QString::number(m_other.processId()) + QLatin1Char('/');
        const QString left = cache + QString::number(endedPid) + QLatin1Char('/');
        // The test's own folder gets a stale file as well, as if an earlier process had had the
        // same id; init must empty that folder too.
        for (const QString& folder : {running, left, m_folder}) {
            QVERIFY(QDir().mkpath(folder));
            QFile file(folder + QStringLiteral("d0.dat"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }

        TEVCLIENT_DataAtom::init();
        QCOMPARE(CandleSwapFile::folder(), m_folder);
        // Only plain files are listed, so the folders named by process id do not appear. Sorting
        // makes the comparison independent of the directory's order.
        QStringList files = QDir(cache).entryList(QDir::Files);
        files.sort();
        QCOMPARE(files, QStringList({"keep.DAT", "notes.txt"}));
        QVERIFY(QFile::exists(running + QStringLiteral("d0.dat")));
        QVERIFY(!QDir(left).exists());
        QVERIFY(QDir(m_folder).entryList(QDir::Files).isEmpty());
    }

    void cleanupTestCase()
    {
        m_other.kill();
        m_other.waitForFinished();
    }

    void oneCandleWritesNothing()
    {
        tProductEntry entry(QStringLiteral("AG"));
        TEVCLIENT_DataAtom& cache = entry.caches[ChartPeriod::M1];
        fill(cache, 1);
        // The number is compared before and after closing: the newest candle stays in memory, so
        // with a single candle there is nothing to write and no number may be used up.
        const int next = CandleSwapFile::peekNextNumber();
        cache.deleteCache();
        QVERIFY(cache.swapRecords().isEmpty());
        QCOMPARE(cache.atoms().size(), 1);
        QCOMPARE(CandleSwapFile::peekNextNumber(), next);
    }

    void pagesAndLimit_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<int>("restored");
        // One candle stays in memory and 599 go out in pages of up to 250, the short page last:
        // 250 + 250 + 99.
        QTest::newRow("600") << 600 << QList<int>{250, 250, 99} << 600;
        // Five pages are the limit, so 1250 candles are swapped and one is kept, 1251 in all; the
        // 749 oldest are dropped.
        QTest::newRow("2000") << 2000 << QList<int>{250, 250, 250, 250, 250} << 1251;
    }

    void pagesAndLimit()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, pages);
        QFETCH(int, restored);
        tProductEntry entry(QStringLiteral("AG"));
        TEVCLIENT_DataAtom& cache = entry.caches[ChartPeriod::M1];
        fill(cache, count);
        // Read before the cache is closed, because closing takes one number for each page; page k
        // must then be named d(next + k).dat.
        const int next = CandleSwapFile::peekNextNumber();
        cache.deleteCache();
        QVERIFY(!cache.isOpen());
        QCOMPARE(cache.atoms().size(), 1);
        QCOMPARE(cache.atoms().first()->volume, count - 1);
        QCOMPARE(cache.swapRecords().size(), pages.size());

        // Newest first: page k holds the candles just older than page k-1.
        int newestInPage = count - 2;
        for (int k = 0; k < pages.size(); ++k) {
            const auto& record = cache.swapRecords().at(k);
            QCOMPARE(int(record->count), pages[k]);
            QCOMPARE(record->fileName, QStringLiteral("d%1.dat").arg(next + k));
            QString code;
            CandleSwapFile::Candles candles;
            QVERIFY(CandleSwapFile::readFile(m_folder + record->fileName, code, candles));
            QCOMPARE(code, QStringLiteral("AG"));
            QCOMPARE(candles.size(), pages[k]);
            // Pages run from newest to oldest, but inside a file the candles are in rising time
            // order, so last() is the newest of its page.
            QCOMPARE(candles.last()->volume, newestInPage);
            QCOMPARE(candles.first()->volume, newestInPage - pages[k] + 1);
            QCOMPARE(candles.first()->maxPrice, 101.0 + candles.first()->volume);
            QCOMPARE(candles.first()->minPrice, 100.0 + candles.first()->volume);
            newestInPage -= pages[k];
        }
        // The total counts candles in memory and in files together, and reopening must bring back
        // the same number.
        QCOMPARE(cache.totalCount(), restored);

        // Reopening brings everything back and deletes the files.
        const auto records = cache.swapRecords();
        cache.createCache();
        QCOMPARE(cache.atoms().size(), restored);
        QVERIFY(cache.swapRecords().isEmpty());
        for (const auto& record : records)
            QVERIFY(!QFile::exists(m_folder + record->fileName));
        // The oldest candle left has volume 0 when all 600 fit, and 2000 - 1251 = 749 when the
        // limit cut some off.
        QCOMPARE(cache.atoms().first()->volume, count - restored);
    }

    void memoryWinsOverSwap()
    {
        tProductEntry entry(QStringLiteral("AG"));
        TEVCLIENT_DataAtom& cache = entry.caches[ChartPeriod::M1];
        fill(cache, 5);
        cache.deleteCache();
        QCOMPARE(cache.swapRecords().size(), 1);
        // A candle of the same time as a swapped one arrives while closed.
        auto live = QSharedPointer<tAtom>::create();
        live->time = LocalInstant::fromDateTime(kFirst.addSecs(60 * 2));
        live->firstPrice = live->minPrice = 1;
        live->lastPrice = live->maxPrice = 2;
        live->volume = 777;
        cache.addNewAtom(live);
        cache.createCache();
        // Still five: the candles are keyed by time, so the live one and the swapped one of minute
        // 2 share an entry. Volume 777, not the file's 2, shows which was kept.
        QCOMPARE(cache.atoms().size(), 5);
        QCOMPARE(cache.atoms().value(live->time)->volume, 777);
    }

    // The cache is never opened here. It holds ten candles without writing; the eleventh sends the
    // ten older ones to one file and stays in memory alone.
    void closedCacheSwapsBeyondTen()
    {
        tProductEntry entry(QStringLiteral("AG"));
        TEVCLIENT_DataAtom& cache = entry.caches[ChartPeriod::M1];
        for (int i = 0; i < 11; ++i) {
            auto atom = QSharedPointer<tAtom>::create();
            atom->time = LocalInstant::fromDateTime(kFirst.addSecs(60 * i));
            atom->minPrice = 1;
            atom->maxPrice = 2;
            cache.addNewAtom(atom);
        }
        QCOMPARE(cache.swapRecords().size(), 1);
        QCOMPARE(int(cache.swapRecords().first()->count), 10);
        QCOMPARE(cache.atoms().size(), 1);
        QCOMPARE(cache.totalCount(), 11);
    }

    void writeFailureKeepsCandles()
    {
        tProductEntry entry(QStringLiteral("AG"));
        TEVCLIENT_DataAtom& cache = entry.caches[ChartPeriod::M1];
        fill(cache, 300);
        // The next swap file's name is taken by a folder, so it cannot be written.
        const QString blocked = m_folder + QStringLiteral("d%1.dat").arg(CandleSwapFile::peekNextNumber());
        QVERIFY(QDir().mkpath(blocked));
        cache.deleteCache();
        QVERIFY(cache.swapRecords().isEmpty());
        // A page that cannot be written must leave its candles in memory: all 300 are still there
        // and no record points to a missing file.
        QCOMPARE(cache.atoms().size(), 300);
        QVERIFY(QDir(blocked).removeRecursively());

        // The same for the swap of a closed cache beyond ten candles.
        tProductEntry other(QStringLiteral("CU"));
        TEVCLIENT_DataAtom& closed = other.caches[ChartPeriod::M1];
        const QString blocked2 = m_folder + QStringLiteral("d%1.dat").arg(CandleSwapFile::peekNextNumber() + 0);
        for (int i = 0; i < 10; ++i) {
            auto atom = QSharedPointer<tAtom>::create();
            atom->time = LocalInstant::fromDateTime(kFirst.addSecs(60 * i));
            atom->minPrice = 1;
            atom->maxPrice = 2;
            closed.addNewAtom(atom);
        }
        // Blocked only now: the first ten candles stay within the limit and write nothing, so the
        // number read above is still the next one.
        QVERIFY(QDir().mkpath(blocked2));
        auto atom = QSharedPointer<tAtom>::create();
        // 600 seconds is minute 10, which makes this the eleventh candle, the one that goes past
        // the limit.
        atom->time = LocalInstant::fromDateTime(kFirst.addSecs(600));
        atom->minPrice = 1;
        atom->maxPrice = 2;
        closed.addNewAtom(atom);
        QVERIFY(closed.swapRecords().isEmpty());
        QCOMPARE(closed.atoms().size(), 11);
        QVERIFY(QDir(blocked2).removeRecursively());
    }

    void damagedFilesReadSafely()
    {
        CandleSwapFile::Candles candles;
        for (int i = 0; i < 3; ++i) {
            auto atom = QSharedPointer<tAtom>::create();
            atom->time = LocalInstant::fromDateTime(kFirst.addSecs(60 * i));
            atom->volume = i;
            candles << atom;
        }
        const QByteArray whole = CandleSwapFile::encode(QStringLiteral("AG"), candles);
        // Steps of 7 bytes make the cuts fall at many different places, in the header as well as
        // inside a candle. The result of decode is left unchecked because it may differ with the
        // cut; what counts is that it never yields more candles than were encoded.
        for (int cut = 0; cut < whole.size(); cut += 7) {
            QString code;
            CandleSwapFile::Candles out;
            CandleSwapFile::decode(whole.left(cut), code, out);
            QVERIFY(out.size() <= 3);
        }
        // A huge count over a short body reads what is there.
        QByteArray lying = whole;
        // Only the leading byte of the count changes and the three candles behind it stay intact,
        // so decode must stop at the end of the data and still report success.
        lying[0] = char(0x7f);
        QString code;
        CandleSwapFile::Candles out;
        QVERIFY(CandleSwapFile::decode(lying, code, out));
        QCOMPARE(out.size(), 3);
    }

    void roundTripKeepsEveryInstant_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<qint64>("firstUtc");
        // Berlin sets its clocks back at 01:00 UTC: 150 minutes from 23:45 UTC
        // cover the repeated hour twice.
        QTest::newRow("Berlin clock back") << QByteArray("Europe/Berlin") << qint64(1729899900);
        QTest::newRow("Shanghai") << QByteArray("Asia/Shanghai") << qint64(1729899900);
    }

    void roundTripKeepsEveryInstant()
    {
        QFETCH(QByteArray, zone);
        QFETCH(qint64, firstUtc);
        useZone(zone);
        tProductEntry entry(QStringLiteral("AG"));
        TEVCLIENT_DataAtom& cache = entry.caches[ChartPeriod::M1];
        cache.createCache();
        QList<QSharedPointer<tAtom>> reply;
        for (int i = 0; i < 150; ++i) {
            auto atom = QSharedPointer<tAtom>::create();
            // The times are built from UTC seconds, not local clock times, so the 150 candles are
            // distinct instants in whatever zone the row sets.
            atom->time = LocalInstant::fromUtcSecs(firstUtc + 60 * i);
            atom->minPrice = 1;
            atom->maxPrice = 2;
            atom->volume = i;
            reply << atom;
        }
        cache.dataResponse(reply);
        QCOMPARE(cache.atoms().size(), 150);
        cache.deleteCache();
        QCOMPARE(cache.atoms().size(), 1);
        cache.createCache();
        // Set before the comparisons below, because a failed QCOMPARE leaves the function at once
        // and the tests that follow would run in the row's zone. Writing and reading the file have
        // both happened in that zone by now.
        useZone("Asia/Shanghai");
        QCOMPARE(cache.atoms().size(), 150);
        int i = 0;
        // The map is walked in time order, so candle i must have both the i-th minute and volume
        // i; a lost or merged instant would shift all that follow.
        for (auto it = cache.atoms().constBegin(); it != cache.atoms().constEnd(); ++it, ++i) {
            QCOMPARE(it.key().utcSecs(), firstUtc + 60 * i);
            QCOMPARE(it.value()->volume, i);
        }
    }

    void damagedCandlesAreRejected_data()
    {
        // The offsets are 8 bytes apart: open at 0, close at 8, high at 16, low at 24 and time at
        // 32.
        QTest::addColumn<int>("field");  // byte offset inside the second candle
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray nan = QByteArray::fromHex("7ff8000000000000");
        const QByteArray inf = QByteArray::fromHex("7ff0000000000000");
        QTest::newRow("open NaN") << 0 << nan;
        QTest::newRow("close infinite") << 8 << inf;
        QTest::newRow("high NaN") << 16 << nan;
        QTest::newRow("low infinite") << 24 << inf;
        // This is 2 to the power 40; taken as seconds it lies some 34,800 years after 1970. The
        // next two rows are the smallest and the largest signed 64-bit values.
        QTest::newRow("time past 9999") << 32 << QByteArray::fromHex("0000010000000000");
        QTest::newRow("time far back") << 32 << QByteArray::fromHex("8000000000000000");
        QTest::newRow("time largest") << 32 << QByteArray::fromHex("7fffffffffffffff");
    }

    void damagedCandlesAreRejected()
    {
        QFETCH(int, field);
        QFETCH(QByteArray, bytes);
        CandleSwapFile::Candles candles;
        for (int i = 0; i < 3; ++i) {
            auto atom = QSharedPointer<tAtom>::create();
            atom->time = LocalInstant::fromDateTime(kFirst.addSecs(60 * i));
            atom->volume = i;
            candles << atom;
        }
        QByteArray file = CandleSwapFile::encode(QStringLiteral("AG"), candles);
        // Candles have a fixed size and end the file, so the second of three starts two candle
        // sizes before the end. Counting from the back avoids depending on the length of the
        // header.
        const int second = file.size() - 2 * CandleSwapFile::kCandleSize;
        // The same number of bytes is replaced, so the third candle keeps its place and can still
        // be read.
        file.replace(second + field, bytes.size(), bytes);
        QString code;
        CandleSwapFile::Candles out;
        QVERIFY(CandleSwapFile::decode(file, code, out));
        QCOMPARE(code, QStringLiteral("AG"));
        // Only the damaged candle is left out; volumes 0 and 2 show that reading went on past it.
        QCOMPARE(out.size(), 2);
        QCOMPARE(out[0]->volume, 0);
        QCOMPARE(out[1]->volume, 2);
        for (const auto& atom : out) {
            QVERIFY(atom->time.toDateTime().isValid());
            QCOMPARE(atom->time.toDateTime().timeSpec(), Qt::LocalTime);
        }
        // The damaged file on disk: the cache takes the sane candles and can
        // swap them out again.
        tProductEntry entry(QStringLiteral("AG"));
        TEVCLIENT_DataAtom& cache = entry.caches[ChartPeriod::M1];
        // Of the two candles, minute 0 goes to the file and minute 1 stays in memory. The file is
        // then overwritten with the damaged one, whose sane candles are minutes 0 and 2, so no
        // times collide and reopening gives three.
        fill(cache, 2);
        cache.deleteCache();
        QCOMPARE(cache.swapRecords().size(), 1);
        QFile damaged(m_folder + cache.swapRecords().first()->fileName);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(file);
        damaged.close();
        cache.createCache();
        QCOMPARE(cache.atoms().size(), 3);  // two from the file, the newest from memory
        cache.deleteCache();
        QCOMPARE(cache.swapRecords().size(), 1);
    }

    void unwritableFolderStopsRetrying()
    {
        tProductEntry entry(QStringLiteral("AG"));
        TEVCLIENT_DataAtom& cache = entry.caches[ChartPeriod::M1];
        // Adds one candle at the given minute to the closed cache, which is what may trigger a
        // swap.
        auto add = [&cache](int minute) {
            auto atom = QSharedPointer<tAtom>::create();
            atom->time = LocalInstant::fromDateTime(kFirst.addSecs(60 * minute));
            atom->minPrice = 1;
            atom->maxPrice = 2;
            cache.addNewAtom(atom);
        };
        for (int i = 0; i < 10; ++i)
            add(i);
        // The next file cannot be written.
        const int first = CandleSwapFile::peekNextNumber();
        const QString blocked = m_folder + QStringLiteral("d%1.dat").arg(first);
        QVERIFY(QDir().mkpath(blocked));
        add(10);
        // The failed attempt uses up its number, so the number moving on by one shows that exactly
        // one write was tried.
        QCOMPARE(CandleSwapFile::peekNextNumber(), first + 1);
        QVERIFY(CandleSwapFile::writesFailing());
        // Further candles do not try again, and nothing is lost.
        for (int i = 11; i < 40; ++i)
            add(i);
        // The number stands still while minutes 11 to 39 arrive, which shows that no further write
        // was tried. All 40 candles are in memory.
        QCOMPARE(CandleSwapFile::peekNextNumber(), first + 1);
        QCOMPARE(cache.atoms().size(), 40);
        QVERIFY(cache.swapRecords().isEmpty());
        // A save that succeeds lets the cache swap again.
        QVERIFY(QDir(blocked).removeRecursively());
        // The 39 older candles go into one file and minute 39 stays. The success also clears the
        // failing state, on which the next swap depends.
        cache.saveAllToDisk();
        QVERIFY(!CandleSwapFile::writesFailing());
        QCOMPARE(cache.atoms().size(), 1);
        for (int i = 40; i < 50; ++i)
            add(i);
        // Minute 39 and the ten new candles make eleven, so minute 49 triggers a second file of
        // ten. The total is 39 + 10 in files and 1 in memory.
        QCOMPARE(cache.swapRecords().size(), 2);
        QCOMPARE(cache.totalCount(), 50);
    }

private:
    // The temporary folder is deleted with this object, so it has to live as long as the whole
    // run.
    QTemporaryDir m_dataHome;
    // The expected swap folder of this process, built by the test itself and ending in a slash, so
    // that file names can be appended directly.
    QString m_folder;
    // A member, so that the process outlives initTestCase, where its id must belong to a running
    // client; cleanupTestCase ends it.
    QProcess m_other;
};

QTEST_MAIN(TestSwapFiles)
#include "tst_swapfiles.moc"
