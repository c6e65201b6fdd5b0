// Decimals of a commodity's prices: from its price step, else its precision.
#include "PriceDecimals.h"

#include <QtTest>

#include <limits>

class TestPriceDecimals : public QObject
{
    Q_OBJECT
private slots:
    void forStep_data()
    {
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("precision");
        QTest::addColumn<int>("decimals");
        QTest::newRow("5") << 5.0 << 3 << 0;
        QTest::newRow("1") << 1.0 << 0 << 0;
        QTest::newRow("0.5") << 0.5 << 0 << 1;
        QTest::newRow("0.3") << 0.3 << 0 << 1;
        QTest::newRow("0.25") << 0.25 << 0 << 2;
        QTest::newRow("0.05") << 0.05 << 0 << 2;
        QTest::newRow("0.001") << 0.001 << 0 << 3;
        QTest::newRow("finer than shown") << 1e-9 << 0 << PriceDecimals::kMaxPriceDecimals;
        QTest::newRow("no step") << 0.0 << 2 << 2;
        QTest::newRow("negative step") << -0.1 << 1 << 1;
        QTest::newRow("no step, wild precision") << 0.0 << 40 << PriceDecimals::kMaxPriceDecimals;
        QTest::newRow("no step, negative precision") << 0.0 << -3 << 0;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1 << 1;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 0 << 0;
    }

    void forStep()
    {
        QFETCH(double, step);
        QFETCH(int, precision);
        QFETCH(int, decimals);
        QCOMPARE(PriceDecimals::forStep(step, precision), decimals);
    }
};

QTEST_MAIN(TestPriceDecimals)
#include "tst_pricedecimals.moc"
