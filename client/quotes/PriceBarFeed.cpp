/*
 * Turns reply bytes into bars and quotes. Both parsers go through read(), which cuts and decodes
 * the bytes, then pick their keys from the parsed object. Each bar is built by makeBar, so its
 * time is parsed in one place.
 */
#include "PriceBarFeed.h"

#include "GbkText.h"
#include "JsonReply.h"

namespace PriceBarFeed {
const char kTimeFormat[] = "yyyy-MM-dd hh:mm:ss";

namespace {
JsonReply read(const QByteArray& bytes)
{
    // Without a zero byte, indexOf gives -1 and the whole array is read.
    const int zero = bytes.indexOf('\0');
    return JsonReply::parse(Gbk::toUnicode(zero < 0 ? bytes : bytes.left(zero)));
}
}

tPriceBar makeBar(const QString& time, const QString& code, const QString& name, double first, double last,
                  double min, double max)
{
    tPriceBar bar;
    bar.time = time;
    bar.code = code;
    bar.name = name;
    bar.firstPrice = first;
    bar.lastPrice = last;
    bar.minPrice = min;
    bar.maxPrice = max;
    bar.at = QDateTime::fromString(time, QLatin1String(kTimeFormat));
    // "2024-03-05 09:30:00" gives the labels "09:30" and "03-05"; a time that does not parse
    // leaves both empty.
    if (bar.at.isValid()) {
        bar.clockLabel = bar.at.toString(QStringLiteral("hh:mm"));
        bar.dayLabel = bar.at.toString(QStringLiteral("MM-dd"));
    }
    return bar;
}

BarList parseBarList(const QByteArray& bytes)
{
    const JsonReply reply = read(bytes);
    BarList list;
    list.code = reply.toText("npcode");
    // Tells an empty array from a missing one, since the bars are empty in both cases.
    list.hasBars = reply.isArray("para");
    for (const JsonReply& e : reply.objects("para"))
        list.bars << makeBar(e.toText("time"), e.toText("code"), e.toText("name"), e.toDouble("firstPrice"),
                             e.toDouble("lastPrice"), e.toDouble("minPrice"), e.toDouble("maxPrice"));
    return list;
}

LiveQuote parseLiveQuote(const QByteArray& bytes)
{
    const JsonReply reply = read(bytes);
    LiveQuote quote;
    quote.code = reply.toText("mpcode");
    quote.price = reply.toDouble("newprice");
    quote.time = reply.toText("time");
    return quote;
}
}
