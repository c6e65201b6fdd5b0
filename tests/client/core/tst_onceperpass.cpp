// The gate that views refresh and repaint through: requests made during one
// event-loop pass are served by one run after it, from the newest state; a
// request made by the run itself is served in a later pass, never inside the
// run. Each QCoreApplication::sendPostedEvents() below is one pass.
#include "OncePerPass.h"

#include <QPointer>
#include <QtTest>

#include <memory>
#include <vector>

class TestOncePerPass : public QObject
{
    Q_OBJECT
private slots:
    void oneRunPerPass_data()
    {
        QTest::addColumn<QList<int>>("requestsPerPass");
        QTest::addColumn<QList<int>>("runsAfterPass");
        QTest::newRow("one request") << QList<int>{1} << QList<int>{1};
        QTest::newRow("a burst of 500") << QList<int>{500} << QList<int>{1};
        QTest::newRow("a request in each pass") << QList<int>{1, 1, 1} << QList<int>{1, 2, 3};
        QTest::newRow("bursts, then a quiet pass") << QList<int>{20, 3, 0} << QList<int>{1, 2, 2};
    }
    void oneRunPerPass()
    {
        QFETCH(QList<int>, requestsPerPass);
        QFETCH(QList<int>, runsAfterPass);
        int runs = 0;
        int state = 0;
        int seen = -1;
        OncePerPass gate;
        connect(&gate, &OncePerPass::due, this, [&] {
            ++runs;
            seen = state;
        });
        for (int pass = 0; pass < requestsPerPass.size(); ++pass) {
            const int runsBefore = runs;
            for (int i = 0; i < requestsPerPass[pass]; ++i) {
                ++state;
                gate.request();
            }
            // Nothing runs while the pass's requests are still coming.
            QCOMPARE(runs, runsBefore);
            QCOMPARE(gate.isPending(), requestsPerPass[pass] > 0);
            QCoreApplication::sendPostedEvents();
            QCOMPARE(runs, runsAfterPass[pass]);
            QVERIFY(!gate.isPending());
            // The run read the newest state.
            if (requestsPerPass[pass] > 0)
                QCOMPARE(seen, state);
        }
    }

    // A run that leads back to request() (a repaint asking for the next one)
    // returns first; the new request is served in the following pass.
    void requestFromTheRunComesNextPass()
    {
        OncePerPass gate;
        int runs = 0;
        int depth = 0;
        int deepest = 0;
        connect(&gate, &OncePerPass::due, this, [&] {
            ++runs;
            deepest = qMax(deepest, ++depth);
            if (runs < 3)
                gate.request();
            --depth;
        });
        gate.request();
        for (int pass = 1; pass <= 4; ++pass) {
            QCoreApplication::sendPostedEvents();
            QCOMPARE(runs, qMin(pass, 3));
            QCOMPARE(gate.isPending(), pass < 3);
        }
        QCOMPARE(deepest, 1);
    }

    // Cancelling drops the requests made so far in the pass, not later ones;
    // a gate destroyed with a request waiting runs nothing.
    void cancelAndDestroy_data()
    {
        QTest::addColumn<bool>("requestAfterCancel");
        QTest::addColumn<int>("runs");
        QTest::newRow("cancelled") << false << 0;
        QTest::newRow("asked again after cancelling") << true << 1;
    }
    void cancelAndDestroy()
    {
        QFETCH(bool, requestAfterCancel);
        QFETCH(int, runs);
        int ran = 0;
        OncePerPass gate;
        connect(&gate, &OncePerPass::due, this, [&] { ++ran; });
        gate.request();
        gate.cancel();
        QVERIFY(!gate.isPending());
        if (requestAfterCancel)
            gate.request();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(ran, runs);

        auto* doomed = new OncePerPass;
        connect(doomed, &OncePerPass::due, this, [&] { ++ran; });
        doomed->request();
        delete doomed;
        QCoreApplication::sendPostedEvents();
        QCOMPARE(ran, runs);
    }

    // However many gates are asked in a pass, one queued call serves them
    // all, each once, in the order of their first requests; a gate deleted
    // by an earlier gate's run is not served.
    void oneCallServesEveryGate_data()
    {
        QTest::addColumn<int>("gates");
        QTest::addColumn<int>("deletedBy");  // -1: none; else the gate whose run deletes the last one
        QTest::newRow("one gate") << 1 << -1;
        QTest::newRow("six gates") << 6 << -1;
        QTest::newRow("six gates, the first deletes the last") << 6 << 0;
        QTest::newRow("forty gates, one in the middle deletes the last") << 40 << 20;
    }
    void oneCallServesEveryGate()
    {
        QFETCH(int, gates);
        QFETCH(int, deletedBy);
        QList<QPointer<OncePerPass>> list;
        QList<int> order;
        for (int i = 0; i < gates; ++i) {
            auto* gate = new OncePerPass(this);
            list << gate;
            connect(gate, &OncePerPass::due, this, [&, i] {
                order << i;
                if (i == deletedBy)
                    delete list.last().data();
            });
        }
        // Asked first to last, then again the other way: the first request counts.
        for (int i = 0; i < gates; ++i)
            list.at(i)->request();
        for (int i = gates - 1; i >= 0; --i)
            list.at(i)->request();
        MetaCallCounter calls;
        qApp->installEventFilter(&calls);
        QCoreApplication::sendPostedEvents();
        qApp->removeEventFilter(&calls);
        QCOMPARE(calls.count, 1);
        QList<int> expected;
        for (int i = 0; i < gates; ++i)
            expected << i;
        if (deletedBy >= 0)
            expected.removeLast();
        QCOMPARE(order, expected);
        for (const QPointer<OncePerPass>& gate : list)
            delete gate.data();
    }

    // Requests made while a hand-over runs post nothing: the gates are
    // served when the outermost one ends, in that call, each once and from
    // the newest state; a request made by such a run waits for a later
    // pass, and a call posted before the hand-over began serves them all.
    void handOverServesAtItsEnd_data()
    {
        QTest::addColumn<int>("depth");          // nested hand-overs
        QTest::addColumn<bool>("askedBefore");   // a gate was asked before the hand-over
        QTest::addColumn<bool>("runAsksAgain");  // the first gate's first run asks for another
        QTest::newRow("one hand-over") << 1 << false << false;
        QTest::newRow("nested three deep") << 3 << false << false;
        QTest::newRow("a call posted before") << 1 << true << false;
        QTest::newRow("nested, posted before") << 2 << true << false;
        QTest::newRow("a run asks again") << 1 << false << true;
        QTest::newRow("nested, a run asks again") << 2 << false << true;
    }
    void handOverServesAtItsEnd()
    {
        QFETCH(int, depth);
        QFETCH(bool, askedBefore);
        QFETCH(bool, runAsksAgain);
        OncePerPass first;
        OncePerPass second;
        int state = 0;
        QList<int> firstSeen;
        QList<int> secondSeen;
        connect(&first, &OncePerPass::due, this, [&] {
            firstSeen << state;
            if (runAsksAgain && firstSeen.size() == 1)
                first.request();
        });
        connect(&second, &OncePerPass::due, this, [&] { secondSeen << state; });
        if (askedBefore)
            second.request();
        MetaCallCounter calls;
        qApp->installEventFilter(&calls);
        {
            std::vector<std::unique_ptr<OncePerPass::HandOver>> scopes;
            for (int d = 0; d < depth; ++d) {
                scopes.emplace_back(new OncePerPass::HandOver);
                for (int q = 0; q < 5; ++q) {
                    ++state;
                    first.request();
                    second.request();
                }
            }
            // Inner scopes end first; nothing runs until the outermost does.
            while (scopes.size() > 1) {
                scopes.pop_back();
                QVERIFY(firstSeen.isEmpty() && secondSeen.isEmpty());
            }
        }
        if (askedBefore) {
            // The call posted before serves both, once.
            QVERIFY(firstSeen.isEmpty() && secondSeen.isEmpty());
            QCoreApplication::sendPostedEvents();
            QCOMPARE(calls.count, 1);
        } else {
            QCOMPARE(calls.count, 0);
        }
        QCOMPARE(firstSeen, QList<int>{state});
        QCOMPARE(secondSeen, QList<int>{state});
        QCOMPARE(first.isPending(), runAsksAgain);
        QCoreApplication::sendPostedEvents();
        qApp->removeEventFilter(&calls);
        QCOMPARE(firstSeen.size(), runAsksAgain ? 2 : 1);
        QCOMPARE(secondSeen.size(), 1);
        QVERIFY(!first.isPending() && !second.isPending());
    }

private:
    // Counts the queued calls delivered.
    struct MetaCallCounter : QObject
    {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::MetaCall)
                ++count;
            return false;
        }
    };
};

QTEST_GUILESS_MAIN(TestOncePerPass)
#include "tst_onceperpass.moc"
