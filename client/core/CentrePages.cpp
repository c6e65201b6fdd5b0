#include "CentrePages.h"

#include "CentreHosts.h"

namespace CentrePages {
namespace {
constexpr int kCentrePagePort = 8091;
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
