// Decimals of a commodity's prices: from its price step, else its precision.
#include "PriceDecimals.h"

#include <QtTest>

#include <cmath>
#include <limits>

// Checks how many decimals a price is shown with and how a price is rounded to that many. The
// first table covers the choice between step and precision, with unusable steps and out-of-range
// precisions; the second covers rounding with the same limits on the decimals. Values that are not
// finite have a test of their own.
class TestPriceDecimals : public QObject
{
    Q_OBJECT
private slots:
    void forStep_data()
    {
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("precision");
        QTest::addColumn<int>("decimals");
        // A usable step wins over the precision: step 5 gives 0 decimals although the precision
        // says 3.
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
        // The fallback precision is held between 0 and the maximum, so 40 becomes the maximum and,
        // in the next row, -3 becomes 0.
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

    // Quote prices arrive in single precision: rounding gives back the decimal price.
    void round_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("rounded");
        QTest::newRow("single 10.6, 1") << double(10.6f) << 1 << 10.6;
        QTest::newRow("single 4000.5, 2") << double(4000.5f) << 2 << 4000.5;
        // 2.25 is exact in binary, so this is a true tie; rounding half to even would give 2.2.
        QTest::newRow("half away from zero") << 2.25 << 1 << 2.3;
        QTest::newRow("negative") << -1.26 << 1 << -1.3;
        QTest::newRow("0 decimals") << 460.6 << 0 << 461.0;
        // 40 decimals are cut to the maximum, which leaves six here: 1.234568.
        QTest::newRow("decimals clamped") << 1.23456789 << 40 << 1.234568;
        QTest::newRow("negative decimals") << 7.7 << -2 << 8.0;
    }

    void round()
    {
        QFETCH(double, price);
        QFETCH(int, decimals);
        QFETCH(double, rounded);
        QCOMPARE(PriceDecimals::round(price, decimals), rounded);
    }

    void roundKeepsWhatIsNotFinite()
    {
        // NaN is not equal to itself, so it is tested with isnan.
        QVERIFY(std::isnan(PriceDecimals::round(std::numeric_limits<double>::quiet_NaN(), 2)));
        QCOMPARE(PriceDecimals::round(std::numeric_limits<double>::infinity(), 2),
                 std::numeric_limits<double>::infinity());
    }
};

QTEST_MAIN(TestPriceDecimals)
#include "tst_pricedecimals.moc"
