#pragma once

#include "TEVCLIENT_IndicantSeries.h"

class IndicantLegend;

// Accumulated swing index, summed over every candle of the cache from the
// oldest on; the visible candles show the sums at their times.
class TEVCLIENT_EXPORT TEVCLIENT_IDCASI : public TEVCLIENT_IDCDemo
{
public:
    TEVCLIENT_IDCASI();
    QString name() const override;
    // Each value sums the candles up to its own: a quote moves its candles' values only.
    int quoteReach(const TEVCLIENT_GraphWidget*) const override { return 0; }
    QColor defaultColor() const override { return Qt::white; }
    void drawTitle(QPainter* painter, TEVCLIENT_GraphWidget* chart) override;
    // The legend's texts at the hovered candle.
    void writeLegend(IndicantLegend& legend, const TEVCLIENT_GraphWidget* chart) const;

    // The swing index of a candle against the one before it.
    static double swingIndex(const tAtom& current, const tAtom& previous);

protected:
    void compute(const tIndicantInput& input, tValueRange& range) override;
};
