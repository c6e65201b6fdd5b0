/*
 * Caches whether a widget's window is visible and lets event filters along the parent chain mark
 * the answer stale; the next query then rebuilds the chain and asks again.
 */
#include "WindowShown.h"

#include <QEvent>
#include <QWidget>

WindowShown::WindowShown(QWidget* widget)
    : QObject(widget)
    , m_widget(widget)
{
}

void WindowShown::learn() const
{
    auto* self = const_cast<WindowShown*>(this);
    // Filters come off the old chain first, since a parent change may have left some of those
    // widgets outside it; the guarded pointers skip any deleted since.
    for (const QPointer<QWidget>& watched : qAsConst(m_chain)) {
        if (watched)
            watched->removeEventFilter(self);
    }
    m_chain.clear();
    for (QWidget* w = m_widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        w->installEventFilter(self);
        m_chain.append(w);
    }
    m_shown = m_chain.last()->isVisible();
    m_known = true;
}

bool WindowShown::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        m_known = false;
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        // Those of the window; an ancestor's own show or hide leaves the window as it is.
        if (!m_chain.isEmpty() && watched == m_chain.last())
            m_known = false;
        break;
    default:
        break;
    }
    return false;
}
