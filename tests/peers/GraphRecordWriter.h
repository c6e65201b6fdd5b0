#pragma once

#include "GraphReplyParser.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Writes the graph server's binary records, in the layout the charting
// library reads (constants of GraphReply).
namespace GraphRecordWriter {

// The server's seconds for a date-time: UTC+8 wall-clock time counted as UTC.
quint64 serverSeconds(const QDateTime& time);

QByteArray header(const QByteArray& code, quint16 count, quint16 timeType);
QByteArray candle(float open, float close, float high, float low, qint32 volume, quint64 seconds);
QByteArray point(float average, float current, qint32 volume, float high, float low, quint64 seconds);
QByteArray filler();
// A record of the given size whose type byte no reader knows.
QByteArray unknown(quint8 type = 0x42);
// The record of a candle of time type `timeType` (intraday points for 9).
QByteArray record(const tAtom& atom, int timeType);

}
