#include "TEVCLIENT_AnalysisAlgorithmsShapes.h"

#include "TEVCLIENT_Node.h"

#include <QPainter>
#include <QPainterPath>

namespace {
QRectF spanned(const QPoint& s, const QPoint& e)
{
    return QRectF(s.x(), s.y(), double(e.x()) - s.x(), double(e.y()) - s.y()).normalized();
}
}

// --- Box ---------------------------------------------------------------------------

int TEVCLIENT_AnalysisAlgorithmsRectangle::s_counter = 0;

TEVCLIENT_AnalysisAlgorithmsRectangle::TEVCLIENT_AnalysisAlgorithmsRectangle(TEVCLIENT_GraphWidget* chart,
                                                                             const QPoint& position)
    : TEVCLIENT_AnalysisAlgorithmsLine(chart, position)
{
    property.typeName = QStringLiteral("商品箱");
    property.typeId = kTypeId;
    property.brush.setColor(Qt::blue);
    TEVCLIENT_AnalysisAlgorithmsRectangle::newSerialNo();
}

TEVCLIENT_AnalysisAlgorithmsInterface* TEVCLIENT_AnalysisAlgorithmsRectangle::create(TEVCLIENT_GraphWidget* chart,
                                                                                     const QPoint& position)
{
    return new TEVCLIENT_AnalysisAlgorithmsRectangle(chart, position);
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
    painter->save();
    painter->setClipRect(paneRect());
    painter->setPen(property.pen);
    painter->setBrush(property.brush);
    painter->setCompositionMode(QPainter::CompositionMode_Difference);
    painter->drawRect(spanned(m_startNode->point(), m_endNode->point()));
    painter->restore();
}

int TEVCLIENT_AnalysisAlgorithmsRectangle::newSerialNo()
{
    property.serialNo = s_counter;
    return ++s_counter;
}

int TEVCLIENT_AnalysisAlgorithmsRectangle::getSerialCount()
{
    return s_counter;
}

// --- Ellipse -----------------------------------------------------------------------

int TEVCLIENT_AnalysisAlgorithmsEllipse::s_counter = 0;

TEVCLIENT_AnalysisAlgorithmsEllipse::TEVCLIENT_AnalysisAlgorithmsEllipse(TEVCLIENT_GraphWidget* chart,
                                                                         const QPoint& position)
    : TEVCLIENT_AnalysisAlgorithmsLine(chart, position)
{
    property.typeName = QStringLiteral("椭圆分析");
    property.typeId = kTypeId;
    property.brush.setColor(Qt::blue);
    TEVCLIENT_AnalysisAlgorithmsEllipse::newSerialNo();
}

TEVCLIENT_AnalysisAlgorithmsInterface* TEVCLIENT_AnalysisAlgorithmsEllipse::create(TEVCLIENT_GraphWidget* chart,
                                                                                   const QPoint& position)
{
    return new TEVCLIENT_AnalysisAlgorithmsEllipse(chart, position);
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
    painter->save();
    painter->setClipRect(paneRect());
    painter->setPen(property.pen);
    painter->setCompositionMode(QPainter::CompositionMode_Difference);
    QPainterPath path;
    path.addEllipse(spanned(m_startNode->point(), m_endNode->point()));
    painter->fillPath(path, property.brush);
    painter->restore();
}

int TEVCLIENT_AnalysisAlgorithmsEllipse::newSerialNo()
{
    property.serialNo = s_counter;
    return ++s_counter;
}

int TEVCLIENT_AnalysisAlgorithmsEllipse::getSerialCount()
{
    return s_counter;
}
