// The screen-rate gate the quote views repaint through: the first request
// after a quiet frame runs at once, a burst within a frame is folded into one
// more run at its end, and nothing waits longer than that.
#include "ScreenRateGate.h"

#include <QElapsedTimer>
#include <QtTest>

class TestScreenRateGate : public QObject
{
    Q_OBJECT
private slots:
    void burstWithinAFrameRunsTwice_data()
    {
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("runsAtOnce");
        QTest::addColumn<int>("runsInAll");
        QTest::newRow("one request") << 1 << 1 << 1;
        QTest::newRow("two requests") << 2 << 1 << 2;
        QTest::newRow("a burst of 500") << 500 << 1 << 2;
    }
    void burstWithinAFrameRunsTwice()
    {
        QFETCH(int, requests);
        QFETCH(int, runsAtOnce);
        QFETCH(int, runsInAll);
        int runs = 0;
        int seen = 0;
        int state = 0;
        ScreenRateGate gate([&] { ++runs; seen = state; }, nullptr);
        for (int i = 1; i <= requests; ++i) {
            state = i;
            gate.request();
        }
        QCOMPARE(runs, runsAtOnce);
        QCOMPARE(seen, 1);
        QCOMPARE(gate.isPending(), requests > 1);
        // The folded run comes by itself and shows the newest state.
        QTRY_COMPARE_WITH_TIMEOUT(runs, runsInAll, 1000);
        QCOMPARE(seen, requests);
        QVERIFY(!gate.isPending());
        QTest::qWait(4 * ScreenRateGate::kFrameMs);
        QCOMPARE(runs, runsInAll);
    }

    // A steady stream runs the action about once per frame, not per request.
    void steadyStreamRunsOncePerFrame()
    {
        int runs = 0;
        int requests = 0;
        ScreenRateGate gate([&] { ++runs; }, nullptr);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20 * ScreenRateGate::kFrameMs) {
            gate.request();
            ++requests;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        QTRY_VERIFY(!gate.isPending());
        QVERIFY2(requests > 10 * runs, qPrintable(QStringLiteral("%1 runs for %2 requests").arg(runs).arg(requests)));
        QVERIFY2(runs <= 22, qPrintable(QString::number(runs)));
    }
};

QTEST_MAIN(TestScreenRateGate)
#include "tst_screenrategate.moc"
