#pragma once

#include "TEVCLIENT_FlowingWidget.h"

class TEVCLIENT_IDCDemo;

// Text pieces the six panels share.
namespace FlowingText {
// "<span style="color:#rrggbb;">" label value "</span>" in the series'
// current colour; the label carries its own colon, if any.
QString span(const TEVCLIENT_IDCDemo* series, const QString& label, int index);
// The candle's visible index, or -1 for no candle.
int indexOf(const tAtom* atom);
}

// MA: the periods and values of the shown lines.
class TEVCLIENT_EXPORT TEVCLIENT_FlowingWidgetMa : public TEVCLIENT_FlowingWidget
{
    Q_OBJECT
public:
    using TEVCLIENT_FlowingWidget::TEVCLIENT_FlowingWidget;
    void updateText(tAtom* atom) override;
};

// BBI: its one value, without a label.
class TEVCLIENT_EXPORT TEVCLIENT_FlowingWidgetBBI : public TEVCLIENT_FlowingWidget
{
    Q_OBJECT
public:
    using TEVCLIENT_FlowingWidget::TEVCLIENT_FlowingWidget;
    void updateText(tAtom* atom) override;
};

// PBX: the shown lines, labelled A1 ... A6 by position.
class TEVCLIENT_EXPORT TEVCLIENT_FlowingWidgetPBX : public TEVCLIENT_FlowingWidget
{
    Q_OBJECT
public:
    using TEVCLIENT_FlowingWidget::TEVCLIENT_FlowingWidget;
    void updateText(tAtom* atom) override;
};

// BOLL: middle, upper and lower band.
class TEVCLIENT_EXPORT TEVCLIENT_FlowingWidgetBOLL : public TEVCLIENT_FlowingWidget
{
    Q_OBJECT
public:
    using TEVCLIENT_FlowingWidget::TEVCLIENT_FlowingWidget;
    void updateText(tAtom* atom) override;
};

// DKX: the line and, where it has a value, its average.
class TEVCLIENT_EXPORT TEVCLIENT_FlowingWidgetDKX : public TEVCLIENT_FlowingWidget
{
    Q_OBJECT
public:
    using TEVCLIENT_FlowingWidget::TEVCLIENT_FlowingWidget;
    void updateText(tAtom* atom) override;
};

// MMV: the average and the centred average.
class TEVCLIENT_EXPORT TEVCLIENT_FlowingWidgetMMV : public TEVCLIENT_FlowingWidget
{
    Q_OBJECT
public:
    using TEVCLIENT_FlowingWidget::TEVCLIENT_FlowingWidget;
    void updateText(tAtom* atom) override;
};
