#pragma once

#include "TEVCLIENT_IndicantSeries.h"

TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCMA1, TEVCLIENT_IDCDemo, "MA1", Qt::yellow)
TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCMA2, TEVCLIENT_IDCDemo, "MA2", Qt::blue)
TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCMA3, TEVCLIENT_IDCDemo, "MA3", Qt::green)
TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCMA4, TEVCLIENT_IDCDemo, "MA4", Qt::white)
TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCMA5, TEVCLIENT_IDCDemo, "MA5", QRgb(0xFF00FFu))
TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCMA6, TEVCLIENT_IDCDemo, "MA6", QRgb(0x666666u))
TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCPBX1, TEVCLIENT_IDCDemo, "PBX1", QRgb(0xF0F0F0u))
TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCPBX2, TEVCLIENT_IDCDemo, "PBX2", Qt::yellow)
TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCPBX3, TEVCLIENT_IDCDemo, "PBX3", QRgb(0xFF00FFu))
TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCPBX4, TEVCLIENT_IDCDemo, "PBX4", QRgb(0x00FF00u))
TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCPBX5, TEVCLIENT_IDCDemo, "PBX5", QRgb(0x0000FFu))
TEVCLIENT_DECLARE_SERIES(TEVCLIENT_IDCPBX6, TEVCLIENT_IDCDemo, "PBX6", QRgb(0x666666u))

// Six simple moving averages of the close, line i over period MAi.
class TEVCLIENT_EXPORT TEVCLIENT_IDCMAContainer : public TEVCLIENT_IDCDemoContainer
{
public:
    TEVCLIENT_IDCMAContainer();
    QString name() const override;
    // Each value reads its candle and older ones: a quote moves its candles' values only.
    int quoteReach(const TEVCLIENT_GraphWidget*) const override { return 0; }
    bool showSettingDialog(TEVCLIENT_GraphWidget* chart) override;
    TEVCLIENT_FlowingWidget* createFlowingWidget(TEVCLIENT_GraphWidget* chart) override;

protected:
    void compute(const tIndicantInput& input, tValueRange& range) override;
    bool computeNewest(const tIndicantInput& input, tValueRange& range) override;

private:
    static const int kLines = 6;
    // Bar k into a line's window, and the line's value there once the window is full.
    static void pushBar(const tIndicantInput& input, TEVCLIENT_IDCDemo* line, tSumRing& ring, int k,
                        tValueRange& range);

    tSumRing m_ring;
    // Each line's window just before the newest bar, and its period (0:
    // none kept).
    struct Kept
    {
        tSumRing window;
        int period = 0;
    };
    Kept m_kept[kLines];
};

// The mean of the 3-, 6-, 12- and 24-bar averages of the close.
class TEVCLIENT_EXPORT TEVCLIENT_IDCBBI : public TEVCLIENT_IDCDemo
{
public:
    TEVCLIENT_IDCBBI();
    QString name() const override;
    // Each value reads its candle and older ones: a quote moves its candles' values only.
    int quoteReach(const TEVCLIENT_GraphWidget*) const override { return 0; }
    QColor defaultColor() const override { return Qt::white; }
    TEVCLIENT_FlowingWidget* createFlowingWidget(TEVCLIENT_GraphWidget* chart) override;

protected:
    void compute(const tIndicantInput& input, tValueRange& range) override;

private:
    tSumRing m_rings[4];
};

// Six lines, each the mean of the averages of the close over Q, 2Q and 4Q
// bars; a length two lines need is summed once.
class TEVCLIENT_EXPORT TEVCLIENT_IDCPBXContainer : public TEVCLIENT_IDCDemoContainer
{
public:
    TEVCLIENT_IDCPBXContainer();
    QString name() const override;
    // Each value reads its candle and older ones: a quote moves its candles' values only.
    int quoteReach(const TEVCLIENT_GraphWidget*) const override { return 0; }
    bool showSettingDialog(TEVCLIENT_GraphWidget* chart) override;
    TEVCLIENT_FlowingWidget* createFlowingWidget(TEVCLIENT_GraphWidget* chart) override;

protected:
    void compute(const tIndicantInput& input, tValueRange& range) override;

private:
    struct Window
    {
        int length;
        double sum;
        double average;
        bool defined;
    };
    static const int kMaxWindows = 18;  // six lines, three lengths each
    Window m_windows[kMaxWindows];      // ascending lengths, each once
    int m_windowCount = 0;
};
