// The listing-options thread against a loopback web server: the owner is
// blocked behind the busy indicator while it fetches and is given back on
// every outcome, with nothing filed unless a well-formed reply came.
#include "QProgressIndicator.h"
#include "TestHttpServer.h"
#include "_TradeInfo.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <QtTest>

namespace {
// Upper limit for each wait; the waits end as soon as their condition holds.
constexpr int kWaitMs = 10000;

// One entry per container, with different values so that a mix-up shows. The id in subpack is a
// string while the others are numbers, and both forms must be accepted.
const QByteArray kWellFormed = R"({
    "subaddr":[{"id":1,"mcode":"A","val":"北仓","cost":1.5}],
    "subday":[{"id":2,"mcode":"A","val":"30","cost":2}],
    "subquality":[{"id":3,"mcode":"B","val":"一级","cost":3}],
    "subpack":[{"id":"4","mcode":"B","val":"袋装","cost":4}],
    "mer":[{"mcode":"A","val":"100","unit":"吨"}],
    "submer":[{"id":5,"mcode":"A","val":"m","cost":5}]})";

// Looks among the direct children only and under any name. Returns null if the owner has no
// indicator.
QProgressIndicator* indicatorOf(QWidget& owner)
{
    return owner.findChild<QProgressIndicator*>(QString(), Qt::FindDirectChildrenOnly);
}
}

// Each test starts a _TradeInfo on an owner widget and follows it to one of its ends: a good
// reply, a failure, an abort, or the deletion of the thread or its owner. The server is declared
// before the owner, so on leaving a test a stack owner, and the thread it is parent of, goes
// first.
class TestTradeInfo : public QObject
{
    Q_OBJECT
private slots:
    void wellFormedReplyFillsEveryContainer()
    {
        TestHttpServer server;
        QVERIFY(server.start());
        server.setReply("200 OK", kWellFormed);

        QWidget owner;
        // The odd height fixes the rounding of the centred indicator: (300 - 100) / 2 = 100
        // across, and (201 - 100) / 2 = 50 down, with the half dropped.
        owner.resize(300, 201);
        owner.show();
        auto* info = new _TradeInfo(&owner, server.url("/options?x=1"));
        // The end reaches the owner through its event loop, so this is the busy state.
        QCOMPARE(info->parent(), &owner);
        QVERIFY(!owner.isEnabled());
        QProgressIndicator* indicator = indicatorOf(owner);
        QVERIFY(indicator);
        QCOMPARE(indicator->size(), QSize(100, 100));
        QCOMPARE(indicator->pos(), QPoint(100, 50));
        QVERIFY(indicator->isVisible());
        QVERIFY(indicator->isAnimated());

        // The thread can be finished before its end has reached the owner through the event loop,
        // so the two conditions are waited for separately.
        QTRY_VERIFY_WITH_TIMEOUT(info->isFinished(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(owner.isEnabled(), kWaitMs);
        QVERIFY(!indicator->isVisible());
        QVERIFY(!indicator->isAnimated());
        QCOMPARE(server.requests().size(), 1);
        QVERIFY(server.requests().first().startsWith("GET /options?x=1 HTTP/1.1\r\n"));
        QVERIFY(server.requests().first().toLower().contains("connection: close"));

        const tTradeOptions& o = info->options();
        QCOMPARE(o.subaddr.valueList, QStringList{QStringLiteral("北仓")});
        QCOMPARE(o.subaddr.costById.value(1), 1.5);
        // The key is the code followed by the value: "A" and "30" give "A30".
        QCOMPARE(o.subday.idByCodeValue.value("A30"), 2);
        QCOMPARE(o.subquality.valuesByCode.value("B"), QStringList{QStringLiteral("一级")});
        QCOMPARE(o.subpack.optionById.value(4).val, QStringLiteral("袋装"));
        QCOMPARE(o.merValueByCode.value("A"), QString("100"));
        QCOMPARE(o.merUnitByCode.value("A"), QStringLiteral("吨"));
        QCOMPARE(o.submer.costById.value(5), 5.0);
    }

    void failuresLeaveNothingAndGiveTheOwnerBack_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not json") << "not json";
        QTest::newRow("empty body") << "empty";
        QTest::newRow("server error") << "error";
        QTest::newRow("never answers, aborted") << "silent";
        QTest::newRow("refused") << "refused";
        QTest::newRow("no address") << "no address";
    }
    // Whatever goes wrong, the options must stay empty, the owner must be enabled again and the
    // indicator must be hidden and stopped.
    void failuresLeaveNothingAndGiveTheOwnerBack()
    {
        QFETCH(QString, kind);
        TestHttpServer server;
        QVERIFY(server.start());
        // Taken while the server runs, so that the "refused" row has the address of a port that is
        // closed afterwards.
        QString url = server.url("/options");
        if (kind == "not json")
            server.setReply("200 OK", "var options = {subaddr:[{id:1,mcode:'A',val:'x'}]};");
        else if (kind == "empty")
            server.setReply("200 OK", QByteArray());
        else if (kind == "error")
            server.setReply("500 Internal Server Error", kWellFormed);
        else if (kind == "silent")
            server.setSilent(true);
        else if (kind == "refused")
            server.stop();
        else
            url.clear();

        QWidget owner;
        owner.resize(200, 200);
        auto* info = new _TradeInfo(&owner, url);
        QVERIFY(!owner.isEnabled());
        if (kind == "silent") {
            // Waits until the request has arrived, so the abort meets a fetch that is really under
            // way. The 200 ms after it show that the thread does not give up by itself.
            QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, kWaitMs);
            QTest::qWait(200);
            QVERIFY(info->isRunning());
            QVERIFY(!owner.isEnabled());
            info->abort();
        }
        QTRY_VERIFY_WITH_TIMEOUT(info->isFinished(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(owner.isEnabled(), kWaitMs);
        QVERIFY(info->options().isEmpty());
        QVERIFY(!indicatorOf(owner)->isVisible());
        QVERIFY(!indicatorOf(owner)->isAnimated());
    }

    // Deleting the thread aborts the fetch and still gives the owner back.
    void deletingTheThreadAbortsAndEnables()
    {
        TestHttpServer server;
        QVERIFY(server.start());
        server.setSilent(true);
        QWidget owner;
        QPointer<_TradeInfo> info = new _TradeInfo(&owner, server.url("/options"));
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, kWaitMs);
        QElapsedTimer clock;
        clock.start();
        delete info.data();
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        // Checked without running the event loop in between, so the owner must already be enabled
        // when the delete returns.
        QVERIFY(owner.isEnabled());
        QVERIFY(!indicatorOf(owner)->isAnimated());
    }

    // The owner going away takes the running thread with it, without a hang.
    void destroyingTheOwnerEndsTheFetch()
    {
        TestHttpServer server;
        QVERIFY(server.start());
        server.setSilent(true);
        auto* owner = new QWidget;
        QPointer<_TradeInfo> info = new _TradeInfo(owner, server.url("/options"));
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, kWaitMs);
        // The thread is a child of the owner, so this deletes it while its fetch is still waiting
        // for an answer.
        delete owner;
        QVERIFY(info.isNull());
    }
};

QTEST_MAIN(TestTradeInfo)
#include "tst_tradeinfo.moc"
