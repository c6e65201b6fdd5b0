#include "TEVCLIENT_IDCMacdDma.h"

#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_IndicantLegend.h"
#include "TEVCLIENT_UiTexts.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {
typedef TEVCLIENT_ChartSettings S;
}

// --- MACD ----------------------------------------------------------------------------

TEVCLIENT_IDCMACDContainer::TEVCLIENT_IDCMACDContainer()
{
    setFlag(SubChart, true);
    setFlag(HasSettings, true);
    addChild(new TEVCLIENT_IDCMACD);
    addChild(new TEVCLIENT_IDCMACD_DIFF);
    addChild(new TEVCLIENT_IDCMACD_DEA);
    m_computesNewest = true;
}

QString TEVCLIENT_IDCMACDContainer::name() const
{
    return UiText::text(UiText::MacdName);
}

double TEVCLIENT_IDCMACDContainer::smoothedAverage(const tIndicantInput& in, int last, int period)
{
    if (period < 1)
        return 0.0;
    const int first = last - period + 1;
    double average = in.close(first);
    for (int j = 2; j <= period; ++j)
        average = (average * (j - 1) + 2.0 * in.close(first + j - 1)) / (j + 1);
    return average;
}

void TEVCLIENT_IDCMACDContainer::compute(const tIndicantInput& in, tValueRange& range)
{
    m_newestKept = false;
    const int shortPeriod = in.param(S::MacdShort);
    const int longPeriod = in.param(S::MacdLong);
    const int m = in.param(S::MacdSignal);
    // A period below 1 leaves every line that depends on it without values.
    if (shortPeriod < 1 || longPeriod < 1)
        return;
    const int t = in.barCount();
    const int k0 = firstBar(in);
    m_ring.reset(m);
    for (int k = k0; k < t; ++k) {
        if (k == t - 1) {
            // What the newest bar's values rest on, for a quote that changes that bar alone.
            m_beforeNewest.copyFrom(m_ring);
            m_keptPeriods = {shortPeriod, longPeriod, m};
            m_newestKept = true;
        }
        computeBar(in, k, k0, range);
    }
}

bool TEVCLIENT_IDCMACDContainer::computeNewest(const tIndicantInput& in, tValueRange& range)
{
    const std::array<int, 3> periods = {in.param(S::MacdShort), in.param(S::MacdLong), in.param(S::MacdSignal)};
    if (!m_newestKept || periods != m_keptPeriods)
        return false;
    m_ring.copyFrom(m_beforeNewest);
    computeBar(in, in.barCount() - 1, firstBar(in), range);
    return true;
}

int TEVCLIENT_IDCMACDContainer::firstBar(const tIndicantInput& in)
{
    const int p = std::max(in.param(S::MacdShort), in.param(S::MacdLong));
    const int m = in.param(S::MacdSignal);
    return std::max(0, in.warmUpCount() - p - std::max(m, 0)) + p - 1;
}

void TEVCLIENT_IDCMACDContainer::computeBar(const tIndicantInput& in, int k, int k0, tValueRange& range)
{
    const int w = in.warmUpCount();
    const int m = in.param(S::MacdSignal);
    const double diff =
        smoothedAverage(in, k, in.param(S::MacdShort)) - smoothedAverage(in, k, in.param(S::MacdLong));
    if (k >= w)
        series(1)->setValue(k - w, diff, &range);
    m_ring.push(diff);
    if (m >= 1 && k >= k0 + m - 1 && k >= w) {
        const double dea = m_ring.mean();
        series(2)->setValue(k - w, dea, &range);
        series(0)->setValue(k - w, 2.0 * (diff - dea), &range);
    }
}

void TEVCLIENT_IDCMACDContainer::scaleFixed(TEVCLIENT_GraphWidget* chart)
{
    // The row of the value 0, computed as the series rows are.
    static_cast<TEVCLIENT_IDCDemo2*>(series(0))->setZeroLine(
        TEVCLIENT_IDCDemo::toRow(std::floor(chart->subChartTopValue() / chart->subChartUnitsPerPixel())));
}

void TEVCLIENT_IDCMACDContainer::drawTitle(QPainter* painter, TEVCLIENT_GraphWidget* chart)
{
    if (!painter || !chart)
        return;
    IndicantLegend legend(painter, chart);
    writeLegend(legend, chart);
}

void TEVCLIENT_IDCMACDContainer::writeLegend(IndicantLegend& legend, const TEVCLIENT_GraphWidget* chart) const
{
    const int index = IndicantLegend::hoveredIndex(chart);
    const TEVCLIENT_IDCDemo* bars = series(0);
    const TEVCLIENT_IDCDemo* diffLine = series(1);
    const TEVCLIENT_IDCDemo* deaLine = series(2);
    legend.addCaption(UiText::text(UiText::MacdTitle));
    // Long period with DIFF, short with DEA, signal with the bars.
    QStringList numbers;
    if (diffLine->isVisible())
        numbers << QString::number(chart->getParam(S::MacdLong));
    if (deaLine->isVisible())
        numbers << QString::number(chart->getParam(S::MacdShort));
    if (bars->isVisible())
        numbers << QString::number(chart->getParam(S::MacdSignal));
    if (!numbers.isEmpty())
        legend.addCaption(QLatin1Char('(') + numbers.join(QLatin1Char(',')) + QStringLiteral(") "));
    legend.add(QStringLiteral("DIFF:") + diffLine->valueText(index) + QLatin1Char(' '),
               IndicantLegend::seriesColor(diffLine->name()));
    legend.add(QStringLiteral("DEA:") + deaLine->valueText(index) + QLatin1Char(' '),
               IndicantLegend::seriesColor(deaLine->name()));
    legend.add(QStringLiteral("MACD:") + bars->valueText(index) + QLatin1Char(' '), bars->defaultColor());
}

// --- DMA -----------------------------------------------------------------------------

TEVCLIENT_IDCDMAContainer::TEVCLIENT_IDCDMAContainer()
{
    setFlag(SubChart, true);
    setFlag(HasSettings, true);
    addChild(new TEVCLIENT_IDCDMADDD);
    addChild(new TEVCLIENT_IDCDMAAMA);
}

QString TEVCLIENT_IDCDMAContainer::name() const
{
    return UiText::text(UiText::DmaName);
}

void TEVCLIENT_IDCDMAContainer::compute(const tIndicantInput& in, tValueRange& range)
{
    const int n1 = in.param(S::DmaShort);
    const int n2 = in.param(S::DmaLong);
    const int m = in.param(S::DmaAverage);
    if (n1 < 1 || n2 < 1)
        return;
    const int w = in.warmUpCount();
    const int t = in.barCount();
    const int p = std::max(n1, n2);
    const int k0 = std::max(0, w + 2 - std::max(m, 0) - p) + p - 1;
    m_short.reset(n1);
    m_long.reset(n2);
    m_ring.reset(m);
    for (int k = k0 + 1 - p; k < t; ++k) {
        if (k >= k0 - n2 + 1)
            m_long.push(in.close(k));
        if (k >= k0 - n1 + 1)
            m_short.push(in.close(k));
        if (k < k0)
            continue;
        const double ddd = m_short.mean() - m_long.mean();
        m_ring.push(ddd);
        if (k >= w)
            series(0)->setValue(k - w, ddd, &range);
        if (m >= 1 && k >= k0 + m - 1 && k >= w)
            series(1)->setValue(k - w, m_ring.mean(), &range);
    }
}

void TEVCLIENT_IDCDMAContainer::drawTitle(QPainter* painter, TEVCLIENT_GraphWidget* chart)
{
    if (!painter || !chart)
        return;
    IndicantLegend legend(painter, chart);
    writeLegend(legend, chart);
}

void TEVCLIENT_IDCDMAContainer::writeLegend(IndicantLegend& legend, const TEVCLIENT_GraphWidget* chart) const
{
    const int index = IndicantLegend::hoveredIndex(chart);
    const TEVCLIENT_IDCDemo* ddd = series(0);
    const TEVCLIENT_IDCDemo* ama = series(1);
    legend.addCaption(UiText::text(UiText::DmaTitle));
    legend.addCaption(QStringLiteral("(%1,%2,%3) ")
                   .arg(chart->getParam(S::DmaShort))
                   .arg(chart->getParam(S::DmaLong))
                   .arg(chart->getParam(S::DmaAverage)));
    legend.add(QStringLiteral("DDD:"), IndicantLegend::seriesColor(ddd->name()));
    legend.add(ddd->valueText(index) + QLatin1Char(' '));
    legend.add(QStringLiteral("AMA:"), IndicantLegend::seriesColor(ama->name()));
    const QString amaText = ama->valueText(index);
    legend.add(ama->hasValue(index) && ama->isVisible() ? amaText + QLatin1Char(' ') : amaText);
}
