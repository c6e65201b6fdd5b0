#pragma once

#include "TEVCLIENT_AnalysisAlgorithmsCounted.h"

// A control point of a drawing tool: a pixel point anchored to a candle time
// and a price, so that the tool stays on its candles while the chart scrolls
// and zooms. Its handle is a 5 x 5 square; nodes are always locked.
class TEVCLIENT_EXPORT TEVCLIENT_Node
    : public TEVCLIENT_AnalysisAlgorithmsCounted<TEVCLIENT_Node,
                                                 TEVCLIENT_AnalysisAlgorithmsBase>
{
public:
    static const int kTypeId = 14;

    TEVCLIENT_Node(TEVCLIENT_GraphWidget* chart, const QPoint& position);

    bool hitTest(const QPoint& position, double* distance) override;
    // Where the chart cannot convert, the old anchor or coordinate stays.
    void pixelsToValues() override;
    void valuesToPixels() override;
    // Only a grabbed node moves; it then re-anchors itself.
    void moveBy(const QPoint& delta) override;
    void draw(QPainter* painter) override;

    // Distance of the node from a point (the node's hit test).
    double distanceTo(const QPoint& position);
    // Two nodes coincide when the first lies within reach of the second.
    static bool coincide(TEVCLIENT_Node* first, TEVCLIENT_Node* second);

    QPoint point() const { return property.point; }
    bool isGrabbed() const { return property.grabbed; }
    void setGrabbed(bool grabbed) { property.grabbed = grabbed; }
    bool isVisible() const { return property.visible; }
    void setVisible(bool visible) { property.visible = visible; }
};
