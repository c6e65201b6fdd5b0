#pragma once

#include "TevClientGraph_global.h"

#include <QColor>
#include <QFontMetrics>
#include <QString>
#include <QVector>

class QPainter;
class TEVCLIENT_GraphWidget;

// The legend line of a sub-chart indicator: texts placed one after another
// from the indicator pane's left edge on one baseline above its top. The
// painter's state is saved on construction and restored on destruction.
// Without a painter the legend records its texts instead of drawing them.
class TEVCLIENT_EXPORT IndicantLegend
{
public:
    struct Piece
    {
        QString text;
        QColor color;  // the pen it is drawn in
    };

    IndicantLegend(QPainter* painter, TEVCLIENT_GraphWidget* chart);
    ~IndicantLegend();

    IndicantLegend(const IndicantLegend&) = delete;
    IndicantLegend& operator=(const IndicantLegend&) = delete;

    // Draws in the present pen.
    void add(const QString& text);
    // Sets the pen to a colour, then draws.
    void add(const QString& text, const QColor& color);
    // What a legend without a painter recorded; an invalid colour stands for
    // the pen the painter had on entry.
    const QVector<Piece>& pieces() const { return m_pieces; }

    // The current colour of a series name in the colour table.
    static QColor seriesColor(const QString& name);
    // The visible index of the candle under the mouse, or -1.
    static int hoveredIndex(const TEVCLIENT_GraphWidget* chart);

private:
    QPainter* m_painter;
    QFontMetrics m_metrics;
    int m_x = 0;
    int m_y = 0;
    QColor m_pen;
    QVector<Piece> m_pieces;
};
