/*
 * Divides a widget along one axis into panes with movable separators. The state is the end
 * coordinate of each pane and a mask of hidden ones; starts and sizes follow from the nearest
 * visible pane before. A change of the mask needs checkCacheData afterwards, because end() and the
 * visible count rest on it. Showing, hiding and resizing pass spare or lacking space to
 * distributeSize, which shares it out within the limits, while a drag clamps the separators
 * itself. An event filter on the owner brings in mouse and resize events.
 */
#include "TEVCLIENT_SpliterHelper.h"

#include "ChartStrokes.h"

#include <QDebug>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWidget>

namespace {
const int kDefaultMinimum = 100;
const int kDefaultMaximum = 150;
const int kFirstDefaultMaximum = 1000;
// How near (in pixels) the mouse must be to a separator to grab it.
const int kGrabDistance = 1;
const quint16 kRotationMask = 0x7FFF;  // the rotation start is a 15-bit number

int lowestBit(quint32 mask)
{
    for (int i = 0; i < 32; ++i) {
        if (mask & (1u << i))
            return i;
    }
    return -1;
}
}

TEVCLIENT_SpliterHelper::TEVCLIENT_SpliterHelper(const QList<int>& minimums, QList<int> maximums, QWidget* owner)
    : QObject(owner)
{
    // The shorter list decides, so each pane has both limits. Entries beyond kMaxItems are
    // dropped.
    const int count = qMin(kMaxItems, qMin(minimums.size(), maximums.size()));
    for (int i = 0; i < count; ++i) {
        m_minimums.append(minimums.at(i));
        m_maximums.append(maximums.at(i));
    }
    init(owner);
}

TEVCLIENT_SpliterHelper::TEVCLIENT_SpliterHelper(int count, QWidget* owner, bool vertical)
    : QObject(owner), m_vertical(vertical)
{
    count = qBound(0, count, int(kMaxItems));
    for (int i = 0; i < count; ++i) {
        m_minimums.append(kDefaultMinimum);
        // The first pane gets the far larger maximum, so it can take up most of the space the
        // others may not use.
        m_maximums.append(i == 0 ? kFirstDefaultMaximum : kDefaultMaximum);
    }
    init(owner);
}

TEVCLIENT_SpliterHelper::~TEVCLIENT_SpliterHelper() = default;

void TEVCLIENT_SpliterHelper::init(QWidget* owner)
{
    m_owner = owner;
    // The panes start at their minimum sizes, one after the other: minimums 100, 100, 100 give the
    // ends 100, 200, 300.
    int running = 0;
    for (int minimum : qAsConst(m_minimums)) {
        running += minimum;
        m_positions.append(running);
    }
    checkCacheData();
    if (m_owner) {
        // Without mouse tracking the owner gets no moves while no button is down, and mouseMove
        // could not find the separator under the pointer before a press.
        m_owner->setAttribute(Qt::WA_MouseTracking);
        m_owner->installEventFilter(this);
    }
}

int TEVCLIENT_SpliterHelper::ownerExtent() const
{
    if (!m_owner)
        return 0;
    const QRect geometry = m_owner->geometry();
    // Vertical here means upright separators: the panes lie side by side and the extent is the
    // width. The + 1 is there because QRect's right() and bottom() are the last pixel inside.
    return m_vertical ? geometry.right() - geometry.left() + 1 : geometry.bottom() - geometry.top() + 1;
}

int TEVCLIENT_SpliterHelper::end() const
{
    return m_lastVisible >= 0 ? m_positions.at(m_lastVisible) : 0;
}

bool TEVCLIENT_SpliterHelper::isItemVisible(int i) const
{
    // The index is checked first, so the shift stays in range and an invalid index counts as not
    // visible.
    return validIndex(i) && !(m_hiddenMask & (1u << i));
}

// Looks strictly before i. Hidden panes keep an old end coordinate in m_positions, so they must be
// skipped when a start is worked out.
int TEVCLIENT_SpliterHelper::getLastVisibleIdx(int i) const
{
    for (int j = qMin(i, itemCount()) - 1; j >= 0; --j) {
        if (isItemVisible(j))
            return j;
    }
    return -1;
}

int TEVCLIENT_SpliterHelper::startOf(int i) const
{
    const int before = getLastVisibleIdx(i);
    return before < 0 ? 0 : m_positions.at(before);
}

int TEVCLIENT_SpliterHelper::getY(int i) const
{
    return validIndex(i) ? m_positions.at(i) : 0;
}

int TEVCLIENT_SpliterHelper::getH(int i) const
{
    if (!isItemVisible(i))
        return 0;
    return m_positions.at(i) - startOf(i);
}

QRect TEVCLIENT_SpliterHelper::getRect(int i) const
{
    if (!isItemVisible(i) || !m_owner)
        return QRect();
    const int start = startOf(i);
    // A pane ends one pixel before its stored coordinate, which is the next visible pane's start.
    // Ends 100 and 250 give the pixels 0 to 99 and 100 to 249.
    const int far = m_positions.at(i) - 1;
    if (m_vertical)
        return QRect(QPoint(start, 0), QPoint(far, m_owner->height() - 2));
    return QRect(QPoint(0, start), QPoint(m_owner->width() - 2, far));
}

void TEVCLIENT_SpliterHelper::checkCacheData()
{
    m_lastVisible = -1;
    m_visibleCount = 0;
    for (int i = 0; i < itemCount(); ++i) {
        if (isItemVisible(i)) {
            m_lastVisible = static_cast<qint8>(i);
            ++m_visibleCount;
        }
    }
}

void TEVCLIENT_SpliterHelper::updateOwner()
{
    if (m_owner)
        m_owner->update();
}

void TEVCLIENT_SpliterHelper::setItemVisible(int i, bool visible)
{
    if (!validIndex(i))
        return;
    // Sent before the checks, so listeners hear of a request even when it changes nothing.
    emit signal_ItemVisibilityAsked(i, visible);
    if (visible) {
        if (isItemVisible(i) || m_visibleCount < 1)
            return;
        const int free = qMax(ownerExtent() - end(), 0);
        int size = 0;
        int shortfall = 0;
        // A pane that does not fit still gets its minimum, and the others give up the difference.
        // With extent 500, end 450 and minimum 100, the free space is 50, the shortfall 50, and
        // the end goes to 550 before the others shrink by 50.
        if (free < m_minimums.at(i)) {
            size = m_minimums.at(i);
            shortfall = m_minimums.at(i) - free;
        } else {
            size = qMin(free, m_maximums.at(i));
        }
        const int start = startOf(i);
        m_hiddenMask &= ~(1u << i);
        m_positions[i] = start + size;
        for (int j = i + 1; j < itemCount(); ++j) {
            if (isItemVisible(j))
                m_positions[j] += size;
        }
        checkCacheData();
        if (shortfall > 0)
            distributeSize(-shortfall);
    } else {
        // The last visible pane cannot be hidden.
        if (!isItemVisible(i) || m_visibleCount <= 1)
            return;
        const int overflow = qMax(end() - ownerExtent(), 0);
        // The size must be read before the mask changes, since getH gives 0 for a hidden pane.
        const int removed = getH(i);
        for (int j = i + 1; j < itemCount(); ++j) {
            if (isItemVisible(j))
                m_positions[j] -= removed;
        }
        m_hiddenMask |= 1u << i;
        checkCacheData();
        // Panes that stuck out of the owner use up part of the freed space first. With extent 500,
        // end 520 and 100 removed, the end falls to 420 and the others are offered 80.
        if (overflow < removed)
            distributeSize(removed - overflow);
    }
    checkCacheData();
    updateOwner();
    emit signal_NeedUpdate();
}

// A missing, zero or negative size hides the pane: {200, 0, 100} gives the ends 200 and 300 and
// hides the middle one. The limits are not applied, and no signal or repaint follows; the caller
// learns from the result whether anything changed.
bool TEVCLIENT_SpliterHelper::setItemSizes(const QVector<int>& sizes)
{
    QVector<int> positions = m_positions;
    quint32 hidden = 0;
    int running = 0;
    for (int i = 0; i < itemCount(); ++i) {
        const int size = sizes.value(i, 0);
        if (size > 0) {
            running += size;
            positions[i] = running;
        } else {
            hidden |= 1u << i;
        }
    }
    // Leaves before anything is stored, so sizes that would hide all panes keep the old layout.
    if (running == 0)
        return false;
    const bool changed = positions != m_positions || hidden != m_hiddenMask;
    m_positions = positions;
    m_hiddenMask = hidden;
    checkCacheData();
    return changed;
}

// A positive delta grows the visible panes, a negative one shrinks them. What the limits do not
// allow stays undistributed, so the end may miss the wanted extent.
void TEVCLIENT_SpliterHelper::distributeSize(int delta)
{
    QVector<int> sizes(itemCount(), 0);
    for (int i = 0; i < itemCount(); ++i)
        sizes[i] = getH(i);
    if (m_rotating)
        _distribute1(delta, sizes);
    else
        _distribute0(delta, sizes);
    int running = 0;
    for (int i = 0; i < itemCount(); ++i) {
        if (!isItemVisible(i))
            continue;
        running += sizes.at(i);
        m_positions[i] = running;
    }
}

void TEVCLIENT_SpliterHelper::_distribute0(int delta, QVector<int>& sizes)
{
    int amount = qAbs(delta);
    const bool grow = delta > 0;
    for (int i = 0; i < itemCount() && i < sizes.size() && amount > 0; ++i) {
        if (!isItemVisible(i))
            continue;
        // Fills one pane to its limit before going to the next. Sizes 150 and 120 with minimum 100
        // and delta -60 lose 50 and 10. A size already past its limit has room 0 and is left
        // alone.
        const int room = qMax(0, grow ? m_maximums.at(i) - sizes.at(i) : sizes.at(i) - m_minimums.at(i));
        const int taken = qMin(room, amount);
        sizes[i] += grow ? taken : -taken;
        amount -= taken;
    }
}

void TEVCLIENT_SpliterHelper::_distribute1(int delta, QVector<int>& sizes)
{
    int amount = qAbs(delta);
    const bool grow = delta > 0;
    const int count = qMin(itemCount(), sizes.size());
    const int start = m_rotationStart;
    bool changed = true;
    // Hands out one pixel per pane in turn and stops after a round in which no pane could change.
    // With three panes, start 1 and delta 4, the pixels go to panes 1, 2, 0 and 1.
    while (changed && amount > 0 && count > 0) {
        changed = false;
        for (int k = 0; k < count && amount > 0; ++k) {
            const int i = (start + k) % count;
            if (!isItemVisible(i))
                continue;
            if (grow ? sizes.at(i) < m_maximums.at(i) : sizes.at(i) > m_minimums.at(i)) {
                sizes[i] += grow ? 1 : -1;
                --amount;
                changed = true;
            }
        }
    }
    // The next call starts one pane further, so odd pixels do not keep going to the same pane.
    // 32767 wraps to 0.
    m_rotationStart = static_cast<quint16>((start + 1) & kRotationMask);
}

void TEVCLIENT_SpliterHelper::resizeValue(int oldExtent, int newExtent)
{
    if (m_visibleCount <= 0)
        return;
    // Qt reports an old size of -1 for a first resize; the space the panes occupy then serves as
    // the old extent.
    if (oldExtent < 0)
        oldExtent = end();
    if (newExtent == oldExtent || itemCount() == 0)
        return;
    const int occupied = end();
    qDebug() << "TEVCLIENT_SpliterHelper::resizeValue" << oldExtent << newExtent << occupied;
    if (newExtent < oldExtent && newExtent < occupied) {
        distributeSize(newExtent - oldExtent);
    } else if (newExtent > oldExtent && occupied < newExtent) {
        // The part that stuck out before is not handed out again: from 400 to 500 with 450
        // occupied, the panes grow by 50.
        distributeSize(newExtent - qMax(oldExtent, occupied));
    } else {
        qDebug() << "skip";
        return;
    }
    checkCacheData();
    emit signal_NeedUpdate();
}

void TEVCLIENT_SpliterHelper::drag(int i, int coordinate)
{
    qDebug() << QString(51, QLatin1Char('-'));
    if (!validIndex(i) || !isItemVisible(i) || m_visibleCount <= 0)
        return;
    int minBefore = 0, maxBefore = 0, minAfter = 0, maxAfter = 0;
    for (int j = 0; j < itemCount(); ++j) {
        if (!isItemVisible(j))
            continue;
        if (j <= i) {
            minBefore += m_minimums.at(j);
            maxBefore += m_maximums.at(j);
        } else {
            minAfter += m_minimums.at(j);
            maxAfter += m_maximums.at(j);
        }
    }
    const int occupied = end();
    qDebug() << "sums" << minBefore << maxBefore << minAfter << maxAfter << coordinate;
    qDebug() << "drag mask" << m_dragMask;
    // The separator may go as far as the limits on both sides allow with the total unchanged. Two
    // panes with minimum 100, maximums 1000 and 150 and 400 occupied give 250 to 300, so a drag to
    // 320 stops at 300.
    const int low = qMax(qMax(occupied - maxAfter, 0), minBefore);
    const int high = qMin(qMax(occupied - minAfter, 0), maxBefore);
    qDebug() << "aa" << low << high;
    if (high < low)
        return;
    // The last pane's end has no pane behind it to trade space with, so it does not move.
    if (i != itemCount() - 1) {
        m_positions[i] = qBound(low, coordinate, high);
        int previous = m_positions.at(i);
        for (int j = i + 1; j < itemCount(); ++j) {
            if (!isItemVisible(j))
                continue;
            const int size = qBound(m_minimums.at(j), m_positions.at(j) - previous, m_maximums.at(j));
            m_positions[j] = previous + size;
            previous = m_positions.at(j);
        }
        // Each visible pane before i keeps its own separator such that the
        // pane after it stays within that pane's limits.
        int next = i;
        for (int j = i - 1; j >= 0; --j) {
            if (!isItemVisible(j))
                continue;
            const int size = qBound(m_minimums.at(next), m_positions.at(next) - m_positions.at(j),
                                    m_maximums.at(next));
            m_positions[j] = m_positions.at(next) - size;
            next = j;
        }
    }
    checkCacheData();
}

void TEVCLIENT_SpliterHelper::mousePress(const QPoint&)
{
    // A drag can start on the separator that the last move found under the pointer; a press
    // elsewhere leaves the mask empty.
    if (m_hoverMask)
        m_dragMask = m_hoverMask;
}

void TEVCLIENT_SpliterHelper::mouseMove(const QPoint& point)
{
    const int along = m_vertical ? point.x() : point.y();
    // While dragging, the grabbed separator is kept even when the pointer gets ahead of it, for
    // instance at a limit.
    if (m_dragMask) {
        const int item = lowestBit(m_dragMask);
        if (!isItemVisible(item))
            return;
        drag(item, along);
        updateOwner();
        emit signal_NeedUpdate();
        return;
    }
    m_hoverMask = 0;
    for (int i = 0; i < itemCount(); ++i) {
        // A separator at 200 can be grabbed from 199 to 201. If two lie that close, the first in
        // order wins.
        if (isItemVisible(i) && qAbs(m_positions.at(i) - along) <= kGrabDistance) {
            m_hoverMask = 1u << i;
            break;
        }
    }
    if (m_owner) {
        if (!m_hoverMask)
            m_owner->setCursor(Qt::ArrowCursor);
        else
            m_owner->setCursor(m_vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    }
}

void TEVCLIENT_SpliterHelper::mouseRlease(const QPoint&)
{
    m_dragMask = 0;
    m_hoverMask = 0;
    if (m_owner)
        m_owner->setCursor(Qt::ArrowCursor);
}

// Returns false, so the owner still gets its events. The filter runs before the owner's own
// handlers, which therefore find the drag state already updated.
bool TEVCLIENT_SpliterHelper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_owner)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        mousePress(static_cast<QMouseEvent*>(event)->pos());
        break;
    case QEvent::MouseButtonRelease:
        mouseRlease(static_cast<QMouseEvent*>(event)->pos());
        break;
    case QEvent::MouseMove:
        mouseMove(static_cast<QMouseEvent*>(event)->pos());
        break;
    case QEvent::Resize: {
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (m_vertical)
            resizeValue(resize->oldSize().width(), resize->size().width());
        else
            resizeValue(resize->oldSize().height(), resize->size().height());
        break;
    }
    default:
        break;
    }
    return false;
}

void TEVCLIENT_SpliterHelper::drawSpliterLine(QPainter& painter, const QColor& color)
{
    if (!m_owner)
        return;
    painter.save();
    painter.setPen(color);
    const QPen pen = painter.pen();
    for (int i = 0; i < itemCount(); ++i) {
        if (!isItemVisible(i))
            continue;
        // The line lies on the first pixel of the following pane. The last visible pane gets one
        // at its end too.
        const int p = m_positions.at(i);
        if (m_vertical)
            ChartStrokes::line(painter, pen, QPoint(p, 0), QPoint(p, m_owner->height()));
        else
            ChartStrokes::line(painter, pen, QPoint(0, p), QPoint(m_owner->width(), p));
    }
    painter.restore();
}
