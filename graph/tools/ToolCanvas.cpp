/*
 * Routes the drawing tools' conversions either to the chart widget or to an installed replacement.
 * Callers fetch the canvas through current(), which never returns null, and pass their chart with
 * each call.
 */
#include "ToolCanvas.h"

#include "TEVCLIENT_GraphWidget.h"

namespace {
// Asks the chart widget itself; without a chart nothing converts.
class ChartCanvas : public ToolCanvas
{
public:
    QRect priceRect(TEVCLIENT_GraphWidget* chart) override
    {
        return chart ? chart->getRect(TEVCLIENT_GraphWidget::PricePane, false) : QRect();
    }
    bool yFromValue(TEVCLIENT_GraphWidget* chart, double price, int& y) override
    {
        // With a null chart the call is skipped: the result is false and y keeps the caller's
        // value.
        return chart && chart->getYPosFromValue(price, y);
    }
    bool valueFromY(TEVCLIENT_GraphWidget* chart, int y, double& price) override
    {
        return chart && chart->getYValueFromPos(y, price);
    }
    bool timeFromX(TEVCLIENT_GraphWidget* chart, int x, QDateTime& time) override
    {
        return chart && chart->getTimeFromXPos(x, time);
    }
    bool xFromTime(TEVCLIENT_GraphWidget* chart, const QDateTime& time, int& x) override
    {
        return chart && chart->getXPosFromTime(time, x);
    }
    int space(TEVCLIENT_GraphWidget* chart) override { return chart ? chart->getSpace() : 1; }
};

// Holds no state, as the chart comes with each call, so one object serves all charts.
ChartCanvas g_chartCanvas;
ToolCanvas* g_installed = nullptr;
}

ToolCanvas::~ToolCanvas() = default;

ToolCanvas* ToolCanvas::current()
{
    return g_installed ? g_installed : &g_chartCanvas;
}

void ToolCanvas::install(ToolCanvas* canvas)
{
    // Only the pointer is kept, so a canvas must stay alive until another one or null is
    // installed.
    g_installed = canvas;
}
