// Prices shown with the commodity's decimals, which follow from its price step.
#include "ClientGlobals.h"
#include "PriceText.h"

#include <QtTest>

#include <limits>

class TestPriceText : public QObject
{
    Q_OBJECT
private slots:
    void decimalsForStep_data()
    {
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("decimals");
        QTest::newRow("1") << 1.0 << 0;
        QTest::newRow("50") << 50.0 << 0;
        QTest::newRow("0.5") << 0.5 << 1;
        // 0.1 has no exact binary form, so the decimals cannot be found by an exact comparison
        // with a whole number.
        QTest::newRow("0.1") << 0.1 << 1;
        QTest::newRow("0.01") << 0.01 << 2;
        QTest::newRow("0.05") << 0.05 << 2;
        QTest::newRow("0.001") << 0.001 << 3;
        QTest::newRow("0.25") << 0.25 << 2;
        QTest::newRow("0.000001") << 0.000001 << 6;
        // Steps that give no usable number of decimals fall back to 2: too fine, endless like 1/3,
        // zero, negative or not finite.
        QTest::newRow("too fine") << 1e-9 << 2;
        QTest::newRow("third") << 1.0 / 3.0 << 2;
        QTest::newRow("zero") << 0.0 << 2;
        QTest::newRow("negative") << -0.01 << 2;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 2;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 2;
    }

    void decimalsForStep()
    {
        QFETCH(double, step);
        QFETCH(int, decimals);
        QCOMPARE(PriceText::decimalsForStep(step), decimals);
    }

    void ofCommodity()
    {
        tMerpInfo silver;
        silver.mpcode = QStringLiteral("kmAg100");
        silver.mppicstep = 0.5;
        // PriceText::of() looks the step up in this global map, so the entry has to be there
        // before the call.
        g_merpMap.insert(silver.mpcode, silver);
        // The step only sets the number of decimals. The price is rounded to 460.3 and not moved
        // to 460.5, the nearest multiple of the step.
        QCOMPARE(PriceText::of(QStringLiteral("kmAg100"), 460.26), QStringLiteral("460.3"));
        QCOMPARE(PriceText::of(QStringLiteral("unknown"), 460.0), QStringLiteral("460.00"));
        // Asking for an unknown code must not add it to the map, as operator[] would.
        QVERIFY(!g_merpMap.contains(QStringLiteral("unknown")));
        QCOMPARE(PriceText::format(3456.5f, 2), QStringLiteral("3456.50"));
        g_merpMap.clear();
    }
};

QTEST_APPLESS_MAIN(TestPriceText)
#include "tst_pricetext.moc"
