// Account arithmetic over a small fixture of markets, commodities, quotes,
// positions and orders; expected figures are worked out by hand below.
#include "AccountMath.h"
#include "ClientGlobals.h"
#include "ClientTestHome.h"
#include "OncePerPass.h"
#include "QOrvoClient_MainWindow.h"

#include <QScopeGuard>
#include <QtTest>

#include <climits>
#include <limits>

namespace {

tMerpInfo merp(const char* code, int market, int amount, double xchange, int marginMode, double margin,
               int buyMode, double buyRate, int sellMode, double sellRate)
{
    tMerpInfo m;
    m.mpcode = QString::fromLatin1(code);
    m.mpname = QStringLiteral("名称") + m.mpcode;
    m.mpmart = market;
    m.mpamount = amount;
    m.mpxchange = xchange;
    m.ucglmcale = marginMode;
    m.ucglmargin = margin;
    m.ucgldccalebuy = buyMode;
    m.ucgldealcostbuy = buyRate;
    m.ucgldccalesell = sellMode;
    m.ucgldealcostsell = sellRate;
    return m;
}

void quote(const char* code, float last)
{
    auto q = QSharedPointer<tPriceData>::create();
    q->code = QString::fromLatin1(code);
    q->lastPrice = last;
    g_priceMap.insert(q->code, q);
}

CPositionsDTO position(const char* code, bool buy, double price, int lots)
{
    CPositionsDTO p;
    p.mmcode = QString::fromLatin1(code);
    p.Isbuy = buy;
    p.price = price;
    p.number = lots;
    return p;
}

COrderDTO order(const char* code, int isBuy, double price, int lots, int adverse = 0, int modetype = 0)
{
    COrderDTO o;
    o.mmcode = QString::fromLatin1(code);
    o.isbuy = isBuy;
    o.price = price;
    o.number = lots;
    o.oddnumber = 0;  // the frozen sum counts lots ordered, not lots open
    o.adverse = adverse;
    o.modetype = modetype;
    return o;
}

} // namespace

class TestAccountMath : public QObject
{
    Q_OBJECT
private:
    ClientTestHome m_home;
    QOrvoClient_MainWindow* m_window = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
        m_window = new QOrvoClient_MainWindow(nullptr);
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);

        m_window->m_martMap.insert(1, tMartInfo{1, QStringLiteral("现货"), 0});
        m_window->m_martMap.insert(2, tMartInfo{2, QStringLiteral("其他"), 1});

        //            code market amount xchange margin(mode, rate) buy fee    sell fee
        for (const tMerpInfo& m : {
                 merp("A", 1, 10, 1.0, 100, 20, 100, 0.5, 0, 30),
                 merp("B", 1, 5, 2.0, 0, 300, 1000, 2, 7, 9),
                 merp("C", 2, 100, 1.0, 1000, 50, 0, 1, 0, 1),
                 merp("D", 1, 1, 1.0, 5, 10, 0, 4, 0, 0),
                 merp("E", 1, 1, 1.0, 0, 7, 0, 0, 0, 0),
                 merp("N", 99, 1, 1.0, 0, 1, 0, 0, 0, 0),
                 merp("S", 1, 1, 1.0, 0, 300, 0, 30, 0, 30),
                 merp("Z", 1, 1, 1.0, 0, 0, 0, 0, 0, 0),
                 merp("G", 1, 1, 1.0, 0, -10, 0, 0, 0, 0),
                 merp("I", 1, 1, 1.0, 0, std::numeric_limits<double>::infinity(), 0, 0, 0, 0),
                 merp("Q", 1, 1, 1.0, 0, std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, 0),
             })
            g_merpMap.insert(m.mpcode, m);

        quote("A", 55);
        quote("B", 200);
        quote("C", 12);
        quote("D", 30);
        quote("N", 10);
        quote("S", 1);
        quote("Z", 1);
        quote("G", 1);
        quote("I", 1);
        quote("Q", 1);
        g_priceMap.insert(QStringLiteral("NULL"), QSharedPointer<tPriceData>());

        g_positionList = {
            position("A", true, 50, 2),    // margin 20*(50*2*10)/100 = 200; profit (55-50)*2*10 = 100
            position("A", false, 60, 1),   // margin 20*(60*1*10)/100 = 120; profit (60-55)*1*10 = 50
            position("B", true, 190, 3),   // margin 2*300*3 = 1800; profit (200-190)*3*5 = 150, no xchange
            position("C", true, 10, 1),    // market type 1: nothing
            position("D", true, 25, 1),    // margin mode 5: 0; profit (30-25)*1*1 = 5
            position("E", false, 3, 1),    // margin 7; no quote: no profit
            position("N", true, 5, 1),     // unknown market: nothing
            position("X", true, 5, 1),     // unknown commodity: nothing
        };
        g_orderList = {
            order("A", 1, 50, 2),          // 200 + 2*50*10*0.5*1/100 = 205
            order("A", 0, 40, 1),          // 20*(40*10)/100 = 80 + 1*30 = 110
            order("B", 1, 200, 1),         // 2*300 = 600 + 1*200*5*2*2/1000 = 604
            order("B", 0, 200, 1),         // 600 + fee mode 7: 0 = 600
            order("C", 1, 12, 2),          // market type 1 still counts: 50*(12*2*100)/1000 = 120 + 2*1 = 122
            order("D", 1, 30, 1),          // margin mode 5: nothing, not even the fee
            order("A", 1, 50, 1, 1, 0),    // adverse 1: nothing
            order("A", 1, 50, 1, 0, 1),    // modetype 1: nothing
            order("A", -1, 50, 1),         // no side: margin 100, no fee
            order("X", 1, 50, 1),          // unknown commodity: nothing
        };
    }

    void cleanupTestCase()
    {
        delete m_window;
        m_home.tearDown();
        g_merpMap.clear();
        g_priceMap.clear();
        g_positionList.clear();
        g_orderList.clear();
    }

    void fees_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("lots");
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("isBuy");
        QTest::addColumn<double>("expected");
        QTest::newRow("percent, buy") << "A" << 2.0 << 50.0 << 1 << 5.0;
        QTest::newRow("per lot, sell") << "A" << 3.0 << 50.0 << 0 << 90.0;
        QTest::newRow("per mille with xchange") << "B" << 1.0 << 200.0 << 1 << 4.0;
        QTest::newRow("unknown fee mode") << "B" << 1.0 << 200.0 << 0 << 0.0;
        QTest::newRow("side neither 0 nor 1") << "A" << 2.0 << 50.0 << 2 << 0.0;
    }

    void fees()
    {
        QFETCH(QString, code);
        QFETCH(double, lots);
        QFETCH(double, price);
        QFETCH(int, isBuy);
        QFETCH(double, expected);
        const tMerpInfo& m = g_merpMap[code];
        QCOMPARE(calcMarginFee(lots, price, m.mpamount, isBuy, m), expected);
    }

    void sums()
    {
        double a = 0, b = 5, c = 7;
        QCOMPARE(sumPositionMargin(a, b, c), 2127.0 + 12);
        QCOMPARE(a, 2127.0);
        QCOMPARE(b, 5.0);
        QCOMPARE(c, 7.0);

        a = 0;
        QCOMPARE(sumOrderFreeze(a, b, c), 1741.0 + 12);
        QCOMPARE(a, 1741.0);

        a = 0;
        QCOMPARE(sumFloatingProfit(a, b, c), 305.0 + 12);
        QCOMPARE(a, 305.0);

        // The accumulator is added to, not replaced.
        a = 1000;
        b = c = 0;
        QCOMPARE(sumPositionMargin(a, b, c), 3127.0);
    }

    // The figures are worked out once while the gates of a pass are served:
    // every view of the pass shows the same ones (a quote stored between two
    // of them without a hand-over changes nothing); a hand-over, another
    // balance, the next pass or a call outside a pass works them out afresh.
    void figuresOfAPass()
    {
        const AccountFigures before = accountFigures(1000.0);
        const auto moveQuote = [] { quote("A", g_priceMap.value(QStringLiteral("A"))->lastPrice + 1.0f); };
        const auto putBack = qScopeGuard([] { quote("A", 55); });
        QList<double> seen;
        OncePerPass first, second;
        bool handOver = false;
        connect(&first, &OncePerPass::due, this, [&] {
            seen << accountFiguresOfPass(1000.0).netValue;
            if (handOver) {
                OncePerPass::HandOver scope;
                moveQuote();
            } else {
                moveQuote();
            }
        });
        connect(&second, &OncePerPass::due, this, [&] {
            seen << accountFiguresOfPass(1000.0).netValue << accountFiguresOfPass(1000.5).netValue - 0.5;
        });
        const auto pass = [&] {
            seen.clear();
            first.request();
            second.request();
            QCoreApplication::sendPostedEvents();
            return seen;
        };
        const QList<double> shared = pass();
        QCOMPARE(shared.size(), 3);
        QCOMPARE(shared.at(0), before.netValue);
        QCOMPARE(shared.at(1), before.netValue);
        // Another balance: the moved quote counts.
        QVERIFY(shared.at(2) != before.netValue);
        const double moved = accountFigures(1000.0).netValue;
        QCOMPARE(shared.at(2), moved);
        // The next pass starts from the moved quote.
        QCOMPARE(pass().at(0), moved);
        // A hand-over in between: the second view sees its quote.
        handOver = true;
        const QList<double> handed = pass();
        QCOMPARE(handed.at(1), accountFigures(1000.0).netValue);
        QVERIFY(handed.at(1) != handed.at(0));
        // Outside a pass: always afresh.
        moveQuote();
        QCOMPARE(accountFiguresOfPass(1000.0).netValue, accountFigures(1000.0).netValue);
        moveQuote();
        QCOMPARE(accountFiguresOfPass(1000.0).netValue, accountFigures(1000.0).netValue);
    }

    void maxLots_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("funds");
        QTest::addColumn<int>("sell");
        QTest::addColumn<int>("buy");
        // A: one lot is worth 55*10 = 550; margin 110; buy fee 2.75, sell fee 30.
        QTest::newRow("percent margin") << "A" << 1000.0 << 7 << 8;
        QTest::newRow("funds below zero") << "A" << -50.0 << 0 << 0;
        QTest::newRow("huge funds clamp") << "A" << 1e300 << INT_MAX << INT_MAX;
        QTest::newRow("funds not a number") << "A" << std::numeric_limits<double>::quiet_NaN() << 0 << 0;
        // B: margin 300*2 = 600; buy fee 2*(200*5*2)/1000 = 4; sell fee mode unknown.
        QTest::newRow("per lot margin with xchange") << "B" << 6040.0 << 10 << 10;
        QTest::newRow("just short of a lot") << "B" << 603.0 << 1 << 0;
        // C: margin 50*1200/1000 = 60, fees 1; the market type is not consulted.
        QTest::newRow("per mille margin") << "C" << 1000.0 << 16 << 16;
        // D: unknown margin mode costs nothing; buy fee 4, sell fee 0.
        QTest::newRow("unknown margin mode") << "D" << 1000.0 << 0 << 250;
        QTest::newRow("300 margin 30 fee") << "S" << 1000.0 << 3 << 3;
        QTest::newRow("zero cost") << "Z" << 1000.0 << 0 << 0;
        QTest::newRow("negative cost") << "G" << -50.0 << 0 << 0;
        QTest::newRow("infinite cost") << "I" << 1000.0 << 0 << 0;
        QTest::newRow("cost not a number") << "Q" << 1000.0 << 0 << 0;
        QTest::newRow("no quote") << "E" << 1000.0 << -1 << -1;
        QTest::newRow("empty quote") << "NULL" << 1000.0 << -1 << -1;
        QTest::newRow("unknown code") << "X" << 1000.0 << -1 << -1;
    }

    void maxLots()
    {
        QFETCH(QString, code);
        QFETCH(double, funds);
        QFETCH(int, sell);
        QFETCH(int, buy);
        g_availableFunds = funds;
        QCOMPARE(getMaxOrderLots(code), sell);
        QCOMPARE(getMaxBuyOrderLots(code), buy);
        g_availableFunds = 0;
    }

    void merpName()
    {
        QCOMPARE(getMerpName(QStringLiteral("A")), QStringLiteral("名称A"));
        const int before = g_merpMap.size();
        const QString& missing = getMerpName(QStringLiteral("missing"));
        QCOMPARE(&missing, &g_emptyString);
        QCOMPARE(g_merpMap.size(), before);
    }

    void randomServer()
    {
        QString host = QStringLiteral("unchanged");
        int port = 7;
        QCOMPARE(pickRandomServer({}, host, port), -1);
        QCOMPARE(host, QStringLiteral("unchanged"));
        QCOMPARE(port, 7);

        QMap<int, tRandomServer> one{{3, tRandomServer{42, QStringLiteral("10.0.0.1"), 8080.9}}};
        QCOMPARE(pickRandomServer(one, host, port), 42);
        QCOMPARE(host, QStringLiteral("10.0.0.1"));
        QCOMPARE(port, 8080);

        QMap<int, tRandomServer> three{{0, tRandomServer{10, "h10", 1000}},
                                       {1, tRandomServer{11, "h11", 1001}},
                                       {2, tRandomServer{12, "h12", 1e20}}};
        for (int i = 0; i < 20; ++i) {
            const int id = pickRandomServer(three, host, port);
            QVERIFY(id >= 10 && id <= 12);
            QCOMPARE(host, QStringLiteral("h%1").arg(id));
            QCOMPARE(port, id == 12 ? INT_MAX : 1000 + id - 10);
        }
    }

    // Without a main window no market is known: positions count nowhere,
    // orders (which ignore the market) still do.
    void withoutMainWindow()
    {
        QOrvoClient_MainWindow* saved = g_mainWindow;
        g_mainWindow = nullptr;
        double a = 0, b = 0, c = 0;
        QCOMPARE(sumPositionMargin(a, b, c), 0.0);
        QCOMPARE(sumFloatingProfit(a, b, c), 0.0);
        QCOMPARE(sumOrderFreeze(a, b, c), 1741.0);
        g_mainWindow = saved;
    }
};

QTEST_MAIN(TestAccountMath)
#include "tst_accountmath.moc"
