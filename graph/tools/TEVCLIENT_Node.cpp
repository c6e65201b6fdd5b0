/*
 * Keeps a point in two forms, pixels on the chart and a time with a price, and converts between
 * them through the current ToolCanvas. Placing or moving the node sets the pixels and derives the
 * anchor with pixelsToValues(); valuesToPixels() goes the other way. hitTest() only reports a
 * distance, while coincide() also applies the reach limit.
 */
#include "TEVCLIENT_Node.h"
#include "TEVCLIENT_AnalysisAlgorithmsCountedImpl.h"

#include "ToolCanvas.h"

#include <QPainter>

// The serial counters of the classes defined here.
template class TEVCLIENT_AnalysisAlgorithmsCounted<TEVCLIENT_Node, TEVCLIENT_AnalysisAlgorithmsBase>;

TEVCLIENT_Node::TEVCLIENT_Node(TEVCLIENT_GraphWidget* chart, const QPoint& position)
    : TEVCLIENT_AnalysisAlgorithmsCounted(TEVCLIENT_AnalysisAlgorithmsProperty(), chart)
{
    property.typeName = QStringLiteral("Node");
    property.typeId = kTypeId;
    newSerialNo();
    property.point = position;
    property.locked = true;
    // Reads property.point, so the position must be stored first.
    pixelsToValues();
}

double TEVCLIENT_Node::distanceTo(const QPoint& position)
{
    return getDistance(property.point, position);
}

bool TEVCLIENT_Node::hitTest(const QPoint& position, double* distance)
{
    // The result is true at any distance, so the distance itself carries the answer; null skips
    // it.
    if (distance)
        *distance = distanceTo(position);
    return true;
}

bool TEVCLIENT_Node::coincide(TEVCLIENT_Node* first, TEVCLIENT_Node* second)
{
    return withinReach(first->distanceTo(second->point()));
}

void TEVCLIENT_Node::pixelsToValues()
{
    ToolCanvas* canvas = ToolCanvas::current();
    // A copy goes in, so a failed conversion cannot touch the stored price. The two axes are
    // independent: the price may change while the time stays.
    double price = property.price;
    if (canvas->valueFromY(chart, property.point.y(), price))
        property.price = price;
    QDateTime time = property.time;
    if (canvas->timeFromX(chart, property.point.x(), time))
        property.time = time;
}

void TEVCLIENT_Node::valuesToPixels()
{
    ToolCanvas* canvas = ToolCanvas::current();
    int x = property.point.x();
    if (canvas->xFromTime(chart, property.time, x))
        property.point.setX(x);
    int y = property.point.y();
    if (canvas->yFromValue(chart, property.price, y))
        property.point.setY(y);
}

void TEVCLIENT_Node::moveBy(const QPoint& delta)
{
    if (!property.grabbed)
        return;
    property.point += delta;
    // Without this the next valuesToPixels() would put the node back at its old anchor.
    pixelsToValues();
}

void TEVCLIENT_Node::draw(QPainter* painter)
{
    if (!property.visible || !painter)
        return;
    const PaneStroke stroke(painter, paneRect(), property.pen, property.brush);
    // Outline from x - 2 to x + 2: a 5 x 5 handle centred on the point.
    painter->drawRect(QRect(property.point.x() - 2, property.point.y() - 2, 4, 4));
}
