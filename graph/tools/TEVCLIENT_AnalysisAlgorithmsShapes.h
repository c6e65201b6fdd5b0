#pragma once

#include "TEVCLIENT_AnalysisAlgorithmsCounted.h"
#include "TEVCLIENT_AnalysisAlgorithmsLine.h"

// A box and an ellipse between the two points, in inverted colours (blue
// fill by default). A click inside either one moves it as a whole.
class TEVCLIENT_EXPORT TEVCLIENT_AnalysisAlgorithmsRectangle
    : public TEVCLIENT_AnalysisAlgorithmsCounted<TEVCLIENT_AnalysisAlgorithmsRectangle,
                                                 TEVCLIENT_AnalysisAlgorithmsLine>
{
public:
    static const int kTypeId = 9;

    TEVCLIENT_AnalysisAlgorithmsRectangle(TEVCLIENT_GraphWidget* chart, const QPoint& position);
    bool hitTest(const QPoint& position, double* distance) override;
    void draw(QPainter* painter) override;
};

class TEVCLIENT_EXPORT TEVCLIENT_AnalysisAlgorithmsEllipse
    : public TEVCLIENT_AnalysisAlgorithmsCounted<TEVCLIENT_AnalysisAlgorithmsEllipse,
                                                 TEVCLIENT_AnalysisAlgorithmsLine>
{
public:
    static const int kTypeId = 10;

    TEVCLIENT_AnalysisAlgorithmsEllipse(TEVCLIENT_GraphWidget* chart, const QPoint& position);
    // As the box's: a point inside the bounding box hits.
    bool hitTest(const QPoint& position, double* distance) override;
    // Filled, not outlined.
    void draw(QPainter* painter) override;
};
