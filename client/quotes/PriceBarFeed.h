#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// One bar of the simple price window.
struct tPriceBar
{
    QString time;  // "yyyy-MM-dd hh:mm:ss"
    QString code;
    QString name;  // kept, never shown
    double firstPrice = 0.0;
    double lastPrice = 0.0;
    double minPrice = 0.0;
    double maxPrice = 0.0;
    // Read from `time` once, when the bar is made, so that neither a quote
    // nor a paint parses it again: the time (invalid when it does not
    // parse) and its two labels, "hh:mm" and "MM-dd" (empty then).
    QDateTime at;
    QString clockLabel;
    QString dayLabel;
};

// The JSON texts that feed the simple price window: the bar list of one
// commodity and period, and live quotes. The bytes up to the first zero byte
// are GBK text; it is read as data, never run. A text that is no JSON object
// reads as one without keys: an empty code, prices 0.
namespace PriceBarFeed {
extern const char kTimeFormat[];  // "yyyy-MM-dd hh:mm:ss"

// A bar with its time read (see tPriceBar).
tPriceBar makeBar(const QString& time, const QString& code, const QString& name, double first, double last,
                  double min, double max);

struct BarList
{
    QString code;          // "npcode"
    bool hasBars = false;  // whether "para" is an array
    QList<tPriceBar> bars; // its object elements, in order (newest first)
};
BarList parseBarList(const QByteArray& bytes);

struct LiveQuote
{
    QString code;  // "mpcode"
    double price = 0.0;  // "newprice"
    QString time;  // "time"
};
LiveQuote parseLiveQuote(const QByteArray& bytes);
}
