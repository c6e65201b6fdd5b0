/*
 * Gives chart drawing tools their default behaviour and the pixel geometry they share. The state
 * is a property record, which the accessors read or change, and a chart pointer; the conversion,
 * move and draw hooks are empty until a tool overrides them. The static geometry works on the
 * points and pane handed to it, while the member overloads first fetch the chart's price pane and
 * then call the static versions. A clipped line may end well outside the pane, so tools draw it
 * through PaneStroke, which confines the painter to the pane and restores it on leaving scope.
 */
#include "TEVCLIENT_AnalysisAlgorithmsBase.h"

#include "ToolCanvas.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// How far outside the pane a clipped line may end. Far enough that the cut
// is never seen, near enough that squared distances and painter
// coordinates stay small.
const double kClipMargin = 16384.0;
}

TEVCLIENT_AnalysisAlgorithmsBase::TEVCLIENT_AnalysisAlgorithmsBase(
    const TEVCLIENT_AnalysisAlgorithmsProperty& property, TEVCLIENT_GraphWidget* chart)
    : property(property), chart(chart)
{
}

int TEVCLIENT_AnalysisAlgorithmsBase::getTypeId()
{
    return property.typeId;
}

QString TEVCLIENT_AnalysisAlgorithmsBase::getName()
{
    return property.typeName;
}

TEVCLIENT_AnalysisAlgorithmsInterface* TEVCLIENT_AnalysisAlgorithmsBase::create(TEVCLIENT_GraphWidget*, const QPoint&)
{
    return nullptr;
}

// Answers true for every position and leaves *distance unwritten, so a caller must not read a
// distance it did not initialise itself.
bool TEVCLIENT_AnalysisAlgorithmsBase::hitTest(const QPoint&, double*)
{
    return true;
}

void TEVCLIENT_AnalysisAlgorithmsBase::pixelsToValues()
{
}

void TEVCLIENT_AnalysisAlgorithmsBase::valuesToPixels()
{
}

void TEVCLIENT_AnalysisAlgorithmsBase::moveBy(const QPoint&)
{
}

void TEVCLIENT_AnalysisAlgorithmsBase::draw(QPainter*)
{
}

// The pointer leads to the tool's own record: changes made through it take effect at once, and it
// is valid only as long as the tool.
TEVCLIENT_AnalysisAlgorithmsProperty* TEVCLIENT_AnalysisAlgorithmsBase::getProperty()
{
    return &property;
}

bool TEVCLIENT_AnalysisAlgorithmsBase::isSelected()
{
    return property.selected;
}

bool TEVCLIENT_AnalysisAlgorithmsBase::isLocked()
{
    return property.locked;
}

void TEVCLIENT_AnalysisAlgorithmsBase::toggleSelected()
{
    property.selected = !property.selected;
}

QString TEVCLIENT_AnalysisAlgorithmsBase::getDescription()
{
    return property.description();
}

// --- Geometry ---------------------------------------------------------------------

double TEVCLIENT_AnalysisAlgorithmsBase::getDistance(const QPoint& p, const QPoint& q)
{
    const double dx = double(q.x()) - double(p.x());
    const double dy = double(q.y()) - double(p.y());
    // Truncation widens withinReach's limit: offsets of 3 and 5 give 5.83, truncated to 5, which
    // still counts as within 5 pixels.
    return std::trunc(std::hypot(dx, dy));
}

double TEVCLIENT_AnalysisAlgorithmsBase::getPointLineDistance(const QPoint& p1, const QPoint& p2, const QPoint& q)
{
    const double dx = double(p2.x()) - double(p1.x());
    const double dy = double(p2.y()) - double(p1.y());
    const double qx = double(q.x()) - double(p1.x());
    const double qy = double(q.y()) - double(p1.y());
    const double length2 = dx * dx + dy * dy;
    if (length2 == 0.0)
        return std::hypot(qx, qy);
    // t is the projection of q along the segment, 0 at p1 and 1 at p2. For (0,0)-(10,0) and q
    // (13,4), t is 1.3, clamped to 1, and the distance is 5, measured from p2.
    const double t = std::clamp((qx * dx + qy * dy) / length2, 0.0, 1.0);
    return std::hypot(qx - t * dx, qy - t * dy);
}

double TEVCLIENT_AnalysisAlgorithmsBase::getLineDistance(const QPoint& p1, const QPoint& p2, const QPoint& q)
{
    const double dx = double(p2.x()) - double(p1.x());
    const double dy = double(p2.y()) - double(p1.y());
    const double qx = double(q.x()) - double(p1.x());
    const double qy = double(q.y()) - double(p1.y());
    const double length = std::hypot(dx, dy);
    if (length == 0.0)
        return std::hypot(qx, qy);
    // The cross product is the area spanned by the line and q, so dividing by the length leaves
    // the height. For (0,0)-(10,0) and q (13,4) that is 40 / 10 = 4, where the segment distance is
    // 5.
    return std::fabs(qx * dy - qy * dx) / length;
}

double TEVCLIENT_AnalysisAlgorithmsBase::getAngle(const QPoint& p1, const QPoint& p2, double* angle)
{
    double result;
    if (p1.x() == p2.x()) {
        // Rows grow downward, so a larger y means pointing down, 270 degrees. Coinciding points
        // also come here and give 90.
        result = p2.y() > p1.y() ? 270.0 : 90.0;
    } else {
        const double dx = double(p2.x()) - double(p1.x());
        const double dy = double(p2.y()) - double(p1.y());
        // atan covers only the right half plane, hence the 180 added for leftward directions:
        // (0,0) to (-10,10) gives 45, then 225. Horizontal lines give exactly 0 or 180, which
        // callers can compare with ==.
        result = std::atan(-dy / dx) * 180.0 / kPi;
        if (p2.x() < p1.x())
            result += 180.0;
    }
    if (angle)
        *angle = result;
    return result;
}

int TEVCLIENT_AnalysisAlgorithmsBase::truncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    const double t = std::trunc(value);
    // The limits are tested in double before the cast, because converting an out-of-range double
    // to int is undefined behaviour.
    if (t >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (t <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(t);
}

QPoint TEVCLIENT_AnalysisAlgorithmsBase::pointOnLineAtY(const QRect& pane, double k, double b, int y)
{
    // A slope of 0 gives an infinity or NaN here; both fail the range test below and are replaced
    // by a margin column.
    double x = (double(y) - b) / k;
    const double lo = pane.left() - kClipMargin;
    const double hi = pane.right() + 1 + kClipMargin;
    if (x >= lo && x <= hi)
        return QPoint(truncToInt(x), y);
    // Far outside the pane (a nearly flat line): end the line where it
    // leaves the margin instead. Its part inside the pane is the same.
    x = std::isnan(x) || x > hi ? hi : lo;
    // With a pane 800 wide from column 0, k 0.001, b 100 and y 600, x would be 500000; it becomes
    // 17184 and the row 117, so the returned point is not on row y.
    const double rowAtX = std::clamp(k * x + b, pane.top() - kClipMargin, pane.bottom() + 1 + kClipMargin);
    return QPoint(truncToInt(x), truncToInt(rowAtX));
}

// The result is true even for a line that misses the pane, and either output pointer may be null.
bool TEVCLIENT_AnalysisAlgorithmsBase::clipLineToRect(const QRect& pane, const QPoint& p1, const QPoint& p2,
                                                      QPoint* edge1, QPoint* edge2)
{
    QPoint first;
    QPoint second;
    if (p1.x() == p2.x()) {
        first = QPoint(p1.x(), pane.top());
        // QRect::bottom() and right() are the last row and column inside, so 1 is added to reach
        // the far edge.
        second = QPoint(p1.x(), pane.bottom() + 1);
    } else if (p1.y() == p2.y()) {
        first = QPoint(pane.left(), p1.y());
        second = QPoint(pane.right() + 1, p1.y());
    } else {
        // The branches above have taken equal columns and equal rows, so k is finite and not 0, as
        // pointOnLineAtY's division needs.
        const double k = (double(p1.y()) - double(p2.y())) / (double(p1.x()) - double(p2.x()));
        const double b = p1.y() - k * p1.x();
        const QPoint top = pointOnLineAtY(pane, k, b, pane.top());
        const QPoint bottom = pointOnLineAtY(pane, k, b, pane.bottom() + 1);
        // A line running down from p1 to p2 leaves beyond p2 at the bottom, one running up at the
        // top.
        if (p2.y() > p1.y()) {
            first = top;
            second = bottom;
        } else {
            first = bottom;
            second = top;
        }
    }
    if (edge1)
        *edge1 = first;
    if (edge2)
        *edge2 = second;
    return true;
}

// The painter must not be null and must outlive this object. The saved state also covers changes
// made later in the scope, such as the composition mode.
TEVCLIENT_AnalysisAlgorithmsBase::PaneStroke::PaneStroke(QPainter* painter, const QRect& pane, const QPen& pen,
                                                       const QBrush& brush)
    : m_painter(painter)
{
    m_painter->save();
    m_painter->setClipRect(pane);
    m_painter->setPen(pen);
    m_painter->setBrush(brush);
}

TEVCLIENT_AnalysisAlgorithmsBase::PaneStroke::~PaneStroke()
{
    m_painter->restore();
}

// Asks the current canvas on each call instead of keeping the rectangle, so the pane is the one in
// force at that moment.
QRect TEVCLIENT_AnalysisAlgorithmsBase::paneRect() const
{
    return ToolCanvas::current()->priceRect(chart);
}

bool TEVCLIENT_AnalysisAlgorithmsBase::clipLineToRect(const QPoint& p1, const QPoint& p2, QPoint* edge1,
                                                      QPoint* edge2) const
{
    return clipLineToRect(paneRect(), p1, p2, edge1, edge2);
}

QPoint TEVCLIENT_AnalysisAlgorithmsBase::edge2(const QPoint& p1, const QPoint& p2) const
{
    QPoint second;
    clipLineToRect(p1, p2, nullptr, &second);
    return second;
}
