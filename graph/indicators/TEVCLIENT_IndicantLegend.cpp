#include "TEVCLIENT_IndicantLegend.h"

#include "TEVCLIENT_ColorTable.h"
#include "TEVCLIENT_GraphWidget.h"

#include <QPainter>

namespace {
const int kBaselineAboveTop = 5;
}

IndicantLegend::IndicantLegend(QPainter* painter, TEVCLIENT_GraphWidget* chart)
    : m_painter(painter), m_metrics(painter ? painter->font() : QFont())
{
    if (m_painter)
        m_painter->save();
    const QRect& pane = chart->getRect(TEVCLIENT_GraphWidget::IndicatorPane, false);
    m_x = pane.left();
    m_y = pane.top() - kBaselineAboveTop;
}

IndicantLegend::~IndicantLegend()
{
    if (m_painter)
        m_painter->restore();
}

void IndicantLegend::add(const QString& text)
{
    if (m_painter)
        m_painter->drawText(m_x, m_y, text);
    else
        m_pieces.append({text, m_pen});
    m_x += m_metrics.horizontalAdvance(text);
}

void IndicantLegend::add(const QString& text, const QColor& color)
{
    if (m_painter)
        m_painter->setPen(color);
    m_pen = color;
    add(text);
}

QColor IndicantLegend::seriesColor(const QString& name)
{
    return g_colorTable ? g_colorTable->getNamedColor(name, false) : QColor();
}

int IndicantLegend::hoveredIndex(const TEVCLIENT_GraphWidget* chart)
{
    const QSharedPointer<tAtom> atom = chart->hoveredAtom();
    return atom ? atom->screenIndex : -1;
}
