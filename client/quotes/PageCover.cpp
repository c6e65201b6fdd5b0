#include "PageCover.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

PageCover::PageCover(QWidget* widget)
    : QObject(widget)
    , m_widget(widget)
{
}

QMdiSubWindow* PageCover::page()
{
    if (!m_resolved)
        resolve();
    return m_page;
}

bool PageCover::covered()
{
    if (m_known && m_resolved)
        return m_covered;
    QMdiSubWindow* own = page();
    m_covered = false;
    if (own && own->mdiArea()) {
        // The topmost shown page, whichever page has the focus (none may have it).
        const QList<QMdiSubWindow*> pages = own->mdiArea()->subWindowList(QMdiArea::StackingOrder);
        for (auto it = pages.crbegin(); it != pages.crend(); ++it) {
            if ((*it)->isVisible()) {
                m_covered = *it != own && (*it)->isMaximized();
                break;
            }
        }
    }
    m_known = true;
    return m_covered;
}

void PageCover::resolve()
{
    forget();
    m_page = nullptr;
    // The widget and its parents up to the page: moving any of them may
    // move the widget to another page.
    for (QWidget* w = m_widget; w; w = w->parentWidget()) {
        watch(w);
        m_page = qobject_cast<QMdiSubWindow*>(w);
        if (m_page)
            break;
    }
    if (QMdiArea* area = m_page ? m_page->mdiArea() : nullptr) {
        // The area's pages are children of its viewport, in stacking order.
        watch(area->viewport());
        for (QMdiSubWindow* other : area->subWindowList())
            watch(other);
    }
    m_resolved = true;
    m_known = false;
}

void PageCover::watch(QObject* object)
{
    object->installEventFilter(this);
    m_watched.append(object);
}

void PageCover::forget()
{
    for (const QPointer<QObject>& object : qAsConst(m_watched)) {
        if (object)
            object->removeEventFilter(this);
    }
    m_watched.clear();
}

bool PageCover::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        // The widget or a page may have moved: the watched set is made again.
        m_resolved = false;
        break;
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        // A page added to or removed from the area (its viewport's children).
        if (m_page && m_page->mdiArea() && watched == m_page->mdiArea()->viewport())
            m_resolved = false;
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
    case QEvent::WindowStateChange:
        m_known = false;
        break;
    default:
        break;
    }
    return false;
}
