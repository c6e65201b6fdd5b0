#pragma once

#include "TevClientGraph_global.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <climits>

class QPainter;
class TEVCLIENT_FlowingWidget;
class TEVCLIENT_GraphWidget;

// Value range of a sub-chart indicator's values: starts "empty" (minimum
// above maximum) and widens with every stored value.
struct tValueRange
{
    static constexpr double kEmpty = 9999999999.0;
    double minimum = kEmpty;
    double maximum = -kEmpty;

    void add(double value)
    {
        if (value < minimum)
            minimum = value;
        if (value > maximum)
            maximum = value;
    }
};

// One technical indicator of a chart: a line series or a container of
// series. Plain polymorphic objects owned by the chart's indicator list.
class TEVCLIENT_EXPORT TEVCLIENT_IndicantInterface
{
public:
    enum Flag : quint8 {
        Selected = 0x01,        // picked by the last left press
        Visible = 0x02,
        Container = 0x04,
        OwnColor = 0x08,        // name and default colour live in the colour table
        NotHitTestable = 0x10,
        Registered = 0x20,      // owned by the indicator list
        SubChart = 0x40,        // drawn in the indicator pane (a series: its parent's bit)
        HasSettings = 0x80      // has a settings dialog
    };

    TEVCLIENT_IndicantInterface();
    // A container that is not registered deletes its children.
    virtual ~TEVCLIENT_IndicantInterface();

    TEVCLIENT_IndicantInterface(const TEVCLIENT_IndicantInterface&) = delete;
    TEVCLIENT_IndicantInterface& operator=(const TEVCLIENT_IndicantInterface&) = delete;

    // The name: menu entry text and colour-table key.
    virtual QString name() const = 0;
    // Computes the values for the chart's visible and warm-up candles.
    virtual void calculate(TEVCLIENT_GraphWidget* chart) = 0;
    // The same after a live quote changed the newest candle only: an
    // indicator that kept what its values before the newest candle rest on
    // computes the newest candle's values alone, with the same result.
    virtual void calculateNewest(TEVCLIENT_GraphWidget* chart) { calculate(chart); }
    // Draws into the chart's off-screen image (clip, scroll translation and
    // series pen already set by the chart).
    virtual void draw(QPainter* painter, TEVCLIENT_GraphWidget* chart) = 0;
    // The series' y at column x, negative where it has no value; `factor`
    // (may be null) receives the slope cosine the hit test scales by.
    virtual int getYPosFromXPos(int x, TEVCLIENT_GraphWidget* chart, double* factor) = 0;
    // Runs the settings dialog modally; true when accepted.
    virtual bool showSettingDialog(TEVCLIENT_GraphWidget* chart);
    // The legend line with the values of the hovered candle.
    virtual void drawTitle(QPainter* painter, TEVCLIENT_GraphWidget* chart);
    // A new floating value panel, or null for an indicator without one.
    virtual TEVCLIENT_FlowingWidget* createFlowingWidget(TEVCLIENT_GraphWidget* chart);
    virtual QColor defaultColor() const = 0;
    // Sets the visible flag; false (nothing changed) when hiding is refused.
    virtual bool setVisible(bool visible);
    // How far back a live quote moves the values: the number of candles
    // before the oldest candle the quote changed whose values it can move
    // (0: the changed candles' values only). An indicator that cannot tell
    // answers kWholeWindow, and a quote then draws its pane whole.
    static const int kWholeWindow = INT_MAX;
    virtual int quoteReach(const TEVCLIENT_GraphWidget* chart) const;

    // The cached floating panel, created once through createFlowingWidget.
    TEVCLIENT_FlowingWidget* getFlowingWidget(TEVCLIENT_GraphWidget* chart);
    TEVCLIENT_FlowingWidget* flowingWidget() const { return m_flowingWidget; }
    // Forgets the cached panel (the chart deletes it later).
    void clearFlowingWidget() { m_flowingWidget = nullptr; }

    // False when hiding would leave the parent with fewer visible children
    // than its minimum.
    bool canBeHidden() const;
    // Appends a series and makes this its parent.
    void addChild(TEVCLIENT_IndicantInterface* child);

    // Fixes the chart's indicator-pane scale from a range of values.
    static void normalizeValueRange(tValueRange& range, TEVCLIENT_GraphWidget* chart);

    quint8 flags() const { return m_flags; }
    bool testFlag(Flag flag) const { return (m_flags & flag) != 0; }
    void setFlag(Flag flag, bool on);
    bool isVisible() const { return testFlag(Visible); }
    // Visible, and its parent (if any) visible too.
    bool isShown() const;
    bool isSubChart() const;
    quint8 minVisibleChildren() const { return m_minVisibleChildren; }
    void setMinVisibleChildren(quint8 count) { m_minVisibleChildren = count; }
    const QList<TEVCLIENT_IndicantInterface*>& children() const { return m_children; }
    TEVCLIENT_IndicantInterface* parent() const { return m_parent; }
    // The top-level indicator: the parent, or this one without a parent.
    TEVCLIENT_IndicantInterface* topLevel() { return m_parent ? m_parent : this; }

protected:
    quint8 m_flags = 0;
    quint8 m_minVisibleChildren = 0;
    QList<TEVCLIENT_IndicantInterface*> m_children;
    TEVCLIENT_IndicantInterface* m_parent = nullptr;
    TEVCLIENT_FlowingWidget* m_flowingWidget = nullptr;
};
