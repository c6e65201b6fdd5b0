#pragma once

#include "TEVCLIENT_IndicantSeries.h"

TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCBOLLUPPER, TEVCLIENT_IDCDemo, "BOLL UPPER", Qt::yellow)
TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCBOLLMID, TEVCLIENT_IDCDemo, "BOLL MID", Qt::white)
TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCBOLLLOWER, TEVCLIENT_IDCDemo, "BOLL LOWER", QRgb(0xFF00FFu))
TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCDKX, TEVCLIENT_IDCDemo, "DKX", Qt::white)
TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCDKXMa, TEVCLIENT_IDCDemo, "DKXMA", Qt::yellow)
TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCMMVMA1, TEVCLIENT_IDCDemo, "MMV MA1", Qt::white)
TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCMMVMA2, TEVCLIENT_IDCDemo, "MMV MA2", Qt::yellow)

// Bollinger bands: the N-bar mean of the close and bands B population
// standard deviations above and below it.
class TEVCLIENT_EXPORT TEVCLIENT_IDCBOLLContainer : public TEVCLIENT_IDCDemoContainer
{
public:
    TEVCLIENT_IDCBOLLContainer();
    QString name() const override;
    // Each value reads its candle and older ones: a quote moves its candles' values only.
    int quoteReach(const TEVCLIENT_GraphWidget*) const override { return 0; }
    bool showSettingDialog(TEVCLIENT_GraphWidget* chart) override;
    TEVCLIENT_FlowingWidget* createFlowingWidget(TEVCLIENT_GraphWidget* chart) override;

protected:
    void compute(const tIndicantInput& input, tValueRange& range) override;
};

// The long-short line: a 20-bar linearly weighted mean of the blended price
// (3 close + low + open + high) / 6, and its M-bar average.
class TEVCLIENT_EXPORT TEVCLIENT_IDCDKXContainer : public TEVCLIENT_IDCDemoContainer
{
public:
    TEVCLIENT_IDCDKXContainer();
    QString name() const override;
    // Each value reads its candle and older ones: a quote moves its candles' values only.
    int quoteReach(const TEVCLIENT_GraphWidget*) const override { return 0; }
    bool showSettingDialog(TEVCLIENT_GraphWidget* chart) override;
    TEVCLIENT_FlowingWidget* createFlowingWidget(TEVCLIENT_GraphWidget* chart) override;

protected:
    void compute(const tIndicantInput& input, tValueRange& range) override;

private:
    QVector<double> m_blended;
    tSumRing m_ring;
};

// An N-bar average of the close and the same average centred on each bar,
// its newest half extrapolated from the (N + 1) / 2-bar average.
class TEVCLIENT_EXPORT TEVCLIENT_IDCMMVContainer : public TEVCLIENT_IDCDemoContainer
{
public:
    TEVCLIENT_IDCMMVContainer();
    QString name() const override;
    // Its centred line's newest (N + 1) / 2 values follow the newest close.
    int quoteReach(const TEVCLIENT_GraphWidget* chart) const override;
    bool showSettingDialog(TEVCLIENT_GraphWidget* chart) override;
    TEVCLIENT_FlowingWidget* createFlowingWidget(TEVCLIENT_GraphWidget* chart) override;

protected:
    void compute(const tIndicantInput& input, tValueRange& range) override;

private:
    QVector<double> m_long;   // the N-bar average per bar
    QVector<double> m_short;  // the h-bar average per bar
    tSumRing m_ringLong;
    tSumRing m_ringShort;
};
