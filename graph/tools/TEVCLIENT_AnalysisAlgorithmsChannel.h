#pragma once

#include "TEVCLIENT_AnalysisAlgorithmsCounted.h"

class TEVCLIENT_Node;

// An equidistant channel: the line through the first two control points
// across the pane, its parallel through the third, and the parallel at the
// same distance on the other side.
class TEVCLIENT_EXPORT TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines
    : public TEVCLIENT_AnalysisAlgorithmsCounted<TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines,
                                                 TEVCLIENT_AnalysisAlgorithmsBase>
{
public:
    static const int kTypeId = 11;

    // Three nodes at the position, the first grabbed.
    TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines(TEVCLIENT_GraphWidget* chart, const QPoint& position);
    ~TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines() override;
    TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines(const TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines&) = delete;
    TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines& operator=(
        const TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines&) = delete;

    // A node within reach grabs it alone (second, third, first); otherwise
    // the distance is the nearest of the lines drawn last.
    bool hitTest(const QPoint& position, double* distance) override;
    void pixelsToValues() override;
    void valuesToPixels() override;
    void moveBy(const QPoint& delta) override;
    void toggleSelected() override;
    void draw(QPainter* painter) override;

    TEVCLIENT_Node* firstNode() const { return m_firstNode; }
    TEVCLIENT_Node* secondNode() const { return m_secondNode; }
    TEVCLIENT_Node* thirdNode() const { return m_thirdNode; }
    // The lines of the last draw; the two parallels are left out when the
    // base line is horizontal (they never cross the pane's top and bottom).
    QLine baseLine() const { return QLine(m_baseStart, m_baseEnd); }
    QLine parallelLine() const { return QLine(m_parallelStart, m_parallelEnd); }
    QLine mirrorLine() const { return QLine(m_mirrorStart, m_mirrorEnd); }
    bool parallelsDrawn() const { return m_parallelsDrawn; }

private:
    // Where the parallels cross the top and the bottom of the pane.
    void computeLines();

    TEVCLIENT_Node* m_firstNode = nullptr;
    TEVCLIENT_Node* m_secondNode = nullptr;
    TEVCLIENT_Node* m_thirdNode = nullptr;
    QPoint m_parallelStart;
    QPoint m_parallelEnd;
    QPoint m_mirrorStart;
    QPoint m_mirrorEnd;
    QPoint m_baseStart;
    QPoint m_baseEnd;
    bool m_parallelsDrawn = false;
};
