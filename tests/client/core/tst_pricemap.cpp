// The main window's handling of each quote: direction against the previous
// quote, the latest-price map, and the news to the views in order.
#include "ClientGlobals.h"
#include "ClientTestHome.h"
#include "QOrvoClient_MainWindow.h"

#include <QtTest>

#include <cmath>

namespace {

// Feeds quotes straight into the main window's applyQuote and checks the three things it does with
// each: write the direction into the quote's flags, store the quote under its code in the global
// map, and tell the views. The direction comes from the quote stored before for the same code, so
// the order of calls within a test matters. One window serves all tests, while the map is emptied
// before each.
QSharedPointer<tPriceData> makeQuote(const QString& code, float last, quint32 flags = 0)
{
    auto quote = QSharedPointer<tPriceData>::create();
    quote->code = code;
    quote->lastPrice = last;
    quote->flags = flags;
    return quote;
}

int directionOf(const tPriceData& quote)
{
    return PriceDirection::of(quote.flags);
}

}

class TestPriceMap : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
        m_window = new QOrvoClient_MainWindow(nullptr);
        // The window is deleted through a plain pointer in cleanupTestCase, so closing it must not
        // destroy it earlier.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    }

    void cleanupTestCase()
    {
        delete m_window;
        m_home.tearDown();
    }

    // A quote left over from another test would count as the previous price, and a first quote
    // would then no longer give direction 0.
    void init() { g_priceMap.clear(); }

    void direction_data()
    {
        QTest::addColumn<QList<float>>("prices");
        QTest::addColumn<int>("expected");
        const float nan = std::nanf("");
        QTest::newRow("first quote") << QList<float>{10.6f} << 0;
        QTest::newRow("up") << QList<float>{10.5f, 10.6f} << 1;
        QTest::newRow("flat") << QList<float>{10.6f, 10.6f} << 0;
        QTest::newRow("down") << QList<float>{10.6f, 10.5f} << -1;
        // Only the quote directly before counts: 10.5, 10.6, 10.6 gives 0, 1, 0, and the last is
        // what is compared.
        QTest::newRow("up then flat") << QList<float>{10.5f, 10.6f, 10.6f} << 0;
        // NaN is neither above nor equal to a price, and such a pair counts as down, whichever
        // side the NaN is on.
        QTest::newRow("new price not a number") << QList<float>{10.6f, nan} << -1;
        QTest::newRow("old price not a number") << QList<float>{nan, 10.6f} << -1;
    }

    void direction()
    {
        QFETCH(QList<float>, prices);
        QFETCH(int, expected);
        QSharedPointer<tPriceData> last;
        for (float price : prices) {
            last = makeQuote(QStringLiteral("kmAg100"), price);
            m_window->applyQuote(last);
        }
        QCOMPARE(directionOf(*last), expected);
        QCOMPARE(g_priceMap.size(), 1);
        // Shared pointers compare by address, so the map must hold the very object passed in and
        // not a copy.
        QCOMPARE(g_priceMap.value(QStringLiteral("kmAg100")), last);
    }

    // Bits 1-2 hold the direction: 0x2 is up, 0 is flat and 0x6 is down. Going from 2.0 to 3.0
    // turns 0x7 into 0x3, 3.0 again turns 0x6 into 0, and the fall to 1.0 turns 0x1 into 0x7.
    void onlyDirectionBitsChange()
    {
        m_window->applyQuote(makeQuote(QStringLiteral("Cu1T"), 2.0f));
        // Bit 0 set, stale down bits: the new direction replaces only bits 1-2.
        auto quote = makeQuote(QStringLiteral("Cu1T"), 3.0f, 0x1u | 0x6u);
        m_window->applyQuote(quote);
        QCOMPARE(quote->flags, 0x1u | 0x2u);
        auto flat = makeQuote(QStringLiteral("Cu1T"), 3.0f, 0x6u);
        m_window->applyQuote(flat);
        QCOMPARE(flat->flags, 0u);
        auto down = makeQuote(QStringLiteral("Cu1T"), 1.0f, 0x1u);
        m_window->applyQuote(down);
        QCOMPARE(down->flags, 0x1u | 0x6u);
    }

    void commoditiesAreKeptApart()
    {
        m_window->applyQuote(makeQuote(QStringLiteral("Cu1T"), 5.0f));
        auto other = makeQuote(QStringLiteral("Cu5T"), 1.0f);
        m_window->applyQuote(other);
        // Measured against the 5.0 of Cu1T this quote would be down; 0 shows that it was treated
        // as the first of its own code.
        QCOMPARE(directionOf(*other), 0);
        QCOMPARE(g_priceMap.size(), 2);
        QCOMPARE(g_priceMap.value(QStringLiteral("Cu1T"))->lastPrice, 5.0f);
    }

    void newsInOrder()
    {
        QStringList order;
        QList<QMetaObject::Connection> connections;
        connections << connect(m_window, &QOrvoClient_MainWindow::signal_bankRollChange, this,
                               [&](BankRoll& roll) {
                                   // The address is compared because the views are handed the
                                   // global object itself. A failed check returns from the lambda
                                   // only, so the entry is then missing from the order as well.
                                   QCOMPARE(&roll, &g_bankRoll);
                                   // The map already holds the new quote when the views hear of it.
                                   QCOMPARE(g_priceMap.value(QStringLiteral("Cu1T"))->lastPrice, 7.0f);
                                   order << "funds";
                               });
        connections << connect(m_window, &QOrvoClient_MainWindow::signal_positionListChange, this,
                               [&](QList<CPositionsDTO>& list) {
                                   QCOMPARE(&list, &g_positionList);
                                   order << "positions";
                               });
        connections << connect(m_window, &QOrvoClient_MainWindow::signal_orderListChange, this,
                               [&](QList<COrderDTO>& list) {
                                   QCOMPARE(&list, &g_orderList);
                                   order << "orders";
                               });
        connections << connect(m_window, &QOrvoClient_MainWindow::signal_QuoteStored, this,
                               [&](const QSharedPointer<tPriceData>& quote) {
                                   QCOMPARE(quote, g_priceMap.value(QStringLiteral("Cu1T")));
                                   order << "stored";
                               });
        connections << connect(m_window, &QOrvoClient_MainWindow::signal_UpdatePriceData, this,
                               [&] { order << "prices"; });
        m_window->applyQuote(makeQuote(QStringLiteral("Cu1T"), 7.0f));
        // The lambdas refer to locals of this function, while their context object lives on. They
        // are disconnected before the last comparison, because a failing QCOMPARE returns at once
        // and would skip this.
        for (const auto& c : connections)
            disconnect(c);
        QCOMPARE(order, (QStringList{"funds", "positions", "orders", "stored", "prices"}));
    }

private:
    ClientTestHome m_home;
    QOrvoClient_MainWindow* m_window = nullptr;
};

QTEST_MAIN(TestPriceMap)
#include "tst_pricemap.moc"
