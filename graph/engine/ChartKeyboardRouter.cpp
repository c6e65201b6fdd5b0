/*
 * Redirects keys through an event filter on the application object. setTarget() installs or
 * removes the filter, and eventFilter() sends the target a copy of a key event and swallows the
 * original.
 */
#include "ChartKeyboardRouter.h"

#include <QApplication>
#include <QKeyEvent>

ChartKeyboardRouter::ChartKeyboardRouter(QObject* parent)
    : QObject(parent)
{
}

ChartKeyboardRouter::~ChartKeyboardRouter()
{
    setTarget(nullptr);
}

void ChartKeyboardRouter::setTarget(QWidget* target)
{
    m_target = target;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (target && !m_installed) {
        app->installEventFilter(this);
        m_installed = true;
    } else if (!target && m_installed) {
        app->removeEventFilter(this);
        m_installed = false;
    }
}

bool ChartKeyboardRouter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // m_target turns null by itself when the widget is deleted; the filter then stays installed
    // but lets everything pass.
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !m_target || !watched->isWidgetType())
        return false;
    QWidget* receiver = static_cast<QWidget*>(watched);
    // The copy sent below comes through this filter again, and this test lets it reach the target
    // instead of being sent on without end.
    if (receiver == m_target || m_target->isAncestorOf(receiver))
        return false;
    // Keys meant for an open menu or popup, a modal window, or another
    // top-level window (a tool window, a dialog, a web page) stay there.
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return false;
    if (receiver->window() != m_target->window())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                   key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(m_target, &copy);
    // The original stops here even if the target ignored the copy.
    return true;
}
