#include "AccountWebPage.h"

#include "QOrvoClient_GraphMdiArea.h"

#include <QNetworkAccessManager>
#include <QWebSettings>
#include <QWebView>

AccountWebPage::AccountWebPage(const AccountSession::Ticket& ticket, QObject* parent)
    : QWebPage(parent), m_ticket(ticket)
{
    // A manager of its own: a cookie jar and connections nobody else shares.
    setNetworkAccessManager(new QNetworkAccessManager(this));
    // Going back or forward asks the server again; no page is kept whole.
    QWebSettings::setMaximumPagesInCache(0);
    // Nothing a page stores in the browser outlives the page's login.
    QWebSettings* own = settings();
    own->setAttribute(QWebSettings::LocalStorageEnabled, false);
    own->setAttribute(QWebSettings::OfflineStorageDatabaseEnabled, false);
    own->setAttribute(QWebSettings::OfflineWebApplicationCacheEnabled, false);
    // Links leave the client, in the user's desktop browser.
    setLinkDelegationPolicy(QWebPage::DelegateAllLinks);
    connect(this, &QWebPage::linkClicked, this, &AccountWebPage::openLink);
}

AccountWebPage* AccountWebPage::renew(QWebView* view)
{
    QWebPage* old = view->page();
    old->triggerAction(QWebPage::Stop);
    // The view deletes the page it owns (every page made here, and the one
    // it made itself) as it takes the next one.
    auto* page = new AccountWebPage(AccountSession::ticket(), view);
    view->setPage(page);
    QWebSettings::clearMemoryCaches();
    return page;
}

void AccountWebPage::openLink(const QUrl& url)
{
    QOrvoClient_GraphMdiArea::openWebAddress(m_ticket, url);
}
