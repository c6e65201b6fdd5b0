#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// Addresses of the centre's web pages. Query values are percent-encoded as
// UTF-8, so a login name holding "&", "%" or Chinese characters reaches the
// server intact; names of plain letters and digits appear as typed.
namespace CentrePages {
using QueryItems = QList<QPair<QString, QString>>;

// "http://" + host + ":" + port + path + "?" + the encoded query items.
QUrl pageUrl(const QString& host, int port, const QString& path, const QueryItems& query);

// The centre's currency page shown in the main window after login, on the
// real-account web server: "/WinForm/CurrencyList.aspx?logname=..&pwd=..".
QUrl currencyPage(const QString& loginName, const QString& credential);

// The price-detail page of a commodity on the listing web server, port 8088:
// "/winform/PriceDList.aspx?logname=..&pwd=..&price=..&mcode=..".
QUrl priceDetailPage(const QString& loginName, const QString& credential, const QString& price,
                     const QString& code);

// The address with its "pwd" query item removed, for the debug output.
QUrl withoutCredential(const QUrl& url);

// The day's opening-order counts of a user per commodity, on the real-account
// web server: "/ajaxhandler/tradecount.ashx?logname=..".
QUrl orderCountPage(const QString& loginName);
// The days the user has held the commodity: the order-count address with
// "&mcode=" and the code appended.
QUrl holdingDaysPage(const QString& loginName, const QString& code);

// For tests: every address built here goes to this host and port instead of
// the build-time hosts; an empty host ends the override.
void overrideServer(const QString& host, int port);
}
