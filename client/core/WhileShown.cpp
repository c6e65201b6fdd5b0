/*
 * Remembers that a hidden view was refused a write and runs one full rewrite at its next Show,
 * however many were refused.
 */
#include "WhileShown.h"

#include <QEvent>
#include <QWidget>

WhileShown::WhileShown(QWidget* view, std::function<void()> writeWhole)
    : QObject(view), m_view(view), m_writeWhole(std::move(writeWhole))
{
    view->installEventFilter(this);
}

bool WhileShown::mayWrite()
{
    if (m_view->isVisible())
        return true;
    m_behind = true;
    return false;
}

bool WhileShown::eventFilter(QObject* watched, QEvent* event)
{
    // The view's Show comes before it paints: it paints the newest texts.
    if (watched == m_view && event->type() == QEvent::Show && m_behind) {
        // Cleared before the call, so a write refused during it is still remembered.
        m_behind = false;
        m_writeWhole();
    }
    return QObject::eventFilter(watched, event);
}
