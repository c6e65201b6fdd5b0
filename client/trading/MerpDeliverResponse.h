#pragma once

#include <QString>

// The answer to "delivery". Result 0 is success; a reply that cannot be read
// or carries no numeric "result" gives kUnreadableResult.
struct MerpDeliverResponse
{
    qint32 result = 0;
    qint32 user = 0;
    QString info;
    QString clidoid;
};

// Fills the record from the reply's "Para" text.
void parseMerpDeliverResponse(MerpDeliverResponse& response, const QString& text);
