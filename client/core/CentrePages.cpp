#include "CentrePages.h"

#include "CentreHosts.h"

namespace CentrePages {
namespace {
constexpr int kCentrePagePort = 8091;
}

QUrl pageUrl(const QString& host, int port, const QString& path, const QueryItems& query)
{
    QByteArray text = "http://" + host.toUtf8() + ':' + QByteArray::number(port) + path.toUtf8();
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
}
