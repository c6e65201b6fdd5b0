/*
 * Gathers the texts of an indicator's legend and paints them as one line when the object is
 * destroyed. The constructor saves the painter and fixes the baseline and the room, the add calls
 * only append pieces in the present pen, and the destructor joins and draws them. The painter
 * therefore has to outlive the legend.
 */
#include "TEVCLIENT_IndicantLegend.h"

#include "ChartTextLine.h"
#include "TEVCLIENT_ColorTable.h"
#include "TEVCLIENT_GraphWidget.h"

#include <QPainter>

namespace {
const int kBaselineAboveTop = 5;
}

IndicantLegend::IndicantLegend(QPainter* painter, TEVCLIENT_GraphWidget* chart)
    : m_painter(painter)
{
    // Paired with the restore in the destructor, which tests the same pointer.
    if (m_painter)
        m_painter->save();
    // The chart is read even without a painter, so it must not be null.
    m_texts = chart->overlayTexts();
    const QRect& pane = chart->getRect(TEVCLIENT_GraphWidget::IndicatorPane, false);
    m_origin = QPoint(pane.left(), pane.top() - kBaselineAboveTop);
    m_room = pane.width();
}

IndicantLegend::~IndicantLegend()
{
    if (!m_painter)
        return;
    // A text that does not end in a blank is one word with the next of its
    // kind and colour ("DDD:" and its value, a title and its parameters).
    QVector<ChartTextLine::Piece> line;
    line.reserve(m_pieces.size());
    // Starting at false keeps line.last() from being reached while the line is still empty.
    bool glued = false;
    for (const Piece& piece : qAsConst(m_pieces)) {
        const ChartTextLine::Kind kind = piece.caption ? ChartTextLine::Caption : ChartTextLine::Figure;
        // "DDD:" followed by "1.25" in the same kind and colour becomes the single piece
        // "DDD:1.25", while "DDD: " with its blank stays separate. A change of colour starts a new
        // piece even without a blank.
        if (glued && line.last().kind == kind && line.last().colour == piece.color)
            line.last().text += piece.text;
        else
            line.append({piece.text, kind, piece.color, 0});
        glued = !piece.text.endsWith(QLatin1Char(' '));
    }
    ChartTextLine::drawAtBaseline(*m_painter, m_origin, m_room, line, m_texts);
    m_painter->restore();
}

void IndicantLegend::addCaption(const QString& text)
{
    m_pieces.append({text, m_pen, true});
}

void IndicantLegend::add(const QString& text)
{
    m_pieces.append({text, m_pen, false});
}

void IndicantLegend::add(const QString& text, const QColor& color)
{
    // The pen stays set for later captions and figures that name no colour.
    m_pen = color;
    add(text);
}

QColor IndicantLegend::seriesColor(const QString& name)
{
    // Without a colour table the result is an invalid colour.
    return g_colorTable ? g_colorTable->getNamedColor(name, false) : QColor();
}

int IndicantLegend::hoveredIndex(const TEVCLIENT_GraphWidget* chart)
{
    // The local shared pointer keeps the candle alive while its index is read.
    const QSharedPointer<tAtom> atom = chart->hoveredAtom();
    return atom ? atom->screenIndex : -1;
}
