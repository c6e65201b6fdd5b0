#include "TEVCLIENT_IDCASI.h"

#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_IndicantLegend.h"
#include "TEVCLIENT_UiTexts.h"

#include <QDebug>
#include <cmath>

TEVCLIENT_IDCASI::TEVCLIENT_IDCASI()
{
    setFlag(Visible, false);
    setFlag(SubChart, true);
}

QString TEVCLIENT_IDCASI::name() const
{
    return UiText::text(UiText::AsiName);
}

double TEVCLIENT_IDCASI::swingIndex(const tAtom& cur, const tAtom& prev)
{
    const double c = cur.lastPrice;
    const double o = cur.firstPrice;
    const double c1 = prev.lastPrice;
    const double o1 = prev.firstPrice;
    const double a = std::fabs(cur.maxPrice - c1);
    const double b = std::fabs(cur.minPrice - c1);
    const double cc = std::fabs(cur.maxPrice - prev.minPrice);
    const double d = std::fabs(c1 - o1);
    const double k = std::max(a, b);
    double r;
    if (a > b && a > cc)
        r = a + 0.5 * b + 0.25 * d;
    else if (b >= a && b > cc)
        r = b + 0.25 * a + 0.25 * d;
    else
        r = cc + 0.25 * d;
    // A candle with no range against the one before adds nothing.
    if (r == 0.0)
        return 0.0;
    return ((c - c1) + 0.5 * (c - o) + (c1 - o1)) * 50.0 * k / (r * 3.0);
}

void TEVCLIENT_IDCASI::compute(const tIndicantInput& in, tValueRange& range)
{
    const tIndicantInput::History* history = in.history();
    if (!history || history->isEmpty())
        return;
    QMap<tIndicantInput::Time, double> sums;
    double sum = 0.0;
    auto it = history->constBegin();
    const tAtom* previous = it.value().data();
    for (++it; it != history->constEnd(); ++it) {
        const tAtom* current = it.value().data();
        if (!current)
            continue;
        if (previous)
            sum += swingIndex(*current, *previous);
        sums.insert(current->time, sum);
        previous = current;
    }
    qDebug() << "cache.count()" << sums.size();
    const tIndicantInput::Atoms& visible = in.visible();
    for (int i = 0; i < visible.size(); ++i) {
        const auto found = sums.constFind(visible[i]->time);
        if (found != sums.constEnd())
            setValue(i, found.value(), &range);
    }
}

void TEVCLIENT_IDCASI::drawTitle(QPainter* painter, TEVCLIENT_GraphWidget* chart)
{
    if (!painter || !chart)
        return;
    IndicantLegend legend(painter, chart);
    writeLegend(legend, chart);
}

void TEVCLIENT_IDCASI::writeLegend(IndicantLegend& legend, const TEVCLIENT_GraphWidget* chart) const
{
    legend.addCaption(UiText::text(UiText::AsiTitle));
    legend.add(QLatin1Char(' ') + valueText(IndicantLegend::hoveredIndex(chart)), IndicantLegend::seriesColor(name()));
}
