#pragma once

#include <QString>

// What the trade server answers to an order request; read from the reply's
// "Para" text. A result that cannot be read as a 32-bit code reads as
// kUnreadableResult, never as a code a window could take for success; the
// other fields of an unreadable reply stay 0 or empty.
class QOrvoClient_OrderResultResponse
{
public:
    qint32 user = 0;
    qint32 result = 0;   // 1: accepted
    qint32 orderid = 0;  // the order concerned (its unsigned id, wrapped)
    QString info;
    QString clidoid;

    void parseOrderResult(const QString& text);
};
