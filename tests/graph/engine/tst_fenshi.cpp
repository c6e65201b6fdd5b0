// The intraday time axis: slots, clock <-> x, and the point under the mouse.
#include "TEVCLIENT_DataAtom.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_FenshiHelper.h"
#include "TEVCLIENT_GraphWidget.h"
#include "ChartSettingsFile.h"

#include <QTemporaryDir>
#include <QtTest>

typedef TEVCLIENT_FenshiHelper F;

class TestFenshi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        qApp->setProperty("CONF_STR", QStringLiteral("kelmar"));
    }

    void slotLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("length");
        QTest::addColumn<double>("slotWidth");
        QTest::addColumn<int>("count");
        QTest::newRow("700 px, 13 hours") << 700 << 26 << 700.0 / 26 << 26;
        QTest::newRow("100 px: the minimum width") << 100 << 26 << 7.0 << 15;
        QTest::newRow("length 0 counts as one slot") << 300 << 0 << 300.0 << 1;
        QTest::newRow("length over a day counts as a day") << 480 << 60 << 10.0 << 48;
    }
    void slotLayout()
    {
        QFETCH(int, width);
        QFETCH(int, length);
        QFETCH(double, slotWidth);
        QFETCH(int, count);
        const float w = F::slotWidthFor(width, length);
        QCOMPARE(double(w), double(float(slotWidth)));
        QCOMPARE(F::slotCountFor(width, w), count);
    }

    void xOfClock_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QTime>("clock");
        QTest::addColumn<int>("x");
        const int left = 10;
        const int width = 780;
        QTest::newRow("09:00 at the left edge") << 18 << 26 << QTime(9, 0) << left;
        QTest::newRow("15:30") << 18 << 26 << QTime(15, 30) << left + width * 390 / 780;
        QTest::newRow("22:00, the last minute") << 18 << 26 << QTime(22, 0) << left + width;
        QTest::newRow("22:31 out of hours") << 18 << 26 << QTime(22, 31) << -1;
        QTest::newRow("08:59 out of hours") << 18 << 26 << QTime(8, 59) << -1;
        QTest::newRow("01:30 after a 21:00 start") << 42 << 11 << QTime(1, 30) << left + width * 270 / 330;
        QTest::newRow("length 0 without a crash") << 18 << 0 << QTime(9, 15) << left + width * 15 / 30;
        QTest::newRow("start past a day wraps") << 66 << 26 << QTime(9, 0) << left;
    }
    void xOfClock()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QTime, clock);
        QFETCH(int, x);
        QCOMPARE(F::xOfMinute(clock.hour() * 60 + clock.minute(), 10, 780, start, length), x);
    }

    void textAt_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<float>("slotWidth");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("text");
        const float w = 700.0f / 26;
        QTest::newRow("left edge") << 10 << w << 18 << "09:01";
        QTest::newRow("second slot") << 37 << w << 18 << "09:31";
        QTest::newRow("past midnight") << 29 << 10.0f << 46 << "00:00";
        QTest::newRow("no layout yet") << 300 << 0.0f << 18 << "";
    }
    void textAt()
    {
        QFETCH(int, x);
        QFETCH(float, slotWidth);
        QFETCH(int, start);
        QFETCH(QString, text);
        QCOMPARE(F::timeTextAt(x, 10, slotWidth, start), text);
    }

    // The stored trading hours are kept usable: length 1..48, start within a day.
    void storedHours()
    {
        TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::initGlobalDM(0);
        manager->slot_SetOpenTime(50, 0);
        QCOMPARE(manager->openTime(), 2);
        QCOMPARE(manager->openSpan(), 1);
        manager->slot_SetOpenTime(-6, 99);
        QCOMPARE(manager->openTime(), 42);
        QCOMPARE(manager->openSpan(), 48);

        // A chart waiting for data with the mouse over it has no slots yet: no text, no hang.
        QFile::remove(ChartSettingsFile::path(QStringLiteral("AG")));
        TEVCLIENT_GraphWidget* chart = manager->showWidget(QStringLiteral("AG"), ChartPeriod::S1);
        QString text = QStringLiteral("x");
        chart->fenshiHelper()->timeTextAt(200, text);
        QVERIFY(text.isEmpty());
        QVERIFY(!chart->fenshiHelper()->pointAt(QPoint(200, 100)));
        delete chart;
        TEVCLIENT_DataManager::deleteGlobalDM();
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestFenshi)
#include "tst_fenshi.moc"
