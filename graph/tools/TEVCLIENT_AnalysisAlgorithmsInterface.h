#pragma once

#include "TevClientGraph_global.h"

#include <QPoint>
#include <QString>

class QPainter;
class TEVCLIENT_AnalysisAlgorithmsProperty;
class TEVCLIENT_GraphWidget;

// What the tool pool and the settings dialog call on a drawing tool or a
// control point. Tools live in memory only, as long as their pool holds them.
class TEVCLIENT_EXPORT TEVCLIENT_AnalysisAlgorithmsInterface
{
public:
    virtual ~TEVCLIENT_AnalysisAlgorithmsInterface() = default;

    virtual int getTypeId() = 0;
    virtual QString getName() = 0;
    // A new tool of the receiver's class with every control point at the
    // position; the caller owns it.
    virtual TEVCLIENT_AnalysisAlgorithmsInterface* create(TEVCLIENT_GraphWidget* chart, const QPoint& position) = 0;
    // Writes the distance in pixels between the position and the tool, and
    // marks which control points a following moveBy moves. The caller
    // decides from the distance whether the tool was hit.
    virtual bool hitTest(const QPoint& position, double* distance) = 0;
    // Anchors (time, price) from pixel points, and back.
    virtual void pixelsToValues() = 0;
    virtual void valuesToPixels() = 0;
    virtual void moveBy(const QPoint& delta) = 0;
    virtual void draw(QPainter* painter) = 0;
    virtual TEVCLIENT_AnalysisAlgorithmsProperty* getProperty() = 0;
    virtual bool isSelected() = 0;
    virtual bool isLocked() = 0;
    virtual void toggleSelected() = 0;
    virtual QString getDescription() = 0;
};
