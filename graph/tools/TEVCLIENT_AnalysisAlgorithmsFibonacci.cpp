/*
 * Draws and hit-tests five figures derived from a segment's two nodes: circles, price levels, two
 * kinds of cycle lines and a spiral. The circles and levels are computed afresh from the nodes in
 * both draw and hitTest, and are painted on top of the line tool's own segment. The cycle lines
 * and the spiral paint only the nodes and their figure. The Fibonacci cycle lines and the spiral
 * also record in draw what hitTest later measures, so their hit test depends on an earlier paint.
 * The equal cycle lines record nothing and test against the node positions alone.
 */
#include "TEVCLIENT_AnalysisAlgorithmsFibonacci.h"
#include "TEVCLIENT_AnalysisAlgorithmsCountedImpl.h"

#include "TEVCLIENT_Node.h"
#include "ToolCanvas.h"

#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>

// The serial counters of the classes defined here.
template class TEVCLIENT_AnalysisAlgorithmsCounted<TEVCLIENT_AnalysisAlgorithmsFibonacciArcs,
                                                   TEVCLIENT_AnalysisAlgorithmsLine>;
template class TEVCLIENT_AnalysisAlgorithmsCounted<TEVCLIENT_AnalysisAlgorithmsFibonacciLines,
                                                   TEVCLIENT_AnalysisAlgorithmsLine>;
template class TEVCLIENT_AnalysisAlgorithmsCounted<TEVCLIENT_AnalysisAlgorithmsFibonacciCycleLines,
                                                   TEVCLIENT_AnalysisAlgorithmsLine>;
template class TEVCLIENT_AnalysisAlgorithmsCounted<TEVCLIENT_AnalysisAlgorithmsCycleLines,
                                                   TEVCLIENT_AnalysisAlgorithmsLine>;
template class TEVCLIENT_AnalysisAlgorithmsCounted<TEVCLIENT_AnalysisAlgorithmsHilexs,
                                                   TEVCLIENT_AnalysisAlgorithmsLine>;

namespace {
// The ratios are single-precision constants widened to double, both for
// drawing and for hit testing (0.618 is 0.6179999709...).
const float kArcRatios[] = {0.333f, 0.382f, 0.5f, 0.618f, 0.667f};
// The label lists are read with the same index as these tables, so the order of the entries pairs
// each ratio with its text.
const float kLevelRatios[] = {0.0f, 0.236f, 0.382f, 0.5f, 0.618f, 1.0f};
// About 0.618034. The spiral moves its centre back by this share of the radius, which makes the
// next radius about 1.618 times as long.
const double kGoldenHalf = 1.2360679774997898 * 0.5;
// A spiral ends when an arc reaches past the pane's farthest corner; arcs
// grow by the golden ratio, so this many are never needed on a real pane.
const int kMaxSpiralArcs = 64;

// Labels "0.333", ... built once, not on every paint.
QStringList ratioLabels(const float* ratios, int count)
{
    QStringList labels;
    // Three decimals hide the widening: 0.6179999709 prints as 0.618, and the whole ratios print
    // as 0.000 and 1.000.
    for (int i = 0; i < count; ++i)
        labels << QStringLiteral("%1").arg(double(ratios[i]), 0, 'f', 3);
    return labels;
}

const QStringList& arcLabels()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList labels = ratioLabels(kArcRatios, int(std::size(kArcRatios)));
    return labels;
}

const QStringList& levelLabels()
{
    static const QStringList labels = ratioLabels(kLevelRatios, int(std::size(kLevelRatios)));
    return labels;
}

// A vertical line across the pane and its label, written upward along the
// left side of the line from the row `labelY`.
void drawCycleLine(QPainter* painter, const QRect& pane, int x, int labelY, const QString& label)
{
    // QRect::bottom() is top + height - 1, so one is added to reach the full height: a pane with
    // top 0 and height 100 gives a line from 0 to 100.
    painter->drawLine(QPoint(x, pane.top()), QPoint(x, pane.bottom() + 1));
    if (label.isEmpty())
        return;
    // Without save and restore the rotation would carry over to whatever is painted next.
    painter->save();
    // The origin has to move before the turn. After rotating by -90 degrees the text's x axis
    // points up the screen, and the offset of -2 in y becomes two pixels to the left of the line.
    painter->translate(x, labelY);
    painter->rotate(-90.0);
    painter->drawText(QPoint(0, -2), label);
    painter->restore();
}

// Uses the same end points as drawCycleLine, so the measured line is the painted one.
double verticalLineDistance(const QRect& pane, int x, const QPoint& position)
{
    return TEVCLIENT_AnalysisAlgorithmsBase::getPointLineDistance(QPoint(x, pane.top()), QPoint(x, pane.bottom() + 1),
                                                                  position);
}
}

// --- Fibonacci circles -------------------------------------------------------------

TEVCLIENT_AnalysisAlgorithmsFibonacciArcs::TEVCLIENT_AnalysisAlgorithmsFibonacciArcs(TEVCLIENT_GraphWidget* chart,
                                                                                     const QPoint& position)
    : TEVCLIENT_AnalysisAlgorithmsCounted(chart, position)
{
    property.typeName = QStringLiteral("黄金分割弧");
    property.typeId = kTypeId;
    TEVCLIENT_AnalysisAlgorithmsFibonacciArcs::newSerialNo();
}

// The distance to a circle is the gap between its radius and the position's distance from the
// centre. With a segment 100 long and a position 60 away from the start, the 0.618 circle is
// nearest at about 1.8 pixels.
bool TEVCLIENT_AnalysisAlgorithmsFibonacciArcs::hitTest(const QPoint& position, double* distance)
{
    return hitSegmentOrFigure(position, distance, BelowReach, [&](double d) {
        const QPoint s = m_startNode->point();
        const double r = getDistance(s, m_endNode->point());
        const double fromCentre = getDistance(position, s);
        for (float k : kArcRatios)
            d = std::min(d, std::fabs(r * double(k) - fromCentre));
        return d;
    });
}

void TEVCLIENT_AnalysisAlgorithmsFibonacciArcs::draw(QPainter* painter)
{
    if (!property.visible || !painter)
        return;
    TEVCLIENT_AnalysisAlgorithmsLine::draw(painter);
    const QPoint s = m_startNode->point();
    const double r = getDistance(s, m_endNode->point());
    const PaneStroke stroke(painter, paneRect(), property.pen);
    for (int i = 0; i < int(std::size(kArcRatios)); ++i) {
        // A length of 100 gives radii of 33, 38, 50, 61 and 66.
        const int a = truncToInt(r * double(kArcRatios[i]));
        // A QRect made from two corners includes both, hence the -1: radius 50 around x 200 runs
        // from 150 to 249, which is 100 wide.
        painter->drawEllipse(QRect(QPoint(s.x() - a, s.y() - a), QPoint(s.x() + a - 1, s.y() + a - 1)));
        painter->drawText(QPoint(s.x(), s.y() - a), arcLabels().at(i));
    }
}

// --- Fibonacci levels --------------------------------------------------------------

TEVCLIENT_AnalysisAlgorithmsFibonacciLines::TEVCLIENT_AnalysisAlgorithmsFibonacciLines(TEVCLIENT_GraphWidget* chart,
                                                                                       const QPoint& position)
    : TEVCLIENT_AnalysisAlgorithmsCounted(chart, position)
{
    property.typeName = QStringLiteral("黄金分割线");
    property.typeId = kTypeId;
    TEVCLIENT_AnalysisAlgorithmsFibonacciLines::newSerialNo();
}

// The levels span the pane, so only the vertical gap counts and the position's x is ignored. For a
// start at y 100 and an end at y 300, the 0.618 level lies at about 176.4, so a position at y 180
// is 3.6 away.
bool TEVCLIENT_AnalysisAlgorithmsFibonacciLines::hitTest(const QPoint& position, double* distance)
{
    return hitSegmentOrFigure(position, distance, BelowReach, [&](double d) {
        const double sy = m_startNode->point().y();
        const double ey = m_endNode->point().y();
        for (float k : kLevelRatios)
            d = std::min(d, std::fabs((sy - ey) * double(k) + ey - position.y()));
        return d;
    });
}

void TEVCLIENT_AnalysisAlgorithmsFibonacciLines::draw(QPainter* painter)
{
    if (!property.visible || !painter)
        return;
    TEVCLIENT_AnalysisAlgorithmsLine::draw(painter);
    const double sy = m_startNode->point().y();
    const double ey = m_endNode->point().y();
    const QRect pane = paneRect();
    const PaneStroke stroke(painter, pane, property.pen);
    for (int i = 0; i < int(std::size(kLevelRatios)); ++i) {
        // Ratio 0 falls on the end point and 1 on the start point. With y 100 at the start and 300
        // at the end, the rows are 300, 252, 223, 200, 176 and 100.
        const int y = truncToInt(ey + double(kLevelRatios[i]) * (sy - ey));
        painter->drawLine(QPoint(pane.left(), y), QPoint(pane.right() + 1, y));
        // The y given to drawText is the baseline, so the label stands on its line.
        painter->drawText(QPoint(pane.left() + 20, y), levelLabels().at(i));
    }
}

// --- Fibonacci cycle lines ---------------------------------------------------------

TEVCLIENT_AnalysisAlgorithmsFibonacciCycleLines::TEVCLIENT_AnalysisAlgorithmsFibonacciCycleLines(
    TEVCLIENT_GraphWidget* chart, const QPoint& position)
    : TEVCLIENT_AnalysisAlgorithmsCounted(chart, position)
{
    property.typeName = QStringLiteral("黄金周期线");
    property.typeId = kTypeId;
    TEVCLIENT_AnalysisAlgorithmsFibonacciCycleLines::newSerialNo();
}

bool TEVCLIENT_AnalysisAlgorithmsFibonacciCycleLines::hitTest(const QPoint& position, double* distance)
{
    return hitNodesOrFigure(position, distance, [&](double d) {
        const QRect pane = paneRect();
        const double sx = m_startNode->point().x();
        const double dx = double(m_endNode->point().x()) - sx;
        // Only the multiples come from the last paint; the positions use the current nodes. Before
        // the first paint the list is empty and the distance is returned unchanged.
        for (int f : qAsConst(m_cycleNumbers))
            d = std::min(d, verticalLineDistance(pane, truncToInt(sx + f * dx), position));
        return d;
    });
}

void TEVCLIENT_AnalysisAlgorithmsFibonacciCycleLines::draw(QPainter* painter)
{
    if (!property.visible || !painter)
        return;
    drawNodes(painter);
    // The list is rebuilt so that hitTest sees this paint's lines only. 0 and 1 go in up front
    // because their lines run through the two nodes and are drawn without the pane check below.
    m_cycleNumbers.clear();
    m_cycleNumbers << 0 << 1;
    const QRect pane = paneRect();
    const QPoint s = m_startNode->point();
    const double dx = double(m_endNode->point().x()) - s.x();
    const PaneStroke stroke(painter, pane, property.pen);
    drawCycleLine(painter, pane, s.x(), s.y(), QStringLiteral("0"));
    drawCycleLine(painter, pane, m_endNode->point().x(), s.y(), QStringLiteral("1"));
    const int space = ToolCanvas::current()->space(chart);
    const qint64 width = qint64(pane.right()) + 1 - pane.left();
    const qint64 bars = space > 0 ? width / space : 0;
    qint64 previous = 1;
    qint64 f = 2;
    double x = s.x() + f * dx;
    // From x 100 with dx 20 the lines fall at 140, 160, 200, 260 and so on. The cap on f is also
    // what ends the loop when dx is 0, since x then never leaves the pane.
    while (x >= pane.left() && x <= pane.right() + 1 && f <= bars) {
        m_cycleNumbers << int(f);
        drawCycleLine(painter, pane, truncToInt(x), s.y(), QString::number(f));
        const qint64 next = previous + f;
        previous = f;
        f = next;
        x = s.x() + f * dx;
    }
}

// --- Equal cycle lines -------------------------------------------------------------

TEVCLIENT_AnalysisAlgorithmsCycleLines::TEVCLIENT_AnalysisAlgorithmsCycleLines(TEVCLIENT_GraphWidget* chart,
                                                                               const QPoint& position)
    : TEVCLIENT_AnalysisAlgorithmsCounted(chart, position)
{
    property.typeName = QStringLiteral("等距周期");
    property.typeId = kTypeId;
    TEVCLIENT_AnalysisAlgorithmsCycleLines::newSerialNo();
}

bool TEVCLIENT_AnalysisAlgorithmsCycleLines::hitTest(const QPoint& position, double* distance)
{
    return hitNodesOrFigure(position, distance, [&](double d) {
        const QRect pane = paneRect();
        d = std::min(d, verticalLineDistance(pane, m_startNode->point().x(), position));
        d = std::min(d, verticalLineDistance(pane, m_endNode->point().x(), position));
        return d;
    });
}

void TEVCLIENT_AnalysisAlgorithmsCycleLines::draw(QPainter* painter)
{
    if (!property.visible || !painter)
        return;
    drawNodes(painter);
    const qint64 sx = m_startNode->point().x();
    // The absolute value lets the loop below run rightward whichever side the end point is on.
    const qint64 step = std::llabs(qint64(m_endNode->point().x()) - sx);
    // A zero step would divide by zero in the remainder below and never advance x. The nodes are
    // painted by now, so they remain visible.
    if (step == 0)
        return;
    const QRect pane = paneRect();
    const qint64 left = pane.left();
    const qint64 right = qint64(pane.right()) + 1;
    // Truncating remainder: a start point left of the pane gives a first
    // line left of the pane, and then no line is drawn.
    const qint64 first = left + (sx - left) % step;
    const int space = ToolCanvas::current()->space(chart);
    const qint64 bars = space > 0 ? (right - left) / space : -1;
    // A step wider than the pane can put the first line past the right edge. The -1 from a space
    // of zero or less also ends here.
    if (first < left || first > right || bars < 0)
        return;
    const PaneStroke stroke(painter, pane, property.pen);
    // With left 50, start 230 and step 70, the remainder is 180 % 70 = 40, so lines fall at 90,
    // 160, 230 and on, passing through the start point. The sums stay in 64 bits until the cast.
    qint64 x = first;
    // The empty label makes drawCycleLine stop after the line, so the label row of 0 has no
    // effect.
    for (qint64 drawn = 0; x <= right && drawn <= bars; ++drawn, x += step)
        drawCycleLine(painter, pane, int(x), 0, QString());
}

// --- Golden spiral -----------------------------------------------------------------

TEVCLIENT_AnalysisAlgorithmsHilexs::TEVCLIENT_AnalysisAlgorithmsHilexs(TEVCLIENT_GraphWidget* chart,
                                                                       const QPoint& position)
    : TEVCLIENT_AnalysisAlgorithmsCounted(chart, position)
{
    property.typeName = QStringLiteral("黄金螺线");
    property.typeId = kTypeId;
    TEVCLIENT_AnalysisAlgorithmsHilexs::newSerialNo();
}

bool TEVCLIENT_AnalysisAlgorithmsHilexs::hitTest(const QPoint& position, double* distance)
{
    return hitNodesOrFigure(position, distance, [&](double d) {
        for (const Arc& arc : qAsConst(m_spiralArcs)) {
            // The arc covers a quarter turn from its start angle; the turn from
            // the start angle to the point is taken modulo 360, so a quarter
            // that runs past 270 degrees still finds points beyond it.
            const double turn = std::fmod(getAngle(arc.center, position) - arc.startAngle + 720.0, 360.0);
            // For an arc starting at 300 degrees, a point at 20 gives (20 - 300 + 720) mod 360 =
            // 80, which is inside the quarter. The truncation below turns a gap of less than one
            // pixel into 0.
            if (turn < 90.0)
                d = std::min(d, std::fabs(std::trunc(arc.radius - getDistance(arc.center, position))));
        }
        return d;
    });
}

void TEVCLIENT_AnalysisAlgorithmsHilexs::draw(QPainter* painter)
{
    if (!property.visible || !painter)
        return;
    drawNodes(painter);
    // With radius 0 neither the point nor the centre would ever move, and the loop would run to
    // its maximum.
    if (nodesCoincide())
        return;
    const QRect pane = paneRect();
    QPoint centre = m_startNode->point();
    QPoint point = m_endNode->point();
    // Distance from the start point to the farthest pane corner, measured once and not updated as
    // the centre moves.
    const double limit = std::max({getDistance(centre, pane.topLeft()),
                                   getDistance(centre, QPoint(pane.left(), pane.bottom() + 1)),
                                   getDistance(centre, QPoint(pane.right() + 1, pane.bottom() + 1)),
                                   getDistance(centre, QPoint(pane.right() + 1, pane.top()))});
    // Cleared before appending, so hitTest does not measure arcs of an earlier paint.
    m_spiralArcs.clear();
    const PaneStroke stroke(painter, pane, property.pen);
    for (int i = 0; i < kMaxSpiralArcs; ++i) {
        const double r = getDistance(centre, point);
        const double a = getAngle(centre, point);
        m_spiralArcs.append({centre, r, a});
        // QPainter takes angles in sixteenths of a degree, so 1440 is a quarter turn
        // counterclockwise.
        painter->drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), truncToInt(16 * a), 1440);
        // Tested after drawing, so the first arc whose radius exceeds the limit is still painted
        // and recorded.
        if (r > limit)
            break;
        // With t = 90 - a, cos t equals sin a and sin t equals cos a, which gives the direction a
        // quarter turn on from the current point.
        const double t = (90.0 - a) * kPi / 180.0;
        const double grown = r * kGoldenHalf;
        // The point moves to the end of the arc just drawn and must be computed before the centre
        // changes. The centre then backs away on the same line, so the next arc joins smoothly.
        // From centre (100,100) and point (150,100), the point becomes (100,50) and the centre
        // (100,130), for a next radius of 80.
        point = QPoint(truncToInt(centre.x() - r * std::cos(t)), truncToInt(centre.y() - r * std::sin(t)));
        centre = QPoint(truncToInt(centre.x() + grown * std::cos(t)), truncToInt(centre.y() + grown * std::sin(t)));
    }
}
