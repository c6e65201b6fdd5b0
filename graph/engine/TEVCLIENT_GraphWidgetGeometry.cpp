// Geometry of the chart: pane rectangles, price and volume scales, the
// visible window of candles and the conversions between candles, times and
// pixels. Indicators and drawing tools place themselves with these too.
#include "TEVCLIENT_GraphWidget.h"

#include "ChartLayout.h"
#include "ChartPriceScale.h"
#include "TEVCLIENT_DataAtom.h"
#include "TEVCLIENT_FenshiHelper.h"
#include "TEVCLIENT_SpliterHelper.h"

#include <QPainter>
#include <cmath>

namespace {
// Scales: the highest high 32 pixels from the top (10 below the price
// pane's top), the lowest low 9 above the pane's bottom; the largest volume
// 10 below the volume pane's top, the smallest 14 above its bottom.
const int kHighRow = 32;
const int kVolumeTopGap = 10;
const int kVolumeSpare = 24;

// The window: candles from x = 11 on, 73 pixels of the width not used.
const int kFirstColumn = 11;
const int kUnusedWidth = 73;
const int kMinimumWidth = 70;
const int kWarmUpCandles = 270;

// Seconds of a candle by time type; M15 counts as 600 as it always has, and
// the intraday chart's points are a minute apart.
const int kPeriodSeconds[ChartPeriod::Count] = {60, 300, 600, 1800, 3600, 14400, 86400, 604800, 2592000, 60};
}

int TEVCLIENT_GraphWidget::periodSeconds(int timeType)
{
    return ChartPeriod::isValid(timeType) ? kPeriodSeconds[timeType] : 0;
}

bool TEVCLIENT_GraphWidget::isScrolling() const
{
    return m_settings.testBit(TEVCLIENT_ChartSettings::DragScrolling | TEVCLIENT_ChartSettings::KeyScrolling);
}

QRect& TEVCLIENT_GraphWidget::getRect(int pane, bool recompute)
{
    static QRect outside;
    if (pane < 0 || pane >= PaneCount) {
        outside = QRect();
        return outside;
    }
    if (!recompute)
        return m_rects[pane];
    // The same rectangles as the layout gives, from the splitter's heights.
    int heights[PaneCount];
    for (int i = 0; i < PaneCount; ++i)
        heights[i] = m_splitter->getH(i);
    QRect rects[PaneCount];
    ChartLayout::paneRects(size(), heights, rects);
    m_rects[pane] = rects[pane];
    return m_rects[pane];
}

QRect TEVCLIENT_GraphWidget::getBottomRect()
{
    const int last = m_splitter->getLastVisibleItem();
    return last >= 0 && last < PaneCount ? m_rects[last] : QRect();
}

void TEVCLIENT_GraphWidget::updateOnScreenData()
{
    if (!m_cache) {
        m_visible.clear();
        m_warmUp.clear();
        m_firstX = 0;
        return;
    }
    const auto& atoms = m_cache->atoms();
    const int type = getTimeType();
    const int space = getSpace();
    const int width = geometry().right() - geometry().left();
    // A width that leaves no room for a candle gives an empty window, never
    // a negative count (an anchored window would otherwise still take the
    // four candles it keeps beyond the right edge).
    const int rawCount = type == ChartPeriod::S1 ? atoms.size() : (width - kUnusedWidth) / space;
    const int count = qMax(0, rawCount);

    if (m_anchor) {
        // Re-pin the anchor to the candle nearest the centre column without
        // moving the picture.
        auto it = atoms.constFind(m_anchor->time);
        if (it != atoms.constEnd()) {
            const int middle = (width - 69) / 2 + 10;
            int x = m_anchor->x;
            if (x < middle) {
                while (it + 1 != atoms.constEnd() && x + space < middle) {
                    ++it;
                    x += space;
                }
            } else if (x > middle) {
                while (it != atoms.constBegin() && it - 1 != atoms.constBegin() && x - space > middle) {
                    --it;
                    x -= space;
                }
            }
            m_anchor->time = it.key();
            m_anchor->x = x;
            const int leftLimit = 12 - space / 2;
            int older = 0;
            if (x > leftLimit)
                older = qMin(count, (x - leftLimit + space - 1) / space);
            m_anchor->olderCount = older;
            m_anchor->newerCount = count - older + 4;
        }
    }

    if (width < kMinimumWidth || (rawCount <= 0 && type != ChartPeriod::S1)) {
        m_visible.clear();
        m_warmUp.clear();
    } else {
        m_cache->genScreenData(m_visible, m_warmUp, count, kWarmUpCandles, m_anchor);
    }

    if (m_visible.isEmpty()) {
        m_firstX = 0;
    } else {
        const bool olderCached = atoms.constBegin().key() < m_visible.first()->time;
        m_firstX = quint16(olderCached ? kFirstColumn : kFirstColumn + space / 2);
    }

    // The rows the floating panels cover, as the layout placed them.
    const int paneRows = priceScaleRows();
    const int cover = m_rects[PricePane].isNull() ? 0 : m_panelCover;

    m_highestIndex = m_lowestIndex = 0;
    m_drawnFrom = m_drawnTo = 0;
    if (!m_visible.isEmpty()) {
        double highest = -1e10;
        double lowest = 1e10;
        int largest = 0;
        int smallest = 0;
        // The extremes come from exactly the candles and points drawn: those
        // with a column inside the price pane's frame, to which the drawing
        // is clipped (see drawnInPricePane), one run of them left to right,
        // which drawItems draws. An anchored window also holds a few candles
        // beyond the pane's right edge.
        const int offset = computeExactOffset();
        bool found = false;
        for (int i = 0; i < m_visible.size(); ++i) {
            tAtom* atom = m_visible.at(i).data();
            if (drawnInPricePane(i, offset)) {
                if (!found)
                    m_drawnFrom = i;
                m_drawnTo = i + 1;
                found = true;
                if (atom->maxPrice > highest) {
                    highest = atom->maxPrice;
                    m_highestIndex = quint16(i);
                }
                if (atom->minPrice < lowest) {
                    lowest = atom->minPrice;
                    m_lowestIndex = quint16(i);
                }
            }
            const int volume = m_cache->getTransNum(atom, this);
            if (i == 0 || volume > largest)
                largest = volume;
            if (i == 0 || volume < smallest)
                smallest = volume;
        }
        if (!found) {
            highest = lowest = 0.0;
            m_highestIndex = m_lowestIndex = quint16(m_visible.size());
        }
        // The highest high stands below the floating panels, so neither it
        // nor its label is hidden by them; the panels shown leave the candles
        // their band of rows.
        const QRect& price = getRect(PricePane, false);
        const ChartPriceScale::Scale scale =
            ChartPriceScale::fit(lowest, highest, kHighRow + cover, paneRows - cover,
                                 ChartPriceScale::lastLabelRow(price.top(), price.bottom()));
        m_priceUnit = scale.unit;
        m_priceTop = scale.top;
        m_priceNonNegative = scale.nonNegative;
        const QRect& volume = getRect(VolumePane, false);
        const int volumeRows = volume.bottom() - volume.top() - kVolumeSpare;
        m_volumeUnit = volumeRows > 0 ? (double(largest) - double(smallest)) / volumeRows : 0.0;
        m_volumeTop = largest + m_volumeUnit * (volume.top() + kVolumeTopGap);
    }

    // A scroll that reached the oldest cached candle asks for the page before it.
    if (type != ChartPeriod::S1 && m_anchor && m_anchor->direction < 0
        && m_cache->requestState() == TEVCLIENT_DataAtom::RequestReceived && !atoms.isEmpty()
        && m_warmUp.isEmpty() && !m_visible.isEmpty() && m_visible.first()->time == atoms.constBegin().key())
        tryGetData();
}

bool TEVCLIENT_GraphWidget::drawnInPricePane(int i, int offset) const
{
    if (getTimeType() == ChartPeriod::S1) {
        // A point outside the trading hours has no column (x is -1).
        return columnDrawn(m_fenshi->xOfPoint(*m_visible.at(i)));
    }
    const int x = candleX(i) + offset;
    const int half = getHalfWidth();
    // A square-capped line of the pen's width reaches this far before and
    // after its own column (see ChartStrokes::lineCover).
    const int width = getLineWidth();
    const int before = width / 2;
    const int after = width - 1 - before;
    int first = x;
    int last = x;
    const int type = getGraphType();
    if (type == GRAPH_LINE) {
        // The close line's segments to both neighbours.
        const int space = getSpace();
        if (i > 0)
            first = x - space;
        if (i + 1 < m_visible.size())
            last = x + space;
    } else if (type == GRAPH_CANDLE) {
        const tAtom& atom = *m_visible.at(i);
        const double d = atom.firstPrice - atom.lastPrice;
        if (!(d < 0) && !(d > 0)) {
            // The unchanged candle's cross: a line across the body's width.
            first = x - half - before;
            last = x + half + after;
        } else {
            // The body and the wick.
            first = x - qMax(half, before);
            last = x + qMax(half, after);
        }
    } else {
        // Bamboo bars: the open's tick left, the close's right.
        first = x - half - before;
        last = x + half + after;
    }
    return columnsDrawn(first, last);
}

int TEVCLIENT_GraphWidget::computeExactOffset() const
{
    if (!isScrolling() || !m_anchor)
        return 0;
    const int space = getSpace();
    for (int c = 0; c < m_visible.size(); ++c) {
        if (m_visible.at(c)->time == m_anchor->time)
            return m_anchor->x - m_firstX - space * c;
    }
    return 0;
}

void TEVCLIENT_GraphWidget::setPainterTransForExactScroll(QPainter& painter, bool recompute)
{
    if (!isScrolling() || !m_anchor)
        return;
    if (recompute)
        m_exactOffset = computeExactOffset();
    painter.translate(m_exactOffset, 0);
}

int TEVCLIENT_GraphWidget::priceScaleRows() const
{
    return ChartLayout::scaleRows(m_rects[PricePane]);
}

QSharedPointer<tAtom> TEVCLIENT_GraphWidget::getAtomFromXPos(int x, int* centreX)
{
    if (m_visible.isEmpty())
        return QSharedPointer<tAtom>();
    if (isScrolling())
        x -= m_exactOffset;
    const int space = getSpace();
    // Truncation toward zero: up to one space left of the first slot still
    // finds the first candle.
    const int i = (x - (m_firstX - space / 2)) / space;
    if (i < 0 || i >= m_visible.size())
        return QSharedPointer<tAtom>();
    if (centreX)
        *centreX = candleX(i);
    return m_visible.at(i);
}

bool TEVCLIENT_GraphWidget::getTimeFromXPos(int x, QDateTime& time)
{
    if (m_visible.isEmpty() || !m_cache)
        return false;
    const auto& atoms = m_cache->atoms();
    auto it = atoms.constFind(m_visible.first()->time);
    if (it == atoms.constEnd())
        return false;  // the window is not from this cache
    const int space = getSpace();
    const int n = (x + (space + 1) / 2 - m_firstX) / space;
    if (n >= 0) {
        for (int k = 0; k < n; ++k) {
            if (++it == atoms.constEnd())
                return false;
        }
    } else {
        for (int k = 0; k > n; --k) {
            if (it == atoms.constBegin())
                return false;
            --it;
        }
    }
    LocalInstant found = it.key();
    if (m_settings.testBit(TEVCLIENT_ChartSettings::ExactScroll))
        found = found.addSecs(qint64(x - candleX(n)) * periodSeconds(getTimeType()) / space);
    time = found.toDateTime();
    return true;
}

bool TEVCLIENT_GraphWidget::getXPosFromTime(const QDateTime& time, int& x)
{
    if (m_visible.isEmpty() || !m_cache || !time.isValid())
        return false;
    const auto& atoms = m_cache->atoms();
    const auto first = atoms.constFind(m_visible.first()->time);
    if (first == atoms.constEnd())
        return false;  // the window is not from this cache
    const int type = getTimeType();
    const int period = periodSeconds(type);
    const LocalInstant t = LocalInstant::fromDateTime(time);
    const LocalInstant start = TEVCLIENT_DataAtom::periodStartOf(t.addSecs(period / 2), type, false);
    auto found = atoms.constFind(start);
    const bool inPeriod = found != atoms.constEnd();
    if (!inPeriod) {
        // t lies in a gap: the first candle after it stands for it.
        if (atoms.isEmpty() || t < atoms.constBegin().key())
            return false;
        found = atoms.upperBound(t);
        if (found == atoms.constEnd())
            return false;
    }
    int count = 0;
    const int index = found.value()->screenIndex;
    if (index >= 0 && index < m_visible.size() && m_visible.at(index) == found.value()) {
        count = index;  // a visible candle knows its place
    } else if (found.key() < first.key()) {
        for (auto it = found; it != first; ++it)
            --count;
    } else {
        for (auto it = first; it != found; ++it)
            ++count;
    }
    const int space = getSpace();
    x = m_firstX + count * space;
    if (m_settings.testBit(TEVCLIENT_ChartSettings::ExactScroll)) {
        if (inPeriod)
            x += int(qint64(space) * found.key().secsTo(t) / period);
        else
            x -= (space + 1) / 2;
    }
    return true;
}
