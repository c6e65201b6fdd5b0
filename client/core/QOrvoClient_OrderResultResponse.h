#pragma once

#include <QString>

// What the trade server answers to an order request; read from the reply's
// "Para" text. A reply that cannot be read leaves every field 0 or empty
// (result 0 is no success for order results).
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
