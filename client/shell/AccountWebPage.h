#pragma once

#include "AccountSession.h"

#include <QWebPage>

class QWebView;

// The page of the main window's web view for one login. It has a network
// manager of its own, so cookies the centre sets live in this page only;
// links clicked on it go to the desktop browser for the login it was made
// in, and for no other. A web view is given a fresh page for every login
// and every leave (renew), so nothing of a page shown before (its back and
// forward list, its cookies, WebKit's cached pages and resources) reaches
// whoever logs in next.
class AccountWebPage : public QWebPage
{
    Q_OBJECT
public:
    AccountWebPage(const AccountSession::Ticket& ticket, QObject* parent);

    // Gives the view a fresh page for the login now (one that acts for
    // nobody while nobody is logged in); the view's page before it is
    // deleted with its history and network manager, and WebKit's shared
    // memory caches are emptied. Returns the new page.
    static AccountWebPage* renew(QWebView* view);

private:
    void openLink(const QUrl& url);

    AccountSession::Ticket m_ticket;
};
