#include "ChartPointer.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

ChartPointer::ChartPointer(QWidget* chart)
    : m_chart(chart)
{
}

ChartPointer::~ChartPointer()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

bool ChartPointer::take(const QEvent* event)
{
    // The place on the chart, mapped out through where the chart is as the
    // event comes: the same as the event's global place.
    switch (event->type()) {
    case QEvent::Enter:
        // Qt's enters carry the place; one that does not leaves it as it was.
        m_inWindow = true;
        if (const auto* enter = dynamic_cast<const QEnterEvent*>(event))
            takePlace(m_chart->mapToGlobal(enter->pos()));
        else
            m_left = false;
        return true;
    case QEvent::Leave:
        // A leave that follows an event of the window is told by it: the
        // pointer is over another widget now. One that the window's events
        // still put over the chart came while a popup held the pointer.
        m_held = false;
        if (!m_left && over()) {
            m_left = true;
            mayHaveMoved();
        }
        return true;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        // A widget gets mouse events while the pointer is over it, or past
        // its edge while a button held since a press there grabs them.
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        m_inWindow = true;
        m_held = mouse->buttons() != Qt::NoButton;
        takePlace(m_chart->mapToGlobal(mouse->pos()));
        return true;
    }
    case QEvent::Wheel:
        m_inWindow = true;
        takePlace(m_chart->mapToGlobal(static_cast<const QWheelEvent*>(event)->position().toPoint()));
        return true;
    case QEvent::Show:
    case QEvent::ParentChange:
        watchWindow();
        mayHaveMoved();
        return false;
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        mayHaveMoved();
        return false;
    default:
        return false;
    }
}

bool ChartPointer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        m_inWindow = true;
        if (const auto* enter = dynamic_cast<const QEnterEvent*>(event))
            m_global = enter->globalPos();
        m_left = false;
        mayHaveMoved();
        break;
    case QEvent::Leave:
        m_inWindow = false;
        mayHaveMoved();
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // Before the window hands it to the widget under the pointer, so a
        // leave this move brings the chart finds the pointer already gone.
        m_inWindow = true;
        m_global = static_cast<const QMouseEvent*>(event)->globalPos();
        m_left = false;
        mayHaveMoved();
        break;
    case QEvent::Wheel:
        m_inWindow = true;
        m_global = static_cast<const QWheelEvent*>(event)->globalPosition().toPoint();
        m_left = false;
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
    case QEvent::Expose:
        mayHaveMoved();
        break;
    default:
        break;
    }
    return false;
}

void ChartPointer::readOnce()
{
    watchWindow();
    m_global = QCursor::pos();
    const QWindow* under = QGuiApplication::topLevelAt(m_global);
    m_inWindow = under && under == m_window;
    m_left = false;
    m_held = false;
    mayHaveMoved();
}

void ChartPointer::frame()
{
    watchWindow();
    if (QApplication::activePopupWidget()) {
        m_popupSeen = true;
    } else if (m_popupSeen) {
        m_popupSeen = false;
        readOnce();
    }
}

QPoint ChartPointer::at(const QPoint& off) const
{
    return m_held || over() ? m_chart->mapFromGlobal(m_global) : off;
}

bool ChartPointer::over() const
{
    return m_inWindow && !m_left && m_chart->isVisible() && !m_chart->window()->isMinimized() && chartUnder(m_global);
}

void ChartPointer::watchWindow()
{
    QWindow* window = m_chart->window()->windowHandle();
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
}

void ChartPointer::takePlace(const QPoint& global)
{
    m_global = global;
    m_left = false;
}

bool ChartPointer::chartUnder(const QPoint& global) const
{
    QWidget* top = m_chart->window();
    const QPoint inTop = top->mapFromGlobal(global);
    if (!top->rect().contains(inTop))
        return false;
    const QWidget* under = top->childAt(inTop);
    if (!under)
        return top == m_chart;
    return under == m_chart || m_chart->isAncestorOf(under);
}

void ChartPointer::mayHaveMoved()
{
    if (m_mayHaveMoved)
        m_mayHaveMoved();
}
