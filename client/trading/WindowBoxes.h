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
// box is application-modal, has the window as parent and deletes itself when
// answered. A window that ends itself on a result asks to be closed once no
// box of it is open or waiting, so it never goes away under its own box.
class WindowBoxes : public QObject
{
    Q_OBJECT
public:
    // The boxes of window (which also owns this object).
    explicit WindowBoxes(QWidget* window);

    // Queues a box; onClosed gets the standard button that answered it.
    // A notice is dropped while another notice is open or waiting.
    void show(const QString& title, const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
              std::function<void(int)> onClosed = nullptr, bool notice = false);

    // No box open or waiting.
    bool isIdle() const { return !m_openBox && m_queue.isEmpty(); }
    // Closes the window once idle (at once when it is idle now).
    void closeWindowWhenIdle();
    // Whether the window is to close once idle.
    bool closingWindow() const { return m_closeWhenIdle; }
    // Drops the waiting boxes and closes the open one, none of them
    // answering (their onClosed never runs).
    void dismissAll();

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
    void closeIfIdle();

    QWidget* m_window;
    QPointer<QMessageBox> m_openBox;
    bool m_openBoxIsNotice = false;
    QList<Box> m_queue;
    bool m_closeWhenIdle = false;
};
