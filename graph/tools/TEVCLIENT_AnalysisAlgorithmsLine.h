#pragma once

#include "TEVCLIENT_AnalysisAlgorithmsCounted.h"

class TEVCLIENT_Node;

// The segment tool: two control points joined by a line. It is also the base
// of the shapes fixed by two points, which inherit its nodes, anchoring,
// moving and selection.
class TEVCLIENT_EXPORT TEVCLIENT_AnalysisAlgorithmsLine
    : public TEVCLIENT_AnalysisAlgorithmsCounted<TEVCLIENT_AnalysisAlgorithmsLine,
                                                 TEVCLIENT_AnalysisAlgorithmsBase>
{
public:
    static const int kTypeId = 0;

    // Both nodes at the position, the start node grabbed: the drag that
    // follows a creating press moves the start node.
    TEVCLIENT_AnalysisAlgorithmsLine(TEVCLIENT_GraphWidget* chart, const QPoint& position);
    ~TEVCLIENT_AnalysisAlgorithmsLine() override;
    TEVCLIENT_AnalysisAlgorithmsLine(const TEVCLIENT_AnalysisAlgorithmsLine&) = delete;
    TEVCLIENT_AnalysisAlgorithmsLine& operator=(const TEVCLIENT_AnalysisAlgorithmsLine&) = delete;

    // An end point within reach grabs that node alone (the end node first);
    // otherwise the distance is the segment's, and a hit grabs both.
    bool hitTest(const QPoint& position, double* distance) override;
    void pixelsToValues() override;
    void valuesToPixels() override;
    // Moves the grabbed nodes, only while the line is selected.
    void moveBy(const QPoint& delta) override;
    // Shows the handles exactly while selected; a line not yet drawn out
    // (nodes coinciding) stays selected.
    void toggleSelected() override;
    void draw(QPainter* painter) override;

    TEVCLIENT_Node* startNode() const { return m_startNode; }
    TEVCLIENT_Node* endNode() const { return m_endNode; }

protected:
    // The nodes coincide: the line has not been drawn out.
    bool nodesCoincide() const;
    // What a start node within reach grabs and reports.
    enum StartReach { StartAloneAtZero, StartAloneAtDistance, BothAtDistance };
    // The first steps of the hit tests: clears the grabbed flag of both
    // nodes; an end node within reach is grabbed alone at distance 0; then,
    // when the nodes are apart, a start node within reach as `start` says.
    // True when a node was within reach (the distance is then written);
    // otherwise `lastNodeDistance` is the last node distance measured.
    bool hitNodes(const QPoint& position, double* distance, StartReach start, double* lastNodeDistance);
    void grabBoth();
    // Whether a figure exactly at reach is hit.
    enum ReachBound { BelowReach, UpToReach };
    // The hit test of a figure drawn on the segment: the segment's own hit
    // test; when that does not touch the segment, `figureDistance` lowers
    // its distance to the figure's, and a figure within reach grabs both.
    template <class FigureDistance>
    bool hitSegmentOrFigure(const QPoint& position, double* distance, ReachBound bound,
                            FigureDistance figureDistance)
    {
        double d = 0.0;
        TEVCLIENT_AnalysisAlgorithmsLine::hitTest(position, &d);
        if (d >= 0.0001) {
            d = figureDistance(d);
            if (bound == UpToReach ? d <= kReach : d < kReach)
                grabBoth();
        }
        if (distance)
            *distance = d;
        return true;
    }
    // The hit test of a figure drawn beyond the nodes: a node within reach
    // grabs that node (the start node with the end node); otherwise
    // `figureDistance` lowers the last node distance to the figure's, and a
    // figure within reach (bound included) grabs both.
    template <class FigureDistance>
    bool hitNodesOrFigure(const QPoint& position, double* distance, FigureDistance figureDistance)
    {
        double scratch = 0.0;
        double* out = distance ? distance : &scratch;
        double d = 0.0;
        if (hitNodes(position, out, BothAtDistance, &d))
            return true;
        d = figureDistance(d);
        if (d <= kReach)
            grabBoth();
        *out = d;
        return true;
    }
    // The box's and the ellipse's hit test: a control point within reach
    // grabs that point alone; a point inside the box spanned by the two
    // points (bounds included) is at distance 0 and grabs both.
    bool hitSpannedBox(const QPoint& position, double* distance);
    // Handles of both nodes.
    void drawNodes(QPainter* painter);

    TEVCLIENT_Node* m_startNode = nullptr;
    TEVCLIENT_Node* m_endNode = nullptr;
};

// The line tool: a segment drawn on to the pane's edges in both directions.
// It shares the segment's counter.
class TEVCLIENT_EXPORT TEVCLIENT_AnalysisAlgorithmsLine2
    : public TEVCLIENT_AnalysisAlgorithmsMaker<TEVCLIENT_AnalysisAlgorithmsLine2,
                                               TEVCLIENT_AnalysisAlgorithmsLine>
{
public:
    static const int kTypeId = 1;

    TEVCLIENT_AnalysisAlgorithmsLine2(TEVCLIENT_GraphWidget* chart, const QPoint& position);
};
