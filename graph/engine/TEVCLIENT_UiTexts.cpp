#include "TEVCLIENT_UiTexts.h"

#include <QVector>

namespace {
const char* const kTexts[UiText::Count] = {
    u8"1分",  // PeriodM1
    u8"5分",  // PeriodM5
    u8"15分",  // PeriodM15
    u8"30分",  // PeriodM30
    u8"1小时",  // PeriodH1
    u8"4小时",  // PeriodH4
    u8"1天",  // PeriodD1
    u8"1周",  // PeriodW1
    u8"月",  // PeriodMN
    u8"开",  // InfoOpen
    u8"高",  // InfoHigh
    u8"低",  // InfoLow
    u8"收",  // InfoClose
    u8"MA 移动平均线 (主图)",  // MaName
    u8"RSI 相对强弱指标 (副图)",  // RsiName
    u8"周期切换",  // MenuPeriods
    u8"常用指标",  // MenuIndicators
    u8"主图类型",  // MenuGraphType
    u8"K线",  // GraphCandle
    u8"竹节图",  // GraphBamboo
    u8"线图",  // GraphLine
    u8"显示网格",  // MenuGrid
    u8"大小",  // MenuSize
    u8"放大",  // MenuZoomIn
    u8"缩小",  // MenuZoomOut
    u8"颜色设置",  // MenuColors
    u8"前景色",  // ColorForeground
    u8"背景色",  // ColorBackground
    u8"网格",  // ColorGrid
    u8"阳柱",  // ColorRising
    u8"阴柱",  // ColorFalling
    u8"曲线",  // ColorCurve
    u8"设置...",  // MenuSettings
    u8"MA 移动平均线",  // MaTitle
    u8"相对强弱指标",  // RsiTitle
    u8"未与报价服务器连接",  // StatusNoLink
    u8"正在获取数据...",  // StatusFetching
    u8"获取数据成功",  // StatusFetched
    u8"删除指标",  // MenuRemoveIndicator
    u8"当前价线",  // ColorPriceLine
    u8"BBI 多空指数 (主图)",  // BbiName
    u8"显示十字准线",  // MenuCross
    u8"PBX 瀑布线 (主图)",  // PbxName
    u8"BBI 多空指数",  // BbiTitle
    u8"BOLL 布林带 (主图)",  // BollName
    u8"BOLL 布林带",  // BollTitle
    u8"PBX 瀑布线",  // PbxTitle
    u8"DKX 多空线 (主图)",  // DkxName
    u8"DKX 多空线",  // DkxTitle
    u8"MACD 指数平滑异同平均线 (副图)",  // MacdName
    u8"MACD 指数平滑异同平均线",  // MacdTitle
    u8"DMA 平均线差",  // DmaTitle
    u8"DMA 平均线差 (副图)",  // DmaName
    u8"none",  // NoValue
    u8"ASI 震动升降指标 (副图)",  // AsiName
    u8"ASI 震动升降指标",  // AsiTitle
    u8"显示当前价线",  // MenuPriceLine
    u8"CCI 顺势指标 (副图)",  // CciName
    u8"CCI 顺势指标",  // CciTitle
    u8"ROC 变动速率 (副图)",  // RocName
    u8"ROC 变动速率",  // RocTitle
    u8"MMV 移中平均线 (主图)",  // MmvName
    u8"MMV 移中平均线",  // MmvTitle
    u8"显示最新数据",  // MenuNewest
    u8"等待重新连接",  // StatusWaitReconnect
    u8"正在重新连接图形服务器",  // StatusReconnecting
    u8"成交量",  // InfoVolume
    u8"分时图",  // PeriodIntraday
    u8"当前价",  // IntradayPrice
    u8"平均价",  // IntradayAverage
    u8"文字色",  // ColorText
};

const QVector<QString>& strings()
{
    static const QVector<QString> table = [] {
        QVector<QString> built;
        built.reserve(UiText::Count);
        for (const char* text : kTexts)
            built.append(QString::fromUtf8(text));
        return built;
    }();
    return table;
}
}

namespace UiText {

const char* utf8(int id)
{
    return id >= 0 && id < Count ? kTexts[id] : nullptr;
}

const QString& text(int id)
{
    static const QString empty;
    return id >= 0 && id < Count ? strings().at(id) : empty;
}

const QString& periodLabel(int timeType)
{
    if (timeType == 9)
        return text(PeriodIntraday);
    return timeType >= 0 && timeType < 9 ? text(PeriodM1 + timeType) : text(-1);
}

}

TEVCLIENT_UiTexts::TEVCLIENT_UiTexts()
{
    strings();
}
