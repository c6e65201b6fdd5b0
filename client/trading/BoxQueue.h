#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

// The message boxes of one window, shown one at a time and without nested
// event loops: a box asked for while another is open waits its turn. Each
// box is an application-modal child of the owner, so it never outlives the
// window it belongs to, and its answer reaches the window through a callback
// after the box has closed. A window that ends itself on a result closes
// once the queue is idle, never from inside a box.
class BoxQueue : public QObject
{
    Q_OBJECT
public:
    explicit BoxQueue(QWidget* owner);

    // Queues a box; onClosed gets the pressed standard button (NoButton when
    // the box was closed otherwise). A notice is not queued while another
    // notice is open or waiting, so unanswered notices never stack.
    void show(const QString& title, const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
              std::function<void(int)> onClosed = nullptr, bool notice = false);

    // No box open and none waiting.
    bool isIdle() const { return !m_open && m_queue.isEmpty(); }

signals:
    // The last box has closed and no other waits.
    void idle();

private:
    struct Box
    {
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        std::function<void(int)> onClosed;
        bool notice = false;
    };

    void openNext();

    QWidget* m_owner;
    QPointer<QMessageBox> m_open;
    bool m_openIsNotice = false;
    QList<Box> m_queue;
};
