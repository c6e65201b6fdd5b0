/*
 * Draws and hit-tests a channel of three parallel lines steered by three control nodes. The first
 * two nodes fix the base line and the third fixes the spacing. Each draw recomputes the line ends
 * from the nodes' pixel points and stores them in members; hitTest measures against those stored
 * ends, so it answers for the figure as last drawn, not for nodes moved since. Selection gates
 * moving, and the grabbed flags on the nodes record which part was hit.
 */
#include "TEVCLIENT_AnalysisAlgorithmsChannel.h"
#include "TEVCLIENT_AnalysisAlgorithmsCountedImpl.h"

#include "TEVCLIENT_Node.h"

#include <QLine>
#include <QPainter>
#include <algorithm>
#include <cmath>

// The serial counters of the classes defined here.
template class TEVCLIENT_AnalysisAlgorithmsCounted<TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines,
                                                   TEVCLIENT_AnalysisAlgorithmsBase>;

TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines::TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines(
    TEVCLIENT_GraphWidget* chart, const QPoint& position)
    : TEVCLIENT_AnalysisAlgorithmsCounted(TEVCLIENT_AnalysisAlgorithmsProperty(), chart)
{
    m_firstNode = new TEVCLIENT_Node(chart, position);
    m_secondNode = new TEVCLIENT_Node(chart, position);
    m_thirdNode = new TEVCLIENT_Node(chart, position);
    property.typeName = QStringLiteral("等距平行线");
    property.typeId = kTypeId;
    property.brush.setColor(Qt::blue);
    // A new figure starts selected, since moveBy ignores an unselected one.
    property.selected = true;
    TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines::newSerialNo();
    m_firstNode->setGrabbed(true);
    m_secondNode->setGrabbed(false);
    m_thirdNode->setGrabbed(false);
}

// The figure owns its nodes; copying is deleted in the class, so no two figures can delete the
// same ones.
TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines::~TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines()
{
    delete m_firstNode;
    delete m_secondNode;
    delete m_thirdNode;
}

// Returns true even on a miss, so the caller has to judge by the distance; a miss also leaves all
// three nodes released.
bool TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines::hitTest(const QPoint& position, double* distance)
{
    double scratch = 0.0;
    double* out = distance ? distance : &scratch;
    m_firstNode->setGrabbed(false);
    m_secondNode->setGrabbed(false);
    m_thirdNode->setGrabbed(false);
    // The second node goes first because all three start at one position: a press there takes the
    // second node and can pull it away from the first. It reports 0 instead of its real distance,
    // which the other two nodes do report.
    if (withinReach(m_secondNode->distanceTo(position))) {
        *out = 0.0;
        m_secondNode->setGrabbed(true);
        return true;
    }
    for (TEVCLIENT_Node* node : {m_thirdNode, m_firstNode}) {
        const double d = node->distanceTo(position);
        if (withinReach(d)) {
            *out = d;
            node->setGrabbed(true);
            return true;
        }
    }
    double d = getPointLineDistance(m_baseStart, m_baseEnd, position);
    // When the parallels are skipped, their ends still hold values from an earlier draw and must
    // not be measured.
    if (m_parallelsDrawn) {
        d = std::min(d, getPointLineDistance(m_parallelStart, m_parallelEnd, position));
        d = std::min(d, getPointLineDistance(m_mirrorStart, m_mirrorEnd, position));
    }
    // A hit on a line grabs all three nodes, marking the figure as a whole instead of one control
    // point.
    if (d <= kReach) {
        m_firstNode->setGrabbed(true);
        m_secondNode->setGrabbed(true);
        m_thirdNode->setGrabbed(true);
    }
    *out = d;
    return true;
}

void TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines::pixelsToValues()
{
    m_firstNode->pixelsToValues();
    m_secondNode->pixelsToValues();
    m_thirdNode->pixelsToValues();
}

void TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines::valuesToPixels()
{
    m_firstNode->valuesToPixels();
    m_secondNode->valuesToPixels();
    m_thirdNode->valuesToPixels();
}

void TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines::moveBy(const QPoint& delta)
{
    if (!property.selected)
        return;
    m_firstNode->moveBy(delta);
    m_secondNode->moveBy(delta);
    m_thirdNode->moveBy(delta);
}

void TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines::toggleSelected()
{
    // With the first two nodes together draw shows no lines, so the figure is kept selected and
    // its nodes' visibility is left alone.
    if (TEVCLIENT_Node::coincide(m_firstNode, m_secondNode)) {
        property.selected = true;
        return;
    }
    property.selected = !property.selected;
    m_firstNode->setVisible(property.selected);
    m_secondNode->setVisible(property.selected);
    m_thirdNode->setVisible(property.selected);
}

void TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines::computeLines()
{
    const QRect pane = paneRect();
    const QPoint p1 = m_firstNode->point();
    const QPoint p2 = m_secondNode->point();
    const QPoint p3 = m_thirdNode->point();
    clipLineToRect(p1, p2, &m_baseStart, &m_baseEnd);
    // Taken from the nodes, not the clipped ends, which are rounded to whole pixels and may run in
    // the opposite order.
    const double a = getAngle(p1, p2);
    // The distance of the third point from the whole base line.
    const double h = getLineDistance(m_baseStart, m_baseEnd, p3);
    // A horizontal base line has slope 0 exactly (the tangent of 180 degrees
    // is not 0 in floating point): its parallels never cross the pane's top
    // and bottom, so they are not drawn.
    m_parallelsDrawn = a != 0.0 && a != 180.0;
    if (!m_parallelsDrawn)
        return;
    const bool vertical = a == 90.0 || a == 270.0;
    // The minus turns the y-up angle into a slope for downward rows: (100,300) to (200,200) is 45
    // degrees and k is -1. A vertical line has no finite slope, so k is a placeholder and the
    // lambdas below branch on the flag.
    const double k = vertical ? 0.0 : -std::tan(kPi * a / 180.0);
    const int top = pane.top();
    const int bottom = pane.bottom() + 1;
    auto crossings = [&](const QPoint& through, QPoint* start, QPoint* end) {
        if (vertical) {
            *start = QPoint(through.x(), top);
            *end = QPoint(through.x(), bottom);
            return;
        }
        const double b = through.y() - k * through.x();
        *start = pointOnLineAtY(pane, k, b, top);
        *end = pointOnLineAtY(pane, k, b, bottom);
    };
    crossings(p3, &m_parallelStart, &m_parallelEnd);

    // The third point reflected across the base line: of the two directions
    // perpendicular to it, the one whose point at distance h lies on the base
    // line (the smaller offset; the second on a tie), taken twice as far.
    const double b1 = p1.y() - k * p1.x();
    // Both candidates are compared with the same base line, so the offset in rows (in columns for
    // a vertical line) ranks them as well as the true distance would. Truncation makes offsets
    // below one pixel equal to 0.
    auto offsetFromBase = [&](const QPoint& q) {
        return vertical ? std::fabs(double(q.x()) - p1.x()) : std::fabs(std::trunc(q.y() - k * q.x() - b1));
    };
    // In pixel coordinates 90 - a is perpendicular to the base line, and adding 180 gives the
    // opposite side.
    const double t1 = (90.0 - a) * kPi / 180.0;
    const double t2 = (90.0 - a + 180.0) * kPi / 180.0;
    auto along = [&](double t, double length) {
        return QPoint(truncToInt(p3.x() + length * std::cos(t)), truncToInt(p3.y() + length * std::sin(t)));
    };
    // For the base line (100,300)-(200,200) and a third point (200,300), h is about 70.7. The t1
    // candidate is near (250,350), about 200 rows off; t2's is near (150,250), on the line. Going
    // twice as far along t2 reaches about (100,200), the mirror point.
    const double t = offsetFromBase(along(t1, h)) < offsetFromBase(along(t2, h)) ? t1 : t2;
    crossings(along(t, 2 * h), &m_mirrorStart, &m_mirrorEnd);
}

void TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines::draw(QPainter* painter)
{
    if (!property.visible || !painter)
        return;
    // The nodes are drawn before the pane clip is set and even when no line can be, so a figure
    // just created still draws its control points.
    m_firstNode->draw(painter);
    m_secondNode->draw(painter);
    m_thirdNode->draw(painter);
    if (TEVCLIENT_Node::coincide(m_firstNode, m_secondNode))
        return;
    // Must precede the drawing below, as the nodes or the pane may have changed since the stored
    // ends were computed.
    computeLines();
    const PaneStroke stroke(painter, paneRect(), property.pen);
    // Difference mode paints the absolute difference between pen and background, so the visible
    // colour depends on what lies beneath; a white pen inverts it. It is set after the stroke has
    // saved the painter, so the mode is restored with the rest.
    painter->setCompositionMode(QPainter::CompositionMode_Difference);
    if (m_parallelsDrawn) {
        painter->drawLine(m_parallelStart, m_parallelEnd);
        painter->drawLine(m_mirrorStart, m_mirrorEnd);
    }
    painter->drawLine(m_baseStart, m_baseEnd);
}
