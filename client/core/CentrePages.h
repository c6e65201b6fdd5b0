#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// Addresses of the centre's web pages and requests, all built here. Query
// values are percent-encoded, so a login name holding "&", "%" or Chinese
// characters reaches the server intact; names of plain letters and digits
// appear as typed. Hosts are build-time settings (CentreHosts); the ports
// and paths are the servers' own.
namespace CentrePages {
using QueryItems = QList<QPair<QString, QString>>;

// The bytes a query value is percent-encoded from. The bank gateways hash
// the GBK bytes of their values, so their pages carry those bytes.
enum class ValueBytes { Utf8, Gbk };

// "http://" + host + ":" + port + path + "?" + the encoded query items; a
// port below 0 leaves the scheme's default port (80) unnamed.
QUrl pageUrl(const QString& host, int port, const QString& path, const QueryItems& query,
             ValueBytes bytes = ValueBytes::Utf8);

// The centre's currency page shown in the main window after login, on the
// real-account web server: "/WinForm/CurrencyList.aspx?logname=..&pwd=..".
QUrl currencyPage(const QString& loginName, const QString& credential);

// The password change on the web server of real or simulated accounts:
// "/ajaxhandler/dataupdate.ashx?flag=23&logname=..&oldpwd=..&newpwd=..".
QUrl passwordChange(bool simulated, const QString& loginName, const QString& oldDigest, const QString& newDigest);

// The simulated-account application, always on the real-account web server:
// "/ajaxhandler/dataupdate.ashx?flag=17&" followed by the items in order.
QUrl simulatedAccountApplication(const QueryItems& items);

// The bank window's pages: "Paiement.aspx" on the payment gateway (port
// 8088), "OrderApply.aspx", "SignUpReq.aspx" and "SignOffReq.aspx" on the
// bank-order gateway (port 8098); values as GBK bytes.
QUrl bankPaymentPage(const QueryItems& items);
QUrl bankOrderPage(const QString& page, const QueryItems& items);

// The deposit payment page on the payment web server:
// "/yhjk/payRequest.aspx?username=..&money=..&banktype=..".
QUrl depositPaymentPage(const QString& loginName, const QString& money, const QString& bankType);

// The value-added service's sign-up request on the wealth-management web
// server (port 8090), carrying the user's page credentials.
QUrl agreementSignUp(const QString& loginName, const QString& credential);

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

// The supply and purchase lists on the listing web server (port 8088):
// "/ajaxhandler/dataupdate.ashx?flag=26&logname=..".
QUrl goodsListRequest(const QString& loginName);
// A listed goods item's detail page there: "/MerOperate/ApOrder.aspx?logname=..&gid=..".
QUrl goodsDetailPage(const QString& loginName, int goodsId);
// The page there on which the user applies to list goods: "/MerOperate/ApMer.aspx?logname=..".
QUrl goodsListingPage(const QString& loginName);
// The bar list of a commodity and chart period for the simple price window,
// there too: "/ajaxhandler/pricebars.ashx?mcode=..&period=..".
QUrl priceBarList(const QString& code, const QString& period);

// The system announcements on the web server (one for real and simulated
// accounts): the list "/ajaxhandler/dataupdate.ashx?flag=21&logname=.." and
// one announcement's text "..?flag=22&id=..".
QUrl announcementList(const QString& loginName);
QUrl announcementText(int id);

// A history page of the trade tool bar on the web server of real or
// simulated accounts: "/" + page + "?" + the leading items, then
// "logname=..&pwd=..".
QUrl historyPage(bool simulated, const QString& page, const QueryItems& leading, const QString& loginName,
                 const QString& credential);

// For tests: every address built here goes to this host and port instead of
// the build-time hosts; an empty host ends the override.
void overrideServer(const QString& host, int port);
}
