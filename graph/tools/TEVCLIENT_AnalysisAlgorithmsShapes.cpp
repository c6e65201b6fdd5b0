/*
 * Draws two filled shapes, a box and an ellipse, across the area between a start and an end node,
 * and tests clicks against that area. Each constructor sets the type's name, id and brush colour
 * and then takes a serial number. Both draw methods paint the node handles first and then the
 * shape, using spanned() to turn the two points into one rectangle.
 */
#include "TEVCLIENT_AnalysisAlgorithmsShapes.h"
#include "TEVCLIENT_AnalysisAlgorithmsCountedImpl.h"

#include "TEVCLIENT_Node.h"

#include <QPainter>
#include <QPainterPath>

// The serial counters of the classes defined here.
template class TEVCLIENT_AnalysisAlgorithmsCounted<TEVCLIENT_AnalysisAlgorithmsRectangle,
                                                   TEVCLIENT_AnalysisAlgorithmsLine>;
// Each class passes itself as the first argument, so the box and the ellipse get separate
// instantiations with separate static members.
template class TEVCLIENT_AnalysisAlgorithmsCounted<TEVCLIENT_AnalysisAlgorithmsEllipse,
                                                   TEVCLIENT_AnalysisAlgorithmsLine>;

namespace {
QRectF spanned(const QPoint& s, const QPoint& e)
{
    // The end point may lie left of or above the start, which makes a size negative until
    // normalized() swaps the edges: (50, 40) to (20, 60) gives x 50 with width -30, and becomes x
    // 20 with width 30.
    return QRectF(s.x(), s.y(), double(e.x()) - s.x(), double(e.y()) - s.y()).normalized();
}
}

// --- Box ---------------------------------------------------------------------------

TEVCLIENT_AnalysisAlgorithmsRectangle::TEVCLIENT_AnalysisAlgorithmsRectangle(TEVCLIENT_GraphWidget* chart,
                                                                             const QPoint& position)
    : TEVCLIENT_AnalysisAlgorithmsCounted(chart, position)
{
    property.typeName = QStringLiteral("商品箱");
    property.typeId = kTypeId;
    property.brush.setColor(Qt::blue);
    TEVCLIENT_AnalysisAlgorithmsRectangle::newSerialNo();
}

bool TEVCLIENT_AnalysisAlgorithmsRectangle::hitTest(const QPoint& position, double* distance)
{
    return hitSpannedBox(position, distance);
}

void TEVCLIENT_AnalysisAlgorithmsRectangle::draw(QPainter* painter)
{
    if (!property.visible || !painter)
        return;
    drawNodes(painter);
    const PaneStroke stroke(painter, paneRect(), property.pen, property.brush);
    // Set after drawNodes(), so it does not apply to the handles. Opaque blue over white gives
    // yellow: 255 - 0, 255 - 0, 255 - 255.
    painter->setCompositionMode(QPainter::CompositionMode_Difference);
    painter->drawRect(spanned(m_startNode->point(), m_endNode->point()));
}

// --- Ellipse -----------------------------------------------------------------------

TEVCLIENT_AnalysisAlgorithmsEllipse::TEVCLIENT_AnalysisAlgorithmsEllipse(TEVCLIENT_GraphWidget* chart,
                                                                         const QPoint& position)
    : TEVCLIENT_AnalysisAlgorithmsCounted(chart, position)
{
    property.typeName = QStringLiteral("椭圆分析");
    property.typeId = kTypeId;
    property.brush.setColor(Qt::blue);
    TEVCLIENT_AnalysisAlgorithmsEllipse::newSerialNo();
}

bool TEVCLIENT_AnalysisAlgorithmsEllipse::hitTest(const QPoint& position, double* distance)
{
    return hitSpannedBox(position, distance);
}

void TEVCLIENT_AnalysisAlgorithmsEllipse::draw(QPainter* painter)
{
    if (!property.visible || !painter)
        return;
    drawNodes(painter);
    const PaneStroke stroke(painter, paneRect(), property.pen);
    painter->setCompositionMode(QPainter::CompositionMode_Difference);
    QPainterPath path;
    path.addEllipse(spanned(m_startNode->point(), m_endNode->point()));
    // fillPath() paints with the brush given here and ignores the pen, so no outline appears.
    painter->fillPath(path, property.brush);
}
