/*
 * Takes the login's ticket as the window is built; without one, a zero timer closes the window
 * once the event loop runs.
 */
#include "AccountTie.h"

#include <QTimer>
#include <QWidget>

AccountTie::AccountTie(QWidget* window) : QObject(window), m_ticket(AccountSession::ticket())
{
    if (!m_ticket.holds())
        QTimer::singleShot(0, window, &QWidget::close);
}
