// Scrolling, zoom, keys, mouse and the routing of events to the drawing tools.
#include "TEVCLIENT_GraphWidget.h"

#include "TEVCLIENT_AnalysisAlgorithmsPool.h"
#include "TEVCLIENT_DataAtom.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_DebugLog.h"
#include "TEVCLIENT_FenshiHelper.h"
#include "TEVCLIENT_IndicantInterface.h"
#include "TEVCLIENT_IndicantList.h"
#include "TEVCLIENT_SpliterHelper.h"

#include <QDebug>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace {
// A held arrow key moves the chart kKeyScrollStepPx every kKeyScrollIntervalMs, here 10 pixels per
// 100 ms or about 100 pixels a second, so the two constants set the speed together.
const int kKeyScrollIntervalMs = 100;
const int kKeyScrollStepPx = 10;
const int kDebugRepaintMs = 200;

// The hidden sequence that switches the on-screen debug mode, one byte a key.
const char kDebugSequence[13] = {'b', 'r', 'a', 'n', 't', 'o', 'v', 'e', 'q', '6', '1', '9', '4'};
// The array is a plain list of characters without a closing zero, so sizeof is exactly the number
// of keys, 13. A string literal would count one more.
const int kDebugSequenceLength = int(sizeof(kDebugSequence));
const quint8 kDebugModeBit = 0x01;
const int kDebugCountShift = 1;
// Bits 1 to 5 hold how many keys have matched so far. They can store 0 to 31, enough for the 13
// keys; bit 0 is the mode itself.
const quint8 kDebugCountMask = 0x3E;

const quint32 kScrollingBits = TEVCLIENT_ChartSettings::DragScrolling | TEVCLIENT_ChartSettings::KeyScrolling;
}

// --- Key scroller --------------------------------------------------------------------

_KeyScrollHelper::_KeyScrollHelper(TEVCLIENT_GraphWidget* chart)
    : QObject(chart)
    , m_chart(chart)
{
    m_timer.setInterval(kKeyScrollIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &_KeyScrollHelper::slot_Timeout);
}

// A start while the timer runs changes the direction and keeps the rhythm. A fresh start makes its
// first step at once, so a short tap moves the chart without waiting for the first tick.
void _KeyScrollHelper::start(int direction)
{
    m_direction = direction;
    if (m_timer.isActive())
        return;
    m_timer.start();
    slot_Timeout();
}

void _KeyScrollHelper::slot_Timeout()
{
    // Read anew on each tick, because a zoom during the scroll can drop the anchor through
    // tryResetAnchor. The tick then does nothing.
    const QSharedPointer<tScrollAnchor> anchor = m_chart->anchor();
    if (!anchor)
        return;
    // Left gives direction -1, so x grows by 10 and the candles slide right, bringing in older
    // ones. Right lowers x by 10.
    anchor->x -= m_direction * kKeyScrollStepPx;
    m_chart->needUpdate(true);
}

// --- Scrolling and zoom ----------------------------------------------------------------

void TEVCLIENT_GraphWidget::startKeyScroll(int direction)
{
    if (m_visible.isEmpty())
        return;
    // The first visible candle is pinned where it stands now, so the scroll begins without a jump.
    // The anchor has to exist before the scroller starts, since start() takes its first step at
    // once.
    m_anchor = QSharedPointer<tScrollAnchor>::create();
    m_anchor->time = m_visible.first()->time;
    m_anchor->x = m_firstX;
    m_anchor->direction = direction;
    m_settings.setBit(TEVCLIENT_ChartSettings::KeyScrolling, true);
    m_exactOffset = 0;
    if (!m_keyScroller)
        m_keyScroller = new _KeyScrollHelper(this);
    m_keyScroller->start(direction);
}

void TEVCLIENT_GraphWidget::stopKeyScroll()
{
    if (m_settings.testBit(TEVCLIENT_ChartSettings::KeyScrolling)) {
        // The bit goes off first, so whatever tryResetAnchor sets going already sees the scroll as
        // ended.
        m_settings.setBit(TEVCLIENT_ChartSettings::KeyScrolling, false);
        tryResetAnchor();
    }
    // A release without a scroller (an intraday or empty chart, a drag, the
    // tool bar's button over an empty chart) has nothing more to stop.
    if (!m_keyScroller)
        return;
    // Stopping the timer keeps further ticks away until deleteLater frees the object in the event
    // loop. With the pointer cleared, the next startKeyScroll builds a new scroller.
    m_keyScroller->stop();
    m_keyScroller->deleteLater();
    m_keyScroller = nullptr;
}

void TEVCLIENT_GraphWidget::tryResetAnchor()
{
    if (!m_anchor)
        return;
    // A missing or empty cache counts as shown here, but the next test still asks for cached
    // candles before it drops anything.
    const bool newestShown = m_visible.isEmpty() || !m_cache || m_cache->atoms().isEmpty()
                             || m_visible.last() == m_cache->atoms().last();
    if (newestShown && m_cache && !m_cache->atoms().isEmpty()) {
        const QSharedPointer<tAtom>& newest = m_cache->atoms().last();
        const int index = newest->screenIndex >= 0 ? newest->screenIndex : m_visible.size() - 1;
        // The anchor goes once the newest candle lies left of the price pane's right edge. With
        // first x 5, spacing 8 and index 99 the candle is at 797: a pane ending at 800 drops the
        // anchor, one ending at 790 keeps it.
        const int x = m_firstX + getSpace() * index;
        if (x < getRect(PricePane, false).right()) {
            qDebug() << "reset anchor";
            m_anchor.reset();
        }
    }
    needUpdate(true);
}

void TEVCLIENT_GraphWidget::changeSize(int step)
{
    if (canChangeSize(step)) {
        m_settings.setSizeIndex(sizeIndex() + step);
        needUpdate(true);
    }
    // A new spacing moves the newest candle, so the anchor is tested again. This also runs when
    // the size step was refused.
    tryResetAnchor();
}

// Tests the splitter's whole strip of a pane, while plotPaneAt tests the rectangle kept in
// m_rects. Presses and double clicks use this one, the values under the pointer use the other.
// Both give -1 when no visible pane contains the point.
int TEVCLIENT_GraphWidget::paneAt(const QPoint& point) const
{
    for (int pane = PricePane; pane < PaneCount; ++pane) {
        if (m_splitter->isItemVisible(pane) && m_splitter->getRect(pane).contains(point))
            return pane;
    }
    return -1;
}

int TEVCLIENT_GraphWidget::plotPaneAt(const QPoint& point) const
{
    for (int pane = PricePane; pane < PaneCount; ++pane) {
        if (m_splitter->isItemVisible(pane) && m_rects[pane].contains(point))
            return pane;
    }
    return -1;
}

bool TEVCLIENT_GraphWidget::columnsDrawn(int first, int last) const
{
    // The columns strictly inside the frame; every pane shares the price
    // pane's columns.
    const QRect& pane = m_rects[PricePane];
    // An overlap test that leaves out both borders. For a pane from 0 to 100, a column spanning 99
    // to 105 counts as drawn; one spanning 100 to 106 or -6 to 0 does not.
    return last > pane.left() && first < pane.right();
}

// The result is a place in m_visible, or -1 when the pointer is off the plots or its candle is not
// drawn. Intraday charts look the point up through m_fenshi instead.
int TEVCLIENT_GraphWidget::drawnIndexAt(const QPoint& cursor)
{
    if (m_visible.isEmpty() || plotPaneAt(cursor) < 0)
        return -1;
    if (getTimeType() == ChartPeriod::S1)
        return m_fenshi->pointIndexAt(cursor.x());
    int centreX = 0;
    const QSharedPointer<tAtom> atom = getAtomFromXPos(cursor.x(), &centreX);
    if (!atom)
        return -1;
    // getAtomFromXPos read the pointer through the exact-scroll offset; the
    // candle is drawn moved by it.
    const int offset = isScrolling() ? m_exactOffset : 0;
    if (!columnDrawn(centreX + offset))
        return -1;
    // Candles lie getSpace() apart, starting at m_firstX: first 4, spacing 8 and centre 28 give
    // index 3. The offset stays out of this sum, as it shifts the drawing and not the place in the
    // list.
    return (centreX - m_firstX) / getSpace();
}

int TEVCLIENT_GraphWidget::newestDrawnIndex() const
{
    if (getTimeType() == ChartPeriod::S1)
        return m_fenshi->newestPointIndex();
    const int offset = isScrolling() ? m_exactOffset : 0;
    // Goes from the right, because the last entries of m_visible may lie beyond the pane's edge.
    // The first one found drawn is the newest on screen.
    for (int i = m_visible.size() - 1; i >= 0; --i) {
        if (columnDrawn(candleX(i) + offset))
            return i;
    }
    return -1;
}

QSharedPointer<tAtom> TEVCLIENT_GraphWidget::atomForValues(const QPoint& cursor)
{
    int index = drawnIndexAt(cursor);
    // Off the plots, or over a spot without a drawn candle, the newest drawn one stands in. The
    // result is null when nothing is drawn at all.
    if (index < 0)
        index = newestDrawnIndex();
    return index < 0 ? QSharedPointer<tAtom>() : m_visible.at(index);
}

void TEVCLIENT_GraphWidget::followPointer(const QPoint& cursor)
{
    const QSharedPointer<tAtom> atom = atomForValues(cursor);
    if (atom != m_hovered)
        setHovered(atom);
}

// --- Event routing to the drawing tools ----------------------------------------------

bool TEVCLIENT_GraphWidget::event(QEvent* event)
{
    if (event->type() == QEvent::Show)
        showingAgain();
    // The pointer's place, before a drawing tool may take the event.
    m_pointer.take(event);
    if (event->type() == QEvent::FontChange) {
        // Every text of the image and the panels' places follow the font.
        m_settings.setBit(TEVCLIENT_ChartSettings::PanelGeometryValid, false);
        needUpdate(true);
    }
    // The pool gets mouse, menu and Delete events before the chart. What it handles does not reach
    // QWidget::event, so mousePressEvent, contextMenuEvent and the like do not run for it;
    // unhandled events go on to them.
    TEVCLIENT_AnalysisAlgorithmsPool* pool = analysisPool(getTimeType());
    if (!pool)
        return QWidget::event(event);
    bool handled = false;
    switch (event->type()) {
    case QEvent::MouseMove:
        handled = pool->mouseMove(static_cast<QMouseEvent*>(event)->pos());
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        if (event->type() == QEvent::MouseButtonPress) {
            handled = pool->mousePress(mouse->pos());
        } else {
            // A release the pool does not take reaches endDrag through mouseReleaseEvent instead.
            handled = pool->mouseRelease(mouse->pos());
            // The drag ends on every left release, whoever consumes it, so a
            // release taken by a drawing tool does not leave the chart scrolling.
            if (handled)
                endDrag();
        }
        break;
    }
    case QEvent::ContextMenu:
        handled = pool->rightClick(static_cast<QContextMenuEvent*>(event)->pos());
        break;
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        QString text;
        // The tip is given no widget: styled through the chart, it would
        // take the chart's text colour rule instead of the tool tip palette.
        if (!pool->showToolTip(help->pos(), text))
            text.clear();
        // An empty text makes QToolTip hide a tip that is still showing.
        QToolTip::showText(help->globalPos(), text);
        qDebug() << "ToolTip";
        return true;
    }
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
            handled = pool->deleteSelectedElements();
        break;
    default:
        break;
    }
    return handled || QWidget::event(event);
}

// --- Keys ------------------------------------------------------------------------------

void TEVCLIENT_GraphWidget::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        qDebug() << "Key Left or Right!";
        // Repeats of a held key are dropped because the scroller's timer does the repeating. Up
        // and Down have no such test, so holding them keeps zooming.
        if (!event->isAutoRepeat() && getTimeType() != ChartPeriod::S1 && !m_settings.testBit(kScrollingBits))
            startKeyScroll(event->key() == Qt::Key_Left ? -1 : 1);
        break;
    case Qt::Key_Up:
        changeSize(1);
        break;
    case Qt::Key_Down:
        changeSize(-1);
        break;
    default:
        break;
    }
    // Runs for each key that arrives here. Arrow keys carry no text and leave the sequence count
    // as it is.
    checkDebugSequence(event);
}

void TEVCLIENT_GraphWidget::keyReleaseEvent(QKeyEvent* event)
{
    // A held key can send auto-repeat releases too; without this return the first of them would
    // end the scroll while the key is still down.
    if (event->isAutoRepeat())
        return;
    qDebug() << "key release " << event->key();
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)
        stopKeyScroll();
}

// Progress is kept in the settings' debug byte between presses. A match raises the count, a wrong
// key sets it back to 0 without being tried as a new first key, and a key without text changes
// nothing.
void TEVCLIENT_GraphWidget::checkDebugSequence(QKeyEvent* event)
{
    const QString text = event->text();
    quint8 debug = m_settings.debugByte();
    int count = (debug & kDebugCountMask) >> kDebugCountShift;
    // The stored count can reach 31, so this bound also guards the index into the 13-entry array.
    if (count >= kDebugSequenceLength || text.isEmpty())
        return;
    // Only the count: with the keyboard router, the text can be anything
    // typed anywhere in the client.
    qDebug() << "debug sequence" << count;
    if (text.at(0) == QLatin1Char(kDebugSequence[count])) {
        ++count;
        if (count == kDebugSequenceLength) {
            count = 0;
            // The same sequence switches the mode on and off. On starts the repaint timer and
            // enables the debug log; off stops the timer and does not touch the log.
            debug ^= kDebugModeBit;
            if (debug & kDebugModeBit) {
                m_debugTimer.start(kDebugRepaintMs);
                TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance();
                if (manager && manager->debugLog())
                    manager->debugLog()->setEnabled(1);
            } else {
                m_debugTimer.stop();
            }
            needUpdate(true);
        }
    } else {
        count = 0;
    }
    // Bits outside the count are kept. With the mode on and 5 keys matched, 0x01 becomes 0x01 |
    // 0x0A = 0x0B.
    debug = quint8((debug & ~kDebugCountMask) | (count << kDebugCountShift));
    m_settings.setDebugByte(debug);
}

// --- Mouse -----------------------------------------------------------------------------

void TEVCLIENT_GraphWidget::endDrag()
{
    // Releases come here whether or not a drag is on. Without one, an anchor left by an earlier
    // scroll stays as it is.
    if (!m_settings.testBit(TEVCLIENT_ChartSettings::DragScrolling))
        return;
    m_settings.setBit(TEVCLIENT_ChartSettings::DragScrolling, false);
    tryResetAnchor();
    // Covers the case where tryResetAnchor finds no anchor and returns without asking for an
    // update.
    needUpdate(true);
}

void TEVCLIENT_GraphWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->pos();
    const int pane = paneAt(point);
    // 7 is stored for a press outside the visible panes. The other charts are given it too, so the
    // pressed pane belongs to one chart at a time.
    const int stored = pane < 0 ? 7 : pane;
    if (stored != m_settings.pressPane()) {
        m_settings.setPressPane(stored);
        if (TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance()) {
            for (const auto& entry : manager->products()) {
                TEVCLIENT_GraphWidget* other = entry->chart;
                if (other && other != this) {
                    other->m_settings.setPressPane(7);
                    other->needUpdate(false);
                }
            }
        }
    }

    // Clearing first lets a press on an empty spot deselect. The context menu later relies on this
    // flag.
    for (TEVCLIENT_IndicantInterface* item : m_indicants->items())
        item->setFlag(TEVCLIENT_IndicantInterface::Selected, false);
    if (TEVCLIENT_IndicantInterface* hit = getIndicantFromPos(point.x(), point.y()))
        hit->setFlag(TEVCLIENT_IndicantInterface::Selected, true);

    // Key scrolling and dragging move the same anchor, so a drag does not begin while a key scroll
    // runs. It also needs a candle under the pointer, otherwise the bit stays off.
    if (getTimeType() != ChartPeriod::S1 && !m_splitter->isMoveStarted()
        && !m_settings.testBit(TEVCLIENT_ChartSettings::KeyScrolling) && pane >= 0) {
        int centreX = 0;
        const QSharedPointer<tAtom> under = getAtomFromXPos(point.x(), &centreX);
        if (under) {
            m_anchor = QSharedPointer<tScrollAnchor>::create();
            m_anchor->time = under->time;
            // The candle's centre is stored, not the pointer's x, so the chart does not jump on
            // the press. A centre of 120, pressed at 123 and dragged to 133, moves to 130.
            m_anchor->x = centreX;
            m_settings.setBit(TEVCLIENT_ChartSettings::DragScrolling, true);
            m_lastMousePoint = point;
            m_exactOffset = 0;
        }
    }
    needUpdate(true);
}

void TEVCLIENT_GraphWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_splitter->isMoveStarted())
        needUpdate(false);
    const QPoint point = event->pos();
    followPointer(point);
    if (m_settings.testBit(TEVCLIENT_ChartSettings::DragScrolling) && m_anchor) {
        // The distance is counted from the previous move, hence the update of m_lastMousePoint
        // below. Counting from the press would add the same way again on each move.
        const int dx = point.x() - m_lastMousePoint.x();
        m_anchor->x += dx;
        // Same signs as the arrow keys: pulling right brings in older candles and gives -1, like
        // Left.
        m_anchor->direction = dx > 0 ? -1 : (dx < 0 ? 1 : 0);
        m_lastMousePoint = point;
        needUpdate(true);
    }
}

void TEVCLIENT_GraphWidget::leaveEvent(QEvent* event)
{
    // A quiet market sends no quote that would rebuild the chart: the values
    // go back to the newest drawn candle and the cross-hair goes now.
    followPointer(offChart());
    needUpdate(false);
    QWidget::leaveEvent(event);
}

void TEVCLIENT_GraphWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        endDrag();
}

void TEVCLIENT_GraphWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int pane = paneAt(event->pos());
    const bool intraday = getTimeType() == ChartPeriod::S1;
    if (pane == PricePane) {
        // By the panes that are on, shown or folded for lack of room: a low
        // chart's folded panes are switched off, not on again.
        if (m_paneOn[VolumePane] || (m_paneOn[IndicatorPane] && !intraday)) {
            // One lower pane being on is enough to switch both off, so the double click toggles
            // them together. In an intraday chart the indicator pane does not count as on.
            switchPane(IndicatorPane, false);
            switchPane(VolumePane, false);
        } else {
            TEVCLIENT_IndicantInterface* sub = m_indicants->getSubChartIndicant(true);
            TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance();
            // Without a manager the flags are 0: the volume pane is then not switched on, while
            // the indicator pane still needs a sub-chart indicator and a period other than
            // intraday.
            const unsigned int flags = manager ? manager->flags() : 0;
            if (flags & TEVCLIENT_DataManager::FlagVolumePaneOnDoubleClick)
                switchPane(VolumePane, true);
            if (!(flags & TEVCLIENT_DataManager::FlagNoIndicatorPane) && sub && !intraday)
                switchPane(IndicatorPane, true);
        }
    } else if (pane == VolumePane || pane == IndicatorPane) {
        switchPane(pane, false);
    }
    needUpdate(true);
}
