#pragma once

#include "TEVCLIENT_IndicantSeries.h"

#include <array>

class IndicantLegend;

TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCMACD, TEVCLIENT_IDCDemo2, "MACD", QRgb(0xFF00FFu))
TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCMACD_DIFF, TEVCLIENT_IDCDemo, "MACD DIFF", Qt::white)
TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCMACD_DEA, TEVCLIENT_IDCDemo, "MACD DEA", Qt::yellow)
TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCDMADDD, TEVCLIENT_IDCDemo, "DMA DDD", Qt::white)
TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCDMAAMA, TEVCLIENT_IDCDemo, "DMA AMA", Qt::yellow)

// DIFF of a short and a long smoothed average of the close, its M-bar mean
// DEA, and bars of 2 (DIFF - DEA) from the zero line.
class TEVCLIENT_EXPORT TEVCLIENT_IDCMACDContainer : public TEVCLIENT_IDCDemoContainer
{
public:
    TEVCLIENT_IDCMACDContainer();
    QString name() const override;
    // Each value reads its candle and older ones: a quote moves its candles' values only.
    int quoteReach(const TEVCLIENT_GraphWidget*) const override { return 0; }
    bool showSettingDialog(TEVCLIENT_GraphWidget* chart) override;
    void drawTitle(QPainter* painter, TEVCLIENT_GraphWidget* chart) override;
    // The legend's texts at the hovered candle.
    void writeLegend(IndicantLegend& legend, const TEVCLIENT_GraphWidget* chart) const;

    // The smoothed average over bars last - period + 1 .. last.
    static double smoothedAverage(const tIndicantInput& input, int last, int period);

protected:
    void compute(const tIndicantInput& input, tValueRange& range) override;
    bool computeNewest(const tIndicantInput& input, tValueRange& range) override;
    void scaleFixed(TEVCLIENT_GraphWidget* chart) override;

private:
    // The first bar whose DIFF the DEA of a stored bar reads.
    static int firstBar(const tIndicantInput& input);
    // Bar k's values; the DEA window holds the DIFF of the bars before it.
    void computeBar(const tIndicantInput& input, int k, int k0, tValueRange& range);

    tSumRing m_ring;
    // The DEA window just before the newest bar, and the periods it was
    // filled with.
    tSumRing m_beforeNewest;
    std::array<int, 3> m_keptPeriods = {{0, 0, 0}};
    bool m_newestKept = false;
};

// DDD, the N1-bar minus the N2-bar average of the close, and its M-bar mean.
class TEVCLIENT_EXPORT TEVCLIENT_IDCDMAContainer : public TEVCLIENT_IDCDemoContainer
{
public:
    TEVCLIENT_IDCDMAContainer();
    QString name() const override;
    // Each value reads its candle and older ones: a quote moves its candles' values only.
    int quoteReach(const TEVCLIENT_GraphWidget*) const override { return 0; }
    bool showSettingDialog(TEVCLIENT_GraphWidget* chart) override;
    void drawTitle(QPainter* painter, TEVCLIENT_GraphWidget* chart) override;
    // The legend's texts at the hovered candle.
    void writeLegend(IndicantLegend& legend, const TEVCLIENT_GraphWidget* chart) const;

protected:
    void compute(const tIndicantInput& input, tValueRange& range) override;

private:
    tSumRing m_short;
    tSumRing m_long;
    tSumRing m_ring;
};
