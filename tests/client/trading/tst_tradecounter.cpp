// The day's order counter kept current by successful cancels.
#include "ClientGlobals.h"
#include "TradeCounter.h"

#include <QtTest>

class TestTradeCounter : public QObject
{
    Q_OBJECT
private slots:
    void cancelCounter()
    {
        COrderDTO silver;
        silver.id = 5;
        silver.mmcode = QStringLiteral("kmAg100");
        COrderDTO copper;
        copper.id = -1294967296;  // 3000000000 as the reply's 32-bit integer
        copper.mmcode = QStringLiteral("Cu1T");
        COrderDTO uncounted;
        uncounted.id = 8;
        uncounted.mmcode = QStringLiteral("Cu5T");
        g_orderList = {silver, copper, uncounted};
        _TradeCounter::dayOrderCounts() = {{QStringLiteral("kmAg100"), 3}, {QStringLiteral("Cu1T"), 1}};

        _TradeCounter::whenCancel(5);
        QCOMPARE(_TradeCounter::dayOrderCounts().value("kmAg100"), 2);
        _TradeCounter::whenCancel(3000000000u);
        QCOMPARE(_TradeCounter::dayOrderCounts().value("Cu1T"), 0);
        // Unknown ids and commodities without a count change nothing.
        _TradeCounter::whenCancel(6);
        _TradeCounter::whenCancel(8);
        QCOMPARE(_TradeCounter::dayOrderCounts().size(), 2);
        QCOMPARE(_TradeCounter::dayOrderCounts().value("kmAg100"), 2);
        QCOMPARE(_TradeCounter::dayOrderCounts().value("Cu1T"), 0);
        g_orderList.clear();
        _TradeCounter::dayOrderCounts().clear();
    }
};

QTEST_MAIN(TestTradeCounter)
#include "tst_tradecounter.moc"
