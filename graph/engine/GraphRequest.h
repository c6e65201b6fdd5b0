#pragma once

#include "LocalInstant.h"
#include "TevClientGraph_global.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The texts the charts send to the graph server: a JSON object with the
// command code 7002, sent in the 8-bit (GBK) form and ended by "\r\n\r\n".
namespace GraphRequest {

// The end of every message on the graph link, requests and text replies alike.
constexpr char kTerminator[] = "\r\n\r\n";
// How many candles a page request asks for.
const int kPageCount = 300;
// The time format of a page request's end time.
const char* const kEndTimeFormat = "yyyy-MM-dd hh:mm:ss";

// The request for a period's newest history.
TEVCLIENT_EXPORT QByteArray first(const QString& code, int timeType);
// The request for the 300 candles older than endTime, which is written on
// the server's clock (UTC+8 wall-clock time), whatever the client's zone.
TEVCLIENT_EXPORT QByteArray page(const QString& code, int timeType, const LocalInstant& endTime);
// `text` as a JSON string literal, quotes included.
TEVCLIENT_EXPORT QString jsonString(const QString& text);

}
