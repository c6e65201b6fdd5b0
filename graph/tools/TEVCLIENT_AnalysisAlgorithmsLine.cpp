/*
 * Implements the segment tool with its two control nodes, which it owns, and the hit-testing,
 * moving and painting that tools derived from it reuse. A hit test marks nodes as grabbed, and
 * those marks select what a following moveBy shifts, so hitTest has to come before a drag. One
 * node is grabbed for reshaping, both for moving the whole figure. Painting reads the nodes' pixel
 * points and the property's flags.
 */
#include "TEVCLIENT_AnalysisAlgorithmsLine.h"
#include "TEVCLIENT_AnalysisAlgorithmsCountedImpl.h"

#include "TEVCLIENT_Node.h"

#include <QPainter>

// The serial counters of the classes defined here.
template class TEVCLIENT_AnalysisAlgorithmsCounted<TEVCLIENT_AnalysisAlgorithmsLine, TEVCLIENT_AnalysisAlgorithmsBase>;

TEVCLIENT_AnalysisAlgorithmsLine::TEVCLIENT_AnalysisAlgorithmsLine(TEVCLIENT_GraphWidget* chart,
                                                                   const QPoint& position)
    : TEVCLIENT_AnalysisAlgorithmsCounted(TEVCLIENT_AnalysisAlgorithmsProperty(), chart)
{
    property.typeName = QStringLiteral("线段");
    property.typeId = kTypeId;
    TEVCLIENT_AnalysisAlgorithmsLine::newSerialNo();
    // moveBy ignores a tool that is not selected, so a new one must start selected to be dragged.
    property.selected = true;
    // Both nodes begin at the same position. Only the start node is grabbed, which leaves the end
    // node as the fixed one in the first drag.
    m_startNode = new TEVCLIENT_Node(chart, position);
    m_endNode = new TEVCLIENT_Node(chart, position);
    m_startNode->setGrabbed(true);
    m_endNode->setGrabbed(false);
}

TEVCLIENT_AnalysisAlgorithmsLine::~TEVCLIENT_AnalysisAlgorithmsLine()
{
    delete m_startNode;
    delete m_endNode;
}

bool TEVCLIENT_AnalysisAlgorithmsLine::nodesCoincide() const
{
    return TEVCLIENT_Node::coincide(m_startNode, m_endNode);
}

void TEVCLIENT_AnalysisAlgorithmsLine::grabBoth()
{
    m_startNode->setGrabbed(true);
    m_endNode->setGrabbed(true);
}

// The end node is tested first and wins when both are within reach; a start node on the same spot
// is not tested at all. The distance pointer must not be null and is written only on a hit, so on
// false the caller has to fill it in.
bool TEVCLIENT_AnalysisAlgorithmsLine::hitNodes(const QPoint& position, double* distance, StartReach start,
                                                double* lastNodeDistance)
{
    // Old grabs are dropped even if nothing is hit, so a miss leaves no node marked.
    m_startNode->setGrabbed(false);
    m_endNode->setGrabbed(false);
    double d = m_endNode->distanceTo(position);
    if (withinReach(d)) {
        *distance = 0.0;
        m_endNode->setGrabbed(true);
        return true;
    }
    if (!nodesCoincide()) {
        d = m_startNode->distanceTo(position);
        if (withinReach(d)) {
            m_startNode->setGrabbed(true);
            switch (start) {
            case StartAloneAtZero:
                *distance = 0.0;
                break;
            case StartAloneAtDistance:
                *distance = d;
                break;
            case BothAtDistance:
                // In this mode the start node is a handle for the whole figure, so the end node
                // goes along.
                m_endNode->setGrabbed(true);
                *distance = d;
                break;
            }
            return true;
        }
    }
    // Holds the start node's distance, or the end node's when the two coincide.
    if (lastNodeDistance)
        *lastNodeDistance = d;
    return false;
}

// Returns true in every case; the caller judges by the distance. A null pointer is replaced by a
// local, since hitNodes writes through it.
bool TEVCLIENT_AnalysisAlgorithmsLine::hitTest(const QPoint& position, double* distance)
{
    double scratch = 0.0;
    double* out = distance ? distance : &scratch;
    if (hitNodes(position, out, StartAloneAtZero, nullptr))
        return true;
    *out = getPointLineDistance(m_startNode->point(), m_endNode->point(), position);
    if (*out < kReach)
        grabBoth();
    return true;
}

bool TEVCLIENT_AnalysisAlgorithmsLine::hitSpannedBox(const QPoint& position, double* distance)
{
    double scratch = 0.0;
    double* out = distance ? distance : &scratch;
    double d = 0.0;
    // On a miss d holds the distance to the node tested last, and that is what gets reported for a
    // position outside the box.
    if (hitNodes(position, out, StartAloneAtDistance, &d))
        return true;
    const QPoint s = m_startNode->point();
    const QPoint e = m_endNode->point();
    // The nodes may be in any order, hence qMin and qMax. For corners (10,40) and (60,20), the
    // position (30,30) is inside, so the distance becomes 0 and both nodes are grabbed.
    if (position.x() >= qMin(s.x(), e.x()) && position.x() <= qMax(s.x(), e.x())
        && position.y() >= qMin(s.y(), e.y()) && position.y() <= qMax(s.y(), e.y()))
        d = 0.0;
    if (d < kReach)
        grabBoth();
    *out = d;
    return true;
}

void TEVCLIENT_AnalysisAlgorithmsLine::pixelsToValues()
{
    m_startNode->pixelsToValues();
    m_endNode->pixelsToValues();
}

void TEVCLIENT_AnalysisAlgorithmsLine::valuesToPixels()
{
    m_startNode->valuesToPixels();
    m_endNode->valuesToPixels();
}

void TEVCLIENT_AnalysisAlgorithmsLine::moveBy(const QPoint& delta)
{
    // A locked axis contributes 0, so a drag of (5,7) with movableY off becomes (5,0).
    const QPoint step(property.movableX ? delta.x() : 0, property.movableY ? delta.y() : 0);
    if (!property.selected)
        return;
    m_startNode->moveBy(step);
    m_endNode->moveBy(step);
}

void TEVCLIENT_AnalysisAlgorithmsLine::toggleSelected()
{
    // When the points coincide draw paints nothing but the nodes, so deselecting would hide the
    // whole tool.
    if (nodesCoincide()) {
        property.selected = true;
        return;
    }
    property.selected = !property.selected;
    m_startNode->setVisible(property.selected);
    m_endNode->setVisible(property.selected);
}

void TEVCLIENT_AnalysisAlgorithmsLine::drawNodes(QPainter* painter)
{
    m_startNode->draw(painter);
    m_endNode->draw(painter);
}

void TEVCLIENT_AnalysisAlgorithmsLine::draw(QPainter* painter)
{
    if (!property.visible || !painter)
        return;
    drawNodes(painter);
    const QPoint start = m_startNode->point();
    const QPoint end = m_endNode->point();
    // Equal points give no direction to extend, so only the nodes are painted.
    if (start == end)
        return;
    const PaneStroke stroke(painter, paneRect(), property.pen);
    painter->drawLine(start, end);
    QPoint edge1;
    QPoint edge2;
    // edge1 lies on the start's side and edge2 on the end's; the two flags decide which extensions
    // are drawn.
    clipLineToRect(start, end, &edge1, &edge2);
    if (property.extendStart)
        painter->drawLine(start, edge1);
    if (property.extendEnd)
        painter->drawLine(end, edge2);
}

TEVCLIENT_AnalysisAlgorithmsLine2::TEVCLIENT_AnalysisAlgorithmsLine2(TEVCLIENT_GraphWidget* chart,
                                                                     const QPoint& position)
    : TEVCLIENT_AnalysisAlgorithmsMaker(chart, position)
{
    property.typeName = QStringLiteral("直线");
    property.typeId = kTypeId;
    // With both flags set, the line tool's draw continues the segment past both points.
    property.extendStart = true;
    property.extendEnd = true;
}
