#pragma once

#include "AccountSession.h"

#include <QObject>

class QWidget;

// Ties a window that acts for the account to the login it was opened in.
// The window is the session's: leaving the account drops its boxes
// unanswered and closes it, shown or hidden. mayAct() tells, at the moment
// of sending, whether that login is still the one logged in, so nothing the
// window still holds (a confirmation, a delay running out) can send for
// whoever logs in next. A window opened while nobody is logged in belongs
// to no account and closes as soon as it is shown.
class AccountTie : public QObject
{
    Q_OBJECT
public:
    // A child of window.
    explicit AccountTie(QWidget* window);

    bool mayAct() const { return m_ticket.holds(); }
    const AccountSession::Ticket& ticket() const { return m_ticket; }

private:
    AccountSession::Ticket m_ticket;
};
