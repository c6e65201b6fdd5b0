/*
 * Computes the RSI, CCI and ROC curves and writes their legends. In each compute the first
 * warmUpCount() candles only feed the running state; the value of candle k is stored at index k -
 * warmUpCount(), so index 0 is the first candle after the warm-up. Each pass starts at s, a
 * limited number of candles before that one and never before candle 0; when too few older candles
 * exist, the first values are left unset. drawTitle builds the legend object and hands it to
 * writeLegend for the texts.
 */
#include "TEVCLIENT_IDCOscillators.h"

#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_IndicantLegend.h"
#include "TEVCLIENT_UiTexts.h"

#include <algorithm>
#include <cmath>

namespace {
typedef TEVCLIENT_ChartSettings S;
// Wilder smoothing keeps a trace of where it started, so changing this count shifts the RSI
// values.
const int kRsiWarmUp = 24;  // older candles RSI reads, whatever its periods
const double kCciScale = 0.015;
// A mean deviation this small against the price level is rounding noise of
// the running sums: the candles are flat and CCI is 0.
const double kCciFlatRelative = 1e-9;
const double kCciFlatAbsolute = 1e-12;

}

// --- RSI -----------------------------------------------------------------------------

TEVCLIENT_IDCRsiContainer::TEVCLIENT_IDCRsiContainer()
{
    setFlag(SubChart, true);
    // compute pairs child i with parameter Rsi1 + i, so these calls must keep the order of the
    // parameters.
    addChild(new TEVCLIENT_IDCRsi6);
    addChild(new TEVCLIENT_IDCRsi12);
    addChild(new TEVCLIENT_IDCRsi24);
}

QString TEVCLIENT_IDCRsiContainer::name() const
{
    return UiText::text(UiText::RsiName);
}

void TEVCLIENT_IDCRsiContainer::compute(const tIndicantInput& in, tValueRange& range)
{
    const int w = in.warmUpCount();
    const int t = in.barCount();
    const int s = std::max(0, w - kRsiWarmUp);
    for (int i = 0; i < seriesCount(); ++i) {
        TEVCLIENT_IDCDemo* line = series(i);
        const int n = in.param(S::Param(S::Rsi1 + i));
        if (!line->isVisible() || n < 1)
            continue;
        double up = 0.0;
        double down = 0.0;
        for (int k = s; k < t; ++k) {
            const int j = k - s;
            const double d = in.close(k) - in.open(k);
            double& avg = d > 0 ? up : down;
            const double move = std::fabs(d);
            // Dividing by n sets the scale for the smoothing below but does not alter the ratio,
            // as both sides share the divisor: sums of 3 up and 1 down give 75 before and after
            // it. A period above 24 can therefore yield values while its moves are still being
            // summed.
            if (j <= n) {
                avg += move;
                if (j == n) {
                    up /= n;
                    down /= n;
                }
            } else {
                avg = (avg * (n - 1) + move) / n;
            }
            // No rise and no fall: no value rather than 0 / 0.
            if (k >= w && k >= n && up + down > 0.0)
                line->setValue(k - w, up * 100.0 / (up + down), &range);
        }
    }
}

void TEVCLIENT_IDCRsiContainer::drawTitle(QPainter* painter, TEVCLIENT_GraphWidget* chart)
{
    if (!painter || !chart)
        return;
    IndicantLegend legend(painter, chart);
    writeLegend(legend, chart);
}

void TEVCLIENT_IDCRsiContainer::writeLegend(IndicantLegend& legend, const TEVCLIENT_GraphWidget* chart) const
{
    const int index = IndicantLegend::hoveredIndex(chart);
    legend.addCaption(UiText::text(UiText::RsiTitle));
    legend.addCaption(QStringLiteral("(6,12,24) "));
    for (int i = 0; i < seriesCount(); ++i) {
        const TEVCLIENT_IDCDemo* line = series(i);
        legend.add(QStringLiteral("RSI%1:").arg(i + 1) + line->valueText(index) + QLatin1Char(' '),
                   IndicantLegend::seriesColor(line->name()));
    }
}

// --- CCI -----------------------------------------------------------------------------

TEVCLIENT_IDCCCI::TEVCLIENT_IDCCCI()
{
    setFlag(Visible, false);
    setFlag(SubChart, true);
    setFlag(HasSettings, true);
}

QString TEVCLIENT_IDCCCI::name() const
{
    return UiText::text(UiText::CciName);
}

void TEVCLIENT_IDCCCI::compute(const tIndicantInput& in, tValueRange& range)
{
    const int n = in.param(S::CciPeriod);
    if (n < 1)
        return;
    const int w = in.warmUpCount();
    const int t = in.barCount();
    // Two windows fill one after the other, which takes 2n - 1 candles. With w = 30 and n = 14, s
    // is 4, the first average comes at candle 17 and the first CCI at candle 30, which is w.
    const int s = std::max(0, w - 2 * n + 2);
    m_closes.reset(n);
    m_deviations.reset(n);
    for (int k = s; k < t; ++k) {
        m_closes.push(in.close(k));
        if (k < s + n - 1)
            continue;
        const double tp = (in.high(k) + in.low(k) + in.close(k)) / 3.0;
        const double ma = m_closes.mean();
        // Each distance is measured from the average at its own candle and kept as it is when the
        // average moves on, so one pass is enough.
        m_deviations.push(std::fabs(ma - tp));
        if (k < s + 2 * n - 2)
            continue;
        const double md = m_deviations.mean();
        // At a price of 10 the limit is 1e-8; the absolute floor takes over only for prices below
        // 0.001. Above the limit, a distance of 0.3 and a mean deviation of 0.2 give 0.3 / 0.2 /
        // 0.015 = 100.
        const double flat = std::max(kCciFlatAbsolute, kCciFlatRelative * std::max(std::fabs(ma), std::fabs(tp)));
        const double cci = std::fabs(md) > flat ? (tp - ma) / md / kCciScale : 0.0;
        if (k >= w)
            setValue(k - w, cci, &range);
    }
}

void TEVCLIENT_IDCCCI::drawTitle(QPainter* painter, TEVCLIENT_GraphWidget* chart)
{
    if (!painter || !chart)
        return;
    IndicantLegend legend(painter, chart);
    writeLegend(legend, chart);
}

void TEVCLIENT_IDCCCI::writeLegend(IndicantLegend& legend, const TEVCLIENT_GraphWidget* chart) const
{
    legend.addCaption(UiText::text(UiText::CciTitle));
    legend.addCaption(QStringLiteral("(%1) ").arg(chart->getParam(S::CciPeriod)));
    legend.add(valueText(IndicantLegend::hoveredIndex(chart)) + QLatin1Char(' '), IndicantLegend::seriesColor(name()));
}

// --- ROC -----------------------------------------------------------------------------

TEVCLIENT_IDCROCContainer::TEVCLIENT_IDCROCContainer()
{
    setFlag(SubChart, true);
    setFlag(HasSettings, true);
    addChild(new TEVCLIENT_IDCROC);
    addChild(new TEVCLIENT_IDCROCMA);
}

QString TEVCLIENT_IDCROCContainer::name() const
{
    return UiText::text(UiText::RocName);
}

void TEVCLIENT_IDCROCContainer::compute(const tIndicantInput& in, tValueRange& range)
{
    const int n = in.param(S::RocPeriod);
    const int m = in.param(S::RocAverage);
    if (n < 1)
        return;
    const int w = in.warmUpCount();
    const int t = in.barCount();
    // The first candle with a close n bars back, early enough to fill the average by w. With w =
    // 50, n = 12 and m = 6, s is 33 + 12 = 45 and the sixth ROC arrives at candle 50.
    const int s = std::max(0, w - n - m + 1) + n;
    m_ring.reset(m);
    // The newest bar whose ROC is missing (a zero close N bars back): the
    // average waits until that bar has left its window.
    int lastMissing = -1;
    for (int k = s; k < t; ++k) {
        const double back = in.close(k - n);
        const bool valid = back != 0.0;
        const double roc = valid ? (in.close(k) / back - 1.0) * 100.0 : 0.0;
        if (!valid)
            lastMissing = k;
        // A missing ROC still enters as 0, so that the ring keeps one entry per candle; the
        // lastMissing test keeps that 0 out of any stored average.
        m_ring.push(roc);
        // Added before the warm-up check: each stored average is a mean of values added here, so
        // it needs no entry of its own.
        if (valid)
            range.add(roc);
        if (k < w)
            continue;
        if (valid)
            series(0)->setValue(k - w, roc);
        // With m = 6 and a missing ROC at candle 60, the average resumes at 66, whose window is 61
        // to 66.
        if (m >= 1 && k >= s + m - 1 && k - lastMissing >= m)
            series(1)->setValue(k - w, m_ring.mean());
    }
}

void TEVCLIENT_IDCROCContainer::drawTitle(QPainter* painter, TEVCLIENT_GraphWidget* chart)
{
    if (!painter || !chart)
        return;
    IndicantLegend legend(painter, chart);
    writeLegend(legend, chart);
}

void TEVCLIENT_IDCROCContainer::writeLegend(IndicantLegend& legend, const TEVCLIENT_GraphWidget* chart) const
{
    const int index = IndicantLegend::hoveredIndex(chart);
    legend.addCaption(UiText::text(UiText::RocTitle));
    legend.addCaption(QStringLiteral("(%1,%2) ").arg(chart->getParam(S::RocPeriod)).arg(chart->getParam(S::RocAverage)));
    legend.add(QStringLiteral("ROC:") + series(0)->valueText(index) + QLatin1Char(' '),
               IndicantLegend::seriesColor(series(0)->name()));
    legend.add(QStringLiteral("ROCMA:") + series(1)->valueText(index) + QLatin1Char(' '),
               IndicantLegend::seriesColor(series(1)->name()));
}
