/*
 * Requests for boxes pass through a queue: show() appends one, openNext() takes the oldest and
 * opens it, and the box's finished handler runs the callback and moves on to the next. When the
 * queue runs empty, openNext() closes the window if that was asked for.
 */
#include "WindowBoxes.h"

#include <QWidget>

WindowBoxes::WindowBoxes(QWidget* window) : QObject(window), m_window(window) {}

void WindowBoxes::show(const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
                       std::function<void(int)> onClosed, bool notice)
{
    if (notice) {
        if (m_openBox && m_openBoxIsNotice)
            return;
        for (const Box& queued : qAsConst(m_queue)) {
            if (queued.notice)
                return;
        }
    }
    m_queue.append({title, text, buttons, std::move(onClosed), notice});
    if (!m_openBox)
        openNext();
}

void WindowBoxes::closeWindowWhenIdle()
{
    m_closeWhenIdle = true;
    closeIfIdle();
}

void WindowBoxes::dismissAll()
{
    m_queue.clear();
    QMessageBox* open = m_openBox;
    m_openBox = nullptr;
    m_openBoxIsNotice = false;
    if (!open)
        return;
    // The finished handler is cut off before close(), which would otherwise run onClosed and open
    // the next box.
    disconnect(open, nullptr, this, nullptr);
    open->close();
}

void WindowBoxes::openNext()
{
    if (m_queue.isEmpty()) {
        closeIfIdle();
        return;
    }
    const Box next = m_queue.takeFirst();
    auto* box = new QMessageBox(QMessageBox::Information, next.title, next.text, next.buttons, m_window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    m_openBox = box;
    m_openBoxIsNotice = next.notice;
    const std::function<void(int)> onClosed = next.onClosed;
    connect(box, &QMessageBox::finished, this, [this, box, onClosed](int) {
        const int answer = box->standardButton(box->clickedButton());
        m_openBox = nullptr;
        m_openBoxIsNotice = false;
        if (onClosed)
            onClosed(answer);
        // onClosed may itself have called show(), which opens its box at once because m_openBox is
        // already null. Opening another here would put two boxes up together.
        if (!m_openBox)
            openNext();
    });
    box->show();
}

void WindowBoxes::closeIfIdle()
{
    // Closing deletes a delete-on-close window later, after the box's own
    // handling has ended.
    if (m_closeWhenIdle && isIdle())
        m_window->close();
}
