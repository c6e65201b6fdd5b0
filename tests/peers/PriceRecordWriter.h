#pragma once

#include "PriceRecordParser.h"

#include <QByteArray>

// Builds the price server's records byte by byte, little-endian, with the
// offsets the client reads them from.
namespace PriceRecordWriter {

// The code's bytes go in as given: cut at 24, NUL-padded when shorter.
QByteArray commodityId(quint16 id, const QByteArray& code);
QByteArray quote(const PriceQuoteRecord& record);
QByteArray tradingHours(qint32 openSeconds, qint32 closeSeconds);
QByteArray filler();

// A quote with the given figures; the other prices follow the last price,
// the book holds one lot around it.
PriceQuoteRecord simpleQuote(quint16 id, float last, qint32 volume, float turnover, quint64 seconds);

}
