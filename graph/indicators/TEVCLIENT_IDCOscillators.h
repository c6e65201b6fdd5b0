#pragma once

#include "TEVCLIENT_IndicantSeries.h"

class IndicantLegend;

TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCRsi6, TEVCLIENT_IDCDemo, "RSI/6", Qt::yellow)
TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCRsi12, TEVCLIENT_IDCDemo, "RSI/12", Qt::white)
TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCRsi24, TEVCLIENT_IDCDemo, "RSI/24", Qt::red)
TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCROC, TEVCLIENT_IDCDemo, "ROC", Qt::white)
TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCROCMA, TEVCLIENT_IDCDemo, "ROC MA", Qt::yellow)

// Relative strength of the moves inside the candles (close - open), three
// lines with their own periods, smoothed Wilder-style.
class TEVCLIENT_EXPORT TEVCLIENT_IDCRsiContainer : public TEVCLIENT_IDCDemoContainer
{
public:
    TEVCLIENT_IDCRsiContainer();
    QString name() const override;
    // Each value reads its candle and older ones: a quote moves its candles' values only.
    int quoteReach(const TEVCLIENT_GraphWidget*) const override { return 0; }
    void drawTitle(QPainter* painter, TEVCLIENT_GraphWidget* chart) override;
    // The legend's texts at the hovered candle.
    void writeLegend(IndicantLegend& legend, const TEVCLIENT_GraphWidget* chart) const;

protected:
    void compute(const tIndicantInput& input, tValueRange& range) override;
};

// Commodity channel index: the typical price's distance from the N-bar
// average of the close over the mean deviation.
class TEVCLIENT_EXPORT TEVCLIENT_IDCCCI : public TEVCLIENT_IDCDemo
{
public:
    TEVCLIENT_IDCCCI();
    QString name() const override;
    // Each value reads its candle and older ones: a quote moves its candles' values only.
    int quoteReach(const TEVCLIENT_GraphWidget*) const override { return 0; }
    QColor defaultColor() const override { return Qt::white; }
    bool showSettingDialog(TEVCLIENT_GraphWidget* chart) override;
    void drawTitle(QPainter* painter, TEVCLIENT_GraphWidget* chart) override;
    // The legend's texts at the hovered candle.
    void writeLegend(IndicantLegend& legend, const TEVCLIENT_GraphWidget* chart) const;

protected:
    void compute(const tIndicantInput& input, tValueRange& range) override;

private:
    tSumRing m_closes;
    tSumRing m_deviations;
};

// Rate of change of the close against N bars back, and its M-bar average.
class TEVCLIENT_EXPORT TEVCLIENT_IDCROCContainer : public TEVCLIENT_IDCDemoContainer
{
public:
    TEVCLIENT_IDCROCContainer();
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
    tSumRing m_ring;
};
