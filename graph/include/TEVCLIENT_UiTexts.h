#pragma once

#include "TevClientGraph_global.h"

#include <QString>

// The charting library's user-interface texts: menu entries, status lines,
// colour labels, indicator names and legend titles. Indicator names are also
// the keys of the chart settings file and of "color.dat", so every text is
// kept byte for byte (an ASCII space before each parenthesis).
namespace UiText {
enum Id : int {
    PeriodM1 = 0,  // "1分"
    PeriodM5 = 1,  // "5分"
    PeriodM15 = 2,  // "15分"
    PeriodM30 = 3,  // "30分"
    PeriodH1 = 4,  // "1小时"
    PeriodH4 = 5,  // "4小时"
    PeriodD1 = 6,  // "1天"
    PeriodW1 = 7,  // "1周"
    PeriodMN = 8,  // "月"
    InfoOpen = 9,  // "开"
    InfoHigh = 10,  // "高"
    InfoLow = 11,  // "低"
    InfoClose = 12,  // "收"
    MaName = 13,  // "MA 移动平均线 (主图)"
    RsiName = 14,  // "RSI 相对强弱指标 (副图)"
    MenuPeriods = 15,  // "周期切换"
    MenuIndicators = 16,  // "常用指标"
    MenuGraphType = 17,  // "主图类型"
    GraphCandle = 18,  // "K线"
    GraphBamboo = 19,  // "竹节图"
    GraphLine = 20,  // "线图"
    MenuGrid = 21,  // "显示网格"
    MenuSize = 22,  // "大小"
    MenuZoomIn = 23,  // "放大"
    MenuZoomOut = 24,  // "缩小"
    MenuColors = 25,  // "颜色设置"
    ColorForeground = 26,  // "前景色"
    ColorBackground = 27,  // "背景色"
    ColorGrid = 28,  // "网格"
    ColorRising = 29,  // "阳柱"
    ColorFalling = 30,  // "阴柱"
    ColorCurve = 31,  // "曲线"
    MenuSettings = 32,  // "设置..."
    MaTitle = 33,  // "MA 移动平均线"
    RsiTitle = 34,  // "相对强弱指标"
    StatusNoLink = 35,  // "未与报价服务器连接"
    StatusFetching = 36,  // "正在获取数据..."
    StatusFetched = 37,  // "获取数据成功"
    MenuRemoveIndicator = 38,  // "删除指标"
    ColorPriceLine = 39,  // "当前价线"
    BbiName = 40,  // "BBI 多空指数 (主图)"
    MenuCross = 41,  // "显示十字准线"
    PbxName = 42,  // "PBX 瀑布线 (主图)"
    BbiTitle = 43,  // "BBI 多空指数"
    BollName = 44,  // "BOLL 布林带 (主图)"
    BollTitle = 45,  // "BOLL 布林带"
    PbxTitle = 46,  // "PBX 瀑布线"
    DkxName = 47,  // "DKX 多空线 (主图)"
    DkxTitle = 48,  // "DKX 多空线"
    MacdName = 49,  // "MACD 指数平滑异同平均线 (副图)"
    MacdTitle = 50,  // "MACD 指数平滑异同平均线"
    DmaTitle = 51,  // "DMA 平均线差"
    DmaName = 52,  // "DMA 平均线差 (副图)"
    NoValue = 53,  // "none"
    AsiName = 54,  // "ASI 震动升降指标 (副图)"
    AsiTitle = 55,  // "ASI 震动升降指标"
    MenuPriceLine = 56,  // "显示当前价线"
    CciName = 57,  // "CCI 顺势指标 (副图)"
    CciTitle = 58,  // "CCI 顺势指标"
    RocName = 59,  // "ROC 变动速率 (副图)"
    RocTitle = 60,  // "ROC 变动速率"
    MmvName = 61,  // "MMV 移中平均线 (主图)"
    MmvTitle = 62,  // "MMV 移中平均线"
    MenuNewest = 63,  // "显示最新数据"
    StatusWaitReconnect = 64,  // "等待重新连接"
    StatusReconnecting = 65,  // "正在重新连接图形服务器"
    InfoVolume = 66,  // "成交量"
    PeriodIntraday = 67,  // "分时图"
    IntradayPrice = 68,  // "当前价"
    IntradayAverage = 69,  // "平均价"
    ColorText = 70,  // "文字色"
    Count = 71
};

// The text as UTF-8 bytes; null for an id outside the table.
TEVCLIENT_EXPORT const char* utf8(int id);
// The text; an empty string for an id outside the table. The strings are
// built once and shared, so callers on paint paths allocate nothing.
TEVCLIENT_EXPORT const QString& text(int id);
// The period label of a time type 0..9 (9 is the intraday chart).
TEVCLIENT_EXPORT const QString& periodLabel(int timeType);
}

// Holder of the text table: the data manager makes one, which builds the
// shared strings before any chart needs them.
class TEVCLIENT_EXPORT TEVCLIENT_UiTexts
{
public:
    TEVCLIENT_UiTexts();
};
