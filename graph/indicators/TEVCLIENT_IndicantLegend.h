#pragma once

#include "TevClientGraph_global.h"

#include <QColor>
#include <QPoint>
#include <QString>
#include <QVector>

class ChartTextCache;
class QPainter;
class TEVCLIENT_GraphWidget;

// The legend line of a sub-chart indicator: texts placed one after another
// from the indicator pane's left edge on one baseline above its top, fitted
// to the pane's width as every line of the chart is (ChartTextLine): the
// captions (title, parameters) give way before the figures. The painter's
// state is saved on construction; the line is drawn and the state restored
// on destruction. Without a painter the legend records its texts instead.
class TEVCLIENT_EXPORT IndicantLegend
{
public:
    struct Piece
    {
        QString text;
        QColor color;  // the pen it is drawn in
        bool caption = false;
    };

    IndicantLegend(QPainter* painter, TEVCLIENT_GraphWidget* chart);
    ~IndicantLegend();

    IndicantLegend(const IndicantLegend&) = delete;
    IndicantLegend& operator=(const IndicantLegend&) = delete;

    // A caption (title, parameters) in the present pen.
    void addCaption(const QString& text);
    // A figure in the present pen.
    void add(const QString& text);
    // Sets the pen to a colour, then adds a figure.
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
    QPoint m_origin;
    int m_room = 0;
    ChartTextCache* m_texts = nullptr;  // the chart's overlay texts, measured once
    QColor m_pen;
    QVector<Piece> m_pieces;
};
