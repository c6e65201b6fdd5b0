#pragma once

#include "TEVCLIENT_AnalysisAlgorithmsInterface.h"
#include "TEVCLIENT_AnalysisAlgorithmsProperty.h"

#include <QLine>
#include <QRect>

// Common base of the drawing tools and their control points: the property
// record, the chart, default behaviour and the shared geometry.
class TEVCLIENT_EXPORT TEVCLIENT_AnalysisAlgorithmsBase : public TEVCLIENT_AnalysisAlgorithmsInterface
{
public:
    // Pixels within which a point reaches a control point or a tool.
    static constexpr double kReach = 5.0;
    // Pi as the tools' angle conversions use it.
    static constexpr double kPi = 3.141592653589793;

    // Copies the record (its type is left for the caller to set).
    TEVCLIENT_AnalysisAlgorithmsBase(const TEVCLIENT_AnalysisAlgorithmsProperty& property,
                                     TEVCLIENT_GraphWidget* chart);

    int getTypeId() override;
    QString getName() override;
    TEVCLIENT_AnalysisAlgorithmsInterface* create(TEVCLIENT_GraphWidget* chart, const QPoint& position) override;
    bool hitTest(const QPoint& position, double* distance) override;
    void pixelsToValues() override;
    void valuesToPixels() override;
    void moveBy(const QPoint& delta) override;
    void draw(QPainter* painter) override;
    TEVCLIENT_AnalysisAlgorithmsProperty* getProperty() override;
    bool isSelected() override;
    bool isLocked() override;
    void toggleSelected() override;
    QString getDescription() override;

    // Draws the next number of the class's counter into `serialNo`; returns
    // the counter after the increment.
    virtual int newSerialNo() = 0;
    virtual int getSerialCount() = 0;

    TEVCLIENT_GraphWidget* chartWidget() const { return chart; }

    // --- Geometry (pixels; y grows downward) ----------------------------------
    // A node's distance test: within reach of a control point.
    static bool withinReach(double distance) { return distance - kReach < 0.0001; }
    // Integer part of the Euclidean distance, as a double. Computed in
    // floating point, so points far outside the pane do not overflow.
    static double getDistance(const QPoint& p, const QPoint& q);
    // Distance of q from the segment p1-p2: from its projection clamped to
    // the segment (beyond an end point, the distance to that end point).
    static double getPointLineDistance(const QPoint& p1, const QPoint& p2, const QPoint& q);
    // Distance of q from the whole line through p1 and p2 (from p1 when the
    // two coincide).
    static double getLineDistance(const QPoint& p1, const QPoint& p2, const QPoint& q);
    // Counter-clockwise angle in degrees, in (-90, 270], of the direction from
    // p1 to p2 as seen with the y axis pointing up; also written to *angle.
    static double getAngle(const QPoint& p1, const QPoint& p2, double* angle = nullptr);
    // Where the line through p1 and p2 crosses the top and the bottom of the
    // pane (left and right for a horizontal line): edge1 beyond p1, edge2
    // beyond p2. A vertical or horizontal line gives the top or left end as
    // edge1 whatever the order of the points. A nearly horizontal line is
    // cut short far outside the pane instead, so no coordinate leaves the
    // int range; the part inside the pane is unchanged.
    static bool clipLineToRect(const QRect& pane, const QPoint& p1, const QPoint& p2, QPoint* edge1, QPoint* edge2);
    // The point of the line y = k x + b at the row y, cut short like
    // clipLineToRect's when it lies far left or right of the pane.
    static QPoint pointOnLineAtY(const QRect& pane, double k, double b, int y);
    // Truncation toward zero into the int range.
    static int truncToInt(double value);

protected:
    // Saves the painter and sets it up for a tool's figure: clipped to the
    // pane, the given pen and brush; restores the painter when it ends.
    class PaneStroke
    {
    public:
        PaneStroke(QPainter* painter, const QRect& pane, const QPen& pen, const QBrush& brush = Qt::NoBrush);
        ~PaneStroke();
        PaneStroke(const PaneStroke&) = delete;
        PaneStroke& operator=(const PaneStroke&) = delete;

    private:
        QPainter* m_painter;
    };

    // The chart's price pane.
    QRect paneRect() const;
    bool clipLineToRect(const QPoint& p1, const QPoint& p2, QPoint* edge1, QPoint* edge2) const;
    // The second point clipLineToRect gives: where the line from p1 through
    // p2 leaves the pane beyond p2.
    QPoint edge2(const QPoint& p1, const QPoint& p2) const;

    TEVCLIENT_AnalysisAlgorithmsProperty property;
    TEVCLIENT_GraphWidget* chart;
};
