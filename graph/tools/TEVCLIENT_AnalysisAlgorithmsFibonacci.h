#pragma once

#include "TEVCLIENT_AnalysisAlgorithmsCounted.h"
#include "TEVCLIENT_AnalysisAlgorithmsLine.h"

#include <QList>
#include <QVector>

// Figures fixed by a segment's two points: Fibonacci circles around the
// start point, Fibonacci price levels, Fibonacci and equal time cycles, and
// a golden spiral. Each keeps its own serial counter.

// Circles around the start point at 0.333, 0.382, 0.5, 0.618 and 0.667 of
// the segment's length.
class TEVCLIENT_EXPORT TEVCLIENT_AnalysisAlgorithmsFibonacciArcs
    : public TEVCLIENT_AnalysisAlgorithmsCounted<TEVCLIENT_AnalysisAlgorithmsFibonacciArcs,
                                                 TEVCLIENT_AnalysisAlgorithmsLine>
{
public:
    static const int kTypeId = 2;

    TEVCLIENT_AnalysisAlgorithmsFibonacciArcs(TEVCLIENT_GraphWidget* chart, const QPoint& position);
    bool hitTest(const QPoint& position, double* distance) override;
    void draw(QPainter* painter) override;
};

// Horizontal levels across the pane at 0, 0.236, 0.382, 0.5, 0.618 and 1 of
// the way from the end point's price to the start point's.
class TEVCLIENT_EXPORT TEVCLIENT_AnalysisAlgorithmsFibonacciLines
    : public TEVCLIENT_AnalysisAlgorithmsCounted<TEVCLIENT_AnalysisAlgorithmsFibonacciLines,
                                                 TEVCLIENT_AnalysisAlgorithmsLine>
{
public:
    static const int kTypeId = 3;

    TEVCLIENT_AnalysisAlgorithmsFibonacciLines(TEVCLIENT_GraphWidget* chart, const QPoint& position);
    bool hitTest(const QPoint& position, double* distance) override;
    void draw(QPainter* painter) override;
};

// Vertical lines at the start point plus 0, 1, 2, 3, 5, 8, 13, ... times the
// segment's horizontal length, while they stay in the pane.
class TEVCLIENT_EXPORT TEVCLIENT_AnalysisAlgorithmsFibonacciCycleLines
    : public TEVCLIENT_AnalysisAlgorithmsCounted<TEVCLIENT_AnalysisAlgorithmsFibonacciCycleLines,
                                                 TEVCLIENT_AnalysisAlgorithmsLine>
{
public:
    static const int kTypeId = 7;

    TEVCLIENT_AnalysisAlgorithmsFibonacciCycleLines(TEVCLIENT_GraphWidget* chart, const QPoint& position);
    // Measured against the lines drawn last.
    bool hitTest(const QPoint& position, double* distance) override;
    void draw(QPainter* painter) override;

    // The Fibonacci numbers of the lines drawn last.
    const QList<int>& cycleNumbers() const { return m_cycleNumbers; }

private:
    QList<int> m_cycleNumbers;
};

// Vertical lines every |dx| pixels across the pane, one through the start
// point.
class TEVCLIENT_EXPORT TEVCLIENT_AnalysisAlgorithmsCycleLines
    : public TEVCLIENT_AnalysisAlgorithmsCounted<TEVCLIENT_AnalysisAlgorithmsCycleLines,
                                                 TEVCLIENT_AnalysisAlgorithmsLine>
{
public:
    static const int kTypeId = 8;

    TEVCLIENT_AnalysisAlgorithmsCycleLines(TEVCLIENT_GraphWidget* chart, const QPoint& position);
    // Measured against the two lines through the control points.
    bool hitTest(const QPoint& position, double* distance) override;
    void draw(QPainter* painter) override;
};

// Quarter arcs growing by the golden ratio, the first around the start point
// through the end point, until one reaches past the pane's farthest corner.
class TEVCLIENT_EXPORT TEVCLIENT_AnalysisAlgorithmsHilexs
    : public TEVCLIENT_AnalysisAlgorithmsCounted<TEVCLIENT_AnalysisAlgorithmsHilexs,
                                                 TEVCLIENT_AnalysisAlgorithmsLine>
{
public:
    static const int kTypeId = 6;

    struct Arc
    {
        QPoint center;
        double radius;
        double startAngle;  // degrees, as getAngle gives them
    };

    TEVCLIENT_AnalysisAlgorithmsHilexs(TEVCLIENT_GraphWidget* chart, const QPoint& position);
    // Measured against the arcs drawn last, each only within its quarter.
    bool hitTest(const QPoint& position, double* distance) override;
    void draw(QPainter* painter) override;

    const QVector<Arc>& spiralArcs() const { return m_spiralArcs; }

private:
    QVector<Arc> m_spiralArcs;
};
