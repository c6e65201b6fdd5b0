/*
 * Chains message boxes through signals: show() appends and opens at once only when no box is open,
 * and each box's finished handler runs its callback, then opens the next box or emits idle().
 */
#include "BoxQueue.h"

#include <QWidget>

BoxQueue::BoxQueue(QWidget* owner)
    : QObject(owner), m_owner(owner)
{
}

void BoxQueue::show(const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
                    std::function<void(int)> onClosed, bool notice)
{
    // A notice turned away here is dropped together with its onClosed, which is then never called.
    if (notice) {
        if (m_open && m_openIsNotice)
            return;
        for (const Box& queued : qAsConst(m_queue)) {
            if (queued.notice)
                return;
        }
    }
    m_queue.append({title, text, buttons, std::move(onClosed), notice});
    if (!m_open)
        openNext();
}

void BoxQueue::openNext()
{
    if (m_queue.isEmpty()) {
        emit idle();
        return;
    }
    const Box next = m_queue.takeFirst();
    auto* box = new QMessageBox(QMessageBox::Information, next.title, next.text, next.buttons, m_owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    m_open = box;
    m_openIsNotice = next.notice;
    const std::function<void(int)> onClosed = next.onClosed;
    connect(box, &QMessageBox::finished, this, [this, box, onClosed](int) {
        const int answer = box->standardButton(box->clickedButton());
        // Cleared before the callback runs, so that a show() made inside it finds no box open and
        // can open the next one at once.
        m_open = nullptr;
        m_openIsNotice = false;
        if (onClosed)
            onClosed(answer);
        // The callback may have opened the next box itself.
        if (!m_open)
            openNext();
    });
    box->show();
}
