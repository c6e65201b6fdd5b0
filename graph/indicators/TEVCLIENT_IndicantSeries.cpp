/*
 * Computes indicator values from a chart's candles, turns them into pixel rows and draws them as
 * lines or bars. A calculation sizes the arrays, stores the values while widening a range, fixes
 * the scale of a sub-chart and only then places the rows, which depend on that scale. A series
 * inside a container leaves computing and placing to the container. When a quote changes the
 * newest candle alone, a container that kept the range of the earlier values can redo just that
 * candle.
 */
#include "TEVCLIENT_IndicantSeries.h"

#include "TEVCLIENT_ColorTable.h"
#include "TEVCLIENT_DataAtom.h"
#include "TEVCLIENT_GraphWidget.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <limits>

// --- tSumRing ------------------------------------------------------------------------

void tSumRing::reset(int length)
{
    // Old buffer contents may remain, since push reads a slot only after count has reached the
    // length and the slot has been written again.
    count = 0;
    sum = 0.0;
    buffer.resize(length > 0 ? length : 0);
}

void tSumRing::push(double value)
{
    const int n = length();
    if (n <= 0)
        return;
    // The slot about to be overwritten holds the oldest value, so it must leave the sum before the
    // new one is stored. With length 3 and values 1, 2, 3, 4, the fourth goes to slot 0 and the
    // sum becomes 6 + 4 - 1 = 9.
    const int slot = count % n;
    sum += value;
    if (count >= n)
        sum -= buffer[slot];
    buffer[slot] = value;
    ++count;
}

void tSumRing::copyFrom(const tSumRing& other)
{
    count = other.count;
    sum = other.sum;
    // Size first, then the elements: std::copy needs room for all of them in the target.
    buffer.resize(other.buffer.size());
    std::copy(other.buffer.cbegin(), other.buffer.cend(), buffer.begin());
}

// --- tIndicantInput ------------------------------------------------------------------

tIndicantInput::tIndicantInput(const Atoms& warmUp, const Atoms& visible, const TEVCLIENT_ChartSettings& settings,
                               const History* history)
    : m_warmUp(warmUp), m_visible(visible), m_settings(settings), m_history(history), m_w(warmUp.size()),
      m_v(visible.size())
{
}

tIndicantInput tIndicantInput::fromChart(const TEVCLIENT_GraphWidget* chart)
{
    // Without a current cache the input simply carries no history.
    const TEVCLIENT_DataAtom* cache = chart->currentCache();
    return tIndicantInput(chart->warmUpAtoms(), chart->visibleAtoms(), chart->settings(),
                          cache ? &cache->atoms() : nullptr);
}

// --- TEVCLIENT_IDCDemo ---------------------------------------------------------------

TEVCLIENT_IDCDemo::TEVCLIENT_IDCDemo()
{
    m_flags = Visible | OwnColor;
}

void TEVCLIENT_IDCDemo::prepare(int visibleCount)
{
    // A series that is not shown gets empty arrays, so setValue turns down its indexes and a
    // formula need not ask about visibility. Only the valid bits are cleared: values and rows mean
    // nothing until setValue and calcYPositions have filled them.
    const int n = isShown() ? visibleCount : 0;
    m_y.resize(n);
    m_values.resize(n);
    m_valid.fill(false, n);
}

tValueRange TEVCLIENT_IDCDemo::calculateOver(const tIndicantInput& input)
{
    tValueRange range;
    prepare(input.visibleCount());
    compute(input, range);
    return range;
}

void TEVCLIENT_IDCDemo::compute(const tIndicantInput&, tValueRange&)
{
}

void TEVCLIENT_IDCDemo::calculate(TEVCLIENT_GraphWidget* chart)
{
    if (!chart)
        return;
    const tIndicantInput input = tIndicantInput::fromChart(chart);
    // The container computes the values of its series, so this branch only resets them and leaves
    // none valid until the container calculates again.
    if (m_parent) {
        prepare(input.visibleCount());
        return;
    }
    // The scale has to be set before calcYPositions reads it. Price-pane series leave the chart's
    // price scale alone.
    tValueRange range = calculateOver(input);
    if (isSubChart())
        normalizeValueRange(range, chart);
    calcYPositions(chart);
}

bool TEVCLIENT_IDCDemo::setValue(int index, double value, tValueRange* range)
{
    // Infinite and NaN results, such as those of a division by zero, are refused here, which also
    // keeps them out of the range and so out of the pane's scale.
    if (index < 0 || index >= m_values.size() || !std::isfinite(value))
        return false;
    m_values[index] = value;
    m_valid.setBit(index);
    if (range)
        range->add(value);
    return true;
}

void TEVCLIENT_IDCDemo::clearValue(int index)
{
    // The number itself stays in the array; the cleared bit alone marks it as absent.
    if (index >= 0 && index < m_valid.size())
        m_valid.clearBit(index);
}

qint16 TEVCLIENT_IDCDemo::toRow(double row)
{
    // Limits are applied before the cast, because converting a double outside the target type's
    // range is undefined. A row of 40000 becomes 32767, and a non-finite one becomes -1, the mark
    // for no row.
    if (!std::isfinite(row))
        return -1;
    if (row >= std::numeric_limits<qint16>::max())
        return std::numeric_limits<qint16>::max();
    if (row <= std::numeric_limits<qint16>::min())
        return std::numeric_limits<qint16>::min();
    return static_cast<qint16>(row);
}

void TEVCLIENT_IDCDemo::paneScale(const TEVCLIENT_GraphWidget* chart, double* top, double* unit) const
{
    const bool subChart = isSubChart();
    *top = subChart ? chart->subChartTopValue() : chart->priceTopValue();
    *unit = subChart ? chart->subChartUnitsPerPixel() : chart->priceUnitsPerPixel();
}

qint16 TEVCLIENT_IDCDemo::rowAt(int index, const TEVCLIENT_GraphWidget* chart, bool subChart, double top,
                                 double unit) const
{
    if (!m_valid.testBit(index))
        return -1;
    // Inverts the scale set by normalizeValueRange: with top 105 and unit 0.5, the value 80 lies
    // on row 50. Rounding down matters above the image, where -0.5 must become -1; the cast in
    // toRow alone would make it row 0.
    if (subChart)
        return toRow(std::floor((top - m_values[index]) / unit));
    int y = -1;
    return chart->getYPosFromValue(m_values[index], y) ? toRow(y) : qint16(-1);
}

void TEVCLIENT_IDCDemo::calcYPositions(TEVCLIENT_GraphWidget* chart)
{
    // Records whether the rows belong to a real scale, so that calcNewestYPosition does not build
    // on rows that were merely filled with -1.
    m_rowsPlaced = chart != nullptr;
    if (!chart) {
        m_y.fill(-1);
        return;
    }
    paneScale(chart, &m_rowsTop, &m_rowsUnit);
    const bool subChart = isSubChart();
    for (int i = 0; i < m_values.size(); ++i)
        m_y[i] = rowAt(i, chart, subChart, m_rowsTop, m_rowsUnit);
}

void TEVCLIENT_IDCDemo::calcNewestYPosition(TEVCLIENT_GraphWidget* chart)
{
    double top = 0;
    double unit = 0;
    if (chart)
        paneScale(chart, &top, &unit);
    // A changed scale moves every row, not just the newest, so all are placed again. The exact
    // comparison suits this: the smallest difference leads to the full pass. The test for an empty
    // array keeps the index below from becoming -1.
    if (!chart || !m_rowsPlaced || top != m_rowsTop || unit != m_rowsUnit || m_y.size() != m_values.size()
        || m_y.isEmpty()) {
        calcYPositions(chart);
        return;
    }
    const int newest = m_values.size() - 1;
    m_y[newest] = rowAt(newest, chart, isSubChart(), top, unit);
}

QString TEVCLIENT_IDCDemo::valueText(int index) const
{
    // Covers a hidden series as well as a candle without a value, such as one before the formula
    // has enough history.
    if (!isVisible() || !hasValue(index))
        return QStringLiteral("none");
    return QString::asprintf("%.2lf", m_values.at(index));
}

void TEVCLIENT_IDCDemo::draw(QPainter* painter, TEVCLIENT_GraphWidget* chart)
{
    if (!painter || !chart)
        return;
    const int x0 = chart->firstCandleX();
    const int s = chart->getSpace();
    const int first = firstReaching(chart);
    // One call for the whole series: each line is stroked as drawLine would.
    m_segments.resize(0);
    // Each line joins candle i - 1 to candle i, so the loop starts at 1 at the earliest. A
    // negative row, from a missing value or one above the image, breaks the line on both sides.
    for (int i = qMax(1, first); i < m_y.size(); ++i) {
        if (m_y[i - 1] >= 0 && m_y[i] >= 0)
            m_segments.append(QLine(x0 + (i - 1) * s, m_y[i - 1], x0 + i * s, m_y[i]));
    }
    painter->drawLines(m_segments.constData(), m_segments.size());
}

int TEVCLIENT_IDCDemo::firstReaching(const TEVCLIENT_GraphWidget* chart)
{
    // A part of the image is never drawn while the chart scrolls, so no
    // scroll offset moves the columns.
    const int left = chart->partBeingDrawn().left();
    const int s = chart->getSpace();
    // Drawing from the image's left edge needs every candle, and a spacing of zero must not reach
    // the division. Otherwise, with left 100, first candle at 4, line width 1 and spacing 8, the
    // result is 95 / 8 - 1 = 10.
    if (left <= 0 || s <= 0)
        return 0;
    // The candle at or left of the part's left edge, less one for the
    // pen's width: its line to the next one may reach into the part.
    return qMax(0, (left - chart->firstCandleX() - chart->getLineWidth()) / s - 1);
}

int TEVCLIENT_IDCDemo::getYPosFromXPos(int x, TEVCLIENT_GraphWidget* chart, double* factor)
{
    if (!chart)
        return -1;
    const int x0 = chart->firstCandleX();
    const int s = chart->getSpace();
    if (s <= 0)
        return -1;
    const int d = (x - x0) / s;
    // The curve is interpolated between candle d and the next, so the last candle starts no
    // section. Empty arrays end here too.
    if (d < 0 || d >= m_y.size() - 1)
        return -1;
    // The valid bits are tested rather than the rows, because a real value above the image also
    // has a negative row.
    if (!m_valid.testBit(d) || !m_valid.testBit(d + 1))
        return -1;
    const int f = x - d * s - x0;
    const int dy = m_y[d + 1] - m_y[d];
    if (factor)
        *factor = f == 0 ? 1.0 : f / std::sqrt(double(dy) * dy + double(f) * f);
    // Linear interpolation in whole pixels: rows 100 and 108 at spacing 8 give 100 + 8 * 4 / 8 =
    // 104 four pixels past the left candle. Multiplying before dividing keeps the fraction from
    // being cut to zero.
    return m_y[d] + (dy * f) / s;
}

// --- TEVCLIENT_IDCDemo2 --------------------------------------------------------------

TEVCLIENT_IDCDemo2::TEVCLIENT_IDCDemo2()
{
    // The base constructor has set OwnColor. Bars take the falling and rising colours instead of
    // one under their own name, so the bit is cleared before registration would enter it.
    setFlag(OwnColor, false);
    setFlag(NotHitTestable, true);
}

void TEVCLIENT_IDCDemo2::draw(QPainter* painter, TEVCLIENT_GraphWidget* chart)
{
    if (!painter || !chart || !g_colorTable)
        return;
    const int x0 = chart->firstCandleX();
    const int s = chart->getSpace();
    const int width = chart->getLineWidth();
    // Both pens are rebuilt on each draw, so a changed colour or line width shows at the next one.
    m_fallingPen = QPen(g_colorTable->getColor(TEVCLIENT_ColorTable::FallingBar), width, Qt::SolidLine, Qt::SquareCap,
                        Qt::BevelJoin);
    m_risingPen = QPen(g_colorTable->getColor(TEVCLIENT_ColorTable::RisingBar), width, Qt::SolidLine, Qt::SquareCap,
                       Qt::BevelJoin);
    m_fallingBars.begin(*painter, m_fallingPen);
    m_risingBars.begin(*painter, m_risingPen);
    // The pen changes with the bars' colour only; the container restores
    // the painter after its series. No two bars share a pixel, so the
    // columns drawn by colour at the end look as drawn one by one.
    int shown = -1;  // 0 falling, 1 rising
    for (int i = qMax(0, firstReaching(chart)); i < m_y.size(); ++i) {
        if (m_y[i] < 0)
            continue;
        // Rows grow downwards, so a row at or below the zero line counts as falling: with zero at
        // 60, rows 60 and 70 are falling and 45 is rising. m_zeroY has to match the scale the rows
        // were placed with.
        const int colour = m_y[i] >= m_zeroY ? 0 : 1;
        const QPen& pen = colour == 0 ? m_fallingPen : m_risingPen;
        if (colour != shown) {
            painter->setPen(pen);
            shown = colour;
        }
        const int x = x0 + i * s;
        ChartStrokes::line(*painter, pen, QPoint(x, m_y[i]), QPoint(x, m_zeroY),
                           colour == 0 ? &m_fallingBars : &m_risingBars);
    }
    // Each collector is emptied with the pen it was begun with.
    m_fallingBars.drawAndClear(*painter, m_fallingPen);
    m_risingBars.drawAndClear(*painter, m_risingPen);
}

// --- TEVCLIENT_IDCDemoContainer ------------------------------------------------------

TEVCLIENT_IDCDemoContainer::TEVCLIENT_IDCDemoContainer()
{
    // Visible is not set, so the series of a new container are not shown, and prepare gives them
    // no room, until the container itself is made visible.
    m_flags = Container | NotHitTestable;
}

QString TEVCLIENT_IDCDemoContainer::name() const
{
    return QStringLiteral("democontainer");
}

QColor TEVCLIENT_IDCDemoContainer::defaultColor() const
{
    return QColor();
}

tValueRange TEVCLIENT_IDCDemoContainer::calculateOver(const tIndicantInput& input)
{
    tValueRange range;
    // All series are prepared before compute runs, since one formula may store into several of
    // them.
    for (int i = 0; i < m_children.size(); ++i)
        series(i)->prepare(input.visibleCount());
    compute(input, range);
    return range;
}

void TEVCLIENT_IDCDemoContainer::compute(const tIndicantInput&, tValueRange&)
{
}

// Hook called once the pane's scale is fixed and before the rows are placed, for whatever a
// container derives from that scale.
void TEVCLIENT_IDCDemoContainer::scaleFixed(TEVCLIENT_GraphWidget*)
{
}

bool TEVCLIENT_IDCDemoContainer::computeNewest(const tIndicantInput&, tValueRange&)
{
    // Answering false sends calculateNewest to the full calculation.
    return false;
}

void TEVCLIENT_IDCDemoContainer::calculate(TEVCLIENT_GraphWidget* chart)
{
    if (!chart)
        return;
    const tIndicantInput input = tIndicantInput::fromChart(chart);
    tValueRange range = calculateOver(input);
    keepComputed(input);
    placeRows(range, chart, false);
}

void TEVCLIENT_IDCDemoContainer::calculateNewest(TEVCLIENT_GraphWidget* chart)
{
    if (!chart)
        return;
    const tIndicantInput input = tIndicantInput::fromChart(chart);
    if (!sameBarsAsComputed(input)) {
        calculate(chart);
        return;
    }
    const int newest = input.visibleCount() - 1;
    // Clearing first keeps the previous quote's value from surviving when the new quote yields
    // none.
    for (int i = 0; i < m_children.size(); ++i)
        series(i)->clearValue(newest);
    // Works on a copy of the range without the newest candle, so an extreme that has gone no
    // longer counts. If earlier values span 10 to 20 and the newest falls from 25 to 18, the range
    // returns to 10 to 20. The stored range stays ready for the next quote.
    tValueRange range = m_computed.beforeNewest;
    if (!computeNewest(input, range)) {
        calculate(chart);
        return;
    }
    placeRows(range, chart, true);
}

bool TEVCLIENT_IDCDemoContainer::sameBarsAsComputed(const tIndicantInput& input) const
{
    const int bars = input.barCount();
    // The counts together with the first and last times detect scrolling, zooming and a new
    // candle. The test for visible candles comes before the bar accesses, which need at least one
    // candle.
    return m_computesNewest && input.visibleCount() > 0 && m_computed.warmUp == input.warmUpCount()
           && m_computed.visible == input.visibleCount() && m_computed.first == input.bar(0).time
           && m_computed.last == input.bar(bars - 1).time;
}

void TEVCLIENT_IDCDemoContainer::keepComputed(const tIndicantInput& input)
{
    // Resetting first means an early return leaves no record of an older calculation to be
    // matched.
    m_computed = Computed();
    if (!m_computesNewest || input.visibleCount() <= 0)
        return;
    m_computed.warmUp = input.warmUpCount();
    m_computed.visible = input.visibleCount();
    m_computed.first = input.bar(0).time;
    m_computed.last = input.bar(input.barCount() - 1).time;
    // Every value is stored once and widened the range as it was: the
    // range before the newest bar is that of the values stored before it.
    const int newest = input.visibleCount() - 1;
    for (int i = 0; i < m_children.size(); ++i) {
        const TEVCLIENT_IDCDemo* line = series(i);
        // The newest candle is left out on purpose, as calculateNewest adds its value afresh.
        // Bounding by count() covers hidden series, whose arrays are empty.
        for (int k = 0; k < newest && k < line->count(); ++k) {
            if (line->hasValue(k))
                m_computed.beforeNewest.add(line->value(k));
        }
    }
}

void TEVCLIENT_IDCDemoContainer::placeRows(tValueRange& range, TEVCLIENT_GraphWidget* chart, bool newestOnly)
{
    // The order matters: scale, then the hook that relies on it, then the rows.
    if (isSubChart()) {
        normalizeValueRange(range, chart);
        scaleFixed(chart);
    }
    for (int i = 0; i < m_children.size(); ++i) {
        // Even here a series places all its rows again if the new value has moved the scale.
        if (newestOnly)
            series(i)->calcNewestYPosition(chart);
        else
            series(i)->calcYPositions(chart);
    }
}

void TEVCLIENT_IDCDemoContainer::draw(QPainter* painter, TEVCLIENT_GraphWidget* chart)
{
    if (!painter)
        return;
    // Series change the pen, and bar series leave their own set, so the chart's painter state is
    // put back after the loop.
    painter->save();
    for (TEVCLIENT_IndicantInterface* child : qAsConst(m_children)) {
        if (!child->isVisible())
            continue;
        // The line series draws in whatever pen is current, so each needs its colour set
        // beforehand.
        if (g_colorTable)
            painter->setPen(g_colorTable->getNamedColor(child->name(), false));
        child->draw(painter, chart);
    }
    painter->restore();
}

int TEVCLIENT_IDCDemoContainer::getYPosFromXPos(int, TEVCLIENT_GraphWidget*, double*)
{
    // A container has no curve of its own and is flagged NotHitTestable, so this is not a
    // meaningful row.
    return 0;
}
