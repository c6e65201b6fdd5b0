/*
 * Draws and hit-tests two fans of rays that leave a segment's start point. Both tools build on the
 * line tool, which supplies the two nodes, their moving and selecting, and the painting of the
 * segment itself. Each class computes its geometry in one helper, rayEnds or figure, and both draw
 * and hitTest call it, so a change to the helper shifts the painted and the clickable rays
 * together. Nothing is kept between calls: the rays are worked out from the current node points
 * each time.
 */
#include "TEVCLIENT_AnalysisAlgorithmsFans.h"
#include "TEVCLIENT_AnalysisAlgorithmsCountedImpl.h"

#include "TEVCLIENT_Node.h"

#include <QLine>
#include <QPainter>
#include <algorithm>

// The serial counters of the classes defined here.
template class TEVCLIENT_AnalysisAlgorithmsCounted<TEVCLIENT_AnalysisAlgorithmsGannLine,
                                                   TEVCLIENT_AnalysisAlgorithmsLine>;
// Each Self argument gives a separate s_counter, so the two classes count independently although
// they share a base.
template class TEVCLIENT_AnalysisAlgorithmsCounted<TEVCLIENT_AnalysisAlgorithmsSpeedResistanceLines,
                                                   TEVCLIENT_AnalysisAlgorithmsLine>;

// --- Gann line ---------------------------------------------------------------------

TEVCLIENT_AnalysisAlgorithmsGannLine::TEVCLIENT_AnalysisAlgorithmsGannLine(TEVCLIENT_GraphWidget* chart,
                                                                           const QPoint& position)
    : TEVCLIENT_AnalysisAlgorithmsCounted(chart, position), m_multipliers{2, 3, 4, 8}
{
    // The line constructor has already set a name, an id and a serial number from its own counter.
    // These statements replace them, so they must stay in the body, after the base has run.
    property.typeName = QStringLiteral("甘氏（江恩）线");
    property.typeId = kTypeId;
    property.extendEnd = true;
    TEVCLIENT_AnalysisAlgorithmsGannLine::newSerialNo();
}

// With start (100,200) and end (110,190), dx is 10 and dy is -10. The first loop aims at
// (120,190), (130,190), (140,190) and (180,190), the second at (110,180), (110,170), (110,160) and
// (110,120).
QVector<QPoint> TEVCLIENT_AnalysisAlgorithmsGannLine::rayEnds() const
{
    const QPoint s = m_startNode->point();
    const QPoint e = m_endNode->point();
    // Widened before subtracting, so that far-off coordinates cannot overflow int.
    const double dx = double(e.x()) - s.x();
    const double dy = double(e.y()) - s.y();
    QVector<QPoint> ends;
    ends.reserve(2 * m_multipliers.size());
    for (int m : m_multipliers)
        ends << edge2(s, QPoint(truncToInt(s.x() + m * dx), e.y()));
    for (int m : m_multipliers)
        ends << edge2(s, QPoint(e.x(), truncToInt(s.y() + m * dy)));
    return ends;
}

bool TEVCLIENT_AnalysisAlgorithmsGannLine::hitTest(const QPoint& position, double* distance)
{
    // The callback can only lower the distance it is handed, so the nearest ray wins only if it is
    // closer.
    return hitSegmentOrFigure(position, distance, UpToReach, [&](double d) {
        const QPoint s = m_startNode->point();
        for (const QPoint& end : rayEnds())
            d = std::min(d, getPointLineDistance(s, end, position));
        return d;
    });
}

void TEVCLIENT_AnalysisAlgorithmsGannLine::draw(QPainter* painter)
{
    if (!property.visible || !painter)
        return;
    // Paints the nodes and the segment, and through extendEnd the middle ray past the end point.
    TEVCLIENT_AnalysisAlgorithmsLine::draw(painter);
    const QPoint s = m_startNode->point();
    const PaneStroke stroke(painter, paneRect(), property.pen);
    for (const QPoint& end : rayEnds())
        painter->drawLine(s, end);
}

// --- Speed-resistance lines --------------------------------------------------------

TEVCLIENT_AnalysisAlgorithmsSpeedResistanceLines::TEVCLIENT_AnalysisAlgorithmsSpeedResistanceLines(
    TEVCLIENT_GraphWidget* chart, const QPoint& position)
    : TEVCLIENT_AnalysisAlgorithmsCounted(chart, position), m_multipliers{1, 2, 3, 4}
{
    property.typeName = QStringLiteral("阻速线");
    property.typeId = kTypeId;
    property.extendEnd = true;
    TEVCLIENT_AnalysisAlgorithmsSpeedResistanceLines::newSerialNo();
}

void TEVCLIENT_AnalysisAlgorithmsSpeedResistanceLines::figure(QVector<QPoint>& rayEnds, QVector<QLine>& segments) const
{
    rayEnds.clear();
    segments.clear();
    // The count is also the divisor. Below two there is no inner line to draw, and zero would
    // divide by zero; the lists are already cleared, so the caller gets an empty figure.
    const int n = m_multipliers.size();
    if (n < 2)
        return;
    const QPoint s = m_startNode->point();
    const QPoint e = m_endNode->point();
    // Quarter steps truncate toward zero, as integer division does.
    const qint64 stepX = (qint64(e.x()) - s.x()) / n;
    const qint64 stepY = (qint64(e.y()) - s.y()) / n;
    // The last multiplier is skipped because it would fall on the box's own side. From x 100 to
    // 142 the step is 42 / 4 = 10, giving 110, 120 and 130.
    for (int i = 0; i < n - 1; ++i) {
        const int x = truncToInt(double(s.x() + m_multipliers.at(i) * stepX));
        rayEnds << edge2(s, QPoint(x, e.y()));
        segments << QLine(x, e.y(), x, s.y());
    }
    for (int i = 0; i < n - 1; ++i) {
        const int y = truncToInt(double(s.y() + m_multipliers.at(i) * stepY));
        rayEnds << edge2(s, QPoint(e.x(), y));
        segments << QLine(e.x(), y, s.x(), y);
    }
}

bool TEVCLIENT_AnalysisAlgorithmsSpeedResistanceLines::hitTest(const QPoint& position, double* distance)
{
    return hitSegmentOrFigure(position, distance, UpToReach, [&](double d) {
        const QPoint s = m_startNode->point();
        QVector<QPoint> ends;
        QVector<QLine> segments;
        figure(ends, segments);
        for (const QPoint& end : qAsConst(ends))
            d = std::min(d, getPointLineDistance(s, end, position));
        for (const QLine& segment : qAsConst(segments))
            d = std::min(d, getPointLineDistance(segment.p1(), segment.p2(), position));
        return d;
    });
}

void TEVCLIENT_AnalysisAlgorithmsSpeedResistanceLines::draw(QPainter* painter)
{
    if (!property.visible || !painter)
        return;
    TEVCLIENT_AnalysisAlgorithmsLine::draw(painter);
    const QPoint s = m_startNode->point();
    const QPoint e = m_endNode->point();
    const PaneStroke stroke(painter, paneRect(), property.pen);
    // The end point may lie left of or above the start, which makes the width or height negative
    // until normalized.
    painter->drawRect(QRectF(s.x(), s.y(), double(e.x()) - s.x(), double(e.y()) - s.y()).normalized());
    QVector<QPoint> ends;
    QVector<QLine> segments;
    figure(ends, segments);
    for (const QPoint& end : qAsConst(ends))
        painter->drawLine(s, end);
    painter->drawLines(segments);
}
