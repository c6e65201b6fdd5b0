// What every indicator computes over the shared candles, against values
// worked out directly from the definitions (plain sums over each window, no
// running sums), for several warm-up lengths; a few short windows by hand;
// and the table of bad parameters.
#include "IndicatorFixture.h"
#include "TEVCLIENT_IDCASI.h"
#include "TEVCLIENT_IDCBands.h"
#include "TEVCLIENT_IDCMacdDma.h"
#include "TEVCLIENT_IDCMovingAverages.h"
#include "TEVCLIENT_IDCOscillators.h"

#include <QLoggingCategory>
#include <QtTest>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {
typedef TEVCLIENT_ChartSettings S;
typedef QVector<double> Line;  // one value per bar; NaN = no value
// NaN never compares equal, not even to itself, so a missing value must be tested with has() and
// not with ==.
const double kNone = std::numeric_limits<double>::quiet_NaN();

// --- Reference definitions over the bars ---------------------------------------------

struct Bars
{
    // Indexes into atoms are bar numbers over warm-up and visible candles together, so visible
    // index i is bar warmUp + i.
    QVector<QSharedPointer<tAtom>> atoms;
    int size() const { return atoms.size(); }
    double o(int k) const { return atoms[k]->firstPrice; }
    double c(int k) const { return atoms[k]->lastPrice; }
    double h(int k) const { return atoms[k]->maxPrice; }
    double l(int k) const { return atoms[k]->minPrice; }
    // Mean of the closes of bars k - n + 1 .. k.
    double mean(int k, int n) const
    {
        // The caller must keep k - n + 1 at 0 or above and n above 0, since nothing is checked
        // here. The reference functions do this by starting their loops at the first full window.
        double sum = 0;
        for (int j = k - n + 1; j <= k; ++j)
            sum += c(j);
        return sum / n;
    }
};

Line none(int n)
{
    return Line(n, kNone);
}

bool has(double v)
{
    return !std::isnan(v);
}

// Mean of a line over k - n + 1 .. k; NaN when any is missing.
double lineMean(const Line& line, int k, int n)
{
    // A window that would begin before bar 0 has no mean, and line must not be indexed there.
    if (k - n + 1 < 0)
        return kNone;
    // Missing entries need no test of their own, because one NaN in the window makes the whole sum
    // NaN. refRoc relies on this for the bar after a zero close.
    double sum = 0;
    for (int j = k - n + 1; j <= k; ++j)
        sum += line[j];
    return sum / n;
}

// The first value falls at bar p - 1. With a period longer than the bars at hand the loop never
// runs and the whole line stays without values.
Line refMa(const Bars& b, int p)
{
    Line out = none(b.size());
    for (int k = p - 1; k < b.size(); ++k)
        out[k] = b.mean(k, p);
    return out;
}

Line refBbi(const Bars& b)
{
    Line out = none(b.size());
    // Bar 23 is the first with 24 closes behind it, and the longest of the four windows decides
    // for them all.
    for (int k = 23; k < b.size(); ++k)
        out[k] = (b.mean(k, 3) + b.mean(k, 6) + b.mean(k, 12) + b.mean(k, 24)) / 4;
    return out;
}

Line refPbx(const Bars& b, int q)
{
    Line out = none(b.size());
    // The longest window is 4 * q bars, so q = 4 starts at bar 15 and q = 24 at bar 95.
    for (int k = 4 * q - 1; k < b.size(); ++k)
        out[k] = (b.mean(k, q) + b.mean(k, 2 * q) + b.mean(k, 4 * q)) / 3;
    return out;
}

// Middle, upper, lower.
QVector<Line> refBoll(const Bars& b, int n, int width)
{
    QVector<Line> out(3, none(b.size()));
    // The deviation is taken around the mean of the same window and divided by n, not n - 1.
    // Closes 10, 11, 13 give mid 34/3 and variance 14/9.
    for (int k = n - 1; k < b.size(); ++k) {
        const double mid = b.mean(k, n);
        double var = 0;
        for (int j = k - n + 1; j <= k; ++j)
            var += (b.c(j) - mid) * (b.c(j) - mid);
        const double d = std::sqrt(var / n);
        out[0][k] = mid;
        out[1][k] = mid + width * d;
        out[2][k] = mid - width * d;
    }
    return out;
}

QVector<Line> refDkx(const Bars& b, int m)
{
    QVector<Line> out(2, none(b.size()));
    // The close counts three times against once each for low, open and high, hence the division by
    // 6.
    auto blended = [&](int k) { return (3 * b.c(k) + b.l(k) + b.o(k) + b.h(k)) / 6; };
    for (int k = 19; k < b.size(); ++k) {
        double sum = 0;
        // The weights rise from 1 on the oldest bar, k - 19, to 20 on bar k itself. They add up to
        // 210, the divisor below.
        for (int j = 1; j <= 20; ++j)
            sum += j * blended(k - 20 + j);
        out[0][k] = sum / 210;
    }
    // The first line starts at bar 19, so its first m values are complete at 19 + m - 1; with m =
    // 10 that is bar 28.
    for (int k = 18 + m; k < b.size(); ++k)
        out[1][k] = lineMean(out[0], k, m);
    return out;
}

QVector<Line> refMmv(const Bars& b, int w, int n)
{
    // With n = 21 the half length h is 11. The second line is the first one shifted back by h - 1
    // = 10 bars, as far as that goes; its last h bars from e on have no shifted value and are
    // estimated from the short average of h closes.
    const int t = b.size();
    const int h = (n + 1) / 2;
    QVector<Line> out(2, none(t));
    // Values start at the first visible bar, or later when the n-bar window is not yet full there.
    const int f = std::max(w, n - 1);
    for (int k = f; k < t; ++k)
        out[0][k] = b.mean(k, n);
    // The last shifted bar is e - 1, which reads out[0] at t - 2. The newest average, at t - 1,
    // goes into the tail's correction instead.
    const int e = t - h;
    for (int k = f; k < e; ++k)
        out[1][k] = out[0][k + h - 1];
    // The short average of the h bars before e, of the bars the calculation reads.
    const int s = std::max(0, w + 1 - n);
    // With no bar left between s and e there is no short average to join the tail to, so the rest
    // of the second line stays missing.
    if (e - 1 < s)
        return out;
    double last = 0;
    for (int j = std::max(s, e - h); j <= e - 1; ++j)
        last += b.c(j);
    // The divisor stays h even when s has cut the sum to fewer than h bars. The expected values
    // depend on this.
    last /= h;
    const double newest = out[0][t - 1];
    // The correction is full at bar e, where (t - 1 - k) / (h - 1) is 1, and fades to 0 at the
    // newest bar, which keeps its plain short average. A period of 1 or 2 makes h equal to 1 and
    // the divisor 0, so 3 is the smallest period with a usable tail.
    for (int k = std::max(f, e); k < t; ++k)
        out[1][k] = b.mean(k, h) - (last - newest) * (t - 1 - k) / (h - 1);
    return out;
}

// Wilder-style smoothing of the moves inside each candle from bar s; the
// first averages are the sum of the first n + 1 moves over n.
Line refRsi(const Bars& b, int w, int n)
{
    Line out = none(b.size());
    // The smoothing remembers every bar since its start, so the start is part of the result: at
    // most 24 bars before the first visible one. Warm-ups of 0 and 12 start at bar 0, 30 starts at
    // bar 6 and 75 at bar 51.
    const int s = std::max(0, w - 24);
    double up = 0;
    double down = 0;
    for (int k = s; k < b.size(); ++k) {
        // The move is close minus open of the same candle, not the change from the previous close,
        // so bar s needs no predecessor.
        const double d = b.c(k) - b.o(k);
        const double gain = d > 0 ? d : 0;
        const double loss = d > 0 ? 0 : -d;
        // For the first n bars up and down are plain sums. The bar after them adds its own move
        // and turns both into averages, and from then on they are smoothed.
        if (k - s < n) {
            up += gain;
            down += loss;
        } else if (k - s == n) {
            up = (up + gain) / n;
            down = (down + loss) / n;
        } else {
            // Only the side that moved is updated; the other average keeps its value and does not
            // decay. A candle with d = 0 counts as a fall of 0 and so shrinks down alone.
            if (d > 0)
                up = (up * (n - 1) + gain) / n;
            else
                down = (down * (n - 1) + loss) / n;
        }
        // Without any rise or fall the ratio would be 0 / 0, so the bar has no value. For the
        // periods used here, up to 24, a visible bar from n on is already past the summing phase.
        if (k >= n && k - s >= 0 && up + down > 0)
            out[k] = 100 * up / (up + down);
    }
    return out;
}

// CCI and, per bar, how much it magnifies an error in price units: the
// price terms are divided by 0.015 times the mean deviation.
QVector<Line> refCci(const Bars& b, int n)
{
    QVector<Line> out(2, none(b.size()));
    auto tp = [&](int k) { return (b.h(k) + b.l(k) + b.c(k)) / 3; };
    // Each of the n deviations uses the mean of its own bar's window, so the oldest one, at k - n
    // + 1, needs n - 1 bars before it. For n = 14 the first value is at bar 26.
    for (int k = 2 * n - 2; k < b.size(); ++k) {
        double md = 0;
        // The mean is that of the closes, while the price compared with it is the average of high,
        // low and close.
        for (int j = k - n + 1; j <= k; ++j)
            md += std::fabs(b.mean(j, n) - tp(j));
        md /= n;
        // Identical candles: the deviation is rounding noise, CCI is 0.
        const bool flat = md <= 1e-9 * tp(k);
        out[0][k] = flat ? 0 : (tp(k) - b.mean(k, n)) / md / 0.015;
        // A mean deviation of 0.5, for instance, gives 1 / 0.0075, about 133 times the plain
        // tolerance. The factor never drops below 1, so a wide deviation does not tighten the
        // check.
        out[1][k] = flat ? 1 : std::max(1.0, 1 / (0.015 * md));
    }
    return out;
}

QVector<Line> refRoc(const Bars& b, int n, int m)
{
    QVector<Line> out(2, none(b.size()));
    for (int k = n; k < b.size(); ++k) {
        // A close of 0 cannot be a divisor. The bar n later stays missing, and so does each
        // average whose window holds it.
        if (b.c(k - n) != 0)
            out[0][k] = (b.c(k) / b.c(k - n) - 1) * 100;
    }
    for (int k = n + m - 1; k < b.size(); ++k)
        out[1][k] = lineMean(out[0], k, m);
    return out;
}

double refSmoothed(const Bars& b, int k, int n)
{
    // The smoothing starts afresh for every bar from the oldest of its n closes, with the weight
    // of the new close falling as 2 / (j + 1). Closes 10, 11, 13 give 10, then 32/3, then (2 *
    // 32/3 + 26) / 4, about 11.83. Nothing before the window has any influence, so the warm-up
    // length cannot change the result.
    double a = b.c(k - n + 1);
    for (int j = 2; j <= n; ++j)
        a = (a * (j - 1) + 2 * b.c(k - n + j)) / (j + 1);
    return a;
}

// Bars, DIFF, DEA.
QVector<Line> refMacd(const Bars& b, int s, int l, int m)
{
    QVector<Line> out(3, none(b.size()));
    // The longer period decides where DIFF begins: bar 25 for 12 and 26. DEA is a plain mean of m
    // DIFF values, so with m = 9 it and the bars begin at bar 33.
    const int p = std::max(s, l);
    for (int k = p - 1; k < b.size(); ++k)
        out[1][k] = refSmoothed(b, k, s) - refSmoothed(b, k, l);
    for (int k = p + m - 2; k < b.size(); ++k) {
        out[2][k] = lineMean(out[1], k, m);
        out[0][k] = 2 * (out[1][k] - out[2][k]);
    }
    return out;
}

QVector<Line> refDma(const Bars& b, int n1, int n2, int m)
{
    QVector<Line> out(2, none(b.size()));
    // Either period may be the longer one. With 10 and 50 the difference begins at bar 49 and its
    // average over 10 at bar 58.
    const int p = std::max(n1, n2);
    for (int k = p - 1; k < b.size(); ++k)
        out[0][k] = b.mean(k, n1) - b.mean(k, n2);
    for (int k = p + m - 2; k < b.size(); ++k)
        out[1][k] = lineMean(out[0], k, m);
    return out;
}

Line refAsi(const Bars& b)
{
    Line out = none(b.size());
    // The sum runs from the oldest bar, not from the first visible one, so each value carries the
    // moves of the candles before the window. Bar 0 has no predecessor and stays missing.
    double sum = 0;
    for (int k = 1; k < b.size(); ++k) {
        // Previous candle open 10, close 11, low 9 and current open 12, high 15, low 12, close 14
        // give a = 4, bb = 1, c = 6, d = 1. The third case applies with r = 6.25, and the bar adds
        // (3 + 1 + 1) * 50 * 4 / 18.75, about 53.33.
        const double a = std::fabs(b.h(k) - b.c(k - 1));
        const double bb = std::fabs(b.l(k) - b.c(k - 1));
        const double c = std::fabs(b.h(k) - b.l(k - 1));
        const double d = std::fabs(b.c(k - 1) - b.o(k - 1));
        double r;
        if (a > bb && a > c)
            r = a + bb / 2 + d / 4;
        else if (bb >= a && bb > c)
            r = bb + a / 4 + d / 4;
        else
            r = c + d / 4;
        // When all ranges are 0 the bar adds nothing but still gets a value, the sum so far. This
        // keeps a flat market at 0 and free of NaN.
        if (r != 0)
            sum += ((b.c(k) - b.c(k - 1)) + (b.c(k) - b.o(k)) / 2 + (b.c(k - 1) - b.o(k - 1))) * 50
                * std::max(a, bb) / (3 * r);
        out[k] = sum;
    }
    return out;
}

// --- Running the indicators -----------------------------------------------------------

TEVCLIENT_IDCDemo* seriesOf(TEVCLIENT_IndicantInterface* indicator, int i)
{
    // An indicator that is no container is its own single series, and i is then ignored. The
    // static_cast is unchecked, so such an indicator must be a TEVCLIENT_IDCDemo.
    if (auto* container = dynamic_cast<TEVCLIENT_IDCDemoContainer*>(indicator))
        return container->series(i);
    return static_cast<TEVCLIENT_IDCDemo*>(indicator);
}

int seriesCount(TEVCLIENT_IndicantInterface* indicator)
{
    auto* container = dynamic_cast<TEVCLIENT_IDCDemoContainer*>(indicator);
    return container ? container->seriesCount() : 1;
}

tValueRange run(TEVCLIENT_IndicantInterface* indicator, const tIndicantInput& input)
{
    // Hidden lines get no buffer, so the indicator has to be visible before it calculates. Only
    // the indicator itself is shown here; a series hidden beforehand in a container is expected to
    // stay hidden, as hiddenLineKeepsPeriods() checks.
    indicator->setVisible(true);
    if (auto* container = dynamic_cast<TEVCLIENT_IDCDemoContainer*>(indicator))
        return container->calculateOver(input);
    return static_cast<TEVCLIENT_IDCDemo*>(indicator)->calculateOver(input);
}

// The caller owns the new indicator. An unknown name yields an empty std::function, and calling
// that throws std::bad_function_call.
std::unique_ptr<TEVCLIENT_IndicantInterface> makeIndicator(const QString& which)
{
    typedef std::function<TEVCLIENT_IndicantInterface*()> Maker;
    static const QMap<QString, Maker> makers{
        {"MA", [] { return new TEVCLIENT_IDCMAContainer; }},
        {"BBI", [] { return new TEVCLIENT_IDCBBI; }},
        {"PBX", [] { return new TEVCLIENT_IDCPBXContainer; }},
        {"BOLL", [] { return new TEVCLIENT_IDCBOLLContainer; }},
        {"DKX", [] { return new TEVCLIENT_IDCDKXContainer; }},
        {"MMV", [] { return new TEVCLIENT_IDCMMVContainer; }},
        {"RSI", [] { return new TEVCLIENT_IDCRsiContainer; }},
        {"CCI", [] { return new TEVCLIENT_IDCCCI; }},
        {"ROC", [] { return new TEVCLIENT_IDCROCContainer; }},
        {"MACD", [] { return new TEVCLIENT_IDCMACDContainer; }},
        {"DMA", [] { return new TEVCLIENT_IDCDMAContainer; }},
        {"ASI", [] { return new TEVCLIENT_IDCASI; }},
    };
    return std::unique_ptr<TEVCLIENT_IndicantInterface>(makers.value(which)());
}

// The expected lines of an indicator, in series order, under default parameters.
QVector<Line> expected(const QString& which, const Bars& b, int w)
{
    if (which == "MA")
        return {refMa(b, 5), refMa(b, 10), refMa(b, 22), refMa(b, 66), refMa(b, 135), refMa(b, 270)};
    if (which == "BBI")
        return {refBbi(b)};
    if (which == "PBX")
        return {refPbx(b, 4), refPbx(b, 6), refPbx(b, 9), refPbx(b, 13), refPbx(b, 18), refPbx(b, 24)};
    if (which == "BOLL") {
        const QVector<Line> boll = refBoll(b, 20, 2);
        // refBoll gives middle, upper, lower, while the container's series run upper, middle,
        // lower.
        return {boll[1], boll[0], boll[2]};
    }
    if (which == "DKX")
        return refDkx(b, 10);
    // MMV and RSI are the only ones here that need the warm-up length, because where their
    // calculation starts affects the values.
    if (which == "MMV")
        return refMmv(b, w, 21);
    if (which == "RSI")
        return {refRsi(b, w, 6), refRsi(b, w, 12), refRsi(b, w, 24)};
    if (which == "CCI")
        return {refCci(b, 14)[0]};
    if (which == "ROC")
        return refRoc(b, 12, 6);
    if (which == "MACD")
        return refMacd(b, 12, 26, 9);
    if (which == "DMA")
        return refDma(b, 10, 50, 10);
    // ASI is the fall-through case, so a name without a branch above would be compared with ASI's
    // line.
    return {refAsi(b)};
}

S defaults()
{
    S settings;
    settings.applyDefaults();
    return settings;
}

// fixture() and flatMarket() go through this list. A name added here also needs a maker in
// makeIndicator() and a branch in expected().
const QStringList kAll{"MA", "BBI", "PBX", "BOLL", "DKX", "MMV", "RSI", "CCI", "ROC", "MACD", "DMA", "ASI"};
}

class TestIndicatorValues : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Keeps qDebug() output of the code under test out of the test log.
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    }

    void fixture_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("warmUp");
        for (const QString& which : kAll) {
            // Without warm-up, with fewer than the 24 bars RSI looks back at most, and twice with
            // more, so that its start is both clipped at bar 0 and moved along with the window.
            for (int w : {0, 12, 30, 75}) {
                const QByteArray row = (which + " W=" + QString::number(w)).toUtf8();
                QTest::newRow(row.constData()) << which << w;
            }
        }
    }

    // Every stored value matches the definition and every missing one is
    // missing there too.
    void fixture()
    {
        QFETCH(QString, which);
        QFETCH(int, warmUp);
        // b keeps all the bars for the reference, while the indicator gets the same candles split
        // into warm-up and visible ones.
        const Bars b{IndicatorFixture::bars()};
        const IndicatorFixture::Window window = IndicatorFixture::split(b.atoms, warmUp);
        const S settings = defaults();
        const tIndicantInput input(window.warmUp, window.visible, settings, &window.history);
        auto indicator = makeIndicator(which);
        const tValueRange range = run(indicator.get(), input);
        const QVector<Line> lines = expected(which, b, warmUp);
        // CCI magnifies the rounding of its price terms; 1e-9 holds in price units.
        const Line magnified = which == "CCI" ? refCci(b, 14)[1] : Line(b.size(), 1.0);
        // Checked before the loop, which takes a series for each expected line.
        QCOMPARE(seriesCount(indicator.get()), lines.size());
        int stored = 0;
        for (int s = 0; s < lines.size(); ++s) {
            const TEVCLIENT_IDCDemo* series = seriesOf(indicator.get(), s);
            QCOMPARE(series->count(), window.visible.size());
            for (int i = 0; i < series->count(); ++i) {
                const double want = lines[s][warmUp + i];
                const QByteArray where = QStringLiteral("%1 index %2").arg(series->name()).arg(i).toUtf8();
                // Checked in both directions: a value where the definition has none fails just as
                // a missing one does.
                QVERIFY2(series->hasValue(i) == has(want), where.constData());
                if (!has(want))
                    continue;
                ++stored;
                QVERIFY2(std::isfinite(series->value(i)), where.constData());
                // Relative above 1 and absolute below: an expected 250 allows 2.5e-7, an expected
                // 0.01 allows 1e-9.
                const double tolerance = 1e-9 * std::max(1.0, std::fabs(want)) * magnified[warmUp + i];
                QVERIFY2(std::fabs(series->value(i) - want) <= tolerance,
                         (where + " got " + QByteArray::number(series->value(i), 'g', 17) + " want "
                          + QByteArray::number(want, 'g', 17))
                             .constData());
                // The returned range has to enclose each stored value; ROC is left out of this
                // check.
                if (which != "ROC") {
                    QVERIFY(range.minimum <= series->value(i));
                    QVERIFY(range.maximum >= series->value(i));
                }
            }
        }
        // An indicator and a reference that both have no values at all would agree everywhere, so
        // at least one real comparison is required.
        QVERIFY(stored > 0);
    }

    // The flat stretch: CCI is exactly 0 once its windows lie inside it,
    // although the running sums have rounded on the trend before.
    void flatStretchGivesCciZero()
    {
        const Bars b{IndicatorFixture::bars()};
        const int w = 30;
        const IndicatorFixture::Window window = IndicatorFixture::split(b.atoms, w);
        S settings = defaults();
        const tIndicantInput input(window.warmUp, window.visible, settings);
        TEVCLIENT_IDCCCI cci;
        run(&cci, input);
        // The value at bar k reads closes back to k - 26, the window of the oldest deviation, so
        // this is the first bar that sees flat candles alone.
        const int firstFlat = IndicatorFixture::kFlatFirst + 2 * 14 - 2;
        // Otherwise the loop would not run and the test would pass without checking anything.
        QVERIFY(firstFlat <= IndicatorFixture::kFlatLast);
        for (int k = firstFlat; k <= IndicatorFixture::kFlatLast; ++k) {
            QVERIFY(cci.hasValue(k - w));
            // QCOMPARE's tolerance for doubles is relative to the smaller magnitude, so against
            // 0.0 it accepts nothing but zero.
            QCOMPARE(cci.value(k - w), 0.0);
        }
    }

    // Short windows worked out by hand.
    void byHand_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("series");
        QTest::addColumn<QVector<double>>("values");  // NaN = no value
        const double n = kNone;
        // closes 10 11 13 12 15 0 5 6, MA1 over 3
        QTest::newRow("MA1 3") << "MA" << 0
                               << QVector<double>{n, n, 34.0 / 3, 12, 40.0 / 3, 9, 20.0 / 3, 11.0 / 3};
        // ROC over 1 bar; the bar after the zero close has none
        QTest::newRow("ROC 1") << "ROC" << 0
                               << QVector<double>{n, 10, 200.0 / 11, -100.0 / 13, 25, -100, n, 20};
        // its average over 2 waits until the missing one has left the window
        QTest::newRow("ROC MA 2") << "ROC" << 1
                                  << QVector<double>{n, n, (10 + 200.0 / 11) / 2, (200.0 / 11 - 100.0 / 13) / 2,
                                                     (25 - 100.0 / 13) / 2, -37.5, n, n};
        // BOLL 3, width 2: at index 2 mid 34/3, deviation sqrt(14/9 / 1) ...
        const double d2 = std::sqrt(((10 - 34.0 / 3) * (10 - 34.0 / 3) + (11 - 34.0 / 3) * (11 - 34.0 / 3)
                                     + (13 - 34.0 / 3) * (13 - 34.0 / 3))
                                    / 3);
        // The variance is 14/9 and d2 about 1.247, which puts the upper band near 13.83. The list
        // may be shorter than the eight candles, as byHand() checks just the indexes given.
        QTest::newRow("BOLL UPPER 3") << "BOLL" << 0 << QVector<double>{n, n, 34.0 / 3 + 2 * d2};
        QTest::newRow("BOLL MID 3") << "BOLL" << 1 << QVector<double>{n, n, 34.0 / 3, 12};
        // 12, 13, 11: deviation sqrt(2/3)
        QTest::newRow("BOLL LOWER 3") << "BOLL" << 2 << QVector<double>{n, n, 34.0 / 3 - 2 * d2, 12 - 2 * std::sqrt(2.0 / 3)};
    }

    void byHand()
    {
        QFETCH(QString, which);
        QFETCH(int, series);
        QFETCH(QVector<double>, values);
        const double closes[] = {10, 11, 13, 12, 15, 0, 5, 6};
        QVector<QSharedPointer<tAtom>> visible;
        for (int k = 0; k < 8; ++k)
            visible.append(IndicatorFixture::candle(k, closes[k], closes[k], closes[k], closes[k]));
        // No warm-up, so a visible index is also the bar number the expected lists count in.
        const QVector<QSharedPointer<tAtom>> warmUp;
        S settings = defaults();
        // All four periods are set for every row; each row reads only those of its own indicator.
        settings.setParam(S::Ma1, 3);
        settings.setParam(S::RocPeriod, 1);
        settings.setParam(S::RocAverage, 2);
        settings.setParam(S::BollPeriod, 3);
        const tIndicantInput input(warmUp, visible, settings);
        auto indicator = makeIndicator(which);
        run(indicator.get(), input);
        const TEVCLIENT_IDCDemo* line = seriesOf(indicator.get(), series);
        for (int i = 0; i < values.size(); ++i) {
            QCOMPARE(line->hasValue(i), has(values[i]));
            if (has(values[i]))
                QVERIFY(std::fabs(line->value(i) - values[i]) <= 1e-12 * std::max(1.0, std::fabs(values[i])));
        }
    }

    // Where the first values fall without older candles.
    void firstValues_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("series");
        QTest::addColumn<int>("first");
        // With no warm-up the index is the number of bars needed minus 1, so a period of 5 starts
        // at 4. The averaged lines need their own window on top: ROC MA starts at 12 + 6 - 1 = 17.
        QTest::newRow("MA1") << "MA" << 0 << 4;
        QTest::newRow("BBI") << "BBI" << 0 << 23;
        QTest::newRow("PBX1") << "PBX" << 0 << 15;
        QTest::newRow("PBX6") << "PBX" << 5 << 95;
        QTest::newRow("BOLL MID") << "BOLL" << 1 << 19;
        QTest::newRow("DKX") << "DKX" << 0 << 19;
        QTest::newRow("DKXMA") << "DKX" << 1 << 28;
        QTest::newRow("RSI/6") << "RSI" << 0 << 6;
        QTest::newRow("CCI") << "CCI" << 0 << 26;
        QTest::newRow("ROC") << "ROC" << 0 << 12;
        QTest::newRow("ROC MA") << "ROC" << 1 << 17;
        QTest::newRow("MACD DIFF") << "MACD" << 1 << 25;
        QTest::newRow("MACD DEA") << "MACD" << 2 << 33;
        QTest::newRow("MACD bars") << "MACD" << 0 << 33;
        QTest::newRow("DMA DDD") << "DMA" << 0 << 49;
        QTest::newRow("DMA AMA") << "DMA" << 1 << 58;
        QTest::newRow("ASI") << "ASI" << 0 << 1;
    }

    void firstValues()
    {
        QFETCH(QString, which);
        QFETCH(int, series);
        QFETCH(int, first);
        const Bars b{IndicatorFixture::bars()};
        const IndicatorFixture::Window window = IndicatorFixture::split(b.atoms, 0);
        const S settings = defaults();
        const tIndicantInput input(window.warmUp, window.visible, settings, &window.history);
        auto indicator = makeIndicator(which);
        run(indicator.get(), input);
        const TEVCLIENT_IDCDemo* line = seriesOf(indicator.get(), series);
        // The pair pins the first value exactly. It reads index first - 1, so a row must not give
        // 0.
        QVERIFY(!line->hasValue(first - 1));
        QVERIFY(line->hasValue(first));
    }

    // A period of 0 from a damaged settings block, or a value the formula
    // cannot take: the lines that depend on it have no values, the others
    // are untouched, and nothing stored is NaN or infinite.
    void badParameters_data()
    {
        QTest::addColumn<QString>("which");
        // Held as an int in the table and cast back to S::Param in badParameters().
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("value");
        // A series named in neither list is not checked, which the MA rows use for their two
        // longest lines.
        QTest::addColumn<QList<int>>("absent");  // series without values
        QTest::addColumn<QList<int>>("present");
        QTest::newRow("CCI 0") << "CCI" << int(S::CciPeriod) << 0 << QList<int>{0} << QList<int>{};
        QTest::newRow("MACD short 0") << "MACD" << int(S::MacdShort) << 0 << QList<int>{0, 1, 2} << QList<int>{};
        QTest::newRow("MACD long 0") << "MACD" << int(S::MacdLong) << 0 << QList<int>{0, 1, 2} << QList<int>{};
        // DIFF does not use the signal period and keeps its values; DEA needs it, and the bars
        // need DEA.
        QTest::newRow("MACD DEA 0") << "MACD" << int(S::MacdSignal) << 0 << QList<int>{0, 2} << QList<int>{1};
        QTest::newRow("BOLL 0") << "BOLL" << int(S::BollPeriod) << 0 << QList<int>{0, 1, 2} << QList<int>{};
        QTest::newRow("DKX MA 0") << "DKX" << int(S::DkxAverage) << 0 << QList<int>{1} << QList<int>{0};
        QTest::newRow("DMA short 0") << "DMA" << int(S::DmaShort) << 0 << QList<int>{0, 1} << QList<int>{};
        QTest::newRow("DMA long 0") << "DMA" << int(S::DmaLong) << 0 << QList<int>{0, 1} << QList<int>{};
        QTest::newRow("DMA AMA 0") << "DMA" << int(S::DmaAverage) << 0 << QList<int>{1} << QList<int>{0};
        QTest::newRow("MMV 0") << "MMV" << int(S::MmvPeriod) << 0 << QList<int>{0, 1} << QList<int>{};
        // Periods 1 and 2 both halve to h = 1, which leaves no span to fade the tail over. Both
        // lines are expected to be empty, not only the second; period 3, with h = 2, works again.
        QTest::newRow("MMV 1") << "MMV" << int(S::MmvPeriod) << 1 << QList<int>{0, 1} << QList<int>{};
        QTest::newRow("MMV 2") << "MMV" << int(S::MmvPeriod) << 2 << QList<int>{0, 1} << QList<int>{};
        QTest::newRow("MMV 3") << "MMV" << int(S::MmvPeriod) << 3 << QList<int>{} << QList<int>{0, 1};
        for (int i = 0; i < 6; ++i) {
            QList<int> others{0, 1, 2, 3, 4, 5};
            // removeAll() takes a value, not a position; the entries are the series numbers
            // themselves.
            others.removeAll(i);
            // MA5's 135 and MA6's 270 bars are more than the fixture holds.
            QList<int> maOthers = others;
            maOthers.removeAll(4);
            maOthers.removeAll(5);
            QTest::newRow(qPrintable(QStringLiteral("MA%1 0").arg(i + 1)))
                << "MA" << int(S::Ma1 + i) << 0 << QList<int>{i} << maOthers;
            QTest::newRow(qPrintable(QStringLiteral("PBX%1 0").arg(i + 1)))
                << "PBX" << int(S::Pbx1 + i) << 0 << QList<int>{i} << others;
        }
        for (int i = 0; i < 3; ++i) {
            QList<int> others{0, 1, 2};
            others.removeAll(i);
            QTest::newRow(qPrintable(QStringLiteral("RSI%1 0").arg(i + 1)))
                << "RSI" << int(S::Rsi1 + i) << 0 << QList<int>{i} << others;
        }
        QTest::newRow("ROC 0") << "ROC" << int(S::RocPeriod) << 0 << QList<int>{0, 1} << QList<int>{};
        QTest::newRow("ROC MA 0") << "ROC" << int(S::RocAverage) << 0 << QList<int>{1} << QList<int>{0};
        // A width of 0 is valid: both bands fall on the middle line and all three keep their
        // values.
        QTest::newRow("BOLL width 0") << "BOLL" << int(S::BollWidth) << 0 << QList<int>{} << QList<int>{0, 1, 2};
    }

    void badParameters()
    {
        QFETCH(QString, which);
        QFETCH(int, param);
        QFETCH(int, value);
        QFETCH(QList<int>, absent);
        QFETCH(QList<int>, present);
        const Bars b{IndicatorFixture::bars()};
        const IndicatorFixture::Window window = IndicatorFixture::split(b.atoms, 30);
        S settings = defaults();
        settings.setParam(S::Param(param), value);
        const tIndicantInput input(window.warmUp, window.visible, settings, &window.history);
        auto indicator = makeIndicator(which);
        const tValueRange range = run(indicator.get(), input);
        // The range has to be finite even when no series has a value to take it from.
        QVERIFY(std::isfinite(range.minimum) && std::isfinite(range.maximum));
        for (int s : absent) {
            const TEVCLIENT_IDCDemo* line = seriesOf(indicator.get(), s);
            for (int i = 0; i < line->count(); ++i)
                QVERIFY(!line->hasValue(i));
        }
        for (int s : present) {
            const TEVCLIENT_IDCDemo* line = seriesOf(indicator.get(), s);
            // Counts the stored values, since a line that is wrongly empty would pass the
            // finiteness check unnoticed.
            int values = 0;
            for (int i = 0; i < line->count(); ++i) {
                if (line->hasValue(i)) {
                    ++values;
                    QVERIFY(std::isfinite(line->value(i)));
                }
            }
            QVERIFY(values > 0);
        }
    }

    // Candles with no move at all: RSI has neither rise nor fall, ASI's
    // ranges are all zero, BOLL's deviation is 0; no NaN and no infinity.
    void flatMarket()
    {
        QVector<QSharedPointer<tAtom>> visible;
        // Sixty candles are too few for the longest averages, such as MA over 66 bars, so those
        // lines stay empty and the loop below skips them.
        for (int k = 0; k < 60; ++k)
            visible.append(IndicatorFixture::candle(k, 50, 50, 50, 50));
        tIndicantInput::History history;
        // Keyed by candle time, the key under which ASI's candle has to be found.
        for (const auto& atom : visible)
            history.insert(atom->time, atom);
        const QVector<QSharedPointer<tAtom>> warmUp;
        const S settings = defaults();
        const tIndicantInput input(warmUp, visible, settings, &history);
        for (const QString& which : kAll) {
            auto indicator = makeIndicator(which);
            run(indicator.get(), input);
            for (int s = 0; s < seriesCount(indicator.get()); ++s) {
                const TEVCLIENT_IDCDemo* line = seriesOf(indicator.get(), s);
                for (int i = 0; i < line->count(); ++i) {
                    if (!line->hasValue(i))
                        continue;
                    QVERIFY2(std::isfinite(line->value(i)), qPrintable(line->name()));
                    // Reached only for a stored value, so a single RSI value fails the test.
                    QVERIFY2(which != "RSI", "RSI without moves has no value");
                }
            }
        }
        TEVCLIENT_IDCASI asi;
        run(&asi, input);
        QVERIFY(!asi.hasValue(0));  // the oldest candle only starts the sums
        QCOMPARE(asi.value(59), 0.0);
        TEVCLIENT_IDCBOLLContainer boll;
        run(&boll, input);
        // Series 0 and 2 are the upper and lower band; with a deviation of 0 both lie on the
        // price.
        QCOMPARE(boll.series(0)->value(30), 50.0);
        QCOMPARE(boll.series(2)->value(30), 50.0);
        TEVCLIENT_IDCCCI cci;
        run(&cci, input);
        QCOMPARE(cci.value(59), 0.0);
    }

    // A hidden line gets no buffer; the others keep their own periods.
    void hiddenLineKeepsPeriods()
    {
        const Bars b{IndicatorFixture::bars()};
        const IndicatorFixture::Window window = IndicatorFixture::split(b.atoms, 30);
        const S settings = defaults();
        const tIndicantInput input(window.warmUp, window.visible, settings);
        TEVCLIENT_IDCMAContainer ma;
        // Hidden before the run, which then shows the container alone.
        ma.series(0)->setVisible(false);
        run(&ma, input);
        QCOMPARE(ma.series(0)->count(), 0);
        const Line ma10 = refMa(b, 10);
        QCOMPARE(ma.series(1)->count(), window.visible.size());
        // Visible index 50 is bar 80 after a warm-up of 30. If the hidden line were skipped when
        // periods are handed out, this line would be calculated over 5 bars and not 10.
        QVERIFY(std::fabs(ma.series(1)->value(50) - ma10[80]) < 1e-9);
    }

    // A visible candle whose time the cache does not hold breaks ASI there.
    void asiNeedsTheCandleInTheCache()
    {
        const Bars b{IndicatorFixture::bars()};
        IndicatorFixture::Window window = IndicatorFixture::split(b.atoms, 30);
        // Removes the candle from the history only; it stays among the visible ones.
        window.history.remove(window.visible[5]->time);
        const S settings = defaults();
        const tIndicantInput input(window.warmUp, window.visible, settings, &window.history);
        TEVCLIENT_IDCASI asi;
        run(&asi, input);
        QVERIFY(!asi.hasValue(5));
        // The gap is confined to that candle: the values on either side remain.
        QVERIFY(asi.hasValue(4) && asi.hasValue(6));
    }
};

QTEST_GUILESS_MAIN(TestIndicatorValues)
#include "tst_indicatorvalues.moc"
