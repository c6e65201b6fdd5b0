#pragma once

#include "TEVCLIENT_AnalysisAlgorithmsLine.h"

// A box and an ellipse between the two points, in inverted colours (blue
// fill by default). A click inside either one moves it as a whole.
class TEVCLIENT_EXPORT TEVCLIENT_AnalysisAlgorithmsRectangle : public TEVCLIENT_AnalysisAlgorithmsLine
{
public:
    static const int kTypeId = 9;

    TEVCLIENT_AnalysisAlgorithmsRectangle(TEVCLIENT_GraphWidget* chart, const QPoint& position);
    TEVCLIENT_AnalysisAlgorithmsInterface* create(TEVCLIENT_GraphWidget* chart, const QPoint& position) override;
    bool hitTest(const QPoint& position, double* distance) override;
    void draw(QPainter* painter) override;
    int newSerialNo() override;
    int getSerialCount() override;

private:
    static int s_counter;
};

class TEVCLIENT_EXPORT TEVCLIENT_AnalysisAlgorithmsEllipse : public TEVCLIENT_AnalysisAlgorithmsLine
{
public:
    static const int kTypeId = 10;

    TEVCLIENT_AnalysisAlgorithmsEllipse(TEVCLIENT_GraphWidget* chart, const QPoint& position);
    TEVCLIENT_AnalysisAlgorithmsInterface* create(TEVCLIENT_GraphWidget* chart, const QPoint& position) override;
    // As the box's: a point inside the bounding box hits.
    bool hitTest(const QPoint& position, double* distance) override;
    // Filled, not outlined.
    void draw(QPainter* painter) override;
    int newSerialNo() override;
    int getSerialCount() override;

private:
    static int s_counter;
};
