#include "ChartPointer.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QWheelEvent>

bool ChartPointer::take(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
        m_at = static_cast<const QEnterEvent*>(event)->pos();
        m_inside = true;
        return true;
    case QEvent::Leave:
        m_inside = false;
        return true;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // A widget gets mouse events while the pointer is over it, or past
        // its edge while a button held since a press there grabs them; Qt
        // sends the leave only once the grab ends, so the pointer counts as
        // inside until then.
        m_at = static_cast<const QMouseEvent*>(event)->pos();
        m_inside = true;
        return true;
    case QEvent::Wheel:
        m_at = static_cast<const QWheelEvent*>(event)->position().toPoint();
        m_inside = true;
        return true;
    default:
        return false;
    }
}
