#pragma once

#include "TEVCLIENT_AnalysisAlgorithmsCounted.h"
#include "TEVCLIENT_AnalysisAlgorithmsLine.h"

#include <QVector>

// Fans of rays from the start point to the pane's edge.

// The segment continued past its end point, and rays through the points
// that are 2, 3, 4 and 8 times as far sideways or up and down.
class TEVCLIENT_EXPORT TEVCLIENT_AnalysisAlgorithmsGannLine
    : public TEVCLIENT_AnalysisAlgorithmsCounted<TEVCLIENT_AnalysisAlgorithmsGannLine,
                                                 TEVCLIENT_AnalysisAlgorithmsLine>
{
public:
    static const int kTypeId = 4;

    TEVCLIENT_AnalysisAlgorithmsGannLine(TEVCLIENT_GraphWidget* chart, const QPoint& position);
    bool hitTest(const QPoint& position, double* distance) override;
    void draw(QPainter* painter) override;

private:
    // The rays' far points, from the start point.
    QVector<QPoint> rayEnds() const;

    QVector<int> m_multipliers;
};

// The box of the two points divided in quarters, with rays from the start
// point through the quarter points of the box's far sides.
class TEVCLIENT_EXPORT TEVCLIENT_AnalysisAlgorithmsSpeedResistanceLines
    : public TEVCLIENT_AnalysisAlgorithmsCounted<TEVCLIENT_AnalysisAlgorithmsSpeedResistanceLines,
                                                 TEVCLIENT_AnalysisAlgorithmsLine>
{
public:
    static const int kTypeId = 5;

    TEVCLIENT_AnalysisAlgorithmsSpeedResistanceLines(TEVCLIENT_GraphWidget* chart, const QPoint& position);
    bool hitTest(const QPoint& position, double* distance) override;
    void draw(QPainter* painter) override;

private:
    // Rays as (start, far point) and the quarter segments inside the box.
    void figure(QVector<QPoint>& rayEnds, QVector<QLine>& segments) const;

    QVector<int> m_multipliers;
};
