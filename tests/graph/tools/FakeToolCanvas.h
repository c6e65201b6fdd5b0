#pragma once

#include "ToolCanvas.h"

#include <QDateTime>
#include <cmath>

// A chart scale for the drawing tools without candles: candles every
// `spacing` pixels from the pane's left edge (moved right by `scroll`
// pixels), one per `periodSeconds` from `origin`; prices `top` at row 0
// falling by `unitsPerPixel` per row. Installed while it lives.
class FakeToolCanvas : public ToolCanvas
{
public:
    FakeToolCanvas() { ToolCanvas::install(this); }
    ~FakeToolCanvas() override { ToolCanvas::install(nullptr); }

    QRect priceRect(TEVCLIENT_GraphWidget*) override { return pane; }
    bool yFromValue(TEVCLIENT_GraphWidget*, double price, int& y) override
    {
        if (!converts)
            return false;
        y = int(std::floor((top - price) / unitsPerPixel));
        return true;
    }
    bool valueFromY(TEVCLIENT_GraphWidget*, int y, double& price) override
    {
        if (!converts)
            return false;
        price = top - y * unitsPerPixel;
        return true;
    }
    bool timeFromX(TEVCLIENT_GraphWidget*, int x, QDateTime& time) override
    {
        if (!converts)
            return false;
        const long slot = std::lround(double(x - pane.left() - scroll) / spacing);
        time = origin.addSecs(slot * periodSeconds);
        return true;
    }
    bool xFromTime(TEVCLIENT_GraphWidget*, const QDateTime& time, int& x) override
    {
        if (!converts)
            return false;
        x = pane.left() + scroll + int(origin.secsTo(time) / periodSeconds) * spacing;
        return true;
    }
    int space(TEVCLIENT_GraphWidget*) override { return spacing; }

    QRect pane{10, 0, 400, 300};  // left 10, top 0, right 409, bottom 299
    int spacing = 10;
    int scroll = 0;
    qint64 periodSeconds = 60;
    QDateTime origin{QDate(2026, 3, 2), QTime(9, 0)};
    double top = 1000.0;
    double unitsPerPixel = 0.5;
    bool converts = true;
};
