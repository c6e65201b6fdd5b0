/*
 * Holds what the chart's indicators share: the flag bits, the link between a container and its
 * series, and the lazily created floating panel. Hiding goes through setVisible, which asks
 * canBeHidden so that a container keeps its minimum of visible series. The virtual methods here
 * are neutral defaults that concrete indicators override. normalizeValueRange turns the range
 * gathered during a calculation into the pane's scale, and has to run before values are placed as
 * rows.
 */
#include "TEVCLIENT_IndicantInterface.h"

#include "TEVCLIENT_FlowingWidget.h"
#include "TEVCLIENT_GraphWidget.h"

TEVCLIENT_IndicantInterface::TEVCLIENT_IndicantInterface() = default;

TEVCLIENT_IndicantInterface::~TEVCLIENT_IndicantInterface()
{
    // Registered containers leave their series to the indicator list.
    if (!testFlag(Registered))
        qDeleteAll(m_children);
}

bool TEVCLIENT_IndicantInterface::showSettingDialog(TEVCLIENT_GraphWidget*)
{
    return false;
}

void TEVCLIENT_IndicantInterface::drawTitle(QPainter*, TEVCLIENT_GraphWidget*)
{
}

TEVCLIENT_FlowingWidget* TEVCLIENT_IndicantInterface::createFlowingWidget(TEVCLIENT_GraphWidget*)
{
    return nullptr;
}

bool TEVCLIENT_IndicantInterface::setVisible(bool visible)
{
    // Showing is not refused here. setFlag(Visible, false) would bypass the parent's minimum, so
    // hiding belongs in this method.
    if (!visible && !canBeHidden())
        return false;
    setFlag(Visible, visible);
    return true;
}

int TEVCLIENT_IndicantInterface::quoteReach(const TEVCLIENT_GraphWidget*) const
{
    return kWholeWindow;
}

TEVCLIENT_FlowingWidget* TEVCLIENT_IndicantInterface::getFlowingWidget(TEVCLIENT_GraphWidget* chart)
{
    // A null result is not remembered, so an indicator without a panel is asked again on each
    // call. After clearFlowingWidget the next call creates a new panel.
    if (!m_flowingWidget)
        m_flowingWidget = createFlowingWidget(chart);
    return m_flowingWidget;
}

bool TEVCLIENT_IndicantInterface::canBeHidden() const
{
    if (!m_parent || m_parent->m_minVisibleChildren == 0)
        return true;
    int visible = 0;
    for (const TEVCLIENT_IndicantInterface* sibling : m_parent->m_children) {
        if (sibling->isVisible())
            ++visible;
    }
    // The count includes this series while it is visible, hence the strict comparison: with a
    // minimum of 1, two visible series let one go, and a single one stays.
    return visible > m_parent->m_minVisibleChildren;
}

void TEVCLIENT_IndicantInterface::addChild(TEVCLIENT_IndicantInterface* child)
{
    if (!child)
        return;
    // The child must not sit in another container, because it is not removed from an earlier
    // parent's list.
    m_children.append(child);
    child->m_parent = this;
}

void TEVCLIENT_IndicantInterface::setFlag(Flag flag, bool on)
{
    if (on)
        m_flags |= flag;
    else
        m_flags &= ~flag;
}

bool TEVCLIENT_IndicantInterface::isShown() const
{
    return isVisible() && (!m_parent || m_parent->isVisible());
}

bool TEVCLIENT_IndicantInterface::isSubChart() const
{
    return m_parent ? m_parent->testFlag(SubChart) : testFlag(SubChart);
}

void TEVCLIENT_IndicantInterface::normalizeValueRange(tValueRange& range, TEVCLIENT_GraphWidget* chart)
{
    // The range is adjusted in place, even without a chart, so that its height is not zero: an
    // empty one becomes -1 to 1, and a flat one at 5 becomes 4 to 6.
    if (qFuzzyCompare(range.maximum, -tValueRange::kEmpty) || qFuzzyCompare(range.minimum, tValueRange::kEmpty)) {
        range.minimum = -1.0;
        range.maximum = 1.0;
    } else if (qFuzzyCompare(range.maximum, range.minimum)) {
        range.minimum -= 1.0;
        range.maximum += 1.0;
    }
    if (!chart)
        return;
    const QRect& pane = chart->getRect(TEVCLIENT_GraphWidget::IndicatorPane, false);
    const int rows = pane.bottom() - 19 - pane.top();
    // A pane too small for a scale keeps the one it had.
    if (rows <= 0)
        return;
    // The first argument is the value at image row 0, which leaves the maximum 10 rows below the
    // pane's top. With top 100, bottom 219 and values 0 to 50, rows is 100, unit 0.5 and the top
    // value 105, so 50 lands on row 110 and 0 on row 210.
    const double unit = (range.maximum - range.minimum) / rows;
    chart->setSubChartScale(range.maximum + unit * (pane.top() + 10), unit);
}
