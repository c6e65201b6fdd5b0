/*
 * Builds the addresses of the centre's web pages and requests; nothing is sent from here. Each
 * page function picks a host, a port, a path and its query items and leaves the assembly to
 * pageUrl, which encodes the values and applies the server override. Because they all pass through
 * pageUrl, one call to overrideServer redirects every page built afterwards, while addresses built
 * earlier keep their server.
 */
#include "CentrePages.h"

#include "CentreHosts.h"
#include "GbkText.h"

#include <QUrlQuery>

namespace CentrePages {
namespace {
constexpr int kWebPort = 8091;
// This port and kListingPort have the same number but serve different hosts, so they are kept
// apart and can change separately.
constexpr int kPaymentGatewayPort = 8088;
constexpr int kBankOrderGatewayPort = 8098;
constexpr int kWealthPort = 8090;
constexpr int kListingPort = 8088;
// A QString at namespace scope is built during program start, so objects with static lifetime in
// other files must not ask for a page in their constructors.
const QString kDataUpdatePath = QStringLiteral("/ajaxhandler/dataupdate.ashx");
const char kOrderCountPath[] = "/ajaxhandler/tradecount.ashx";

// The function-local static exists from its first use, and the reference lets overrideServer write
// to it.
QString& overrideHost()
{
    static QString host;
    return host;
}
// Read only while the override host is not empty; a port alone redirects nothing.
int s_overridePort = 0;

QString host(const char* configured)
{
    return QString::fromUtf8(configured);
}
}

QUrl announcementList(const QString& loginName)
{
    // The announcements are asked of the real-account host whichever kind of account is logged in.
    return pageUrl(host(CentreHosts::kWebHostReal), kWebPort, kDataUpdatePath,
                   {{QStringLiteral("flag"), QStringLiteral("21")}, {QStringLiteral("logname"), loginName}});
}

QUrl announcementText(int id)
{
    return pageUrl(host(CentreHosts::kWebHostReal), kWebPort, kDataUpdatePath,
                   {{QStringLiteral("flag"), QStringLiteral("22")}, {QStringLiteral("id"), QString::number(id)}});
}

QUrl historyPage(bool simulated, const QString& page, const QueryItems& leading, const QString& loginName,
                 const QString& credential)
{
    // Only the host depends on the kind of account. The caller's own items come before the login
    // name and credential, and `page` is given without its leading slash.
    return pageUrl(host(simulated ? CentreHosts::kWebHostSimulated : CentreHosts::kWebHostReal), kWebPort,
                   QLatin1Char('/') + page,
                   leading + QueryItems{{QStringLiteral("logname"), loginName}, {QStringLiteral("pwd"), credential}});
}

void overrideServer(const QString& host, int port)
{
    // An empty host ends the redirection, and the port given with it is then ignored.
    overrideHost() = host;
    s_overridePort = port;
}

QUrl pageUrl(const QString& host, int port, const QString& path, const QueryItems& query, ValueBytes bytes)
{
    // The override replaces host and port together, while path and query stay as the caller built
    // them.
    const bool redirected = !overrideHost().isEmpty();
    if (redirected)
        port = s_overridePort;
    QByteArray text = "http://" + (redirected ? overrideHost() : host).toUtf8();
    // A negative port leaves the port out of the address, so the scheme's default applies.
    if (port >= 0)
        text += ':' + QByteArray::number(port);
    // The path is added as it stands, without percent-encoding, so callers must pass text that is
    // already legal in an address.
    text += path.toUtf8();
    for (int i = 0; i < query.size(); ++i) {
        const QString& value = query.at(i).second;
        text += i == 0 ? '?' : '&';
        // The value becomes bytes first and is percent-encoded after, so the same text gives
        // different escapes in GBK and UTF-8; the server must decode with the matching one.
        const QByteArray valueBytes = bytes == ValueBytes::Gbk ? Gbk::fromUnicode(value) : value.toUtf8();
        // Encoding each part keeps separators inside a value from splitting the query: the items a
        // = "x&y" and b = "1" become ?a=x%26y&b=1.
        text += QUrl::toPercentEncoding(query.at(i).first) + '=' + valueBytes.toPercentEncoding();
    }
    // The text is already encoded, so it is parsed as such; strict mode yields an invalid URL for
    // malformed text instead of repairing it.
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

QUrl currencyPage(const QString& loginName, const QString& credential)
{
    return pageUrl(host(CentreHosts::kWebHostReal), kWebPort, QStringLiteral("/WinForm/CurrencyList.aspx"),
                   {{QStringLiteral("logname"), loginName}, {QStringLiteral("pwd"), credential}});
}

QUrl passwordChange(bool simulated, const QString& loginName, const QString& oldDigest, const QString& newDigest)
{
    // Both digests go out as the caller gives them; no hashing happens here.
    return pageUrl(host(simulated ? CentreHosts::kWebHostSimulated : CentreHosts::kWebHostReal), kWebPort,
                   kDataUpdatePath,
                   {{QStringLiteral("flag"), QStringLiteral("23")},
                    {QStringLiteral("logname"), loginName},
                    {QStringLiteral("oldpwd"), oldDigest},
                    {QStringLiteral("newpwd"), newDigest}});
}

QUrl simulatedAccountApplication(const QueryItems& items)
{
    // Goes to the real-account host although the account applied for is simulated. The flag is put
    // ahead of the applicant's items.
    return pageUrl(host(CentreHosts::kWebHostReal), kWebPort, kDataUpdatePath,
                   QueryItems{{QStringLiteral("flag"), QStringLiteral("17")}} + items);
}

QUrl bankPaymentPage(const QueryItems& items)
{
    // The two bank gateways, here and in bankOrderPage, are the pages that ask for GBK values.
    return pageUrl(host(CentreHosts::kBankHostPayment), kPaymentGatewayPort, QStringLiteral("/Paiement.aspx"), items,
                   ValueBytes::Gbk);
}

QUrl bankOrderPage(const QString& page, const QueryItems& items)
{
    return pageUrl(host(CentreHosts::kBankHostOrder), kBankOrderGatewayPort, QLatin1Char('/') + page, items,
                   ValueBytes::Gbk);
}

QUrl depositPaymentPage(const QString& loginName, const QString& money, const QString& bankType)
{
    // The -1 leaves the port out of the address, but an override in force still puts its own port
    // there.
    return pageUrl(host(CentreHosts::kWebHostPayment), -1, QStringLiteral("/yhjk/payRequest.aspx"),
                   {{QStringLiteral("username"), loginName},
                    {QStringLiteral("money"), money},
                    {QStringLiteral("banktype"), bankType}});
}

QUrl agreementSignUp(const QString& loginName, const QString& credential)
{
    return pageUrl(host(CentreHosts::kWebHostWealth), kWealthPort, QStringLiteral("/ajaxhandler/agreementsign.ashx"),
                   {{QStringLiteral("logname"), loginName}, {QStringLiteral("pwd"), credential}});
}

QUrl priceDetailPage(const QString& loginName, const QString& credential, const QString& price,
                     const QString& code)
{
    return pageUrl(host(CentreHosts::kWebHostListing), kListingPort,
                   QStringLiteral("/winform/PriceDList.aspx"),
                   {{QStringLiteral("logname"), loginName},
                    {QStringLiteral("pwd"), credential},
                    {QStringLiteral("price"), price},
                    {QStringLiteral("mcode"), code}});
}

QUrl withoutCredential(const QUrl& url)
{
    // Works on a copy, so the caller's address keeps its credential and can still be loaded while
    // the returned one is shown. Every item named pwd is removed, not just the first.
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("pwd"));
    QUrl shown = url;
    shown.setQuery(query);
    return shown;
}

QUrl orderCountPage(const QString& loginName)
{
    return pageUrl(host(CentreHosts::kWebHostReal), kWebPort, QString::fromLatin1(kOrderCountPath),
                   {{QStringLiteral("logname"), loginName}});
}

QUrl holdingDaysPage(const QString& loginName, const QString& code)
{
    // Shares its path with orderCountPage; the added mcode item is what sets the two requests
    // apart.
    return pageUrl(host(CentreHosts::kWebHostReal), kWebPort, QString::fromLatin1(kOrderCountPath),
                   {{QStringLiteral("logname"), loginName}, {QStringLiteral("mcode"), code}});
}

QUrl goodsListRequest(const QString& loginName)
{
    // Uses the same path as the announcement requests but on the listing host, with its own flag.
    return pageUrl(host(CentreHosts::kWebHostListing), kListingPort, kDataUpdatePath,
                   {{QStringLiteral("flag"), QStringLiteral("26")}, {QStringLiteral("logname"), loginName}});
}

QUrl goodsDetailPage(const QString& loginName, int goodsId)
{
    return pageUrl(host(CentreHosts::kWebHostListing), kListingPort, QStringLiteral("/MerOperate/ApOrder.aspx"),
                   {{QStringLiteral("logname"), loginName}, {QStringLiteral("gid"), QString::number(goodsId)}});
}

QUrl goodsListingPage(const QString& loginName)
{
    return pageUrl(host(CentreHosts::kWebHostListing), kListingPort, QStringLiteral("/MerOperate/ApMer.aspx"),
                   {{QStringLiteral("logname"), loginName}});
}

QUrl priceBarList(const QString& code, const QString& period)
{
    return pageUrl(host(CentreHosts::kWebHostListing), kListingPort, QStringLiteral("/ajaxhandler/pricebars.ashx"),
                   {{QStringLiteral("mcode"), code}, {QStringLiteral("period"), period}});
}
}
