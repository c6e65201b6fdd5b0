#pragma once

#include <QObject>

class QWidget;
class WindowBoxes;

// Ties a window that acts for the account (an order, a position, a maximum,
// a confirmation) to the login it was opened in. When that account is left
// (the main window's signal_Relogin, on every road back to the login
// window) the window's boxes go without their answers and the window
// closes. From then on mayAct() is false, as it is for a window opened while
// nobody was logged in, so nothing the window still holds (a confirmation, a
// delay running out) can send for whoever logs in next.
class AccountTie : public QObject
{
    Q_OBJECT
public:
    // A child of window; boxes, when given, are the window's own.
    explicit AccountTie(QWidget* window, WindowBoxes* boxes = nullptr);

    // Whether the account the window was opened for is still the one
    // logged in. Without a main window there is no account to tell apart.
    bool mayAct() const;

private:
    void leave();

    QWidget* m_window;
    WindowBoxes* m_boxes;
    int m_userId = 0;
    bool m_left = false;
};
