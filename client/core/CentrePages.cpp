#include "CentrePages.h"

#include "CentreHosts.h"

#include <QUrlQuery>

namespace CentrePages {
namespace {
constexpr int kCentrePagePort = 8091;
constexpr int kListingPagePort = 8088;
const char kOrderCountPath[] = "/ajaxhandler/tradecount.ashx";

QString& overrideHost()
{
    static QString host;
    return host;
}
int s_overridePort = 0;
}

void overrideServer(const QString& host, int port)
{
    overrideHost() = host;
    s_overridePort = port;
}

QUrl pageUrl(const QString& host, int port, const QString& path, const QueryItems& query)
{
    const bool redirected = !overrideHost().isEmpty();
    QByteArray text = "http://" + (redirected ? overrideHost() : host).toUtf8() + ':'
        + QByteArray::number(redirected ? s_overridePort : port) + path.toUtf8();
    for (int i = 0; i < query.size(); ++i) {
        text += i == 0 ? '?' : '&';
        text += QUrl::toPercentEncoding(query.at(i).first) + '=' + QUrl::toPercentEncoding(query.at(i).second);
    }
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

QUrl currencyPage(const QString& loginName, const QString& credential)
{
    return pageUrl(QString::fromUtf8(CentreHosts::kWebHostReal), kCentrePagePort,
                   QStringLiteral("/WinForm/CurrencyList.aspx"),
                   {{QStringLiteral("logname"), loginName}, {QStringLiteral("pwd"), credential}});
}

QUrl priceDetailPage(const QString& loginName, const QString& credential, const QString& price,
                     const QString& code)
{
    return pageUrl(QString::fromUtf8(CentreHosts::kWebHostListing), kListingPagePort,
                   QStringLiteral("/winform/PriceDList.aspx"),
                   {{QStringLiteral("logname"), loginName},
                    {QStringLiteral("pwd"), credential},
                    {QStringLiteral("price"), price},
                    {QStringLiteral("mcode"), code}});
}

QUrl withoutCredential(const QUrl& url)
{
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("pwd"));
    QUrl shown = url;
    shown.setQuery(query);
    return shown;
}

QUrl orderCountPage(const QString& loginName)
{
    return pageUrl(QString::fromUtf8(CentreHosts::kWebHostReal), kCentrePagePort, QString::fromLatin1(kOrderCountPath),
                   {{QStringLiteral("logname"), loginName}});
}

QUrl holdingDaysPage(const QString& loginName, const QString& code)
{
    return pageUrl(QString::fromUtf8(CentreHosts::kWebHostReal), kCentrePagePort, QString::fromLatin1(kOrderCountPath),
                   {{QStringLiteral("logname"), loginName}, {QStringLiteral("mcode"), code}});
}
}
