#pragma once

#include "TevClientGraph_global.h"

#include <QDateTime>
#include <QRect>

class TEVCLIENT_GraphWidget;

// The drawing tools' view of a chart: the price pane and the conversions
// between pixels and (time, price). The chart's own methods answer unless
// another canvas is installed, as tests do to place tools on a fixed scale
// without candles.
class TEVCLIENT_EXPORT ToolCanvas
{
public:
    virtual ~ToolCanvas();

    virtual QRect priceRect(TEVCLIENT_GraphWidget* chart) = 0;
    virtual bool yFromValue(TEVCLIENT_GraphWidget* chart, double price, int& y) = 0;
    virtual bool valueFromY(TEVCLIENT_GraphWidget* chart, int y, double& price) = 0;
    virtual bool timeFromX(TEVCLIENT_GraphWidget* chart, int x, QDateTime& time) = 0;
    virtual bool xFromTime(TEVCLIENT_GraphWidget* chart, const QDateTime& time, int& x) = 0;
    // Pixels between neighbouring candles.
    virtual int space(TEVCLIENT_GraphWidget* chart) = 0;

    // The installed canvas, or the one that asks the chart.
    static ToolCanvas* current();
    // Installs a canvas (not owned); null goes back to the chart's own.
    static void install(ToolCanvas* canvas);
};
