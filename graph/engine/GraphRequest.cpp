/*
 * Builds the messages that ask the graph server for candles. Both requests start from the same
 * JSON head, which is left open: first only closes it, while page adds an end time and a count
 * before closing. The whole text is then converted to GBK and the terminator appended.
 */
#include "GraphRequest.h"

#include "GbkText.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_DataTypes.h"

namespace GraphRequest {

namespace {

QString head(const QString& code, int timeType)
{
    return QStringLiteral("{\"cmdCode\":\"7002\",\"mpCode\":") + jsonString(code)
        + QStringLiteral(",\"mpName\":\"mpName\",\"time\":\"") + ChartPeriod::name(timeType)
        + QStringLiteral("\"");
}
}

QString jsonString(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QByteArray first(const QString& code, int timeType)
{
    return Gbk::fromUnicode(head(code, timeType) + QLatin1Char('}')) + kTerminator;
}

QByteArray page(const QString& code, int timeType, const LocalInstant& endTime)
{
    // The seconds already carry the server's wall clock, so they are formatted as UTC; local time
    // would shift them again by the client's zone.
    const QDateTime serverClock =
        QDateTime::fromSecsSinceEpoch(TEVCLIENT_DataManager::serverSeconds(endTime), Qt::UTC);
    const QString text = head(code, timeType) + QStringLiteral(",\"EndTime\":\"")
        + serverClock.toString(QLatin1String(kEndTimeFormat)) + QStringLiteral("\",\"Count\":\"")
        + QString::number(kPageCount) + QStringLiteral("\"}");
    return Gbk::fromUnicode(text) + kTerminator;
}

}
