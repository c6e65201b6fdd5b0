// Swap files of closed candle caches in a temporary data folder.
#include "CandleSwapFile.h"
#include "TEVCLIENT_DataAtom.h"
#include "TEVCLIENT_DataManager.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QDateTime kFirst = QDateTime(QDate(2024, 3, 5), QTime(10, 0));

// An open M1 cache of `count` candles, one a minute; candle i has volume i.
void fill(TEVCLIENT_DataAtom& cache, int count)
{
    cache.createCache();
    QList<QSharedPointer<tAtom>> reply;
    for (int i = 0; i < count; ++i) {
        auto atom = QSharedPointer<tAtom>::create();
        atom->time = kFirst.addSecs(60 * i);
        atom->firstPrice = atom->minPrice = 100 + i;
        atom->lastPrice = atom->maxPrice = 101 + i;
        atom->volume = i;
        reply << atom;
    }
    cache.dataResponse(reply);
    QCOMPARE(cache.atoms().size(), count);
}
}

class TestSwapFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dataHome.isValid());
        qputenv("XDG_DATA_HOME", m_dataHome.path().toUtf8());
        qApp->setProperty("CONF_STR", QStringLiteral("kelmar"));
        m_folder = m_dataHome.path() + QStringLiteral("/TevClient/kelmar/cache/");
        // Leftovers of an earlier run: swap files go, other files stay.
        QVERIFY(QDir().mkpath(m_folder));
        for (const char* name : {"d7.dat", "d0.dat", "notes.txt", "keep.DAT"}) {
            QFile file(m_folder + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        TEVCLIENT_DataAtom::init();
        QCOMPARE(CandleSwapFile::folder(), m_folder);
        QStringList left = QDir(m_folder).entryList(QDir::Files);
        left.sort();
        QCOMPARE(left, QStringList({"keep.DAT", "notes.txt"}));
    }

    void oneCandleWritesNothing()
    {
        tProductEntry entry(QStringLiteral("AG"));
        TEVCLIENT_DataAtom& cache = entry.caches[ChartPeriod::M1];
        fill(cache, 1);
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
        QTest::newRow("600") << 600 << QList<int>{250, 250, 99} << 600;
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
            QCOMPARE(candles.last()->volume, newestInPage);
            QCOMPARE(candles.first()->volume, newestInPage - pages[k] + 1);
            QCOMPARE(candles.first()->maxPrice, 101.0 + candles.first()->volume);
            QCOMPARE(candles.first()->minPrice, 100.0 + candles.first()->volume);
            newestInPage -= pages[k];
        }
        QCOMPARE(cache.totalCount(), restored);

        // Reopening brings everything back and deletes the files.
        const auto records = cache.swapRecords();
        cache.createCache();
        QCOMPARE(cache.atoms().size(), restored);
        QVERIFY(cache.swapRecords().isEmpty());
        for (const auto& record : records)
            QVERIFY(!QFile::exists(m_folder + record->fileName));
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
        live->time = kFirst.addSecs(60 * 2);
        live->firstPrice = live->minPrice = 1;
        live->lastPrice = live->maxPrice = 2;
        live->volume = 777;
        cache.addNewAtom(live);
        cache.createCache();
        QCOMPARE(cache.atoms().size(), 5);
        QCOMPARE(cache.atoms().value(live->time)->volume, 777);
    }

    void closedCacheSwapsBeyondTen()
    {
        tProductEntry entry(QStringLiteral("AG"));
        TEVCLIENT_DataAtom& cache = entry.caches[ChartPeriod::M1];
        for (int i = 0; i < 11; ++i) {
            auto atom = QSharedPointer<tAtom>::create();
            atom->time = kFirst.addSecs(60 * i);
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
        QCOMPARE(cache.atoms().size(), 300);
        QVERIFY(QDir(blocked).removeRecursively());

        // The same for the swap of a closed cache beyond ten candles.
        tProductEntry other(QStringLiteral("CU"));
        TEVCLIENT_DataAtom& closed = other.caches[ChartPeriod::M1];
        const QString blocked2 = m_folder + QStringLiteral("d%1.dat").arg(CandleSwapFile::peekNextNumber() + 0);
        for (int i = 0; i < 10; ++i) {
            auto atom = QSharedPointer<tAtom>::create();
            atom->time = kFirst.addSecs(60 * i);
            atom->minPrice = 1;
            atom->maxPrice = 2;
            closed.addNewAtom(atom);
        }
        QVERIFY(QDir().mkpath(blocked2));
        auto atom = QSharedPointer<tAtom>::create();
        atom->time = kFirst.addSecs(600);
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
            atom->time = kFirst.addSecs(60 * i);
            atom->volume = i;
            candles << atom;
        }
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        QVERIFY(CandleSwapFile::write(buffer, QStringLiteral("AG"), candles));
        const QByteArray whole = buffer.data();
        for (int cut = 0; cut < whole.size(); cut += 7) {
            QBuffer part;
            part.setData(whole.left(cut));
            part.open(QIODevice::ReadOnly);
            QString code;
            CandleSwapFile::Candles out;
            CandleSwapFile::read(part, code, out);
            QVERIFY(out.size() <= 3);
        }
        // A huge count over a short body reads what is there.
        QByteArray lying = whole;
        lying[0] = char(0x7f);
        QBuffer part(&lying);
        part.open(QIODevice::ReadOnly);
        QString code;
        CandleSwapFile::Candles out;
        QVERIFY(CandleSwapFile::read(part, code, out));
        QCOMPARE(out.size(), 3);
    }

private:
    QTemporaryDir m_dataHome;
    QString m_folder;
};

QTEST_MAIN(TestSwapFiles)
#include "tst_swapfiles.moc"
