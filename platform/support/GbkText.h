#pragma once

#include <QByteArray>
#include <QString>

// The one conversion between Qt text and its 8-bit form. The trade server,
// the price and graph records and the saved-user file carry Chinese text as
// GBK bytes; everything else (file names, debug output, arguments) stays in
// the locale codec, which is UTF-8 here.
namespace Gbk {
QByteArray fromUnicode(const QString& text);
QString toUnicode(const QByteArray& bytes);
QString toUnicode(const char* data, int size);
}
