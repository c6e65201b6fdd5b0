/*
 * Watches the dialog's events to create a keyboard getter when it is shown and destroy it when it
 * is hidden.
 */
#include "KeyboardWhileShown.h"

#include "ClientGlobals.h"
#include "TEVCLIENT_KeyboardGetter.h"

#include <QEvent>
#include <QWidget>

KeyboardWhileShown::KeyboardWhileShown(QWidget* dialog) : QObject(dialog)
{
    dialog->installEventFilter(this);
    // A dialog already visible has had its show event, so the getter is taken here.
    if (dialog->isVisible())
        m_getter = std::make_unique<TEVCLIENT_KeyboardGetter>(g_dataManager);
}

// Defined where the getter's type is complete, which unique_ptr needs to delete it.
KeyboardWhileShown::~KeyboardWhileShown() = default;

bool KeyboardWhileShown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Show && !m_getter)
            m_getter = std::make_unique<TEVCLIENT_KeyboardGetter>(g_dataManager);
        else if (event->type() == QEvent::Hide)
            m_getter.reset();
    }
    return QObject::eventFilter(watched, event);
}
