#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The trade server's replies on the wire: GBK texts, each followed by the
// separator "\r\n\r\n". A text ends at its first NUL byte (the rest up to
// the separator is dropped, and a piece starting with NUL gives an empty
// text); an empty piece (two separators in a row) gives nothing.
namespace TradeFraming {

constexpr char kSeparator[] = "\r\n\r\n";
constexpr int kSeparatorSize = 4;

// Cuts every complete reply off the front of buffer, in order, handing each
// decoded text to onReply; the bytes after the last separator stay in the
// buffer. Returns the number of replies handed over.
int takeReplies(QByteArray& buffer, const std::function<void(const QString&)>& onReply);

// The same, collecting the texts.
QStringList takeReplies(QByteArray& buffer);

}
