/*
 * Polls on a timer and, on each tick, handles the active popup menu, then the visible message
 * boxes, then the active modal widget. Ticks still arrive while a box blocks in exec(), because
 * its nested event loop delivers timer events. Handlers set from outside are stored and run from
 * poll(), so a menu choice takes effect at a later tick.
 */
#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

ModalAnswerer::ModalAnswerer(QObject* parent, int periodMs)
    : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start(periodMs);
}

QStringList ModalAnswerer::texts() const
{
    QStringList result;
    for (const Box& box : m_boxes)
        result << box.text;
    return result;
}

namespace {
// Searches depth first and returns the first match, or null. An entry that opens a sub-menu is
// searched but not matched by its own text.
QAction* findEntry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->menu()) {
            if (QAction* inner = findEntry(action->menu(), text))
                return inner;
        } else if (!action->isSeparator() && QString(action->text()).remove(QLatin1Char('&')) == text) {
            return action;
        }
    }
    return nullptr;
}
}  // namespace

void ModalAnswerer::chooseMenuEntry(const QString& text)
{
    setMenuHandler([this, text](QMenu* menu) {
        m_menuTexts.clear();
        for (QAction* action : menu->actions()) {
            QString entry = QString(action->text()).remove(QLatin1Char('&'));
            if (action->isChecked())
                entry += QStringLiteral(" [x]");
            m_menuTexts << entry;
        }
        if (QAction* action = findEntry(menu, text))
            action->trigger();
    });
}

void ModalAnswerer::poll()
{
    if (m_menuHandler) {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            m_menuHandler(menu);
            menu->close();
        }
    }
    // Guarded: a hook may run an event loop in which other boxes end.
    QList<QPointer<QWidget>> widgets;
    for (QWidget* widget : QApplication::topLevelWidgets())
        widgets << widget;
    for (const QPointer<QWidget>& widget : widgets) {
        auto* box = qobject_cast<QMessageBox*>(widget.data());
        if (!box || !box->isVisible())
            continue;
        // Title and text are copied before the button is pressed, since the click may end the box.
        m_boxes.append({box->windowTitle(), box->text()});
        if (m_beforeAnswer)
            m_beforeAnswer(box);
        // With the answer set to Yes, a box that has only Ok gets Ok, and one with neither ends
        // with result 0.
        if (QAbstractButton* button = box->button(m_answer))
            button->click();
        else if (QAbstractButton* button = box->button(QMessageBox::Ok))
            button->click();
        else
            box->done(0);
    }
    // Looked up only now, as the clicks above may have changed which widget is modal.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            if (m_dialogHandler && !qobject_cast<QMessageBox*>(dialog))
                m_dialogHandler(dialog);
            else
                dialog->done(0);
        }
    }
}
